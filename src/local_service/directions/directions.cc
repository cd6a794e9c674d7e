#include "local_service/directions/directions.h"

#include <algorithm>

#include "local_service/directions/tokens.h"
#include "local_service/directions/trip_writer.h"
#include "local_service/routing/anchors.h"
#include "local_service/routing/router.h"
#include "map_framework/messages/geometry_conversions.h"

namespace local_service {
namespace {

using Descriptor = TKVx_LOCULocationDescriptor;
using Directions = TKVx_QELVDDirections;
using Query = TKVx_QELVDWaypointQuery;
using TravelMode = TKVx_QELVDTravelMode;

constexpr int kMovingKph = 5;
constexpr double kKphPerMeterPerSecond = 3.6;
/// A start given as a position is taken to be the device, and given its heading, when the device is this near.
constexpr double kAtDeviceMeters = 30;

std::optional<Mode> ModeFor(TravelMode::Value travelMode) {
  switch (travelMode) {
    case TravelMode::DRIVE:
    case TravelMode::TAXI:
    case TravelMode::TAXI_DRIVER:
    case TravelMode::TWO_WHEELER:
      return Mode::kDrive;
    case TravelMode::BICYCLE:
    case TravelMode::BIKESHARING:
      return Mode::kCycle;
    case TravelMode::WALK:
      return Mode::kWalk;
    default:
      return std::nullopt;
  }
}

TKVCoordinate PositionOf(const Descriptor& descriptor) {
  return {descriptor.latlng().latitude_e7() / 1e7, descriptor.latlng().longitude_e7() / 1e7};
}

const Descriptor* FindDevice(const TKVx_PRWDFerrowDirectionsRequestProto& request,
                             std::span<const Descriptor> locations) {
  if (request.user_location_descriptor().has_latlng()) return &request.user_location_descriptor();
  for (const auto producer : {Descriptor::DIRECTIONS_START, Descriptor::ROUTE_SNAPPED, Descriptor::DEVICE}) {
    const auto found = std::ranges::find(locations, producer, &Descriptor::producer);
    if (found != locations.end() && found->has_latlng()) return &*found;
  }
  return nullptr;
}

/// There is no gazetteer, so only a query with a position is found.
std::optional<Waypoint> Resolve(const Query& query, const Descriptor* device, bool isOrigin) {
  Waypoint waypoint = {kTKVCoordinateInvalid};
  if (query.has_position()) {
    waypoint.position = TKVCoordinateFromLatLngProto(query.position());
  } else if (device && (query.query_type() == Query::USER_LOCATION || query.entity_type() == Query::MY_LOCATION)) {
    waypoint.position = PositionOf(*device);
  }
  if (!TKVCoordinateIsValid(waypoint.position)) return std::nullopt;

  waypoint.avoidBridges = query.location_filters().filter_elevated();
  waypoint.avoidTunnels = query.location_filters().filter_underground();
  waypoint.avoidFastRoads = query.location_filters().filter_limited_access();
  waypoint.avoidFerries = query.location_filters().filter_ferry();
  if (query.has_preferred_segment_heading()) {
    waypoint.heading = query.preferred_segment_heading();
    waypoint.moving = true;
  } else {
    waypoint.preferKerbSide = query.prefer_same_side_of_road();
  }
  if (isOrigin && device && device->attributes().has_bearing_degrees() && device->attributes().bearing_degrees() >= 0 &&
      Meters(PositionOf(*device), waypoint.position) < kAtDeviceMeters) {
    waypoint.heading = device->attributes().bearing_degrees();
    waypoint.moving = !device->attributes().has_speed_kph() || device->attributes().speed_kph() >= kMovingKph;
    if (device->attributes().has_speed_kph())
      waypoint.metersPerSecond = device->attributes().speed_kph() / kKphPerMeterPerSecond;
  }
  return waypoint;
}

/// As a reverse look-up would give it. There is no gazetteer, so the street is the whole of the address.
void AddressByStreet(const RoadNetwork& network, TKVCoordinate position, TKVx_QELVDWaypointLocation& location) {
  const std::string street = StreetAt(network, position);
  if (street.empty()) return;
  location.mutable_address()->set_succinct_street_address(street);
  location.mutable_address()->set_single_line_address(street);
}

class Answer {
 public:
  Answer(const RoadNetwork& network, const TKVx_PRWDDirectionsRequest& request, Directions& directions)
      : network_(network), request_(request), options_(request.options()), directions_(directions) {}

