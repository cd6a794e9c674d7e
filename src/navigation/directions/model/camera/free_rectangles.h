#pragma once

#include <span>

#include "platform/graphics/geometry.h"

// Finds the largest part of a view that overlays leave free.

/// A stretch of one screen axis. (0, 0) stands for no interval.
struct Interval1D {
  double start = 0;
  double end = 0;

  double length() const { return end - start; }
  bool operator==(const Interval1D&) const = default;
};

/// Whether a strip of free space runs the full height of the bounds (horizontal) or their full width (vertical).
enum class IntervalDirection { kHorizontal = 0, kVertical = 1 };

inline bool TKVx_IntervalIsZero(Interval1D interval) { return interval == Interval1D(); }

/// What the two have in common, or the zero interval. A NaN end of `a` does not limit the result.
Interval1D TKVx_IntersectInterval(Interval1D a, Interval1D b);

/// The longest gap that sorted, disjoint `intervals` leave in `bounds`. Of equal gaps one between intervals wins, then
/// the leading one.
Interval1D TKVx_GetMaxInterval(std::span<const Interval1D> intervals, const CGRect& bounds,
                               IntervalDirection direction);

/// The largest strip of `bounds` clear of `rects`: of full height when horizontal, of full width when vertical.
CGRect TKVx_MaxRectInRect(const CGRect& bounds, std::span<const CGRect> rects, IntervalDirection direction);

/// The larger of the two strips; of equal ones, the wider.
CGRect TKVDMaxRectInRect(const CGRect& bounds, std::span<const CGRect> rects);
