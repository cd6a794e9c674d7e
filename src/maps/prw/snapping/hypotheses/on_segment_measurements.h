#pragma once

#include <optional>

#include "maps/prw/snapping/hypotheses/kalman.h"
#include "maps/prw/snapping/hypotheses/on_segment_hypothesis_concrete.h"

namespace maps_prw_snapping {

/// What an observation says about one hypothesis.
template <int N, int M>
struct WeightedMeasurement {
  std::optional<ExtendedKalmanUpdateData<N, M>> update;
  double weight = 1;  ///< The likelihood of whatever the update does not cover.
};

/// Expresses observations in the coordinates of one on-road hypothesis.
template <bool cross_track>
class OnSegmentMeasurements {
 public:
  using Hypothesis = OnSegmentHypothesisConcrete<cross_track>;
  static constexpr int N = Hypothesis::N;

  explicit OnSegmentMeasurements(const OnSegmentHypothesisConcrete<cross_track>& hypothesis)
      : hypothesis_(hypothesis), segment_(hypothesis.GetSegment()), mean_(hypothesis.mean_vec()) {}

  /// The velocity, along the road and across it.
  WeightedMeasurement<N, 2> SpeedAndBearing(const GaussianSpeedAndBearingObservation& observation,
                                            const ObservationSideInformation& side) const;
  WeightedMeasurement<N, 1> Heading(const GaussianHeadingObservation& observation,
                                    const ObservationSideInformation& side) const;
  /// The distance along and across the road. The plain form has no state across, and weighs that distance instead.
  WeightedMeasurement<N, cross_track ? 2 : 1> Position(const GaussianPositionObservation& observation,
                                                       const ObservationSideInformation& side) const;
  WeightedMeasurement<N, 1> Speed(const GaussianSpeedObservation& observation) const;
  WeightedMeasurement<N, 1> Altitude(double altitude, double variance) const;

 private:
  /// Degrees per metre on the way to where the segment points closest to `bearing`; 0 on a straight segment.
  double TurnRateToward(double bearing) const;

  const Hypothesis& hypothesis_;
  const MapSegmentRef& segment_;
  const Vector<N>& mean_;
};

/// How the bearing of a moving lane-aware state changes with each component, in degrees.
Matrix<1, 4> BearingSlope(const Vector<4>& state);

}  // namespace maps_prw_snapping
