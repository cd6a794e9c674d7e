#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

namespace maps_prw_snapping {

/// Buckets a value for a histogram: clamps it, then keeps the leading bits of its magnitude.
struct FixedPrecisionBucketFn {
  constexpr int64_t operator()(int64_t value) const {
    // The lower bound wins where the two cross.
    const int64_t clamped = std::max(std::min(value, max), min);
    const uint64_t magnitude = clamped < 0 ? -static_cast<uint64_t>(clamped) : static_cast<uint64_t>(clamped);
    // The top `precision_bits` bits; none for 0 or fewer, all for 64 or more.
    const int bits = std::clamp(precision_bits, 0, 64);
    const uint64_t mask = bits == 0 ? 0 : ~uint64_t{0} << (64 - bits);
    const uint64_t kept = magnitude & (mask >> std::countl_zero(magnitude | 1));
    return static_cast<int64_t>(clamped < 0 ? -kept : kept);
  }

  int64_t min;
  int64_t max;
  int32_t precision_bits;
};

inline constexpr FixedPrecisionBucketFn low_precision_alias{.min = -1, .max = 1 << 20, .precision_bits = 3};

}  // namespace maps_prw_snapping
