#include "maps/prw/snapping/integrators/map_matched_location_proto.h"

#include <cmath>

namespace maps_prw_snapping {
namespace {

void SetMotion(const LocationIntegratorResult& result, MapMatchedLocationProto& proto) {
  const auto set_if_finite = [&](void (MapMatchedLocationProto::*set)(float), double value) {
    if (std::isfinite(value)) (proto.*set)(static_cast<float>(value));
  };
  proto.set_x_wu(result.position.x);
  proto.set_y_wu(result.position.y);
  set_if_finite(&MapMatchedLocationProto::set_accuracy_meters, result.position_standard_deviation);
  set_if_finite(&MapMatchedLocationProto::set_speed_mps, result.speed);
  set_if_finite(&MapMatchedLocationProto::set_speed_accuracy_mps, result.speed_standard_deviation);
  if (result.bearing != MapTrackingResult::kNoBearing) proto.set_bearing_degrees(static_cast<float>(result.bearing));
  set_if_finite(&MapMatchedLocationProto::set_bearing_accuracy_degrees, result.bearing_standard_deviation);
  if (result.awaiting_motion) proto.set_in_startup_confusion(true);
}

void SetRoad(const LocationIntegratorResult& result, SnappedRoadInfo& road) {
  if (result.on_road) road.set_on_road(true);
  if (result.segment.IsNull()) return;
  for (const int id : result.segment.GetConnectedNonBranchingSegmentIds()) {
    road.add_connected_non_branching_segment_ids(id);
  }
  if (!result.on_road) {
    const MapSegment::Point closest = result.segment->GetPointAtDistance(result.distance_along_segment);
    road.set_closest_road_x_wu(closest.x);
    road.set_closest_road_y_wu(closest.y);
  }
  road.set_drive_on_right(result.segment.DriveOnRight());
}

void SetBall(const LocationIntegratorResult& result, PolylineBasedProbabilityBall& ball) {
  for (const auto& [id, position] : result.route_positions) {
    (*ball.mutable_modal_route_position())[ToInt64(id)] = position.ToProto();
  }
  for (const auto& [id, position] : result.positions_on_route) *ball.add_positions_on_routes() = position;
  for (const auto& entry : result.probability_ball.hypotheses_and_segments) {
    *ball.add_on_segment_hypotheses() = entry.hypothesis;
  }
  if (!result.route_matchings) return;
  for (const RouteId id : result.route_matchings->MatchedRoutes()) ball.add_matched_route_ids(ToInt64(id));
}

void SetLanes(const LocationIntegratorResult& result, MapMatchedLocationProto& proto) {
  for (const double probability : result.lane_probabilities) proto.add_lane_distribution(probability);
  // The two enumerations have the same values.
  for (const auto eligibility : result.lane_eligibility) proto.add_lane_nudging(static_cast<LaneNudging>(eligibility));
  if (!result.lane_nudge_text.empty()) proto.set_lane_nudging_message(result.lane_nudge_text);
}

}  // namespace

MapMatchedLocationProto CreateMapMatchedLocationProto(const LocationIntegratorResult& result) {
  MapMatchedLocationProto proto;
  SetMotion(result, proto);
  if (result.on_road || !result.segment.IsNull()) SetRoad(result, *proto.mutable_snapped_road_info());
  if (result.route_matchings || !result.probability_ball.hypotheses_and_segments.empty()) {
    SetBall(result, *proto.mutable_probability_ball());
  }
  if (!result.level.empty()) *proto.mutable_level() = ProtoFromIndoorLevelReference(result.level);
  if (result.rematching_would_improve) proto.set_will_rematching_improve_route_matching(true);
  if (result.modal_road_probability != 1) {
    proto.set_modal_road_probability(static_cast<float>(result.modal_road_probability));
  }
  SetLanes(result, proto);
  return proto;
}

}  // namespace maps_prw_snapping
