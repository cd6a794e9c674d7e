#pragma once

#include <string>
#include <vector>

#include "maps/prw/snapping/hypotheses/on_segment_hypothesis.h"
#include "maps/prw/snapping/hypotheses/on_segment_transition_model.h"
#include "maps/prw/snapping/hypotheses/truncated_gaussian.h"

namespace maps_prw_snapping {

struct MapTrackingResult;
template <bool cross_track>
class NeighbourCloner;
template <int N, int M>
struct WeightedMeasurement;

/// An on-road hypothesis over the distance and speed along its segment (the plain form) or, with `cross_track`, also
/// over the offset and speed across it (the lane-aware form). `StateComponent` names the components.
template <bool cross_track>
class OnSegmentHypothesisConcrete final : public OnSegmentHypothesis {
 public:
  static constexpr int N = cross_track ? 4 : 2;
  using State = Vector<N>;
  using Covariance = Matrix<N>;
  using TransitionModel = OnSegmentTransitionModel<N>;

  OnSegmentHypothesisConcrete(int id, MapSegmentRef segment, double density_scale, const State& mean,
                              const Covariance& covariance, DriftState drift_state = DriftState::kNormal);
  /// Somewhere on the segment at any speed, with a density scale of 1.
  OnSegmentHypothesisConcrete(int id, const MapSegmentRef& segment);
  /// A stored hypothesis, with its lower truncation moved to the start of `segment`.
  OnSegmentHypothesisConcrete(int id, MapSegmentRef segment, const OnSegmentHypothesisReplayProto& stored);
  /// A copy under a new id.
  OnSegmentHypothesisConcrete(int id, const OnSegmentHypothesisConcrete& other);

  static Covariance ExtractCovarianceMatrix(const OnSegmentHypothesisReplayProto& stored);

  const TruncatedGaussian<N>& state() const { return state_; }
  const State& mean_vec() const { return state_.mean_vec; }
  const Covariance& covariance_mat() const { return state_.covariance_mat; }
  State GetMode() const { return state_.Mode(); }

  // What a point of the state space stands for.
  double GetDensityAtPoint(const State& x) const;
  Point GetPosition(const State& x) const;
  double GetBearing(const State& x) const;
  static double GetSpeed(const State& x);
  /// Writes everything of an on-road answer but its deviations.
  void SetMapTrackingResult(const State& x, MapTrackingResult* result) const;

  /// Advances the Gaussian, leaving the CDF cache stale.
  void LocalTransition(const TransitionModel& model, TrafficSpeedLookup traffic_speed_at);

  Point GetPosition() const override { return GetPosition(GetMode()); }
  double GetSpeed() const override { return GetSpeed(GetMode()); }
  double GetBearing() const override { return GetBearing(GetMode()); }
  bool IsDegenerate() const override;
  std::string ToString() const override;
  std::string PlotwispString(std::string_view, std::string_view) const override { return cross_track ? "  " : " "; }

  double GetOnSegmentNormalisationFraction() const override { return cdf_cache_.Fraction(); }
  double GetCdfCacheError() const override;
  void UpdateCdfCache() override { cdf_cache_ = state_.ExactWindows(); }

  double GetModalDistanceAlongSegment() const override { return GetMode()(kAlong); }
  double GetModalDistanceAcrossSegment() const override;
  double GetDistanceAlongSegment() const override { return state_.mean_vec(kAlong); }
  double GetMeanSpeed() const override { return state_.mean_vec(kSpeedAlong); }
  double GetDistanceStandardDeviation() const override { return state_.StandardDeviation(kAlong); }
  double GetSpeedStandardDeviation() const override { return state_.StandardDeviation(kSpeedAlong); }
  double GetLowerDistanceTruncation() const override { return state_.lower_truncation(kAlong); }
  double GetUpperDistanceTruncation() const override { return state_.upper_truncation(kAlong); }
  double GetLowerSpeedTruncation() const override { return state_.lower_truncation(kSpeedAlong); }
  double GetUpperSpeedTruncation() const override { return state_.upper_truncation(kSpeedAlong); }
  bool IsDanglingLaterally() const override;

  OnSegmentHypothesisProto GetOnSegmentHypothesisProto() const override;
  OnSegmentHypothesisReplayProto GetOnSegmentHypothesisReplayProto() const override;
  std::vector<std::pair<double, double>> GetDistributionDebugPoints() const override;

  void LocalTransitionAll(std::span<OnSegmentHypothesis* const> hypotheses, bool has_evidence, double dt,
                          double acceleration_noise, double speed_noise, TrafficSpeedLookup traffic_speed_at,
                          bool slow_lateral_decay) override;

  OnSegmentHypothesisConcrete* Clone(AllocationPool& pool) const override;
  void CloneToNeighbourSegments(const MapLocationTrackerOptions& options, CloneQueue& queue, List& out,
                                AllocationPool& pool, TransitionWeight transition_weight,
                                AcausalResolver* resolver) override;
  OnSegmentHypothesisConcrete* CloneToNeigbourLane(AllocationPool& pool, const MapSegmentRef& lane) const override;
  void MigrateToApproximateSegment(MapSegmentRef segment, double offset, AcausalResolver* resolver) override;
  bool AttemptMerge(OnSegmentHypothesis& other) override;

  void ApplyGaussianSpeedAndBearingObservationEkf(const GaussianSpeedAndBearingObservation&,
                                                  const ObservationSideInformation&) override;
  double CalculateGaussianSpeedAndBearingObservationEkfModifiedScale(const GaussianSpeedAndBearingObservation&,
                                                                     const ObservationSideInformation&) const override;
  void ApplyGaussianHeadingObservationEkf(const GaussianHeadingObservation&,
                                          const ObservationSideInformation&) override;
  double CalculateGaussianHeadingObservationEkfModifiedScale(const GaussianHeadingObservation&,
                                                             const ObservationSideInformation&) const override;
  void ApplyGaussianPositionObservation(const GaussianPositionObservation&, const ObservationSideInformation&) override;
  double CalculateGaussianPositionObservationModifiedScale(const GaussianPositionObservation&,
                                                           const ObservationSideInformation&) const override;
  void ApplyLaneBoundaryObservation(const LaneBoundaryObservation&, const ObservationSideInformation&) override;
  double CalculateLaneBoundaryObservationModifiedScale(const LaneBoundaryObservation&,
                                                       const ObservationSideInformation&) const override;
  void ApplyGaussianSpeedObservation(const GaussianSpeedObservation&) override;
  double CalculateGaussianSpeedObservationModifiedScale(const GaussianSpeedObservation&) const override;
  void ApplyAltitudeObservation(double altitude, double variance) override;
  double CalculateAltitudeObservationModifiedScale(double altitude, double variance) const override;

 private:
  friend class NeighbourCloner<cross_track>;

  /// Binds the hypothesis to `segment` and takes its bounds from it. The CDF cache is left as it is.
  void PlaceOn(MapSegmentRef segment);
  bool IsComparableTo(const OnSegmentHypothesisConcrete& other) const;

  template <int M>
  void Apply(const WeightedMeasurement<N, M>& measurement);
  template <int M>
  double ModifiedScale(const WeightedMeasurement<N, M>& measurement) const;

  TruncatedGaussian<N> state_;
  CdfWindows<N> cdf_cache_;
};

extern template class OnSegmentHypothesisConcrete<false>;
extern template class OnSegmentHypothesisConcrete<true>;

}  // namespace maps_prw_snapping
