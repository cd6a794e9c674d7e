#include "maps/prw/snapping/records/tracking_result.h"

#include <utility>

namespace maps_prw_snapping {

void MapTrackingResult::Clear() {
  MapTrackingResult cleared;
  cleared.position = position;
  cleared.lane_probabilities = std::move(lane_probabilities);
  cleared.lane_eligibility = std::move(lane_eligibility);
  cleared.segment_modes = std::move(segment_modes);
  *this = std::move(cleared);
}

void MapTrackingResult::TakeRoadPositionFrom(const MapTrackingResult& other) {
  valid = other.valid;
  on_road = other.on_road;
  position = other.position;
  centerline_position = other.centerline_position;
  speed = other.speed;
  bearing = other.bearing;
  altitude = other.altitude;
  segment = other.segment;
  distance_along_segment = other.distance_along_segment;
  distance_across_segment = other.distance_across_segment;
  speed_along_segment = other.speed_along_segment;
  speed_across_segment = other.speed_across_segment;
}

void MapTrackingResult::MergeStatsFrom(const MapTrackingResult& other) {
  regenerated_while_on_road |= other.regenerated_while_on_road;
  transition_without_path |= other.transition_without_path;
  transition_reversed |= other.transition_reversed;
  went_off_road |= other.went_off_road;
  negative_log_likelihood += other.negative_log_likelihood;
  replay_score += other.replay_score;
  map_versus_sensor_inconsistencies.insert(map_versus_sensor_inconsistencies.end(),
                                           other.map_versus_sensor_inconsistencies.begin(),
                                           other.map_versus_sensor_inconsistencies.end());
}

}  // namespace maps_prw_snapping
