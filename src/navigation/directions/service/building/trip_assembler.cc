#include "navigation/directions/service/building/trip_assembler.h"

#include <algorithm>
#include <iterator>

#include "map_framework/messages/geometry_conversions.h"
#include "navigation/directions/model/formatting/license_plate_text.h"
#include "navigation/directions/model/message_accessors.h"
#include "navigation/directions/model/resources/directions_resources.h"
#include "navigation/directions/model/waypoints/waypoint_messages.h"
#include "navigation/directions/service/building/step_assembler.h"

namespace {

using Notice = TKVx_DirectionsNotice;

int32_t FreeFlowSeconds(const TKVx_QELVDSummary& summary) {
  return summary.driving().has_freeflow_duration() ? summary.driving().freeflow_duration().seconds()
                                                   : tkv_durationSeconds(summary);
}

int32_t FreeFlowSeconds(const TKVx_QELVDTrip& trip) {
  if (trip.summary().driving().has_freeflow_duration() || !trip.transit().has_duration())
    return FreeFlowSeconds(trip.summary());
  const TKVx_QELVDDuration& duration = trip.transit().duration();
  return duration.has_rounded_seconds() ? duration.rounded_seconds() : duration.seconds();
}

std::vector<TKVDLandmark> LandmarksOf(const TKVx_QELVDTrip& trip) {
  std::vector<TKVDLandmark> landmarks;
  for (const TKVx_QELVDPath& path : trip.path()) {
    for (const TKVx_QELVDStepGroup& group : path.step_group()) {
      for (const TKVx_QELVDStep& step : group.step()) {
        const bool isAtTurn = step.maneuver_type() == TKVx_QELVDStep::TURN;
        for (const auto& landmark : step.landmark()) landmarks.push_back(TKVDLandmark::withProto(landmark, isAtTurn));
      }
    }
  }
  return landmarks;
}

void ReadSummary(const TKVx_QELVDTrip& message, TKVDTripValues& trip) {
  const TKVx_QELVDSummary& summary = message.summary();
  const TKVx_QELVDSummary::Driving& driving = summary.driving();
  trip.travelMode = tkv_travelMode(summary);
  trip.summary = summary.text();
  trip.distanceMeters = tkv_distanceMeters(summary);
  trip.recommendedDistanceUnits = tkv_distanceUnitWithDefault(summary, XEJDistanceUnit::kAutomatic);
  trip.durationFreeFlowSeconds = FreeFlowSeconds(message);
  trip.durationTrafficSeconds = driving.duration_with_traffic().seconds();
  trip.durationConfidenceInterval =
      FieldIfPresent(driving.has_duration_confidence_interval(), driving.duration_confidence_interval().formatted());
  trip.pessimisticArrivalTime = driving.pessimistic_arrival_time().utc_seconds();
  trip.pessimisticTimeToLeave = driving.pessimistic_time_to_leave().utc_seconds();
}

void ReadFeatures(const TKVx_QELVDTrip& message, TKVDTripValues& trip) {
  trip.landmarks = LandmarksOf(message);
  trip.countries.assign(message.country().begin(), message.country().end());
  trip.containsRoadBeacons = message.contains_road_beacons();
  trip.licensePlateRestriction = TKVx_XEJLicensePlateRestrictionFromTrip(message.license_plate_restriction());
  trip.feasibility = TKVx_XEJRouteFeasibilityFromQELVDTripFeasibility(message.feasibility());
  trip.waypointRenderOverrides = ShareMessages(message.waypoint_render_override());
  if (message.has_elevation_profile()) trip.elevationProfile = ShareMessage(message.elevation_profile());
  if (message.has_route_decorations()) trip.routeDecorations = ShareMessage(message.route_decorations());
}

void ReadTokensAndIDs(const TKVx_QELVDTrip& message, TKVDTripValues& trip) {
  trip.tripUpdateToken = FieldIfPresent(message.has_trip_update_token(), message.trip_update_token());
  trip.rerouteToken = FieldIfPresent(message.has_reroute_token(), message.reroute_token());
  trip.tripTilesToken = FieldIfPresent(message.has_trip_tiles_token(), message.trip_tiles_token());
  trip.preferredTransitPatternToken =
      FieldIfPresent(message.has_preferred_transit_pattern_token(), message.preferred_transit_pattern_token());
  trip.isReconstructedFromTripUpdateToken = message.is_reconstructed_from_requery_token();
  trip.tripId = TKVDGenerateTripId();
  trip.tripIdForLogging = FieldIfPresent(message.has_trip_id(), message.trip_id());
  trip.ved = FieldIfPresent(message.has_ved(), message.ved());
  if (message.has_ei()) trip.ei = message.ei();
}

}  // namespace

