#pragma once

#include <cstdint>
#include <limits>

namespace maps_prw_snapping {

class LocalRoadMarks;

/// What the tracker knows beside the evidence, gathered once for a batch of observations. All hypotheses are judged
/// with the same map variances, so that none is favoured for lying on a better-surveyed road.
struct ObservationSideInformation {
  // The largest over the segments that hold hypotheses.
  double map_position_variance = 0;  ///< m².
  double map_bearing_variance = 0;   ///< degrees².
  double map_altitude_variance = 0;  ///< m².

  int64_t last_bearing_time = 0;  ///< ms.
  double last_bearing = std::numeric_limits<double>::quiet_NaN();
  double previous_speed = std::numeric_limits<double>::quiet_NaN();

  // Filled only for a batch with an altitude observation.
  double min_segment_altitude = std::numeric_limits<double>::infinity();
  double max_segment_altitude = -std::numeric_limits<double>::infinity();
  double max_segment_altitude_standard_deviation = 0;

  /// Degrees of bearing error that the sharpest bend under a hypothesis excuses.
  double curvature_bearing_spread = 0;
  bool lane_boundary_recent = false;
  /// Set only for a batch with a lane boundary observation. Its queries fill its caches.
  LocalRoadMarks* local_road_marks = nullptr;
  int32_t observation_id = 0;
  bool debug = false;
};

}  // namespace maps_prw_snapping
