#include "maps/prw/snapping/hypotheses/on_segment_transition_model.h"

#include "maps/prw/snapping/hypotheses/filter_math.h"

namespace maps_prw_snapping {
namespace {

// Half-lives in seconds.
constexpr double kLateralHalfLife = 3;
constexpr double kSlowLateralHalfLife = 15;
constexpr double kTrafficHalfLife = 15;

constexpr double kLateralAccelerationNoise = 0.15;
constexpr double kMaxDistanceDeviation = 2000;
constexpr double kMaxSpeedDeviation = 30;

/// The covariance of a disturbance with the given variance, one unit of which moves the state by `effect`.
template <int N>
Matrix<N> Disturbance(const Vector<N>& effect, double variance) {
  const Vector<N> scaled = effect * variance;
  return scaled * effect.transpose();
}

template <int N>
Vector<N> AlongTrack(double distance, double speed) {
  Vector<N> effect = Vector<N>::Zero();
  effect(kAlong) = distance;
  effect(kSpeedAlong) = speed;
  return effect;
}

template <int N>
void CapDeviation(TruncatedGaussian<N>& state, int component, double limit) {
  const double deviation = state.StandardDeviation(component);
  if (deviation > limit) state.ScaleSpread(component, limit / deviation);
}

}  // namespace

template <int N>
OnSegmentTransitionModel<N>::OnSegmentTransitionModel(double dt, double acceleration_noise, double speed_noise,
                                                      bool slow_lateral_decay) {
  const Decay stop(kStoppingHalfLife, dt);
  stopping_.setIdentity();
  stopping_(kAlong, kSpeedAlong) = stop.integral;
  stopping_(kSpeedAlong, kSpeedAlong) = stop.remaining;

  // What free driving and driving in traffic have in common.
  Step common = {Matrix<N>::Identity(), Vector<N>::Zero(), Disturbance<N>(AlongTrack<N>(dt, 0), speed_noise)};
  if constexpr (N > kAcross) {
    const Decay lateral(slow_lateral_decay ? kSlowLateralHalfLife : kLateralHalfLife, dt);
    common.F(kAcross, kAcross) = lateral.remaining;
    common.F(kAcross, kSpeedAcross) = lateral.remaining * dt;
    common.F(kSpeedAcross, kSpeedAcross) = lateral.remaining;
    const Vector<N> swerve(0, 0, (lateral.integral - lateral.remaining * dt) / lateral.rate, lateral.integral);
    common.noise += Disturbance<N>(swerve, kLateralAccelerationNoise);
    stopping_(kAcross, kSpeedAcross) = stop.integral;
    stopping_(kSpeedAcross, kSpeedAcross) = stop.remaining;
  }

  free_ = common;
  free_.F(kAlong, kSpeedAlong) = dt;
  free_.noise += Disturbance<N>(AlongTrack<N>(dt * dt / 2, dt), acceleration_noise);

  const Decay relax(kTrafficHalfLife, dt);
  in_traffic_ = common;
  in_traffic_.F(kAlong, kSpeedAlong) = relax.integral;
  in_traffic_.F(kSpeedAlong, kSpeedAlong) = relax.remaining;
  in_traffic_.control = AlongTrack<N>(dt - relax.integral, 1 - relax.remaining);
  in_traffic_.noise +=
      Disturbance<N>(AlongTrack<N>((dt - relax.integral) / relax.rate, relax.integral), acceleration_noise);
}

template <int N>
void OnSegmentTransitionModel<N>::Drive(TruncatedGaussian<N>& state, const std::optional<TrafficSpeed>& traffic) const {
  if (!traffic) {
    state.mean_vec = free_.F * state.mean_vec;
    Spread(state, free_.F, free_.noise);
    return;
  }
  state.mean_vec = in_traffic_.F * state.mean_vec;
  state.mean_vec += in_traffic_.control * traffic->speed;
  Spread(state, in_traffic_.F,
         in_traffic_.noise + Disturbance<N>(in_traffic_.control, Square(traffic->standard_deviation)));
}

template <int N>
void OnSegmentTransitionModel<N>::Stop(TruncatedGaussian<N>& state) const {
  state.mean_vec = stopping_ * state.mean_vec;
  Spread(state, free_.F, free_.noise);
}

template <int N>
void OnSegmentTransitionModel<N>::Spread(TruncatedGaussian<N>& state, const Matrix<N>& F, const Matrix<N>& noise) {
  const Matrix<N> moved = F * state.covariance_mat;
  state.covariance_mat = moved * F.transpose() + noise;
  CapDeviation(state, kAlong, kMaxDistanceDeviation);
  CapDeviation(state, kSpeedAlong, kMaxSpeedDeviation);
  gaussian::FixCovarianceMatrix<N>(state.covariance_mat);
}

template class OnSegmentTransitionModel<2>;
template class OnSegmentTransitionModel<4>;

}  // namespace maps_prw_snapping