  Directions::Status write(const Descriptor* device) {
    if (!resolveWaypoints(device)) return Directions::WAYPOINT_FAILURE;
    style_.travelMode = options_.travel_mode_options().preferred_travel_mode();
    const std::optional<Mode> mode = ModeFor(style_.travelMode);
    if (!mode) return Directions::TRAVEL_MODE_UNSUPPORTED;
    journey_.mode = style_.mode = *mode;
    if (!destinationsAreWithinReach()) return Directions::WAYPOINT_FAILURE;
    style_.inMiles = request_.distance_units() == TKVx_QELVDDistance::REGIONAL
                         ? network_.usesMiles()
                         : request_.distance_units() == TKVx_QELVDDistance::MILES;
    if (options_.has_trip_update_input() && updateTrip()) return Directions::SUCCESS;

    journey_.avoidHighways = options_.driving_options().avoid_highways();
    journey_.avoidTolls = options_.driving_options().avoid_tolls();
    journey_.avoidFerries = options_.avoid_ferries();
    journey_.wantAlternate = options_.max_trips() > 1;
    journey_.favoured = RouteFromToken(network_, options_.reroute_input().reroute_token(), *mode).value_or(Route());
    for (const Route& route : FindRoutes(network_, journey_)) addTrip(route);
    return directions_.trip().empty() ? Directions::NO_ROUTES_FOUND : Directions::SUCCESS;
  }

 private:
  bool resolveWaypoints(const Descriptor* device) {
    for (const Query& query : request_.waypoint()) {
      const std::optional<Waypoint> waypoint = Resolve(query, device, directions_.waypoint_result().empty());
      TKVx_QELVDWaypointResult& result = *directions_.add_waypoint_result();
      result.set_status(waypoint ? TKVx_QELVDWaypointResult::FOUND : TKVx_QELVDWaypointResult::NOT_FOUND);
      Query& echo = *result.mutable_waypoint()->mutable_waypoint_query() = query;
      if (!waypoint) continue;
      *echo.mutable_position() = TKVLatLngProtoFromCoordinate(waypoint->position);
      AddressByStreet(network_, waypoint->position, *result.mutable_waypoint());
      journey_.waypoints.push_back(*waypoint);
    }
    return request_.waypoint_size() >= 2 && std::ssize(journey_.waypoints) == request_.waypoint_size();
  }

  /// Marks each destination that no road comes near enough to as not found.
  bool destinationsAreWithinReach() {
    bool allWithin = true;
    for (size_t i = 1; i < journey_.waypoints.size(); ++i) {
      if (IsWithinReachOfARoad(network_, journey_.waypoints[i].position, journey_.mode)) continue;
      directions_.mutable_waypoint_result(static_cast<int>(i))->set_status(TKVx_QELVDWaypointResult::NOT_FOUND);
      allWithin = false;
    }
    return allWithin;
  }

  /// Answers with what is left of the token's route. False when the token is of no use.
  bool updateTrip() {
    const auto& input = options_.trip_update_input();
    const std::optional<Route> route = RouteFromToken(network_, input.trip_update_token(), journey_.mode);
    const size_t legCount = journey_.waypoints.size() - 1;
    const bool usable = route && route->size() >= legCount;
    TKVx_QELVDTripUpdateAction& action = *directions_.mutable_trip_update_action();
    action.set_type(usable ? TKVx_QELVDTripUpdateAction::UPDATE_CURRENT_TRIP
                           : TKVx_QELVDTripUpdateAction::REPLACE_CURRENT_TRIP);
    if (!usable) return false;
    action.set_polyline_fingerprint_matches(true);
    addTrip(RemainderOf(*route, legCount, input.distance_from_start_meters()))
        .set_is_reconstructed_from_requery_token(true);
    return true;
  }

  TKVx_QELVDTrip& addTrip(const Route& route) {
    TKVx_QELVDTrip& trip = AddTrip(network_, route, std::span(journey_.waypoints).subspan(1), style_, directions_);
    trip.set_trip_update_token(TokenForRoute(route));
    trip.set_reroute_token(trip.trip_update_token());
    return trip;
  }

  const RoadNetwork& network_;
  const TKVx_PRWDDirectionsRequest& request_;
  const TKVx_PRWDOptions& options_;
  Directions& directions_;
  Journey journey_;
  TripStyle style_;
};

}  // namespace

TKVx_PRWDFerrowDirectionsResponseProto AnswerDirections(const RoadNetwork& network,
                                                        const TKVx_PRWDFerrowDirectionsRequestProto& request,
                                                        std::span<const Descriptor> locations) {
  TKVx_PRWDFerrowDirectionsResponseProto response;
  Directions& directions = *response.mutable_response()->mutable_directions();
  directions.set_status(Answer(network, request.request(), directions).write(FindDevice(request, locations)));
  return response;
}

}  // namespace local_service
