#pragma once

#include <cstdint>

#include "map_framework/geometry/point2d.h"

namespace tkvcore::model {

/// An upright rectangle of the world plane, edges included. One that crosses the 180° meridian reaches beyond the
/// world's x range, so that `min` is always the south-west corner. The default is the invalid, empty rectangle.
struct Rectangle2D {
  Point2D min = TKVPoint2DInvalid;
  Point2D max{std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min()};

  static constexpr Rectangle2D InvalidRectangle() { return {}; }
  /// The smallest rectangle that holds both points.
  static Rectangle2D MakeWithPoints(Point2D a, Point2D b);
  /// The square that reaches `extent` units to every side of `center`.
  static Rectangle2D MakeAroundPoint(Point2D center, int32_t extent);

  constexpr bool IsValid() const { return min.x <= max.x && min.y <= max.y; }
  constexpr int64_t width() const { return IsValid() ? int64_t{max.x} - min.x : 0; }
  constexpr int64_t height() const { return IsValid() ? int64_t{max.y} - min.y : 0; }
  /// Not wrapped into the world's x range.
  Point2D center() const;

  bool Contains(Point2D point) const;
  bool Intersects(const Rectangle2D& other) const;

  /// Grows this rectangle, east or west by whichever way is shorter. Invalid arguments are ignored.
  void UnionWithPoint(Point2D point);
  void UnionWithRectangle(const Rectangle2D& other);

  bool operator==(const Rectangle2D&) const = default;
};

}  // namespace tkvcore::model