TripAssembler::TripAssembler(const TKVx_QELVDDirections& directions, TripContext context)
    : directions_(directions),
      context_(std::move(context)),
      directionsBytes_(std::make_shared<const std::string>(directions.SerializePartialAsString())) {}

TKVDTrip::Ptr TripAssembler::route(const TKVx_QELVDTrip& message, TKVPolyline2D::Ptr polyline,
                                   int32_t tripIndex) const {
  TKVDTripValues trip;
  trip.polyline = std::move(polyline);
  trip.tripIndex = tripIndex;
  readContext(trip);
  ReadSummary(message, trip);
  ReadFeatures(message, trip);
  ReadTokensAndIDs(message, trip);
  readTraffic(message, trip);
  trip.notices = summaryNotices(message.summary(), trip);
  trip.routeFixtureNotices = notices(message.route_fixture_notice(), trip.travelMode);
  for (const TKVx_QELVDPath& leg : message.path()) trip.paths.push_back(path(leg, trip));
  return TKVDTrip::create(std::move(trip));
}

void TripAssembler::readContext(TKVDTripValues& trip) const {
  trip.waypoints = context_.waypoints;
  trip.options = context_.options;
  trip.ei = context_.ei;
  trip.isOffline = context_.isOffline;
  trip.lastUpdateTimeMs = context_.timeMs;
  trip.trafficReportIconDictionary = context_.iconDictionary;
  trip.parkingDetails = parkingDetails();
  trip.searchAlongRouteToken =
      FieldIfPresent(directions_.has_search_along_route_token(), directions_.search_along_route_token());
  trip.isInitialRequest = directions_.has_trip_update_action();
  trip.ferrowDirectionsResponseBytes = directionsBytes_;
}

void TripAssembler::readTraffic(const TKVx_QELVDTrip& message, TKVDTripValues& trip) const {
  const TKVx_QELVDTrafficData& traffic = message.traffic_data();
  const TKVx_IconDictionary* icons = context_.iconDictionary.get();
  if (message.has_traffic_data()) trip.trafficData = ShareMessage(traffic);
  if (message.has_traffic_report_prompt()) trip.trafficReportPrompt = ShareMessage(message.traffic_report_prompt());
  if (message.has_dominant_notice())
    trip.dominantNotice = Notice::create(Notice::withProto(message.dominant_notice(), icons, trip.travelMode));
  trip.delayCategory = TKVx_DelayCategoryFromQELVDDelayCategory(
      traffic.has_delay_category() ? traffic.delay_category() : message.summary().driving().delay_category());

  trip.useTrafficProblemNotices = traffic.use_traffic_problem_notices();
  if (trip.useTrafficProblemNotices)
    trip.onRouteTrafficProblemNotices = notices(traffic.on_route_traffic_problem_notice(), trip.travelMode);
  std::ranges::move(notices(traffic.on_route_problem_notice(), trip.travelMode),
                    std::back_inserter(trip.onRouteTrafficProblemNotices));
  for (const auto& notice : traffic.traffic_incident_notice())
    trip.incidents.push_back(TKVDIncident::withNotice(notice, icons));
}

