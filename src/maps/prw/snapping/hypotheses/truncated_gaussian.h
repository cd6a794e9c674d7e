#pragma once

#include "maps/prw/snapping/hypotheses/multivariate_gaussian.h"

namespace maps_prw_snapping {

/// The components of an on-road state, in metres and m/s. The plain form has the first two; across is positive to
/// the right of the direction of travel.
enum StateComponent : int { kAlong = 0, kSpeedAlong = 1, kAcross = 2, kSpeedAcross = 3 };

/// For each component, the span of its cumulative distribution that a hypothesis accounts for.
template <int N>
struct CdfWindows {
  /// The share of the Gaussian inside all windows, taking the components as independent.
  double Fraction() const { return FractionIgnoring(N); }
  double FractionIgnoring(int component) const;

  Vector<N> lower;
  Vector<N> upper;
};

/// The state of an on-road hypothesis: a Gaussian restricted to a box.
template <int N>
struct TruncatedGaussian {
  double StandardDeviation(int component) const;
  /// The probability that `component` of the unrestricted Gaussian is at most `x`.
  double Cdf(int component, double x) const;
  /// The windows between the bounds, as the Gaussian stands now.
  CdfWindows<N> ExactWindows() const;

  /// The most likely point inside the box.
  Vector<N> Mode() const;
  double MeanSpeedGivenDistance(double distance) const;
  Vector<N> Clamp(const Vector<N>& x) const;
  /// The Gaussian's own density inside the box, not renormalised; 0 outside.
  double Density(const Vector<N>& x) const;
  bool IsDegenerate() const;

  /// Multiplies the deviation of one component, keeping its correlations.
  void ScaleSpread(int component, double factor);

  Vector<N> mean_vec;
  Matrix<N> covariance_mat;
  Vector<N> lower_truncation;
  Vector<N> upper_truncation;
};

}  // namespace maps_prw_snapping
