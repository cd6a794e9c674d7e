#pragma once

#include <algorithm>
#include <ostream>
#include <span>

#include "util/geometry/r2_segment.h"

/// An axis-aligned box that includes its border.
struct R2BoundingBox {
  R2::Point lo;
  R2::Point hi;

  /// The smallest box around the points; all zeros when there are none.
  static R2BoundingBox Around(std::span<const R2::Point> points) {
    if (points.empty()) return {};
    R2BoundingBox box{points.front(), points.front()};
    for (const R2::Point& p : points) {
      box.lo = {std::min(box.lo.x, p.x), std::min(box.lo.y, p.y)};
      box.hi = {std::max(box.hi.x, p.x), std::max(box.hi.y, p.y)};
    }
    return box;
  }

  double Area() const { return (hi.x - lo.x) * (hi.y - lo.y); }
  bool Contains(const R2::Point& p) const { return lo.x <= p.x && p.x <= hi.x && lo.y <= p.y && p.y <= hi.y; }
  bool Contains(const R2BoundingBox& other) const { return Contains(other.lo) && Contains(other.hi); }
  bool Intersects(const R2BoundingBox& other) const {
    return lo.x <= other.hi.x && other.lo.x <= hi.x && lo.y <= other.hi.y && other.lo.y <= hi.y;
  }

  friend bool operator==(const R2BoundingBox&, const R2BoundingBox&) = default;
  friend std::ostream& operator<<(std::ostream& out, const R2BoundingBox& box) {
    return out << "[" << box.lo << ", " << box.hi << "]";
  }
};