TripAssembler::Notices TripAssembler::summaryNotices(const TKVx_QELVDSummary& summary,
                                                     const TKVDTripValues& trip) const {
  Notices result;
  for (const Notice::Ptr& notice : notices(summary.notice(), trip.travelMode)) {
    if (notice->type != TKVDNoticeType::kLicensePlateRestriction) {
      result.push_back(notice);
    } else if (auto text = TKVDRouteStringFromLicensePlateRestriction(trip.licensePlateRestriction)) {
      result.push_back(Notice::create(Notice::licensePlateNoticeWithString(*std::move(text), notice->calloutIcon)));
    }
  }
  const bool onFoot = trip.travelMode == XEJTravelMode::kWalking || trip.travelMode == XEJTravelMode::kTransit;
  if (onFoot && context_.wheelchairAccessible) {
    result.push_back(Notice::create(
        Notice::warningNoticeWithString(TKVDLocalizedString(directions_strings::kTransitAccessibilityWarning))));
  }
  return result;
}

TripAssembler::Notices TripAssembler::notices(const RepeatedMessages<TKVx_QELVDNotice>& messages,
                                              XEJTravelMode mode) const {
  return Notice::noticesWithNoticeProtos(messages, context_.iconDictionary.get(), mode);
}

TKVDPath::Ptr TripAssembler::path(const TKVx_QELVDPath& message, const TKVDTripValues& trip) const {
  const TKVx_QELVDSummary& summary = message.summary();
  const XEJTravelMode mode = summary.has_travel_mode() ? tkv_travelMode(summary) : trip.travelMode;
  auto [steps, groups] = AssembleSteps(message.step_group(), trip.polyline.get(), trip.recommendedDistanceUnits,
                                       context_.iconDictionary.get());
  return TKVDPath::create({
      .travelMode = mode,
      .steps = std::move(steps),
      .stepGroups = std::move(groups),
      .summary = summary.text(),
      .destinationTimeZone = message.destination().time_zone(),
      .distanceMeters = tkv_distanceMeters(summary),
      .durationFreeFlowSeconds = FreeFlowSeconds(summary),
      .durationTrafficSeconds = summary.driving().duration_with_traffic().seconds(),
      .delayCategory = TKVx_DelayCategoryFromQELVDDelayCategory(summary.driving().delay_category()),
      .recommendedDistanceUnits = tkv_distanceUnitWithDefault(summary, XEJDistanceUnit::kAutomatic),
      .notices = notices(summary.notice(), mode),
  });
}

TKVDParkingDetails TripAssembler::parkingDetails() const {
  const int count = std::min({directions_.parking_details_size(), directions_.waypoint_result_size(),
                              static_cast<int>(context_.waypoints.size())});
  TKVDParkingDetails details;
  for (int i = 0; i < count; ++i) {
    if (auto parking = parkingDetailsForWaypoint(i))
      details.setParkingDetails(std::move(parking), context_.waypoints[i]);
  }
  return details;
}

std::optional<TKVDWaypointParkingDetails> TripAssembler::parkingDetailsForWaypoint(int index) const {
  const auto& parking = directions_.parking_details(index).offstreet_parking();
  if (!parking.has_walking_trip() || !parking.has_walking_compact_polyline()) return std::nullopt;
  const TKVDWaypoint::Ptr carPark =
      TKVDWaypointFromLocationProto(parking.parking_location(), context_.deviceCoordinate);
  if (!carPark) return std::nullopt;

  TKVx_QELVDWaypointResult atCarPark;
  *atCarPark.mutable_waypoint() = parking.parking_location();
  return TKVDWaypointParkingDetails{
      carPark,
      context_.walkingRoute(parking.walking_trip(), TKVPolylineFromCompactPolyline(parking.walking_compact_polyline()),
                            {carPark, context_.waypoints[index]}, {atCarPark, directions_.waypoint_result(index)})};
}
