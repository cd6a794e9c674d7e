#include "navigation/directions/service/building/request_messages.h"

#include <utility>

#include "kits/style/icons/icon_types.h"
#include "map_framework/services/logging_params.h"
#include "navigation/directions/model/waypoints/waypoint_messages.h"

namespace {

using RequestProto = TKVx_DirectionsProtoUtil::RequestProto;
using Query = TKVx_QELVDWaypointQuery;

constexpr int32_t kEnabledWarningLevels[] = {1, 3};

RequestProto BaseRequest(TKVx_PRWDOptions options, const MessagePtr<TKVx_QELVCamera>& camera, XEJDistanceUnit unit) {
  RequestProto outer;
  for (const IconStyle style :
       TKVx_PRWFerrowIconStylesFromIconTypes({TKVx_kIconTypeTrafficIncident, TKVx_kIconTypeTransitRegular})) {
    outer.add_icon_style(static_cast<int32_t>(style));
  }
  for (const int32_t level : kEnabledWarningLevels) outer.add_warning_notice_enabled_level(level);
  outer.set_include_traffic_incident_notice_attributions(true);
  outer.set_block_transfer_merge_step(true);

  TKVx_PRWDDirectionsRequest& inner = *outer.mutable_request();
  inner.set_include_traffic_data(true);
  inner.set_include_traffic_incident_notices(true);
  inner.set_detail_level(TKVx_PRWDDirectionsRequest::NAVIGATION);
  if (camera) *inner.mutable_input_camera() = *camera;
  if (unit != XEJDistanceUnit::kAutomatic)
    inner.set_distance_units(static_cast<TKVx_QELVDDistance::Units>(TKVx_QELVDUnitFromXEJDistanceUnit(unit)));
  *inner.mutable_options() = std::move(options);
  return outer;
}

void WriteLocationFilters(int32_t mask, Query::LocationFilters& filters) {
  filters.set_filter_elevated(mask & kTKVDLocationFilterElevated);
  filters.set_filter_ferry(mask & kTKVDLocationFilterFerry);
  filters.set_filter_limited_access(mask & kTKVDLocationFilterLimitedAccess);
  filters.set_filter_underground(mask & kTKVDLocationFilterUnderground);
  filters.set_allow_hov(mask & kTKVDLocationFilterAllowHOV);
}

void WriteQueryOptions(const TKVDWaypointQueryOptions& options, const TKVCoreClientParameters& parameters,
                       Query& query) {
  if (const auto& parking = options.parkingOptions) {
    Query::OffstreetParking& message = *query.mutable_offstreet_parking();
    if (parking->parkingWaypoint)
      *message.mutable_parking_location() = TKVDWaypointQueryProtoFromWaypoint(*parking->parkingWaypoint, parameters);
    message.set_calculate_walking_trip(parking->calculateWalkingTrip);
  }
  if (options.preferSameSideOfRoad) {
    query.set_prefer_same_side_of_road(true);
    if (options.preferredSegmentHeading != TKVDSideOfRoadOptionSegmentHeadingNotSet)
      query.set_preferred_segment_heading(options.preferredSegmentHeading);
  }
  if (options.locationFilters != 0) WriteLocationFilters(options.locationFilters, *query.mutable_location_filters());
}

void AddWaypoints(const std::vector<TKVDWaypoint::Ptr>& waypoints, const TKVDWaypointOptions& waypointOptions,
                  const TKVCoreClientParameters& parameters, TKVx_PRWDDirectionsRequest& request) {
  for (const TKVDWaypoint::Ptr& waypoint : waypoints) {
    if (!waypoint) continue;
    Query& query = *request.add_waypoint() = TKVDWaypointQueryProtoFromWaypoint(*waypoint, parameters);
    if (const auto options = waypointOptions.waypointQueryOptionsForWaypoint(waypoint))
      WriteQueryOptions(*options, parameters, query);
  }
}

void TrimSummary(TKVx_QELVDSummary& summary) {
  summary.clear_text();
  summary.clear_monetary_cost();
  summary.clear_renderable();
}

void TrimStep(TKVx_QELVDStep& step) {
  if (step.has_summary()) TrimSummary(*step.mutable_summary());
  step.clear_step_icon();
  step.clear_step_cue();
  step.clear_lane_guidance();
  step.clear_building_level();
  step.clear_guidance_event();
}

void TrimStepGroup(TKVx_QELVDStepGroup& group) {
  for (TKVx_QELVDStep& step : *group.mutable_step()) TrimStep(step);
  if (group.has_summary()) TrimSummary(*group.mutable_summary());
  group.clear_transit();
  group.clear_transit_vehicle_group();
}

void TrimPath(TKVx_QELVDPath& path) {
  for (TKVx_QELVDStepGroup& group : *path.mutable_step_group()) TrimStepGroup(group);
  if (path.has_summary()) TrimSummary(*path.mutable_summary());
  path.clear_road_traffic_encoded_path_token();
}

void TrimTrip(TKVx_QELVDTrip& trip, const TKVx_QELVDDirections& directions) {
  for (TKVx_QELVDPath& path : *trip.mutable_path()) TrimPath(path);
  if (trip.has_summary()) TrimSummary(*trip.mutable_summary());
  trip.clear_traffic_data();
  const int index = trip.compact_polyline_index();
  const bool hasLine = index >= 0 && index < directions.compact_polyline_size();
  trip.set_compact_polyline_index(hasLine ? directions.compact_polyline(index).latitude_e7_diff_size() : 0);
  trip.clear_trip_update_token();
  trip.clear_reroute_token();
}

}  // namespace

