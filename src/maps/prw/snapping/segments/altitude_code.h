#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

/// Altitudes as segments store them: 16 bits, in eighths of a metre above -1000 m.
namespace maps_prw_snapping::altitude_code {

inline constexpr uint16_t kNone = 0;
inline constexpr double kMetersPerStep = 0.125;
inline constexpr double kBaseMeters = -1000;

/// `kNone` for NaN and for altitudes out of range.
inline uint16_t Encode(double meters) {
  const double steps = std::round((meters - kBaseMeters) / kMetersPerStep);
  return steps >= 1 && steps <= std::numeric_limits<uint16_t>::max() ? static_cast<uint16_t>(steps) : kNone;
}

/// Whether both ends are known and the slope between them is one that a road could have.
inline bool IsPlausible(uint16_t start, uint16_t end, double length_meters) {
  constexpr double kMaxGrade = 0.35;
  return start != kNone && end != kNone && std::abs(end - start) * kMetersPerStep / length_meters < kMaxGrade;
}

/// The altitude in metres at `fraction`, which is not clamped, of the way from `start` to `end`.
inline double Interpolate(uint16_t start, uint16_t end, double fraction) {
  return (fraction * (end - start) + start) * kMetersPerStep + kBaseMeters;
}

}  // namespace maps_prw_snapping::altitude_code
