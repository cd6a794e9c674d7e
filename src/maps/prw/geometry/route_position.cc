#include "maps/prw/geometry/route_position.h"

#include <algorithm>
#include <iterator>

#include "maps/prw/geometry/line_segment.h"
#include "proto/geometry/route.pb.h"
#include "util/check.h"

namespace maps_prw_geometry {
namespace {

using SegmentMeasure = double (*)(PolylineView, int);

int LastSegment(PolylineView polyline) { return static_cast<int>(polyline.size()) - 2; }

void CheckSegmentIndex(PolylineView polyline, int segment_idx) {
  const auto size = std::ssize(polyline);
  VORBEL_CHECK(segment_idx >= 0);
  VORBEL_CHECK(segment_idx + 1 < size);
}

std::vector<double> CumulativeLengths(PolylineView polyline, SegmentMeasure measure) {
  std::vector<double> distances(polyline.size(), 0.0);
  for (int i = 0; i <= LastSegment(polyline); ++i) distances[i + 1] = distances[i] + measure(polyline, i);
  return distances;
}

double LengthBetweenVertices(PolylineView polyline, int from, int to, SegmentMeasure measure) {
  double length = 0;
  for (int i = from; i < to; ++i) length += measure(polyline, i);
  return length;
}

}  // namespace

double GetPolylineSegmentLength(PolylineView polyline, int segment_idx) {
  CheckSegmentIndex(polyline, segment_idx);
  return DistanceBetween(polyline[segment_idx], polyline[segment_idx + 1]);
}

double GetPolylineSegmentLengthInMeters(PolylineView polyline, int segment_idx) {
  CheckSegmentIndex(polyline, segment_idx);
  return DistanceBetweenInS2EarthMeters(polyline[segment_idx], polyline[segment_idx + 1]);
}

std::vector<double> GetDistanceToPolylineVerticesInWorldUnits(PolylineView polyline) {
  return CumulativeLengths(polyline, GetPolylineSegmentLength);
}

std::vector<double> GetDistanceToPolylineVerticesInMeters(PolylineView polyline) {
  return CumulativeLengths(polyline, GetPolylineSegmentLengthInMeters);
}

RoutePosition::RoutePosition(const RoutePositionProto& proto)
    : RoutePosition(proto.route_polyline_segment_index(), proto.route_polyline_segment_distance_wu()) {}

RoutePositionProto RoutePosition::ToProto() const {
  RoutePositionProto proto;
  proto.set_route_polyline_segment_index(polyline_segment_index_);
  proto.set_route_polyline_segment_distance_wu(static_cast<float>(polyline_segment_distance_wu_));
  return proto;
}

bool RoutePosition::Normalize(PolylineView polyline) {
  const int last = LastSegment(polyline);
  if (last < 0) {
    *this = {};
    return false;
  }
  int& index = polyline_segment_index_;
  double& distance = polyline_segment_distance_wu_;
  const bool valid = index >= 0 && index <= last + 1;
  if (index > last) distance += GetPolylineSegmentLength(polyline, last);
  index = std::clamp(index, 0, last);

  while (index > 0 && distance < 0) distance += GetPolylineSegmentLength(polyline, --index);
  for (; index < last; ++index) {
    const double length = GetPolylineSegmentLength(polyline, index);
    if (!(distance >= length)) break;
    distance -= length;
  }
  return valid;
}

Point2<int> RoutePosition::ToPoint(PolylineView polyline) const {
  CheckSegmentExists(polyline);
  const Point2<int>& start = polyline[polyline_segment_index_];
  const Point2<int>& end = polyline[polyline_segment_index_ + 1];
  const double length = DistanceBetween(start, end);
  if (length == 0) return start;
  return RoundToWorldPoint(internal::InterpolateInternal(start, end, polyline_segment_distance_wu_ / length));
}

double RoutePosition::GetWupm(PolylineView polyline) const {
  CheckSegmentExists(polyline);
  return WorldUnitsPerMeterAtYs(polyline[polyline_segment_index_].y, polyline[polyline_segment_index_ + 1].y);
}

RoutePosition RoutePosition::AdvanceAlongRouteMeters(PolylineView polyline, double meters, bool clamp_to_end) const {
  const int last = LastSegment(polyline);
  double remaining = polyline_segment_distance_wu_ / GetWupm(polyline) + meters;
  int index = polyline_segment_index_;
  double length = GetPolylineSegmentLengthInMeters(polyline, index);
  while (remaining > length && index < last) {
    remaining -= length;
    length = GetPolylineSegmentLengthInMeters(polyline, ++index);
  }

  // Going by the proportion lands exactly on a vertex; a segment without length has only its scale to go by.
  RoutePosition result(index, length > 0 ? GetPolylineSegmentLength(polyline, index) * (remaining / length)
                                         : remaining * WorldUnitsPerMeterAtY(polyline[index].y));
  result.Normalize(polyline);
  const RoutePosition end(last, GetPolylineSegmentLength(polyline, last));
  return clamp_to_end && end < result ? end : result;
}

double RoutePosition::DistanceToWu(PolylineView polyline, const RoutePosition& other) const {
  const auto [first, second] = std::minmax(*this, other);
  return LengthBetweenVertices(polyline, first.polyline_segment_index_, second.polyline_segment_index_,
                               GetPolylineSegmentLength) -
         first.polyline_segment_distance_wu_ + second.polyline_segment_distance_wu_;
}

double RoutePosition::DistanceToMeters(PolylineView polyline, const RoutePosition& other) const {
  const auto [first, second] = std::minmax(*this, other);
  return LengthBetweenVertices(polyline, first.polyline_segment_index_, second.polyline_segment_index_,
                               GetPolylineSegmentLengthInMeters) -
         first.polyline_segment_distance_wu_ / first.GetWupm(polyline) +
         second.polyline_segment_distance_wu_ / second.GetWupm(polyline);
}

double RoutePosition::GetDistanceOffRouteWu(PolylineView polyline) const {
  if (polyline_segment_distance_wu_ < 0) return polyline_segment_distance_wu_;
  if (polyline_segment_index_ != LastSegment(polyline)) return 0;
  return std::max(0.0, polyline_segment_distance_wu_ - GetPolylineSegmentLength(polyline, polyline_segment_index_));
}

std::vector<Point2<int>> RoutePosition::GetRoutePointsBetweenPositions(PolylineView polyline, const RoutePosition& from,
                                                                       const RoutePosition& to) {
  std::vector<Point2<int>> points = {from.ToPoint(polyline)};
  if (to <= from) return points;

  const Point2<int> end = to.ToPoint(polyline);
  const double from_off_route = from.GetDistanceOffRouteWu(polyline);
  const double to_off_route = to.GetDistanceOffRouteWu(polyline);
  if (to_off_route < 0 || from_off_route > 0) {
    points.push_back(end);
    return points;
  }
  if (from_off_route < 0) points.push_back(polyline.front());
  points.insert(points.end(), polyline.begin() + from.polyline_segment_index_ + 1,
                polyline.begin() + to.polyline_segment_index_ + 1);
  if (to_off_route > 0 && points.back() != polyline.back()) points.push_back(polyline.back());
  if (points.back() != end) points.push_back(end);
  return points;
}

void RoutePosition::CheckSegmentExists(PolylineView polyline) const {
  const auto size = std::ssize(polyline);
  VORBEL_CHECK(polyline_segment_index_ >= 0);
  VORBEL_CHECK(polyline_segment_index_ + 1 < size);
}

}  // namespace maps_prw_geometry