RequestProto TKVx_DirectionsProtoUtil::directionsRequestProtoWithDirectionsRequest(
    const TKVx_DirectionsRequest& request, XEJDistanceUnit distanceUnit,
    const TKVCoreClientParameters& clientParameters) {
  const TKVDSearch& search = *request.search;
  TKVx_PRWDOptions options = search.options.optionsProtoForDirectionsSearchWithTravelMode(search.travelMode);
  options.mutable_travel_mode_options()->set_desire_tab_durations(true);

  RequestProto outer = BaseRequest(std::move(options), search.camera, distanceUnit);
  TKVx_PRWDDirectionsRequest& inner = *outer.mutable_request();
  AddWaypoints({search.startingPoint}, search.waypointOptions, clientParameters, inner);
  AddWaypoints(search.waypoints, search.waypointOptions, clientParameters, inner);

  // A start specifier means nothing without the pattern it picks a trip of.
  if (const auto& token = search.preferredTransitPatternToken; token && !token->empty()) {
    inner.set_preferred_transit_pattern_token(*token);
    if (search.transitRouteStartSpecifier) inner.set_transit_route_start_specifier(*search.transitRouteStartSpecifier);
  }
  inner.set_transit_pattern_matching_mode(search.transitPatternMatchingMode);
  inner.mutable_logging_params()->set_is_prefetch(request.isPrefetch);
  TKVSetLoggingParams(*inner.mutable_logging_params(), request.ei, request.ved, request.veType,
                      TKVx_kDRUXTypeForLoggingNone);
  return outer;
}

RequestProto TKVx_DirectionsProtoUtil::requestProtoForTripUpdateWithParameters(
    TKVx_PRWDUpdateRouteParamsProto::UpdateType updateType, TKVx_PRWDOptions options,
    const TKVDJourneyParameters& journey, bool addMyLocationWaypoint, XEJDistanceUnit distanceUnit,
    const TKVCoreClientParameters& clientParameters) {
  options.clear_partner_app_capability_id();
  TKVDDirectionsOptionsProtoUpdateWithClientParameters(options, clientParameters);

  RequestProto outer = BaseRequest(std::move(options), journey.originalCamera, distanceUnit);
  TKVx_PRWDDirectionsRequest& inner = *outer.mutable_request();
  if (addMyLocationWaypoint) {
    Query& query = *inner.add_waypoint();
    query.set_query_type(Query::USER_LOCATION);
    query.set_entity_type(Query::MY_LOCATION);
  }
  AddWaypoints(journey.waypoints, journey.waypointOptions, clientParameters, inner);
  inner.set_transit_pattern_matching_mode(0);
  inner.mutable_update_route_params()->set_update_type(updateType);

  const TKVDTrip::Ptr route = journey.selectedRoute();
  inner.mutable_logging_params()->set_is_prefetch(false);
  TKVSetLoggingParams(*inner.mutable_logging_params(), route ? route->ei : std::nullopt,
                      route ? route->ved : std::nullopt, journey.veType, TKVx_kDRUXTypeForLoggingNone);
  if (journey.reportingParams) *outer.mutable_request_reporting_params() = *journey.reportingParams;
  return outer;
}

