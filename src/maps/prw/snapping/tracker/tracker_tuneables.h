#pragma once

#include <cstdint>

namespace maps_prw_snapping {

class Fuzzer;

/// The tracker's constants that an experiment may vary, each under its member's name.
struct TrackerTuneables {
  explicit TrackerTuneables(const Fuzzer& fuzzer);

  double go_on_road_likelihood_threshold;
  double go_off_road_likelihood_threshold;
  double on_segment_acceleration_variance;
  double off_segment_acceleration_variance;
  double on_segment_speed_variance;
  double minimum_hypothesis_probability;
  double road_graph_sample_radius_meters;
  int64_t lack_of_gps_evidence_timeout_ms;
  int32_t max_hypothesis_lag_ms;
  double failsafe_travel_distance_meters;
  float bearing_observation_flat_top_strength;
};

}  // namespace maps_prw_snapping
