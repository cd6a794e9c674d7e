#pragma once

#include <cstdint>
#include <queue>
#include <span>
#include <utility>
#include <vector>

#include <absl/functional/function_ref.h>

#include "maps/prw/snapping/hypotheses/location_hypothesis.h"

namespace maps_prw_snapping {

class GaussianHeadingObservation;
class GaussianPositionObservation;
class GaussianSpeedAndBearingObservation;
class GaussianSpeedObservation;
class LaneBoundaryObservation;
class OnSegmentHypothesisProto;
class OnSegmentHypothesisReplayProto;

/// How readily a driver goes from one segment to the next. Only the ratios at one junction matter.
using TransitionWeight = absl::FunctionRef<double(const MapSegmentRef& from, const MapSegmentRef& to)>;
/// Where a place lies after the map has changed; null when it has no counterpart.
using SegmentRemap = absl::FunctionRef<SegmentPosition(const SegmentPosition&)>;

/// The hypothesis that the vehicle is on one segment: a Gaussian truncated to it. `OnSegmentHypothesisConcrete`
/// holds the state, and hypotheses that meet in one operation must have the same form. Any resolver may be null.
///
/// The cached CDF values are a ledger of the mass that the hypothesis was last credited with. Prediction leaves them
/// stale on purpose: `CloneToNeighbourSegments` hands the difference from the exact values to the neighbours.
class OnSegmentHypothesis : public LocationHypothesis {
 public:
  /// A hypothesis that still has mass to hand on.
  struct HypothesisWithPrecomputedError {
    OnSegmentHypothesis* hypothesis;
    double cdf_cache_error;
    double weight;
  };
  struct HasLessWeightedCdfCacheError {
    bool operator()(const HypothesisWithPrecomputedError& a, const HypothesisWithPrecomputedError& b) const {
      return a.cdf_cache_error * a.weight < b.cdf_cache_error * b.weight;
    }
  };
  using CloneQueue = std::priority_queue<HypothesisWithPrecomputedError, std::vector<HypothesisWithPrecomputedError>,
                                         HasLessWeightedCdfCacheError>;
  using List = std::vector<OnSegmentHypothesis*>;

  const OnSegmentHypothesis* DowncastOnSegmentHypothesis() const final { return this; }
  OnSegmentHypothesis* DowncastOnSegmentHypothesis() final { return this; }
  int GetSmallId() const final { return small_id_; }
  void SetSmallId(int small_id) final { small_id_ = static_cast<int16_t>(small_id); }
  /// Whether the hypothesis has made an odd number of U-turns since it last moved at speed.
  bool heading_backwards() const { return heading_backwards_; }

  // Weight.

  /// The weight of the whole Gaussian, of which only the part on the segment counts.
  double density_scale() const { return density_scale_; }
  virtual double GetOnSegmentNormalisationFraction() const = 0;
  double GetHypothesisProbability() const final { return density_scale_ * GetOnSegmentNormalisationFraction(); }
  void ScaleProbabilityDensity(double factor) final { density_scale_ *= factor; }
  /// How far the cached CDF values are from the exact ones, summed.
  virtual double GetCdfCacheError() const = 0;
  virtual void UpdateCdfCache() = 0;

  // The mode of the truncated distribution.

  virtual double GetModalDistanceAlongSegment() const = 0;
  /// NaN in the plain form.
  virtual double GetModalDistanceAcrossSegment() const = 0;
  Tunnelness GetTunnelness() const final { return segment_->GetTunnelness(GetModalDistanceAlongSegment()); }
  double GetSegmentAltitude() const { return segment_->GetAltitude(GetModalDistanceAlongSegment()); }
  double GetSegmentBearing() const { return segment_->GetBearing(GetModalDistanceAlongSegment()); }
  /// Metres of climb per metre, from end to end.
  double GetSegmentSlope() const;

  // The Gaussian before truncation, and its bounds.

  virtual double GetDistanceAlongSegment() const = 0;
  virtual double GetMeanSpeed() const = 0;
  virtual double GetDistanceStandardDeviation() const = 0;
  virtual double GetSpeedStandardDeviation() const = 0;
  virtual double GetLowerDistanceTruncation() const = 0;
  virtual double GetUpperDistanceTruncation() const = 0;
  virtual double GetLowerSpeedTruncation() const = 0;
  virtual double GetUpperSpeedTruncation() const = 0;
  bool IsDanglingHypothesis(double margin) const final;
  /// Whether the mean lies beside the road or lane; never in the plain form.
  virtual bool IsDanglingLaterally() const = 0;
  /// How fast the road turns between the mean and `distance`, where it has `bearing`. Degrees per metre, clockwise.
  double BearingChangePerMeter(double bearing, double distance) const;

  virtual OnSegmentHypothesisProto GetOnSegmentHypothesisProto() const = 0;
  virtual OnSegmentHypothesisReplayProto GetOnSegmentHypothesisReplayProto() const = 0;
  /// (distance, density) samples in order of distance.
  virtual std::vector<std::pair<double, double>> GetDistributionDebugPoints() const = 0;

