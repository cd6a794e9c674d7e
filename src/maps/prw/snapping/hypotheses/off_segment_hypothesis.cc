#include "maps/prw/snapping/hypotheses/off_segment_hypothesis.h"

#include <algorithm>
#include <cmath>

#include <absl/strings/str_format.h>

#include "maps/prw/geometry/world_units.h"
#include "maps/prw/snapping/hypotheses/filter_math.h"
#include "maps/prw/snapping/observations/observation.h"
#include "maps/prw/snapping/records/tracking_result.h"
#include "proto/snapping/state_for_replay.pb.h"

namespace maps_prw_snapping {
namespace {

using enum OffSegmentHypothesis::Component;
using maps_prw_geometry::kHalfWorldSize;

constexpr double kProbabilityHalfLife = 10;  // Seconds.
constexpr int kStoredCovarianceValues = 10;

/// A transition in which a unit velocity carries `travel` metres and leaves `remaining` of itself.
Matrix<4> Transition(double travel, double remaining) {
  return Matrix<4>{{1, 0, travel, 0}, {0, 1, 0, travel}, {0, 0, remaining, 0}, {0, 0, 0, remaining}};
}

Matrix<4, 2> AccelerationEffect(double distance, double speed) {
  return Matrix<4, 2>{{distance, 0}, {0, distance}, {speed, 0}, {0, speed}};
}

Matrix<4> InWorldUnits(Matrix<4> transition, double wupm) {
  transition(kX, kVelocityX) *= wupm;
  transition(kY, kVelocityY) *= wupm;
  return transition;
}

}  // namespace

OffSegmentTransitionModel::OffSegmentTransitionModel(double dt, double acceleration_variance)
    : decay(Decay(kProbabilityHalfLife, dt).remaining),
      default_transition(Transition(dt, 1)),
      default_aug(AccelerationEffect(dt * dt / 2, dt)),
      acceleration_variance(acceleration_variance) {
  const Decay stop(kStoppingHalfLife, dt);
  stopping_transition = Transition(stop.integral, stop.remaining);
  stopping_aug = AccelerationEffect((dt - stop.integral) / stop.rate, stop.integral);
}

std::string OffSegmentTransitionModel::ToString() const {
  return absl::StrFormat(
      "Transition model: Density decay: %g\nDefault:\n%s\nDefault aug:\n%s\nStopping:\n%s\nStopping aug:\n%s", decay,
      MatrixToString(default_transition), MatrixToString(default_aug), MatrixToString(stopping_transition),
      MatrixToString(stopping_aug));
}

OffSegmentHypothesis::OffSegmentHypothesis(int id, double probability, Point point)
    : OffSegmentHypothesis(id, probability, State(point.x, point.y, 0, 0), GetNoInformationCovariance()) {}

OffSegmentHypothesis::OffSegmentHypothesis(int id, double probability, const State& mean, const Covariance& covariance,
                                           DriftState drift_state)
    : LocationHypothesis(id, {}, drift_state), probability_(probability), mean_(mean), covariance_(covariance) {}

OffSegmentHypothesis::OffSegmentHypothesis(int id, const OffSegmentHypothesisReplayProto& stored)
    : OffSegmentHypothesis(id, 0, Point{stored.point_x(), stored.point_y()}) {
  if (stored.covariance_size() < kStoredCovarianceValues) return;
  probability_ = stored.probability();
  const double angle = BearingToAngle(stored.bearing());
  mean_(kVelocityX) = stored.speed() * std::cos(angle);
  mean_(kVelocityY) = stored.speed() * std::sin(angle);
  auto value = stored.covariance().begin();
  for (int row = 0; row < 4; ++row) {
    for (int column = row; column < 4; ++column) covariance_(row, column) = covariance_(column, row) = *value++;
  }
}

OffSegmentHypothesis::OffSegmentHypothesis(int id, const OffSegmentHypothesis& other) : OffSegmentHypothesis(other) {
  id_ = id;
}

Matrix<4> OffSegmentHypothesis::GetNoInformationCovariance() {
  return State(Square(kHalfWorldSize), Square(kHalfWorldSize), Square(30), Square(30)).asDiagonal();
}

MapSegment::Point OffSegmentHypothesis::GetPosition(const State& x) {
  return maps_prw_geometry::TruncateToWorldPoint({x(kX), x(kY)});
}

double OffSegmentHypothesis::GetSpeed(const State& x) { return std::hypot(x(kVelocityX), x(kVelocityY)); }

double OffSegmentHypothesis::GetBearing(const State& x) {
  if (x(kVelocityX) == 0 && x(kVelocityY) == 0) return 0;
  const double bearing = 90 - std::atan2(x(kVelocityY), x(kVelocityX)) * kDegreesPerRadian;
  return bearing < 0 ? std::fmod(bearing + 360, 360) : bearing;
}

void OffSegmentHypothesis::SetMapTrackingResult(const State& x, NonMapMatchedResult* result) {
  result->valid = true;
  result->position = GetPosition(x);
  result->speed = GetSpeed(x);
  result->bearing = GetBearing(x);
  VORBEL_CHECK(result->bearing >= 0);
}

double OffSegmentHypothesis::GetDensityAtPoint(const State& x) const {
  return probability_ * gaussian::Multivariate<4>(x, mean_, covariance_);
}

double OffSegmentHypothesis::GetWUPM() const { return maps_prw_geometry::WorldUnitsPerMeterAtY(GetPosition().y); }

bool OffSegmentHypothesis::HaveEnoughSpeedForBearing() const {
  const gaussian::Marginal velocity = gaussian::GetMarginal<4>({kVelocityX, kVelocityY}, mean_, covariance_);
  return gaussian::MahalanobisDistance<2>(Vector<2>::Zero(), velocity.mean, velocity.covariance) > 1;
}

bool OffSegmentHypothesis::IsDegenerate() const {
  constexpr double kMaxCoordinate = kHalfWorldSize + 100;
  return !IsFiniteAndPositive(probability_) || std::abs(mean_(kX)) > kMaxCoordinate ||
         std::abs(mean_(kY)) > kMaxCoordinate || gaussian::IsInvalidCovarianceMatrix<4>(covariance_);
}

void OffSegmentHypothesis::SetPosition(Point point) {
  mean_(kX) = point.x;
  mean_(kY) = point.y;
}

void OffSegmentHypothesis::SetPosition(Point point, double sd_world_units) {
  SetPosition(point);
  SetPositionCovariance(Matrix<2>::Identity() * Square(sd_world_units));
}

void OffSegmentHypothesis::SetPosition(const OffSegmentHypothesis& other) {
  mean_.head<2>() = other.mean_.head<2>();
  SetPositionCovariance(other.covariance_.topLeftCorner<2, 2>());
}

void OffSegmentHypothesis::SetPositionCovariance(const Matrix<2>& covariance) {
  covariance_.topLeftCorner<2, 2>() = covariance;
  covariance_.topRightCorner<2, 2>().setZero();
  covariance_.bottomLeftCorner<2, 2>().setZero();
}

void OffSegmentHypothesis::ApplyObservation(const Observation& observation, const ObservationSideInformation& side,
                                            const MapLocationTrackerOptions& options) {
  observation.ApplyToOffSegmentHypothesis(this, side, options);
}

template <int M>
void OffSegmentHypothesis::ApplyKalmanObservation(const KalmanUpdateData<4, M>& measurement) {
  probability_ *= FiniteOrZero(EkfObservation<4, M>(PredictedAt(measurement, mean_), mean_, covariance_));
}

template <int M>
double OffSegmentHypothesis::CalculateKalmanModifiedScale(const KalmanUpdateData<4, M>& measurement) const {
  return FiniteOrZero(EkfModifiedScale<4, M>(PredictedAt(measurement, mean_), covariance_));
}

template void OffSegmentHypothesis::ApplyKalmanObservation<1>(const KalmanUpdateData<4, 1>&);
template void OffSegmentHypothesis::ApplyKalmanObservation<2>(const KalmanUpdateData<4, 2>&);
template double OffSegmentHypothesis::CalculateKalmanModifiedScale<1>(const KalmanUpdateData<4, 1>&) const;
template double OffSegmentHypothesis::CalculateKalmanModifiedScale<2>(const KalmanUpdateData<4, 2>&) const;

void OffSegmentHypothesis::ApplyUnscentedObservation(const Vector<2>& z, const Matrix<2>& R,
                                                     const ObservationModel<4, 2>& model) {
  probability_ *= FiniteOrZero(UkfObservation<4, 2>(z, R, model, mean_, covariance_));
}

double OffSegmentHypothesis::CalculateUnscentedModifiedScale(const Vector<2>& z, const Matrix<2>& R,
                                                             const ObservationModel<4, 2>& model) const {
  return FiniteOrZero(UkfModifiedScale<4, 2>(z, R, model, mean_, covariance_));
}

void OffSegmentHypothesis::LocalTransition(const OffSegmentTransitionModel& model) {
  const double wupm = GetWUPM();
  const Matrix<4> F = InWorldUnits(model.default_transition, wupm);
  mean_ = (drift_state_ == DriftState::kStationary ? InWorldUnits(model.stopping_transition, wupm) : F) * mean_;

  // The uncertainty grows as if moving, even when the mean comes to rest.
  Matrix<4, 2> G = model.default_aug;
  G.topRows<2>() *= wupm;
  covariance_ = F * covariance_ * F.transpose() + model.acceleration_variance * G * G.transpose();
  gaussian::FixCovarianceMatrix<4>(covariance_);

  const Point position = GetPosition();
  SetPosition(Point{maps_prw_geometry::WrapX(position.x), std::clamp(position.y, -kHalfWorldSize, kHalfWorldSize - 1)});
  probability_ *= model.decay;
}

void OffSegmentHypothesis::LocalTransitionAll(std::span<OffSegmentHypothesis* const> hypotheses, double dt,
                                              double acceleration_variance) {
  const OffSegmentTransitionModel model(dt, acceleration_variance);
  for (OffSegmentHypothesis* hypothesis : hypotheses) {
    hypothesis->ResetDriftState();
    hypothesis->LocalTransition(model);
  }
}

void OffSegmentHypothesis::SplitHypothesisForFloating() {
  if (drift_state_ != DriftState::kNormal) return;
  drift_state_ = DriftState::kStationary;
  const double squared_speed = Square(mean_(kVelocityX)) + Square(mean_(kVelocityY));
  covariance_(kVelocityX, kVelocityX) += squared_speed;
  covariance_(kVelocityY, kVelocityY) += squared_speed;
}

bool OffSegmentHypothesis::AttemptMerge(OffSegmentHypothesis& other) {
  if (drift_state_ != other.drift_state_) return false;
  if (!IsFiniteAndNonZero(probability_) || !IsFiniteAndNonZero(other.probability_)) return false;
  State mean;
  Covariance covariance;
  if (!gaussian::ConsiderGaussianMerge<4>(mean_, covariance_, other.mean_, other.covariance_, probability_,
                                          other.probability_) ||
      !gaussian::MergeTwoGaussians<4>(mean_, covariance_, probability_, other.mean_, other.covariance_,
                                      other.probability_, mean, covariance)) {
    return false;
  }
  mean_ = mean;
  covariance_ = covariance;
  probability_ += std::exchange(other.probability_, 0);
  return true;
}

AlternateOffSegmentHypothesis OffSegmentHypothesis::GetAlternateOffSegmentHypothesis() const {
  AlternateOffSegmentHypothesis alternate{.probability = probability_};
  for (int row = 0; row < 4; ++row) {
    alternate.mean[row] = mean_(row);
    for (int column = 0; column < 4; ++column) alternate.covariance[row][column] = covariance_(row, column);
  }
  return alternate;
}

OffSegmentHypothesisReplayProto OffSegmentHypothesis::GetOffSegmentHypothesisReplayProto() const {
  OffSegmentHypothesisReplayProto stored;
  stored.set_probability(probability_);
  stored.set_point_x(GetPosition().x);
  stored.set_point_y(GetPosition().y);
  stored.set_speed(GetSpeed());
  stored.set_bearing(GetBearing());
  for (int row = 0; row < 4; ++row) {
    for (int column = row; column < 4; ++column) stored.add_covariance(covariance_(row, column));
  }
  return stored;
}

std::string OffSegmentHypothesis::ToString() const {
  return absl::StrFormat(
      "OffSegmentHypothesis[id=%06d, probability=%g, mode_height=%g, position=%s, Spd4Heading=%s, wupm=%f, "
      "failsafe=%s, mean_vec=%s, covariance_mat=%s]",
      id_, probability_, GetDensityAtPoint(mean_), maps_prw_geometry::ToLatLngString(GetPosition()),
      HaveEnoughSpeedForBearing() ? "true" : "false", GetWUPM(), failsafe_ ? "true" : "false", MatrixToString(mean_),
      MatrixToString(covariance_));
}

}  // namespace maps_prw_snapping
