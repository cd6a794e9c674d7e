#pragma once

#include <array>
#include <string>
#include <vector>

#include <absl/container/flat_hash_map.h>
#include <absl/functional/function_ref.h>

#include "maps/prw/snapping/segments/map_segment_ref.h"
#include "proto/snapping/map_matched_location.pb.h"

namespace maps_prw_snapping {

/// An off-road hypothesis as plain numbers: x and y in world units, then the velocity east and north in m/s.
struct AlternateOffSegmentHypothesis {
  std::array<double, 4> mean = {};
  std::array<std::array<double, 4>, 4> covariance = {};
  double probability = 0;
};

/// A snapshot of everywhere the engine believes the vehicle may be. The queries read only the on-road list.
struct LocationProbabilityBall {
  struct OnSegmentHypothesisAndSegment {
    OnSegmentHypothesisProto hypothesis;
    MapSegmentRef segment;
  };

  /// Probability per metre along the road.
  double GetDensityAtLocation(MapSegment::Point point) const;
  double GetProbabilityOnSelectedSegments(absl::FunctionRef<bool(const MapSegmentRef&)> is_selected) const;

  /// Probability by lane number, over all roads.
  std::vector<double> GetLaneDistribution() const;
  /// In nats; the probability that lies on no lane counts as one more outcome.
  double GetLaneDistributionEntropy() const;
  /// For each lane of the modal road, the probability on it and on the lanes that it is chained to.
  absl::flat_hash_map<MapSegmentRef, double> GetLocalLaneDistributionOnModalSegment(
      const MapSegmentRef& modal_segment) const;
  /// The probability on the modal road and on the roads that it is chained to.
  double GetModalRoadProbability(const MapSegmentRef& modal_segment) const;

  std::string ToString() const { return "LocationProbabilityBall[x]"; }

  std::vector<OnSegmentHypothesisAndSegment> hypotheses_and_segments;
  std::vector<AlternateOffSegmentHypothesis> off_segment_hypotheses;
};

}  // namespace maps_prw_snapping
