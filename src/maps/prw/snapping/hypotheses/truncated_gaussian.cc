#include "maps/prw/snapping/hypotheses/truncated_gaussian.h"

#include <algorithm>
#include <cmath>

#include "maps/prw/geometry/gaussian.h"

namespace maps_prw_snapping {
namespace {

/// Unlike `std::clamp`, defined for the crossed bounds of a degenerate hypothesis.
double Limit(double x, double lower, double upper) { return std::min(std::max(x, lower), upper); }

}  // namespace

template <int N>
double CdfWindows<N>::FractionIgnoring(int component) const {
  double fraction = 1;
  for (int i = 0; i < N; ++i) {
    if (i != component) fraction *= std::max(0.0, upper(i) - lower(i));
  }
  return fraction;
}

template <int N>
double TruncatedGaussian<N>::StandardDeviation(int component) const {
  return std::sqrt(covariance_mat(component, component));
}

template <int N>
double TruncatedGaussian<N>::Cdf(int component, double x) const {
  return gaussian::UnivariateCdf(x, mean_vec(component), StandardDeviation(component));
}

template <int N>
CdfWindows<N> TruncatedGaussian<N>::ExactWindows() const {
  CdfWindows<N> windows;
  for (int i = 0; i < N; ++i) {
    windows.lower(i) = Cdf(i, lower_truncation(i));
    windows.upper(i) = Cdf(i, upper_truncation(i));
  }
  return windows;
}

template <int N>
Vector<N> TruncatedGaussian<N>::Mode() const {
  Vector<N> mode = mean_vec;
  mode(kAlong) = Limit(mean_vec(kAlong), lower_truncation(kAlong), upper_truncation(kAlong));
  mode(kSpeedAlong) = MeanSpeedGivenDistance(mode(kAlong));
  const double min_speed = lower_truncation(kSpeedAlong);
  if (min_speed > mode(kSpeedAlong)) {
    mode(kSpeedAlong) = min_speed;
    mode(kAlong) = mean_vec(kAlong) + covariance_mat(kAlong, kSpeedAlong) * (min_speed - mean_vec(kSpeedAlong)) /
                                          covariance_mat(kSpeedAlong, kSpeedAlong);
  }
  return Clamp(mode);
}

template <int N>
double TruncatedGaussian<N>::MeanSpeedGivenDistance(double distance) const {
  return mean_vec(kSpeedAlong) +
         covariance_mat(kAlong, kSpeedAlong) * (distance - mean_vec(kAlong)) / covariance_mat(kAlong, kAlong);
}

template <int N>
Vector<N> TruncatedGaussian<N>::Clamp(const Vector<N>& x) const {
  Vector<N> clamped;
  for (int i = 0; i < N; ++i) clamped(i) = Limit(x(i), lower_truncation(i), upper_truncation(i));
  return clamped;
}

template <int N>
double TruncatedGaussian<N>::Density(const Vector<N>& x) const {
  for (int i = 0; i < N; ++i) {
    if (x(i) < lower_truncation(i) || x(i) > upper_truncation(i)) return 0;
  }
  return gaussian::Multivariate<N>(x, mean_vec, covariance_mat);
}

template <int N>
bool TruncatedGaussian<N>::IsDegenerate() const {
  for (int i = 0; i < N; ++i) {
    if (!(lower_truncation(i) < upper_truncation(i))) return true;
  }
  return gaussian::IsInvalidCovarianceMatrix<N>(covariance_mat);
}

template <int N>
void TruncatedGaussian<N>::ScaleSpread(int component, double factor) {
  for (int i = 0; i < N; ++i) {
    covariance_mat(component, i) *= factor;
    covariance_mat(i, component) *= factor;
  }
}

template struct CdfWindows<2>;
template struct CdfWindows<4>;
template struct TruncatedGaussian<2>;
template struct TruncatedGaussian<4>;

}  // namespace maps_prw_snapping
