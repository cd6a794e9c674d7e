#include "navigation/directions/service/building/response_builder.h"

#include <algorithm>

#include "map_framework/messages/geometry_conversions.h"
#include "map_framework/services/error_reporter.h"
#include "navigation/directions/model/waypoints/waypoint_messages.h"
#include "navigation/directions/service/building/response_icons.h"
#include "navigation/directions/service/building/trip_assembler.h"

namespace {

using Directions = TKVx_QELVDDirections;
using Result = TKVx_QELVDWaypointResult;
using Waypoints = TKVDResponse::Waypoints;

foundation::Error MakeError(DirectionsResponseError code) {
  return TKVMakeClassError(kDirectionsResponseBuilderClassName, static_cast<int64_t>(code));
}

DirectionsResponseError ErrorForStatus(int32_t status) {
  using enum DirectionsResponseError;
  switch (status) {
    case Directions::FAILURE:
      return kFailure;
    case Directions::WAYPOINT_FAILURE:
      return kWaypointFailure;
    case Directions::NO_ROUTES_FOUND:
      return kNoRoutesFound;
    case Directions::NAVIGATION_NOT_ALLOWED:
      return kNavigationNotAllowed;
    case Directions::NO_TRIPS_ON_GIVEN_DATE:
      return kNoTripsOnGivenDate;
    case Directions::TRAVEL_MODE_UNSUPPORTED:
      return kTravelModeUnsupported;
    default:
      return kUnknown;
  }
}

TKVCoordinate CoordinateOf(const TKVDLocation::Ptr& location) {
  return location ? location->coordinate() : kTKVCoordinateInvalid;
}

std::vector<TKVPolyline2D::Ptr> DecodePolylines(const Directions& directions) {
  std::vector<TKVPolyline2D::Ptr> polylines;
  for (const auto& line : directions.compact_polyline()) polylines.push_back(TKVPolylineFromCompactPolyline(line));
  // An empty last entry is padding.
  if (!polylines.empty() && directions.compact_polyline().rbegin()->ByteSizeLong() == 0) polylines.pop_back();
  return polylines;
}

bool IsBareCoordinate(const TKVDWaypoint::Ptr& waypoint) {
  return waypoint && waypoint->source == TKVDWaypointSource::kBareCoordinate;
}

int32_t ActiveTripIndex(const Directions& directions, const RepeatedMessages<TKVx_QELVDTrip>& trips) {
  if (directions.has_selected_trip_index()) {
    const int32_t index = directions.selected_trip_index();
    return index >= -1 && index < trips.size() ? index : 0;
  }
  const auto found =
      std::find_if(trips.begin(), trips.end(), std::mem_fn(&TKVx_QELVDTrip::is_reconstructed_from_requery_token));
  return found == trips.end() ? -1 : static_cast<int32_t>(found - trips.begin());
}

using Builder = TKVx_DirectionsResponseBuilder;

/// What a response tells of its waypoints, and what it has whether or not it has routes.
TKVDResponse ResponseWithWaypoints(const TKVx_PRWDFerrowDirectionsResponseProto& message, const Directions& directions,
                                   Waypoints waypoints, const TKVDLocation::Ptr& userLocation) {
  TKVDResponse response = {.waypoints = std::move(waypoints)};
  response.waypointAlerts = Builder::waypointAlertsFromDirectionsProto(directions, response.waypoints);
  response.alternativeWaypoints = Builder::alternativeWaypointsFromDirectionsProto(directions, userLocation);
  response.relatedWaypoints = Builder::relatedWaypointsFromDirectionsProto(directions, userLocation);
  response.isWaypointCategoricalQueryList = Builder::isWaypointCategoricalQueryListFromDirectionsProto(directions);
  if (directions.has_trip_update_action()) response.tripUpdateAction = ShareMessage(directions.trip_update_action());
  response.navigationIntent = directions.navigation_intent();
  response.ei = FieldIfPresent(message.response().has_ei(), message.response().ei());
  response.debugURLString = FieldIfPresent(directions.has_debug_url(), directions.debug_url());
  return response;
}

}  // namespace

