#pragma once

#include <span>
#include <utility>
#include <vector>

#include "maps/prw/snapping/hypotheses/allocation_pool.h"
#include "maps/prw/snapping/hypotheses/on_segment_hypothesis.h"

namespace maps_prw_snapping {

class OffSegmentHypothesisReplayProto;

/// Owns the tracker's two populations of hypotheses, on the road and off it, and keeps them small and normalised.
/// The probabilities of each population sum to 1 on their own.
class HypothesisMixture {
 public:
  using OnRoad = std::span<OnSegmentHypothesis* const>;
  using OffRoad = std::span<OffSegmentHypothesis* const>;

  /// `options` and `resolver`, which may be null, must outlive the mixture.
  HypothesisMixture(const MapLocationTrackerOptions& options, double minimum_probability, AcausalResolver* resolver);
  ~HypothesisMixture() { Clear(); }

  OnRoad on_road() const { return on_road_; }
  OffRoad off_road() const { return off_road_; }
  bool empty() const { return on_road_.empty() && off_road_.empty(); }
  /// Those on the road, then those off it.
  std::vector<const LocationHypothesis*> All() const;

  // Each Add answers null when the pool is full.
  /// Anywhere on `segment` at any speed.
  OnSegmentHypothesis* AddOnRoad(const MapSegmentRef& segment);
  OnSegmentHypothesis* AddOnRoad(const MapSegmentRef& segment, const OnSegmentHypothesisReplayProto& stored);
  /// An improbable hypothesis that knows nothing yet.
  OffSegmentHypothesis* AddOffRoad(MapSegment::Point position);
  OffSegmentHypothesis* AddOffRoad(const OffSegmentHypothesisReplayProto& stored);
  /// An improbable hypothesis in the state of `original`.
  OffSegmentHypothesis* AddOffRoad(const OffSegmentHypothesis& original);

  void Clear();
  void DropOffSegmentHypotheses();
  void UnmarkHypothesesAsRecentFailsafes();

  /// Evidence has stopped: lets each hypothesis guess what the vehicle does next.
  void SplitHypothesesForFloating();
  /// Hands the probability that has run off each segment to its neighbours, the largest amounts first.
  void CloneHypothesesToParallelPieces(TransitionWeight transition_weight);
  /// With lane-level hypotheses, gives each empty lane of an occupied road an improbable one.
  void MaybeAddFailsafeCrossTrackHypotheses();
  void MergeSimilarHypotheses();
  /// Returns whether there were any.
  bool DropInvalidHypotheses();

  /// Brings the hypotheses of each segment together and returns the runs, in the order in which their segments first
  /// appeared. They are valid until the population changes.
  std::vector<std::span<OnSegmentHypothesis*>> GroupBySegment();
  void ScaleTotalProbabilityToOne();
  /// Most probable first.
  void SortAndRescaleHypotheses();
  void SortAndDiscardUnlikelyHypotheses();

  /// Moves each on-road hypothesis to `twin` of its segment, or ends it where that is null.
  void MigrateToSegments(absl::FunctionRef<MapSegmentRef(const MapSegmentRef&)> twin);

  /// The probability of being in a tunnel, with that on roads of unknown kind counted at `unknown_weight`.
  double GetInTunnelProbability(double unknown_weight) const;
  /// The probability on roads that run roughly along `bearing`.
  double TotalSegmentBearingLikelihood(double bearing) const;
  /// Of the evidence that has been normalised away since the last call.
  double TakeNegativeLogLikelihood() { return std::exchange(negative_log_likelihood_, 0); }

 private:
  template <typename... Args>
  OnSegmentHypothesis* CreateOnRoad(const Args&... args);
  /// Leave the slot null, for `CompactOutNullHypotheses`.
  void End(OnSegmentHypothesis*& slot);
  void End(OffSegmentHypothesis*& slot);
  /// Returns whether there were any.
  bool CompactOutNullHypotheses();

  void MergeOnOneSegment(std::span<OnSegmentHypothesis*> run);
  void MergeOffRoad();
  /// The populations must be sorted. Returns whether any hypothesis ended.
  bool DropExcessHypotheses();
  template <typename Hypothesis>
  void Trim(std::vector<Hypothesis*>& population, size_t limit);
  void DropDanglingTail();

  const MapLocationTrackerOptions& options_;
  const double minimum_probability_;
  AcausalResolver* const resolver_;
  AllocationPool on_road_pool_;
  AllocationPool off_road_pool_;
  std::vector<OnSegmentHypothesis*> on_road_;
  std::vector<OffSegmentHypothesis*> off_road_;
  double negative_log_likelihood_ = 0;
};

}  // namespace maps_prw_snapping
