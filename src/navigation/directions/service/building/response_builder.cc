#include "navigation/directions/service/building/response_builder.h"

#include <algorithm>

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

/// A result that names no place gives a blank waypoint, so that the others keep their positions.
Waypoints WaypointsOf(const Directions& directions, TKVCoordinate device) {
  Waypoints waypoints;
  for (const Result& result : directions.waypoint_result()) {
    const TKVDWaypoint::Ptr waypoint = TKVDWaypointFromWaypointResult(result, device);
    waypoints.push_back(waypoint ? waypoint : TKVDWaypoint::create({.source = TKVDWaypointSource::kServer}));
  }
  return waypoints;
}

Waypoints AlternativesOf(const Result& result, TKVCoordinate device) {
  Waypoints alternatives;
  if (result.status() == Result::FOUND || result.status() == Result::CATEGORY_RESOLVED) return alternatives;
  for (const auto& location : result.alternative_waypoint()) {
    if (auto waypoint = TKVDWaypointFromLocationProto(location, device)) alternatives.push_back(std::move(waypoint));
  }
  return alternatives;
}

Waypoints RelatedWaypointsOf(const Result& result, TKVCoordinate device) {
  Waypoints related;
  for (const auto& location : result.waypoint().related_location()) {
    if (auto waypoint = TKVDWaypointFromWaypointQuery(location.waypoint_query(), device))
      related.push_back(std::move(waypoint));
  }
  return related;
}

void TakeTitle(TKVDWaypoint::Ptr& waypoint, const TKVDWaypoint::Ptr& requested) {
  if (!requested) return;
  TKVDWaypoint titled = waypoint->mutableCopy();
  titled.title = requested->title;
  waypoint = TKVDWaypoint::create(std::move(titled));
}

bool IsBareCoordinate(const TKVDWaypoint::Ptr& waypoint) {
  return waypoint && waypoint->source == TKVDWaypointSource::kBareCoordinate;
}