void TKVx_DirectionsResponseBuilder::resolveFromDirectionsResponse(
    Input input, std::shared_ptr<TKVServerResourceManager> resourceManager, std::shared_ptr<const TKVTimingClock> clock,
    dispatch::Queue handlerQueue, Handler handler) {
  auto message = input.message;
  auto parse = [input = std::move(input), clock = std::move(clock),
                handler = std::move(handler)](std::shared_ptr<TKVx_IconDictionary> icons) {
    if (!handler) return;
    TKVx_DirectionsResponseBuilder builder(input, std::move(icons), clock->currentTimeMillis());
    builder.parseRoutes();
    handler(builder);
  };
  ResolveIconsInDirectionsResponse(std::move(message), std::move(resourceManager), std::move(handlerQueue),
                                   std::move(parse));
}

std::optional<foundation::Error> TKVx_DirectionsResponseBuilder::errorForDirectionsProto(const Directions& directions) {
  if (directions.status() == Directions::SUCCESS) return std::nullopt;
  const bool isBare = directions.trip().empty() && directions.waypoint_result().empty();
  return MakeError(isBare ? DirectionsResponseError::kUnknown : ErrorForStatus(directions.status()));
}

TKVx_DirectionsResponseBuilder::TKVx_DirectionsResponseBuilder(Input input,
                                                               std::shared_ptr<TKVx_IconDictionary> iconDictionary,
                                                               int64_t timeMs)
    : input_(std::move(input)),
      iconDictionary_(std::move(iconDictionary)),
      timeMs_(timeMs),
      device_(CoordinateOf(input_.userLocation)),
      serverRefinedRequest_(refineRequest()) {}

const TKVx_PRWDFerrowDirectionsResponseProto& TKVx_DirectionsResponseBuilder::message() const {
  return input_.message ? *input_.message : TKVx_PRWDFerrowDirectionsResponseProto::default_instance();
}

Waypoints TKVx_DirectionsResponseBuilder::waypointsFromDirectionsProto(const Directions& directions,
                                                                       const TKVDLocation::Ptr& userLocation) {
  Waypoints waypoints;
  for (const Result& result : directions.waypoint_result()) {
    const TKVDWaypoint::Ptr waypoint = TKVDWaypointFromWaypointResult(result, CoordinateOf(userLocation));
    waypoints.push_back(waypoint ? waypoint : TKVDWaypoint::create({.source = TKVDWaypointSource::kServer}));
  }
  return waypoints;
}

std::vector<TKVDWaypointAlert> TKVx_DirectionsResponseBuilder::waypointAlertsFromDirectionsProto(
    const Directions& directions, const Waypoints& waypoints) {
  std::vector<TKVDWaypointAlert> alerts;
  for (int i = 0; i < directions.waypoint_result_size(); ++i) {
    const auto& waypoint = directions.waypoint_result(i).waypoint();
    if (!waypoint.has_alert()) continue;
    alerts.push_back(
        TKVDWaypointAlert::withProto(waypoint.alert(), i < std::ssize(waypoints) ? waypoints[i] : nullptr));
  }
  return alerts;
}

std::vector<Waypoints> TKVx_DirectionsResponseBuilder::alternativeWaypointsFromDirectionsProto(
    const Directions& directions, const TKVDLocation::Ptr& userLocation) {
  std::vector<Waypoints> lists;
  for (const Result& result : directions.waypoint_result()) {
    Waypoints& alternatives = lists.emplace_back();
    if (result.status() == Result::FOUND || result.status() == Result::CATEGORY_RESOLVED) continue;
    for (const auto& location : result.alternative_waypoint()) {
      if (auto waypoint = TKVDWaypointFromLocationProto(location, CoordinateOf(userLocation)))
        alternatives.push_back(std::move(waypoint));
    }
  }
  return lists;
}