  // Motion.

  /// Advances all of `hypotheses` by `dt` seconds; `this` only selects the form. The noises are variances.
  virtual void LocalTransitionAll(std::span<OnSegmentHypothesis* const> hypotheses, bool has_evidence, double dt,
                                  double acceleration_noise, double speed_noise, TrafficSpeedLookup traffic_speed_at,
                                  bool slow_lateral_decay) = 0;
  /// When evidence stops outside a tunnel, the vehicle has either stopped (this one) or coasts on (appended to `out`).
  void SplitHypothesisForFloating(AllocationPool& pool, List& out, AcausalResolver* resolver);

  // Moving between segments. Clones live in `pool`; when it is full, their mass is lost.

  /// Null when the pool is full.
  virtual OnSegmentHypothesis* Clone(AllocationPool& pool) const = 0;
  /// Gives the mass that has left the segment to clones on the connections, the adjacent lanes and the opposite
  /// carriageway. They are appended to `out`, and to `queue` too if some of their mass has already moved further.
  virtual void CloneToNeighbourSegments(const MapLocationTrackerOptions& options, CloneQueue& queue, List& out,
                                        AllocationPool& pool, TransitionWeight transition_weight,
                                        AcausalResolver* resolver) = 0;
  /// A copy stretched to fit `lane`. Null in the plain form and when the pool is full.
  virtual OnSegmentHypothesis* CloneToNeigbourLane(AllocationPool& pool, const MapSegmentRef& lane) const = 0;
  /// Moves to a segment of the same geometry.
  void MigrateToSegment(MapSegmentRef segment, AcausalResolver* resolver);
  /// Moves to a segment on which the same place lies `offset` metres further along, keeping the probability.
  virtual void MigrateToApproximateSegment(MapSegmentRef segment, double offset, AcausalResolver* resolver) = 0;
  void MaybeMigrateHypothesis(SegmentRemap remap, AcausalResolver* resolver);
  /// Absorbs `other` if the two are alike, leaving it without weight.
  virtual bool AttemptMerge(OnSegmentHypothesis& other) = 0;

  // Evidence. Each Apply updates the Gaussian and weighs it by the likelihood; each Calculate only tells how well
  // the same measurement would fit.

  void ApplyObservation(const Observation& observation, const ObservationSideInformation& side,
                        const MapLocationTrackerOptions& options) final;
  void ApplyToAcausalResolver(AcausalResolver* resolver, const ObservationSideInformation& side,
                              const Observation& observation) const final;

  virtual void ApplyGaussianSpeedAndBearingObservationEkf(const GaussianSpeedAndBearingObservation&,
                                                          const ObservationSideInformation&) = 0;
  virtual double CalculateGaussianSpeedAndBearingObservationEkfModifiedScale(
      const GaussianSpeedAndBearingObservation&, const ObservationSideInformation&) const = 0;
  virtual void ApplyGaussianHeadingObservationEkf(const GaussianHeadingObservation&,
                                                  const ObservationSideInformation&) = 0;
  virtual double CalculateGaussianHeadingObservationEkfModifiedScale(const GaussianHeadingObservation&,
                                                                     const ObservationSideInformation&) const = 0;
  virtual void ApplyGaussianPositionObservation(const GaussianPositionObservation&,
                                                const ObservationSideInformation&) = 0;
  virtual double CalculateGaussianPositionObservationModifiedScale(const GaussianPositionObservation&,
                                                                   const ObservationSideInformation&) const = 0;
  virtual void ApplyLaneBoundaryObservation(const LaneBoundaryObservation&, const ObservationSideInformation&) = 0;
  virtual double CalculateLaneBoundaryObservationModifiedScale(const LaneBoundaryObservation&,
                                                               const ObservationSideInformation&) const = 0;
  virtual void ApplyGaussianSpeedObservation(const GaussianSpeedObservation&) = 0;
  virtual double CalculateGaussianSpeedObservationModifiedScale(const GaussianSpeedObservation&) const = 0;
  virtual void ApplyAltitudeObservation(double altitude, double variance) = 0;
  virtual double CalculateAltitudeObservationModifiedScale(double altitude, double variance) const = 0;

 protected:
  OnSegmentHypothesis(int id, MapSegmentRef segment, double density_scale, DriftState drift_state)
      : LocationHypothesis(id, std::move(segment), drift_state), density_scale_(density_scale) {}

  /// Sets the density scale that gives `probability` with the cached windows; 0 when they are empty.
  void SetProbability(double probability);
  void ReportClone(const MapSegmentRef& origin, AcausalResolver* resolver) const;

  double density_scale_;
  int16_t small_id_ = kNoSmallId;
  bool heading_backwards_ = false;
};

}  // namespace maps_prw_snapping
