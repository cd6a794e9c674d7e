#pragma once

#include <span>

#include "maps/prw/geometry/route_position.h"

namespace maps_prw_snapping {

/// A stretch of a route polyline that may start and end between vertices. Segments and points keep the polyline's
/// numbering.
struct TrimmedSpan {
  using Point = geometry3d::Point2<int>;

  /// From `start_segment_index` to `end_segment_index + 1`.
  const Point& operator[](int point_index) const;
  double GetSegmentLength(int point_index) const;
  double RouteDistanceToStartOfSpan() const;
  double RouteDistanceToEndOfSpan() const;

  bool empty() const { return end_segment_index < start_segment_index; }
  /// The rest of the span from `point`, which lies on that segment.
  TrimmedSpan RemainderFrom(int segment_index, Point point) const;
  TrimmedSpan RemainderAfter(int segment_index) const {
    return RemainderFrom(segment_index + 1, (*this)[segment_index + 1]);
  }

  maps_prw_geometry::PolylineView polyline;
  std::span<const double> polyline_distances_wu;  ///< To each vertex.
  int start_segment_index = 0;
  int end_segment_index = 0;
  Point start_point;
  Point end_point;
  /// False for a remainder, which starts where a matched road ended.
  bool start_may_be_mid_segment = true;
};

/// The world point nearest to that fraction (not clamped) of the way from `a` to `b`.
TrimmedSpan::Point PointAtFraction(TrimmedSpan::Point a, TrimmedSpan::Point b, double fraction);

}  // namespace maps_prw_snapping