std::vector<Waypoints> TKVx_DirectionsResponseBuilder::relatedWaypointsFromDirectionsProto(
    const Directions& directions, const TKVDLocation::Ptr& userLocation) {
  std::vector<Waypoints> lists;
  for (const Result& result : directions.waypoint_result()) {
    Waypoints& related = lists.emplace_back();
    for (const auto& location : result.waypoint().related_location()) {
      if (auto waypoint = TKVDWaypointFromWaypointQuery(location.waypoint_query(), CoordinateOf(userLocation)))
        related.push_back(std::move(waypoint));
    }
  }
  if (std::ranges::all_of(lists, &Waypoints::empty)) lists.clear();
  return lists;
}

std::vector<int32_t> TKVx_DirectionsResponseBuilder::isWaypointCategoricalQueryListFromDirectionsProto(
    const Directions& directions) {
  std::vector<int32_t> list;
  for (const Result& result : directions.waypoint_result())
    list.push_back(result.status() == Result::CATEGORY_RESOLVED || result.status() == Result::CATEGORY_AMBIGUOUS);
  return list;
}

Waypoints TKVx_DirectionsResponseBuilder::fixedPinrovaWaypointsIfNeeded(Waypoints waypoints,
                                                                        const TKVDSearch* directionsSearch) {
  if (!directionsSearch || waypoints.size() != 2) return waypoints;
  if (IsBareCoordinate(directionsSearch->startingPoint))
    waypoints.front() = waypointWithRequestTitleForWaypoint(waypoints.front(), directionsSearch->startingPoint);
  if (IsBareCoordinate(directionsSearch->destination()))
    waypoints.back() = waypointWithRequestTitleForWaypoint(waypoints.back(), directionsSearch->destination());
  return waypoints;
}

Waypoints TKVx_DirectionsResponseBuilder::responseWaypointsCopy(const Waypoints& waypoints,
                                                                const Waypoints& withTitlesFromWaypoints) {
  if (waypoints.empty()) return {};
  const Waypoints& requested = withTitlesFromWaypoints;
  if (waypoints.size() != requested.size() + 1) {
    TKVReportErrorInternal("There should be one more response waypoint than request waypoint.");
    return waypoints;
  }
  Waypoints titled = {waypoints.front()};
  for (size_t i = 0; i < requested.size(); ++i)
    titled.push_back(waypointWithRequestTitleForWaypoint(waypoints[i + 1], requested[i]));
  return titled;
}

TKVDWaypoint::Ptr TKVx_DirectionsResponseBuilder::waypointWithRequestTitleForWaypoint(
    const TKVDWaypoint::Ptr& waypoint, const TKVDWaypoint::Ptr& requestWaypoint) {
  if (!waypoint) return nullptr;
  TKVDWaypoint titled = waypoint->mutableCopy();
  titled.title = requestWaypoint ? requestWaypoint->title : std::nullopt;
  return TKVDWaypoint::create(std::move(titled));
}

TKVDResponse::Ptr TKVx_DirectionsResponseBuilder::waypointRefinementResponseWithProto(
    const MessagePtr<TKVx_PRWDFerrowDirectionsResponseProto>& proto, int64_t responseLatency, bool /*isOffline*/,
    const TKVDLocation::Ptr& userLocation, std::shared_ptr<TKVx_IconDictionary> iconDictionary) {
  const auto& message = proto ? *proto : TKVx_PRWDFerrowDirectionsResponseProto::default_instance();
  const Directions& directions = message.response().directions();
  TKVDResponse response =
      ResponseWithWaypoints(message, directions, waypointsFromDirectionsProto(directions, userLocation), userLocation);
  response.responseStatus.responseLatency = responseLatency;
  response.iconDictionary = std::move(iconDictionary);
  response.directionsResponseProto = proto;
  return TKVDResponse::create(std::move(response));
}

