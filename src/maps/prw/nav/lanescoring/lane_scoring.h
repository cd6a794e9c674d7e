#pragma once

#include <cstdint>
#include <vector>

#include <absl/status/statusor.h>

#include "proto/lane_scoring/lane_decoration.pb.h"
#include "proto/lane_scoring/scored_trip.pb.h"

/// Where a lane scorer would plug into the snapping engine. This library has none: both calls answer Unimplemented.
namespace maps_prw_nav::lane_scoring {

class TripWithSegmentsListProto;

/// Would score each trip's lanes; answers Unimplemented.
class LaneScoringController {
 public:
  static absl::StatusOr<LaneScoredTripListProto> ScoreTrips(const TripWithSegmentsListProto& trips);
};

absl::StatusOr<LaneDecorationResultListProto> CalculateLaneDecorationResultList(const LaneDecorationConfigProto& config,
                                                                                LaneScoredTripListProto& scored);

/// The stretch, in fractions of a segment's polyline, over which one lane is the one to be in.
struct RecommendedLanePortion {
  int32_t lane_index = 0;
  double start = 0;
  double end = 0;
};

std::vector<RecommendedLanePortion> GetRecommendedLanePortions(const ScoredSegmentProto& segment);

}  // namespace maps_prw_nav::lane_scoring
