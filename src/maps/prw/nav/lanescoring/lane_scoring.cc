#include "maps/prw/nav/lanescoring/lane_scoring.h"

namespace maps_prw_nav::lane_scoring {

absl::StatusOr<LaneScoredTripListProto> LaneScoringController::ScoreTrips(const TripWithSegmentsListProto&) {
  return absl::UnimplementedError("Lanes are not scored");
}

absl::StatusOr<LaneDecorationResultListProto> CalculateLaneDecorationResultList(const LaneDecorationConfigProto&,
                                                                                LaneScoredTripListProto&) {
  return absl::UnimplementedError("Lanes are not decorated");
}

std::vector<RecommendedLanePortion> GetRecommendedLanePortions(const ScoredSegmentProto& segment) {
  std::vector<RecommendedLanePortion> portions;
  for (const auto& portion : segment.recommended_lane_portions()) {
    portions.push_back({portion.lane_index(), portion.start(), portion.end()});
  }
  return portions;
}

}  // namespace maps_prw_nav::lane_scoring