void TKVx_DirectionsResponseBuilder::parseRoutes() {
  error_ = errorForDirectionsProto(directions());
  if (error_) {
    if (directions().status() == Directions::WAYPOINT_REFINEMENT) {
      response_ = waypointRefinementResponseWithProto(input_.message, input_.responseStatus.responseLatency,
                                                      input_.responseStatus.isOfflineResponse, input_.userLocation,
                                                      iconDictionary_);
    }
    return;
  }
  polylines_ = DecodePolylines(directions());
  Waypoints waypoints =
      fixedPinrovaWaypointsIfNeeded(waypointsFromDirectionsProto(directions(), input_.userLocation), search());
  if (input_.message) waypoints = responseWaypointsCopy(waypoints, input_.originalWaypoints);
  parseRoutesFromDirectionsProto(directions(), std::move(waypoints), directions().trip());
}

void TKVx_DirectionsResponseBuilder::parseRoutesFromDirectionsProto(
    const Directions& directions, Waypoints waypoints, const RepeatedMessages<TKVx_QELVDTrip>& tripArray,
    const std::optional<std::vector<TKVPolyline2D::Ptr>>& polylineOverrideArray) {
  TKVDResponse response = ResponseWithWaypoints(message(), directions, std::move(waypoints), input_.userLocation);
  response.routes = routes(directions, response.waypoints, tripArray, polylineOverrideArray);
  if (input_.responseStatus.isOfflineResponse && response.routes.empty()) {
    error_ = MakeError(DirectionsResponseError::kNoOfflineRoute);
    return;
  }
  response.activeTripIndex = ActiveTripIndex(directions, tripArray);
  for (const auto& group : directions.trip_group())
    response.tripGroups.push_back(TKVDTripGroup::withProto(group, response.routes));
  addDetails(directions, response);
  response_ = TKVDResponse::create(std::move(response));
}

TKVDTrip::Ptr TKVx_DirectionsResponseBuilder::routeFromTripProto(const TKVx_QELVDTrip& trip,
                                                                 TKVPolyline2D::Ptr polyline, Waypoints waypoints,
                                                                 std::vector<Result> waypointResults) const {
  auto copy = std::make_shared<TKVx_PRWDFerrowDirectionsResponseProto>(message());
  Directions& directions = *copy->mutable_response()->mutable_directions();
  directions.clear_parking_details();
  directions.clear_trip_group();
  directions.clear_waypoint_result();
  for (Result& result : waypointResults) *directions.add_waypoint_result() = std::move(result);

  Input input = input_;
  input.message = copy;
  input.responseStatus = {};
  TKVx_DirectionsResponseBuilder builder(std::move(input), iconDictionary_, timeMs_);
  RepeatedMessages<TKVx_QELVDTrip> trips;
  *trips.Add() = trip;
  builder.parseRoutesFromDirectionsProto(directions, std::move(waypoints), trips,
                                         std::vector<TKVPolyline2D::Ptr>{std::move(polyline)});
  return builder.response() && !builder.response()->routes.empty() ? builder.response()->routes.front() : nullptr;
}

TKVx_DirectionsRequest::Ptr TKVx_DirectionsResponseBuilder::refineRequest() const {
  if (!search()) return nullptr;
  TKVDSearch refined = *search();
  bool changed = false;
  const auto refine = [&](TKVDWaypoint::Ptr& waypoint, int resultIndex) {
    if (!waypoint || resultIndex >= directions().waypoint_result_size()) return;
    if (auto found =
            TKVDRefinedWaypointWithWaypointResult(*waypoint, directions().waypoint_result(resultIndex), device_)) {
      waypoint = std::move(found);
      changed = true;
    }
  };
  refine(refined.startingPoint, 0);
  for (int i = 0; i < std::ssize(refined.waypoints); ++i) refine(refined.waypoints[i], i + 1);
  if (!changed) return nullptr;

  TKVDRequestOptions options = input_.request->requestOptions();
  options.veType = TKVx_kDRUXTypeForLoggingNone;
  return TKVx_DirectionsRequest::createWithSearch(TKVDSearch::create(std::move(refined)), options);
}

