#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <utility>

namespace util {

/// Truncates towards zero like `static_cast`, but is defined for every value: out of range gives the nearest limit and
/// NaN gives 0.
template <std::integral To, std::floating_point From>
constexpr To SaturatingCast(From value) {
  using Limits = std::numeric_limits<To>;
  if (value != value) return 0;
  if (value <= static_cast<From>(Limits::min())) return Limits::min();
  if (value >= static_cast<From>(Limits::max())) return Limits::max();
  return static_cast<To>(value);
}

/// Converts between integer types, giving the nearest limit where the value does not fit.
template <std::integral To, std::integral From>
constexpr To SaturatingCast(From value) {
  using Limits = std::numeric_limits<To>;
  if (std::cmp_less(value, Limits::min())) return Limits::min();
  if (std::cmp_greater(value, Limits::max())) return Limits::max();
  return static_cast<To>(value);
}

/// Rounds to the nearest integer, halves away from zero, with the limits of `SaturatingCast`.
inline int32_t Rounded(double value) { return SaturatingCast<int32_t>(std::round(value)); }

/// Degrees in the 1e-7 units that requests and logs carry. A half is added before truncating, as their readers expect,
/// so negative values do not round like `Rounded`.
inline int32_t DegreesToE7(double degrees) { return SaturatingCast<int32_t>(degrees * 1e7 + 0.5); }

}  // namespace util
