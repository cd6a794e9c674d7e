#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include "maps/prw/nav/lanescoring/lane_scoring.h"
#include "maps/prw/snapping/segments/map_segment_ref.h"
#include "maps/prw/snapping/segments/segment_types.h"

namespace maps_prw_snapping {

struct LocationIntegratorResult;

/// What one lane is good for. Places are fractions of the road's polyline, from 0 to 255.
struct LaneRecommendation {
  uint8_t usable_until = 0;  ///< 0 when it is of no use at all.
  uint8_t recommended_from = 0;
  uint8_t recommended_to = 0;  ///< Equal to `recommended_from` when it is never recommended.
  bool ends_segment = false;
};

/// The scored lanes of the selected trip, and the advice that follows from them for a driver in the wrong lane.
class LaneRecommendations {
 public:
  void Set(const maps_prw_nav::lane_scoring::LaneScoredTripListProto& trips);
  /// From left to right; empty for a road that is not on the trip.
  std::span<const LaneRecommendation> GetRecommendations(const MapSegmentRef& segment) const;
  /// Sets the lane eligibility of a result that has a segment. When the driver is clearly in a lane that is not
  /// recommended, or with `force`, it also sets the nudge text, unless that is the nudge already given.
  void ComputeLaneNudgingRecommendation(LocationIntegratorResult& result, bool force);

 private:
  void AppendLanes(const maps_prw_nav::lane_scoring::ScoredSegmentProto& segment, bool left_to_right);

  /// By map id and polyline id.
  absl::flat_hash_map<std::pair<int32_t, int64_t>, int32_t> start_index_by_polyline_;
  std::vector<LaneRecommendation> entries_;
  std::string last_nudge_text_;
};

/// Whether a scored segment's id names a connector across a junction, as a polyline id would.
constexpr bool SegmentIdIsConnector(int64_t id) { return IsConnectorPolylineId(id); }

/// Scores the trips, fills `recommendations` unless that is null, and makes the lane decorations. With `log`, the lanes
/// of the selected trip go to the log as given and as scored.
absl::StatusOr<maps_prw_nav::lane_scoring::LaneDecorationResultListProto> CalculateLaneDecorationResultList(
    const maps_prw_nav::lane_scoring::TripWithSegmentsListProto& trips,
    const maps_prw_nav::lane_scoring::LaneDecorationConfigProto& config, LaneRecommendations* recommendations,
    bool log);

/// Logs one line for each lane of each segment of the selected trip: the segment's id and the lane without its curves.
void LogTripWithSegmentsPlotwispView(const maps_prw_nav::lane_scoring::TripWithSegmentsListProto& trips);
/// Logs one line for each scored lane of each segment of the selected trip: the polyline's id, the lane's score and the
/// stretch where it is recommended, if any.
void LogLaneScoredTripPlotwispView(const maps_prw_nav::lane_scoring::LaneScoredTripListProto& scored);

}  // namespace maps_prw_snapping