std::vector<TKVDTrip::Ptr> TKVx_DirectionsResponseBuilder::routes(
    const Directions& directions, const Waypoints& waypoints, const RepeatedMessages<TKVx_QELVDTrip>& tripArray,
    const std::optional<std::vector<TKVPolyline2D::Ptr>>& polylineOverrideArray) const {
  TripContext context = {
      .waypoints = waypoints,
      .options = input_.options,
      .wheelchairAccessible = search() && search()->options.routeScoring == TKVDRouteScoring::kWheelchairAccessible,
      .deviceCoordinate = device_,
      .iconDictionary = iconDictionary_,
      .ei = FieldIfPresent(message().response().has_ei(), message().response().ei()),
      .isOffline = input_.responseStatus.isOfflineResponse,
      .timeMs = timeMs_,
      .walkingRoute =
          [this](const TKVx_QELVDTrip& trip, TKVPolyline2D::Ptr polyline, Waypoints waypoints,
                 std::vector<Result> results) {
            return routeFromTripProto(trip, std::move(polyline), std::move(waypoints), std::move(results));
          },
  };
  const TripAssembler assembler(directions, std::move(context));
  std::vector<TKVDTrip::Ptr> routes;
  for (int i = 0; i < tripArray.size(); ++i) {
    const TKVx_QELVDTrip& trip = tripArray[i];
    TKVPolyline2D::Ptr polyline;
    if (polylineOverrideArray) {
      if (i < std::ssize(*polylineOverrideArray)) polyline = (*polylineOverrideArray)[i];
    } else if (const int line = trip.has_compact_polyline_index() ? trip.compact_polyline_index() : -1;
               line >= 0 && line < std::ssize(polylines_)) {
      polyline = polylines_[line];
    }
    if (auto route = assembler.route(trip, std::move(polyline), i)) routes.push_back(std::move(route));
  }
  return routes;
}

void TKVx_DirectionsResponseBuilder::addDetails(const Directions& directions, TKVDResponse& response) const {
  response.request = input_.request;
  response.serverRefinedRequest = serverRefinedRequest_;
  response.responseStatus.fetchMode = input_.responseStatus.fetchMode;
  response.responseStatus.isOfflineResponse = input_.responseStatus.isOfflineResponse;
  response.responseStatus.responseLatency = input_.responseStatus.responseLatency;
  response.iconDictionary = iconDictionary_;
  response.directionsResponseProto = input_.message;
  response.offlineIgnoredRouteOptions = response.isOffline() && directions.offline_info().extended_status() ==
                                                                    Directions::OfflineInfo::IGNORED_ROUTE_OPTIONS;
  response.partialTransitCoverage = directions.partial_transit_coverage();
  response.extendedTransitSchedules = directions.extended_transit_schedules();
  if (const auto& action = directions.trip_update_action(); action.has_better_route_prompt_details()) {
    response.betterRoutePromptDetails = ShareMessage(action.better_route_prompt_details());
  }
  if (message().has_response_reporting_params())
    response.responseReportingParams = ShareMessage(message().response_reporting_params());

  for (const auto& tab : directions.tab())
    response.summaryTabs.push_back(TKVDDirectionsSummaryTab::withProto(tab, iconDictionary_.get()));
  for (const auto& each : directions.notice()) {
    auto notice = TKVx_DirectionsNotice::withProto(each, iconDictionary_.get(), XEJTravelMode::kTransit);
    notice.isResponseLevel = true;
    response.notices.push_back(TKVx_DirectionsNotice::create(std::move(notice)));
  }
}
