#include "maps/prw/snapping/tracker/tracker_tuneables.h"

#include "maps/prw/snapping/hypotheses/fuzzer.h"
#include "util/saturating_cast.h"

namespace maps_prw_snapping {

TrackerTuneables::TrackerTuneables(const Fuzzer& fuzzer)
    : go_on_road_likelihood_threshold(fuzzer.LogScale("go_on_road_likelihood_threshold", 0.37, 2)),
      go_off_road_likelihood_threshold(fuzzer.LogScale("go_off_road_likelihood_threshold", 0.005, 2)),
      on_segment_acceleration_variance(fuzzer.Linear("on_segment_acceleration_variance", 2.5, 0.1)),
      off_segment_acceleration_variance(fuzzer.Linear("off_segment_acceleration_variance", 5, 0.1)),
      on_segment_speed_variance(fuzzer.Linear("on_segment_speed_variance", 1, 0.05)),
      minimum_hypothesis_probability(fuzzer.LogScale("minimum_hypothesis_probability", 8e-18, 10)),
      road_graph_sample_radius_meters(fuzzer.Linear("road_graph_sample_radius_meters", 50, 5)),
      lack_of_gps_evidence_timeout_ms(
          util::SaturatingCast<int64_t>(fuzzer.Linear("lack_of_gps_evidence_timeout_ms", 1300, 50))),
      max_hypothesis_lag_ms(util::SaturatingCast<int32_t>(fuzzer.Linear("max_hypothesis_lag_ms", 50, 5))),
      failsafe_travel_distance_meters(fuzzer.Linear("failsafe_travel_distance_meters", 205, 50)),
      bearing_observation_flat_top_strength(
          static_cast<float>(fuzzer.Linear("bearing_observation_flat_top_strength", 0.2, 0.2))) {}

}  // namespace maps_prw_snapping
