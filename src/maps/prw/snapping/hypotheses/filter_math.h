#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

// Scalar helpers that hypotheses, observations and road marks share.
namespace maps_prw_snapping {

inline constexpr double kRadiansPerDegree = std::numbers::pi / 180;
inline constexpr double kDegreesPerRadian = 180 / std::numbers::pi;

/// Added to the variance of every heading, in degrees²: a vehicle never points exactly where it is going.
inline constexpr double kHeadingSlipVariance = 4 * 4;

/// Below this speed (m/s) a velocity has no usable direction.
inline constexpr double kMinSpeedForDirection = 0.5;

constexpr double Square(double x) { return x * x; }

/// `x` moved toward zero by `slack`, but not past it.
inline double Shrink(double x, double slack) { return std::copysign(std::max(0.0, std::abs(x) - slack), x); }

/// Rises from 0 to 1, through a half at 0.
inline double Logistic(double x) { return 1 / (1 + std::exp(-x)); }

/// The direction of a compass bearing, in radians anticlockwise from east.
inline double BearingToAngle(double bearing) { return (90 - bearing) * kRadiansPerDegree; }

/// A likelihood that is not finite counts as none.
inline double FiniteOrZero(double likelihood) { return std::isfinite(likelihood) ? likelihood : 0; }

inline bool IsFiniteAndNonZero(double x) { return std::isfinite(x) && x != 0; }
inline bool IsFiniteAndPositive(double x) { return std::isfinite(x) && x > 0; }

/// Something that halves every `half_life` seconds, over a step of `dt` seconds.
struct Decay {
  Decay(double half_life, double dt)
      : rate(std::numbers::ln2 / half_life),
        remaining(std::exp(-rate * dt)),
        integral(-std::expm1(-rate * dt) / rate) {}

  double rate;       ///< Per second.
  double remaining;  ///< The share left at the end of the step.
  double integral;   ///< The share left, integrated over the step: how far a unit speed carries.
};

/// How quickly a vehicle that is assumed to have stopped loses its speed, in seconds.
inline constexpr double kStoppingHalfLife = 0.35;

}  // namespace maps_prw_snapping
