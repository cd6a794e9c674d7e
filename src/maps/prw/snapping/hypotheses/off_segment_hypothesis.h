#pragma once

#include <span>
#include <string>

#include "maps/prw/snapping/hypotheses/kalman.h"
#include "maps/prw/snapping/hypotheses/location_hypothesis.h"

namespace maps_prw_snapping {

class OffSegmentHypothesisReplayProto;
struct AlternateOffSegmentHypothesis;
struct NonMapMatchedResult;

/// One time step of free motion in the plane, in metres. An "aug" matrix is the effect of a unit acceleration.
struct OffSegmentTransitionModel {
  OffSegmentTransitionModel(double dt, double acceleration_variance);
  std::string ToString() const;

  double decay;  ///< Of the hypothesis's probability, which halves every ten seconds.
  Matrix<4> default_transition;
  Matrix<4, 2> default_aug;
  Matrix<4> stopping_transition;
  Matrix<4, 2> stopping_aug;
  double acceleration_variance;
};

/// The hypothesis that the vehicle is on no mapped road: a Gaussian over its position, in world units, and its
/// velocity east and north, in m/s.
class OffSegmentHypothesis final : public LocationHypothesis {
 public:
  using State = Vector<4>;
  using Covariance = Matrix<4>;
  enum Component : int { kX = 0, kY = 1, kVelocityX = 2, kVelocityY = 3 };

  /// At rest at `point`, as far as anyone knows: the covariance holds no information.
  OffSegmentHypothesis(int id, Point point) : OffSegmentHypothesis(id, 1, point) {}
  OffSegmentHypothesis(int id, double probability, Point point);
  OffSegmentHypothesis(int id, double probability, const State& mean, const Covariance& covariance,
                       DriftState drift_state = DriftState::kNormal);
  /// A stored hypothesis whose covariance is incomplete comes back degenerate, without probability.
  OffSegmentHypothesis(int id, const OffSegmentHypothesisReplayProto& stored);
  /// A copy under a new id.
  OffSegmentHypothesis(int id, const OffSegmentHypothesis& other);

  static Covariance GetNoInformationCovariance();

  // What a point of the state space stands for.
  static Point GetPosition(const State& x);
  static double GetSpeed(const State& x);
  /// 0 at rest.
  static double GetBearing(const State& x);
  /// Writes the position, speed and bearing, and marks the result valid.
  static void SetMapTrackingResult(const State& x, NonMapMatchedResult* result);
  double GetDensityAtPoint(const State& x) const;

  const State& mean() const { return mean_; }
  const Covariance& covariance() const { return covariance_; }
  /// World units per metre at the mean.
  double GetWUPM() const;
  /// Whether the velocity is more than one deviation from zero.
  bool HaveEnoughSpeedForBearing() const;

  // These leave the velocity as it is.
  void SetPosition(Point point);
  void SetPosition(Point point, double sd_world_units);
  void SetPosition(const OffSegmentHypothesis& other);

  /// Each Apply updates the Gaussian and weighs it by the likelihood; M is 1 or 2.
  template <int M>
  void ApplyKalmanObservation(const KalmanUpdateData<4, M>& measurement);
  template <int M>
  double CalculateKalmanModifiedScale(const KalmanUpdateData<4, M>& measurement) const;
  void ApplyUnscentedObservation(const Vector<2>& z, const Matrix<2>& R, const ObservationModel<4, 2>& model);
  double CalculateUnscentedModifiedScale(const Vector<2>& z, const Matrix<2>& R,
                                         const ObservationModel<4, 2>& model) const;

  void LocalTransition(const OffSegmentTransitionModel& model);
  /// Advances all of `hypotheses` over `dt` seconds that are covered by evidence.
  static void LocalTransitionAll(std::span<OffSegmentHypothesis* const> hypotheses, double dt,
                                 double acceleration_variance);
  /// When evidence stops, assumes that the vehicle has too, and doubts the velocity accordingly. Nothing is split off.
  void SplitHypothesisForFloating();
  /// Absorbs `other` if the two are alike, leaving it without probability.
  bool AttemptMerge(OffSegmentHypothesis& other);

  AlternateOffSegmentHypothesis GetAlternateOffSegmentHypothesis() const;
  OffSegmentHypothesisReplayProto GetOffSegmentHypothesisReplayProto() const;

  const OffSegmentHypothesis* DowncastOffSegmentHypothesis() const override { return this; }
  OffSegmentHypothesis* DowncastOffSegmentHypothesis() override { return this; }
  Point GetPosition() const override { return GetPosition(mean_); }
  double GetSpeed() const override { return GetSpeed(mean_); }
  double GetBearing() const override { return GetBearing(mean_); }
  Tunnelness GetTunnelness() const override { return Tunnelness::kUnknown; }
  bool IsDegenerate() const override;
  bool IsDanglingHypothesis(double) const override { return false; }
  double GetHypothesisProbability() const override { return probability_; }
  void ScaleProbabilityDensity(double factor) override { probability_ *= factor; }
  void ApplyObservation(const Observation& observation, const ObservationSideInformation& side,
                        const MapLocationTrackerOptions& options) override;
  std::string ToString() const override;
  std::string PlotwispString(std::string_view, std::string_view) const override { return " "; }

 private:
  /// Replaces the position's covariance and makes it independent of the velocity.
  void SetPositionCovariance(const Matrix<2>& covariance);

  double probability_;
  State mean_;
  Covariance covariance_;
};

}  // namespace maps_prw_snapping
