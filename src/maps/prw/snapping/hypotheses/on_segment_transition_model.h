#pragma once

#include <optional>

#include "maps/prw/snapping/hypotheses/truncated_gaussian.h"
#include "maps/prw/snapping/segments/segment_types.h"

namespace maps_prw_snapping {

/// One time step of motion in a segment's own coordinates, so the distance may run past the segment's end.
template <int N>
class OnSegmentTransitionModel {
 public:
  /// `dt` is in seconds and the noises are variances. The lateral offset drifts back to the centre line, slowly
  /// when `slow_lateral_decay` is set.
  OnSegmentTransitionModel(double dt, double acceleration_noise, double speed_noise, bool slow_lateral_decay);

  /// Constant speed, or a speed that relaxes toward that of the traffic where it is known.
  void Drive(TruncatedGaussian<N>& state, const std::optional<TrafficSpeed>& traffic) const;
  /// The mean comes to rest, while the uncertainty grows as if driving.
  void Stop(TruncatedGaussian<N>& state) const;

 private:
  /// x' = F x + control * traffic speed, with `noise` added to the covariance.
  struct Step {
    Matrix<N> F;
    Vector<N> control;
    Matrix<N> noise;
  };

  static void Spread(TruncatedGaussian<N>& state, const Matrix<N>& F, const Matrix<N>& noise);

  Step free_;
  Step in_traffic_;
  Matrix<N> stopping_;
};

}  // namespace maps_prw_snapping
