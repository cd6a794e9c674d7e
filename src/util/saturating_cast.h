#pragma once

#include <concepts>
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

}  // namespace util