int32_t ActiveTripIndex(const Directions& directions) {
  const auto& trips = directions.trip();
  if (directions.has_selected_trip_index()) {
    const int32_t index = directions.selected_trip_index();
    return index >= -1 && index < trips.size() ? index : 0;
  }
  const auto found =
      std::find_if(trips.begin(), trips.end(), std::mem_fn(&TKVx_QELVDTrip::is_reconstructed_from_requery_token));
  return found == trips.end() ? -1 : static_cast<int32_t>(found - trips.begin());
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
      device_(input_.userLocation ? input_.userLocation->coordinate() : kTKVCoordinateInvalid),
      serverRefinedRequest_(refineRequest()) {}

const TKVx_PRWDFerrowDirectionsResponseProto& TKVx_DirectionsResponseBuilder::message() const {
  return input_.message ? *input_.message : TKVx_PRWDFerrowDirectionsResponseProto::default_instance();
}

void TKVx_DirectionsResponseBuilder::parseRoutes() {
  error_ = errorForDirectionsProto(directions());
  if (directions().status() == Directions::WAYPOINT_REFINEMENT)
    response_ = TKVDResponse::create(responseWithWaypoints(WaypointsOf(directions(), device_)));
  if (error_) return;

  TKVDResponse response = responseWithWaypoints(titledWaypoints());
  if (input_.responseStatus.isOfflineResponse && directions().trip().empty()) {
    error_ = MakeError(DirectionsResponseError::kNoOfflineRoute);
    return;
  }
  addRoutes(response);
  addDetails(response);
  response_ = TKVDResponse::create(std::move(response));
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

  TKVx_DirectionsRequest request = *input_.request;
  request.search = TKVDSearch::create(std::move(refined));
  request.veType = TKVx_kDRUXTypeForLoggingNone;
  return TKVx_DirectionsRequest::create(std::move(request));
}

Waypoints TKVx_DirectionsResponseBuilder::titledWaypoints() const {
  Waypoints waypoints = WaypointsOf(directions(), device_);
  if (waypoints.empty()) return waypoints;
  // The server is never told the title of a bare coordinate.
  if (search() && waypoints.size() == 2) {
    if (IsBareCoordinate(search()->startingPoint)) TakeTitle(waypoints.front(), search()->startingPoint);
    if (IsBareCoordinate(search()->destination())) TakeTitle(waypoints.back(), search()->destination());
  }
  const Waypoints& requested = input_.originalWaypoints;
  if (waypoints.size() != requested.size() + 1) {
    TKVReportErrorInternal("There should be one more response waypoint than request waypoint.");
    return waypoints;
  }
  for (size_t i = 0; i < requested.size(); ++i) TakeTitle(waypoints[i + 1], requested[i]);
  return waypoints;
}

TKVDResponse TKVx_DirectionsResponseBuilder::responseWithWaypoints(Waypoints waypoints) const {
  TKVDResponse response = {.waypoints = std::move(waypoints)};
  for (int i = 0; i < directions().waypoint_result_size(); ++i) {
    const Result& result = directions().waypoint_result(i);
    response.alternativeWaypoints.push_back(AlternativesOf(result, device_));
    response.relatedWaypoints.push_back(RelatedWaypointsOf(result, device_));
    response.isWaypointCategoricalQueryList.push_back(result.status() == Result::CATEGORY_RESOLVED ||
                                                      result.status() == Result::CATEGORY_AMBIGUOUS);
    if (result.waypoint().has_alert())
      response.waypointAlerts.push_back(TKVDWaypointAlert::withProto(result.waypoint().alert(), response.waypoints[i]));
  }
  if (std::ranges::all_of(response.relatedWaypoints, &Waypoints::empty)) response.relatedWaypoints.clear();

  if (directions().has_trip_update_action())
    response.tripUpdateAction = ShareMessage(directions().trip_update_action());
  response.navigationIntent = directions().navigation_intent();
  response.responseStatus.responseLatency = input_.responseStatus.responseLatency;
  response.iconDictionary = iconDictionary_;
  response.ei = FieldIfPresent(message().response().has_ei(), message().response().ei());
  response.debugURLString = FieldIfPresent(directions().has_debug_url(), directions().debug_url());
  response.directionsResponseProto = input_.message;
  return response;
}

void TKVx_DirectionsResponseBuilder::addRoutes(TKVDResponse& response) const {
  TripContext context = {
      .waypoints = response.waypoints,
      .options = input_.options,
      .wheelchairAccessible = search() && search()->options.routeScoring == TKVDRouteScoring::kWheelchairAccessible,
      .deviceCoordinate = device_,
      .iconDictionary = iconDictionary_,
      .ei = response.ei,
      .isOffline = input_.responseStatus.isOfflineResponse,
      .timeMs = timeMs_,
  };
  response.routes = TripAssembler(directions(), std::move(context)).routes();
  response.activeTripIndex = ActiveTripIndex(directions());
  for (const auto& group : directions().trip_group())
    response.tripGroups.push_back(TKVDTripGroup::withProto(group, response.routes));
}

void TKVx_DirectionsResponseBuilder::addDetails(TKVDResponse& response) const {
  response.request = input_.request;
  response.serverRefinedRequest = serverRefinedRequest_;
  response.responseStatus.fetchMode = input_.responseStatus.fetchMode;
  response.responseStatus.isOfflineResponse = input_.responseStatus.isOfflineResponse;
  response.offlineIgnoredRouteOptions = response.isOffline() && directions().offline_info().extended_status() ==
                                                                    Directions::OfflineInfo::IGNORED_ROUTE_OPTIONS;
  response.partialTransitCoverage = directions().partial_transit_coverage();
  response.extendedTransitSchedules = directions().extended_transit_schedules();
  if (const auto& action = directions().trip_update_action(); action.has_better_route_prompt_details()) {
    response.betterRoutePromptDetails = ShareMessage(action.better_route_prompt_details());
  }
  if (message().has_response_reporting_params())
    response.responseReportingParams = ShareMessage(message().response_reporting_params());

  for (const auto& tab : directions().tab())
    response.summaryTabs.push_back(TKVDDirectionsSummaryTab::withProto(tab, iconDictionary_.get()));
  for (const auto& each : directions().notice()) {
    auto notice = TKVx_DirectionsNotice::withProto(each, iconDictionary_.get(), XEJTravelMode::kTransit);
    notice.isResponseLevel = true;
    response.notices.push_back(TKVx_DirectionsNotice::create(std::move(notice)));
  }
}
