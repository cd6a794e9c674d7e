#include "maps/prw/snapping/routes/trimmed_span.h"

#include "maps/prw/geometry/line_segment.h"
#include "util/check.h"

namespace maps_prw_snapping {

using maps_prw_geometry::DistanceBetween;

const TrimmedSpan::Point& TrimmedSpan::operator[](int point_index) const {
  VORBEL_CHECK(point_index >= start_segment_index);
  VORBEL_CHECK(point_index <= end_segment_index + 1);
  if (point_index == start_segment_index) return start_point;
  return point_index == end_segment_index + 1 ? end_point : polyline[point_index];
}

double TrimmedSpan::GetSegmentLength(int point_index) const {
  if (point_index == start_segment_index || point_index == end_segment_index) {
    return DistanceBetween((*this)[point_index], (*this)[point_index + 1]);
  }
  return polyline_distances_wu[point_index + 1] - polyline_distances_wu[point_index];
}

double TrimmedSpan::RouteDistanceToStartOfSpan() const {
  return polyline_distances_wu[start_segment_index] + DistanceBetween(polyline[start_segment_index], start_point);
}

double TrimmedSpan::RouteDistanceToEndOfSpan() const {
  return polyline_distances_wu[end_segment_index + 1] - DistanceBetween(end_point, polyline[end_segment_index + 1]);
}

TrimmedSpan TrimmedSpan::RemainderFrom(int segment_index, Point point) const {
  return {polyline, polyline_distances_wu, segment_index, end_segment_index, point, end_point, false};
}

TrimmedSpan::Point PointAtFraction(TrimmedSpan::Point a, TrimmedSpan::Point b, double fraction) {
  return maps_prw_geometry::RoundToWorldPoint(maps_prw_geometry::internal::InterpolateInternal(a, b, fraction));
}

}  // namespace maps_prw_snapping