RequestProto TKVx_DirectionsProtoUtil::requestProtoForTravelMode(
    XEJTravelMode travelMode, const MessagePtr<TKVx_QELVCamera>& camera, XEJDistanceUnit distanceUnit,
    std::optional<std::string> preferredRideProviderToken, const foundation::Value::Dictionary& savedDirectionsOptions,
    std::vector<int32_t> supportedPartnerAppIDs) {
  const TKVDSearchOptions options = TKVDSearchOptions::withSupportedPartnerAppIDs(
      std::move(supportedPartnerAppIDs), savedDirectionsOptions, std::move(preferredRideProviderToken),
      TKVDTravelModeFiltering::kStrict);
  return BaseRequest(options.optionsProtoForDirectionsSearchWithTravelMode(travelMode), camera, distanceUnit);
}

RequestProto TKVx_DirectionsProtoUtil::defaultRequestProtoFromUserDefaults(
    const TKVDUserDefaults& defaults, std::vector<int32_t> supportedPartnerAppIDs,
    std::optional<std::string> preferredRideProviderToken, const MessagePtr<TKVx_QELVCamera>& camera) {
  return requestProtoForTravelMode(
      XEJCTravelModeFromValue(defaults.travelMode()), camera,
      static_cast<XEJDistanceUnit>(defaults.distanceUnitPreference()), std::move(preferredRideProviderToken),
      defaults.savedDirectionsOptions().value_or(foundation::Value::Dictionary()), std::move(supportedPartnerAppIDs));
}

std::optional<TKVx_WaypointParkingOptions> TKVx_DirectionsProtoUtil::parkingOptionsWithOptionsProto(
    const TKVx_QELVDWaypointQuery& query, TKVCoordinate userCoordinate) {
  if (!query.has_offstreet_parking()) return std::nullopt;
  const auto& parking = query.offstreet_parking();
  return TKVx_WaypointParkingOptions{TKVDWaypointFromWaypointQuery(parking.parking_location(), userCoordinate),
                                     parking.calculate_walking_trip()};
}

std::optional<TKVx_WaypointParkingOptions> TKVx_DirectionsProtoUtil::parkingOptionsWithDetailsProto(
    const TKVx_QELVDParkingDetails& details, TKVCoordinate userCoordinate) {
  if (!details.has_offstreet_parking()) return std::nullopt;
  const auto& parking = details.offstreet_parking();
  return TKVx_WaypointParkingOptions{TKVDWaypointFromLocationProto(parking.parking_location(), userCoordinate),
                                     parking.has_walking_trip()};
}

TKVDSearch TKVx_DirectionsProtoUtil::directionsSearchFromDirectionsResponseProto(const ResponseProto& response,
                                                                                 const RequestProto& request,
                                                                                 TKVDSearchOptions options,
                                                                                 TKVCoordinate userCoordinate) {
  const TKVx_QELVDDirections& directions = response.response().directions();
  const TKVx_PRWDDirectionsRequest& asked = request.request();
  const auto unlessEmpty = [](const std::string& bytes) { return FieldIfPresent(!bytes.empty(), bytes); };
  TKVDSearch search = {
      .travelMode =
          TKVx_XEJCTravelModeFromFerrowTravelMode(asked.options().travel_mode_options().preferred_travel_mode()),
      .camera = asked.has_input_camera() ? ShareMessage(asked.input_camera()) : nullptr,
      .options = std::move(options),
      .preferredTransitPatternToken = unlessEmpty(asked.preferred_transit_pattern_token()),
      .transitPatternMatchingMode = asked.transit_pattern_matching_mode(),
      .transitRouteStartSpecifier = unlessEmpty(asked.transit_route_start_specifier()),
  };
  if (const auto& results = directions.waypoint_result(); !results.empty()) {
    search.startingPoint = TKVDWaypointFromWaypointResult(*results.begin(), userCoordinate);
    search.setDestination(TKVDWaypointFromWaypointResult(*results.rbegin(), userCoordinate));
  }
  if (directions.parking_details().empty()) return search;
  if (auto parking = parkingOptionsWithDetailsProto(*directions.parking_details().rbegin(), userCoordinate)) {
    search.waypointOptions.setWaypointQueryOptions(TKVDWaypointQueryOptions{.parkingOptions = std::move(parking)},
                                                   search.destination());
  }
  return search;
}

TKVx_DirectionsProtoUtil::ResponseProto TKVx_DirectionsProtoUtil::trimmedResponseForResponse(ResponseProto response) {
  TKVx_QELVDDirections& directions = *response.mutable_response()->mutable_directions();
  for (TKVx_QELVDTrip& trip : *directions.mutable_trip()) TrimTrip(trip, directions);
  directions.clear_compact_polyline();
  return response;
}
