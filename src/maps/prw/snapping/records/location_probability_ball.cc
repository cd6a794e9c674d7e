#include "maps/prw/snapping/records/location_probability_ball.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <absl/container/flat_hash_set.h>

#include "maps/prw/geometry/gaussian.h"
#include "util/set/disjoint_set_forest.h"

namespace maps_prw_snapping {
namespace {

/// Joins each segment to its successor where only one of its successors is among the segments.
class Chains {
 public:
  template <typename Successors>
  Chains(const absl::flat_hash_set<MapSegmentRef>& segments, Successors successors_of) {
    const auto is_member = [&](const MapSegmentRef& segment) { return segments.contains(segment); };
    for (const MapSegmentRef& segment : segments) {
      forest_.MakeSet(segment);
      const auto successors = std::invoke(successors_of, segment);
      if (std::count_if(successors.begin(), successors.end(), is_member) == 1) {
        forest_.Union(segment, *std::find_if(successors.begin(), successors.end(), is_member));
      }
    }
  }

  /// `member` must be one of the segments; `other` need not be.
  bool AreJoined(const MapSegmentRef& member, const MapSegmentRef& other) {
    return forest_.FindSet(member) == forest_.FindSet(other);
  }

 private:
  util::DisjointSetForest<MapSegmentRef> forest_;
};

double DensityAt(const OnSegmentHypothesisProto& hypothesis, const MapSegmentRef& segment, MapSegment::Point point) {
  MapSegment::Point projected;
  const auto [lateral, along] = segment->ProjectWithLinearExtrapolation(point, projected);
  const double lower = hypothesis.distance_lower_truncation_meters();
  const double upper = hypothesis.distance_upper_truncation_meters();
  const bool covers_point = along >= lower && along <= upper && std::abs(lateral) <= segment.RoadWidth() / 2;
  if (!covers_point || hypothesis.probability() == 0) return 0;

  const double mean = hypothesis.distance_mean_meters();
  const double sd = std::sqrt(static_cast<double>(hypothesis.distance_variance()));
  const double window = gaussian::UnivariateCdf(upper, mean, sd) - gaussian::UnivariateCdf(lower, mean, sd);
  return window > 0 ? hypothesis.probability() / window * gaussian::Univariate(along, mean, sd) : 0;
}

}  // namespace

double LocationProbabilityBall::GetDensityAtLocation(MapSegment::Point point) const {
  double density = 0;
  for (const auto& [hypothesis, segment] : hypotheses_and_segments) density += DensityAt(hypothesis, segment, point);
  return density;
}

double LocationProbabilityBall::GetProbabilityOnSelectedSegments(
    absl::FunctionRef<bool(const MapSegmentRef&)> is_selected) const {
  double probability = 0;
  for (const auto& [hypothesis, segment] : hypotheses_and_segments) {
    if (is_selected(segment)) probability += hypothesis.probability();
  }
  return probability;
}

std::vector<double> LocationProbabilityBall::GetLaneDistribution() const {
  std::vector<double> distribution;
  for (const auto& [hypothesis, segment] : hypotheses_and_segments) {
    const int lane = segment->GetLaneNumber();
    if (lane < 0) continue;
    if (lane >= std::ssize(distribution)) distribution.resize(lane + 1);
    distribution[lane] += hypothesis.probability();
  }
  return distribution;
}

double LocationProbabilityBall::GetLaneDistributionEntropy() const {
  double entropy = 0;
  double remainder = 1;
  for (const double probability : GetLaneDistribution()) {
    if (!(probability > 0)) continue;
    entropy -= probability * std::log(probability);
    remainder -= probability;
  }
  return remainder > 0 ? entropy - remainder * std::log(remainder) : entropy;
}

absl::flat_hash_map<MapSegmentRef, double> LocationProbabilityBall::GetLocalLaneDistributionOnModalSegment(
    const MapSegmentRef& modal_segment) const {
  if (modal_segment.IsNull()) return {};
  absl::flat_hash_set<MapSegmentRef> segments;
  for (const OnSegmentHypothesisAndSegment& entry : hypotheses_and_segments) segments.insert(entry.segment);
  Chains chains(segments, &MapSegmentRef::NonNullConnections);

  absl::flat_hash_map<MapSegmentRef, double> distribution;
  for (const MapSegmentRef& lane : modal_segment.GetRoadSegment().LaneSegments(LaneSegmentIteration::kLeftToRight)) {
    distribution[lane] =
        GetProbabilityOnSelectedSegments([&](const MapSegmentRef& segment) { return chains.AreJoined(segment, lane); });
  }
  return distribution;
}

double LocationProbabilityBall::GetModalRoadProbability(const MapSegmentRef& modal_segment) const {
  if (modal_segment.IsNull()) return 0;
  absl::flat_hash_set<MapSegmentRef> roads;
  for (const OnSegmentHypothesisAndSegment& entry : hypotheses_and_segments)
    roads.insert(entry.segment.GetRoadSegment());
  Chains chains(roads, &MapSegmentRef::NonNullRoadConnections);

  const MapSegmentRef modal_road = modal_segment.GetRoadSegment();
  const double probability = GetProbabilityOnSelectedSegments(
      [&](const MapSegmentRef& segment) { return chains.AreJoined(segment.GetRoadSegment(), modal_road); });
  return std::clamp(probability, 0.0, 1.0);
}

}  // namespace maps_prw_snapping
