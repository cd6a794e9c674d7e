#pragma once

#include <cmath>
#include <numbers>

/// The one-dimensional normal distribution. A zero `sigma` gives the IEEE result of dividing by it.
namespace maps_prw_snapping::gaussian {
namespace internal {

inline constexpr double kSqrtTwoPi = 2.5066282746310007;

inline double Exponent(double x, double mean, double sigma) {
  const double d = x - mean;
  return (d * -d) / ((sigma + sigma) * sigma);
}

}  // namespace internal

/// The probability of a value of at most `x`.
inline double UnivariateCdf(double x, double mean, double sigma) {
  return 0.5 * (1 + std::erf((x - mean) / (sigma * std::numbers::sqrt2)));
}

/// The density scaled to a peak of 1.
inline double ScaledUnivariate(double x, double mean, double sigma) {
  return std::exp(internal::Exponent(x, mean, sigma));
}

/// The density.
inline double Univariate(double x, double mean, double sigma) {
  return ScaledUnivariate(x, mean, sigma) / (sigma * internal::kSqrtTwoPi);
}

/// The logarithm of the density; finite even where the density underflows.
inline double LogUnivariate(double x, double mean, double sigma) {
  return internal::Exponent(x, mean, sigma) - std::log(sigma * internal::kSqrtTwoPi);
}

}  // namespace maps_prw_snapping::gaussian
