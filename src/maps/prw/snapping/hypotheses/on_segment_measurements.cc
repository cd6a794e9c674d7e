#include "maps/prw/snapping/hypotheses/on_segment_measurements.h"

#include <cmath>

#include "maps/prw/geometry/bearing.h"
#include "maps/prw/geometry/gaussian.h"
#include "maps/prw/snapping/hypotheses/filter_math.h"
#include "maps/prw/snapping/observations/motion_observations.h"
#include "maps/prw/snapping/observations/position_observation.h"
#include "maps/prw/snapping/records/side_information.h"

namespace maps_prw_snapping {
namespace {

using maps_prw_geometry::SignedBearingDifference;

/// While lane lines fix the offset, a position must be this much further off than its deviation to count (metres).
constexpr double kLaneLockMargin = 2;

bool IsClearlyMoving(const TruncatedGaussian<4>& state) {
  const auto exceeds_noise = [&](int component) {
    return std::abs(state.mean_vec(component)) > state.StandardDeviation(component);
  };
  return OnSegmentHypothesisConcrete<true>::GetSpeed(state.mean_vec) > kMinSpeedForDirection &&
         (exceeds_noise(kSpeedAlong) || exceeds_noise(kSpeedAcross));
}

}  // namespace

Matrix<1, 4> BearingSlope(const Vector<4>& state) {
  const double scale = kDegreesPerRadian / (Square(state(kSpeedAlong)) + Square(state(kSpeedAcross)));
  return {0, -state(kSpeedAcross) * scale, 0, state(kSpeedAlong) * scale};
}

template <bool cross_track>
double OnSegmentMeasurements<cross_track>::TurnRateToward(double bearing) const {
  double closest_bearing = 0;
  const double distance = segment_->GetDistanceAtBearing(bearing, closest_bearing);
  return std::isfinite(distance) ? hypothesis_.BearingChangePerMeter(closest_bearing, distance) : 0;
}

template <bool cross_track>
auto OnSegmentMeasurements<cross_track>::SpeedAndBearing(const GaussianSpeedAndBearingObservation& observation,
                                                         const ObservationSideInformation& side) const
    -> WeightedMeasurement<N, 2> {
  const double speed = observation.speed;
  const double off_road_axis = SignedBearingDifference(hypothesis_.GetSegmentBearing(), observation.bearing);
  const double angle = Shrink(off_road_axis, side.curvature_bearing_spread) * kRadiansPerDegree;
  const double map_angle_sd = std::sqrt(side.map_bearing_variance) * kRadiansPerDegree;

  KalmanUpdateData<N, 2> linear;
  linear.z = {speed * std::cos(angle), speed * std::sin(angle)};
  linear.R(0, 0) = Square((1 - std::cos(map_angle_sd)) * speed) + Square(observation.speed_sd);
  linear.R(1, 1) = Square(std::sin(map_angle_sd) * speed) + Square(observation.speed_sd);
  linear.H(0, kSpeedAlong) = 1;
  if constexpr (cross_track) linear.H(1, kSpeedAcross) = 1;
  ExtendedKalmanUpdateData<N, 2> update = PredictedAt(linear, mean_);

  // On a bend, the direction of travel also tells how far along the vehicle is.
  const double modal_speed = hypothesis_.GetSpeed();
  if (speed > kMinSpeedForDirection && speed > 3 * observation.speed_sd && modal_speed > kMinSpeedForDirection) {
    const double swing = TurnRateToward(observation.bearing) * kRadiansPerDegree * modal_speed;
    double slip = 0;
    if constexpr (cross_track) slip = std::atan2(-mean_(kSpeedAcross), mean_(kSpeedAlong));
    update.H(0, kAlong) = swing * std::sin(slip);
    update.H(1, kAlong) = swing * std::cos(slip);
  }
  return {update};
}

template <bool cross_track>
auto OnSegmentMeasurements<cross_track>::Heading(const GaussianHeadingObservation& observation,
                                                 const ObservationSideInformation& side) const
    -> WeightedMeasurement<N, 1> {
  ExtendedKalmanUpdateData<N, 1> update;
  double predicted = hypothesis_.GetSegmentBearing();
  if constexpr (cross_track) {
    if (IsClearlyMoving(hypothesis_.state())) {
      predicted = hypothesis_.GetBearing(mean_);
      update.H = BearingSlope(mean_);
    }
  }
  update.z(0) = observation.bearing;
  update.R(0) = Square(observation.sd) + side.map_bearing_variance + kHeadingSlipVariance;
  update.H(kAlong) = TurnRateToward(observation.bearing);
  update.h(0) = observation.bearing +
                Shrink(SignedBearingDifference(observation.bearing, predicted), side.curvature_bearing_spread);
  return {update};
}

template <bool cross_track>
auto OnSegmentMeasurements<cross_track>::Position(const GaussianPositionObservation& observation,
                                                  const ObservationSideInformation& side) const
    -> WeightedMeasurement<N, cross_track ? 2 : 1> {
  MapSegment::Point projected;
  const auto [lateral, along] = segment_->ProjectWithLinearExtrapolation(observation.position, projected);
  const double variance = Square(observation.sd) + side.map_position_variance;

  KalmanUpdateData<N, cross_track ? 2 : 1> linear;
  linear.z(0) = along;
  linear.R(0, 0) = variance;
  linear.H(0, kAlong) = 1;
  if constexpr (cross_track) {
    linear.z(1) = side.lane_boundary_recent ? Shrink(lateral, observation.sd + kLaneLockMargin) : lateral;
    linear.R(1, 1) = variance;
    linear.H(1, kAcross) = 1;
    return {PredictedAt(linear, mean_)};
  } else {
    const double width = segment_.RoadWidth();
    const double spread = std::hypot(std::sqrt(variance), GaussianPositionObservation::kRoadEdgeBlur * width);
    return {PredictedAt(linear, mean_),
            gaussian::Univariate(observation.DistanceBeyondEdge(lateral, width), 0, spread)};
  }
}

template <bool cross_track>
auto OnSegmentMeasurements<cross_track>::Speed(const GaussianSpeedObservation& observation) const
    -> WeightedMeasurement<N, 1> {
  KalmanUpdateData<N, 1> linear;
  linear.z(0) = observation.speed;
  linear.R(0) = Square(observation.sd);
  linear.H(kSpeedAlong) = 1;
  if constexpr (cross_track) {
    const double speed = Hypothesis::GetSpeed(mean_);
    if (observation.speed == 0) {
      linear.H(kSpeedAcross) = 1;
    } else if (speed >= kMinSpeedForDirection) {
      linear.H(kSpeedAlong) = mean_(kSpeedAlong) / speed;
      linear.H(kSpeedAcross) = mean_(kSpeedAcross) / speed;
    }
  }
  return {PredictedAt(linear, mean_)};
}

template <bool cross_track>
auto OnSegmentMeasurements<cross_track>::Altitude(double altitude, double variance) const -> WeightedMeasurement<N, 1> {
  ExtendedKalmanUpdateData<N, 1> update;
  update.z(0) = altitude;
  update.R(0) = variance;
  update.H(kAlong) = hypothesis_.GetSegmentSlope();
  update.h(0) = segment_->GetAltitude(mean_(kAlong));
  return {update};
}

template class OnSegmentMeasurements<false>;
template class OnSegmentMeasurements<true>;

}  // namespace maps_prw_snapping
