#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include "maps/prw/geometry/indoor_level_reference.h"
#include "maps/prw/geometry/m2_cell_union.h"
#include "maps/prw/snapping/records/acausal_resolver.h"
#include "maps/prw/snapping/records/location_probability_ball.h"
#include "maps/prw/snapping/segments/map_segment_ref.h"
#include "proto/lane_scoring/scored_trip.pb.h"

namespace maps_prw_snapping {

/// Where the vehicle is when the roads are left out of account. Metres, m/s and degrees.
struct NonMapMatchedResult {
  bool valid = false;
  int64_t time = 0;  ///< ms.
  MapSegment::Point position;
  double position_standard_deviation = std::numeric_limits<double>::infinity();
  double outlier_probability = 1;
  double speed = std::numeric_limits<double>::quiet_NaN();
  double speed_standard_deviation = std::numeric_limits<double>::infinity();
  double bearing = std::numeric_limits<double>::quiet_NaN();
  double bearing_standard_deviation = std::numeric_limits<double>::infinity();
};

/// A diagnostic that a debugging host may show to its user.
struct DebugToast {
  std::string message;
  int32_t level = 3;
  int32_t duration = 120;
};

/// The densest point of the hypotheses on one segment.
struct SegmentMode {
  double distance_along = 0;
  double density = 0;
};

/// The tracker's answer for one update. Metres, m/s and degrees; an unknown value is NaN with an infinite deviation.
struct MapTrackingResult {
  using LaneEligibility =
      maps_prw_nav::lane_scoring::ScoredSegmentProto_ScoredLaneProto_LaneScoreProto_EligibilityState;
  static constexpr double kNoBearing = -1;

  /// Resets everything but `position`, the two lane vectors and `segment_modes`.
  void Clear();
  /// Folds in the statistics of an earlier update that contributed to the same answer.
  void MergeStatsFrom(const MapTrackingResult& other);
  /// Copies the place and motion of an on-road answer, without its deviations.
  void TakeRoadPositionFrom(const MapTrackingResult& other);

  bool valid = false;
  bool on_road = false;
  /// An on-road answer is being held back until the vehicle has clearly moved.
  bool awaiting_motion = false;

  MapSegment::Point position;
  std::optional<MapSegment::Point> centerline_position;  ///< Only with lane-level hypotheses.
  double position_standard_deviation = std::numeric_limits<double>::infinity();
  double speed = std::numeric_limits<double>::quiet_NaN();
  double speed_standard_deviation = std::numeric_limits<double>::infinity();
  double bearing = kNoBearing;
  double bearing_standard_deviation = std::numeric_limits<double>::infinity();
  double altitude = std::numeric_limits<double>::quiet_NaN();
  double altitude_standard_deviation = std::numeric_limits<double>::infinity();
  double modal_road_probability = 1;
  /// All on-road hypotheses lie within a metre of each other in altitude.
  bool overview_range_narrow = false;

  // The most likely point on a road; across is positive to the right.
  MapSegmentRef segment;
  double distance_along_segment = std::numeric_limits<double>::quiet_NaN();
  double distance_across_segment = std::numeric_limits<double>::quiet_NaN();
  double speed_along_segment = std::numeric_limits<double>::quiet_NaN();
  double speed_across_segment = std::numeric_limits<double>::quiet_NaN();

  bool regenerated_while_on_road = false;
  /// No path joins the previous segment and this one in either direction.
  bool transition_without_path = false;
  /// Only a backward path joins them, and the bearing changed.
  bool transition_reversed = false;
  bool went_off_road = false;

  /// From the previous segment to this one, and on along the most likely way ahead.
  std::vector<MapSegmentRef> raw_likely_future_path;
  LocationProbabilityBall probability_ball;
  std::vector<double> lane_probabilities;  ///< By lane of the modal road.
  std::vector<LaneEligibility> lane_eligibility;
  float negative_log_likelihood = 0;  ///< Of the evidence since the previous result.
  double replay_score = 0;
  maps_prw_geometry::M2CellUnion areas_of_interest;

  std::shared_ptr<const AcausalResolver::Sums> acausal_sums;
  double pressure_bias = 0;
  double pressure_bias_standard_deviation = 0;  ///< 0 means no estimate.
  std::vector<AcausalResolver::MapVersusSensorInconsistency> map_versus_sensor_inconsistencies;

  absl::flat_hash_map<MapSegmentRef, SegmentMode> segment_modes;
  maps_prw_geometry::IndoorLevelReference level;
  NonMapMatchedResult off_road_result;  ///< The last valid one, which may be older than this update.
  std::vector<DebugToast> debug_toasts;
};

}  // namespace maps_prw_snapping
