#include "maps/prw/snapping/routes/centerline.h"

#include <cmath>
#include <numbers>

#include "maps/prw/geometry/world_units.h"

namespace maps_prw_snapping {
namespace {

namespace geo = maps_prw_geometry;

DirectedPoint OnCenterline(const MapSegmentRef& segment, MapSegment::Point point, double distance_meters) {
  const double angle = (90 - segment->GetBearing(distance_meters)) * std::numbers::pi / 180;
  const geo::Vector2<double> direction = {std::cos(angle), std::sin(angle)};
  return {point.Cast<double>() - direction.Ortho() * segment.DistanceLeftOfCenterlineWu(), direction};
}

DirectedPoint StartOnCenterline(const MapSegmentRef& segment) { return OnCenterline(segment, segment->GetStart(), 0); }

}  // namespace

std::vector<DirectedPoint> GetCenterline(std::span<const MapSegmentRef> segments) {
  if (segments.empty()) return {};
  std::vector<DirectedPoint> line;
  line.reserve(segments.size() + 1);
  for (const MapSegmentRef& segment : segments) line.push_back(StartOnCenterline(segment));

  const MapSegmentRef& last = segments.back();
  const MapSegmentRef next = last.ConnectionCount() > 0 ? last.Connection(0) : MapSegmentRef();
  line.push_back(next.IsNull() ? OnCenterline(last, last->GetEnd(), last->GetLengthMeters()) : StartOnCenterline(next));
  return line;
}

std::array<MapSegment::Point, 3> GetBezierThrough(const DirectedPoint& from, const DirectedPoint& to,
                                                  double max_miss_meters) {
  const MapSegment::Point start = geo::RoundToWorldPoint(from.point);
  const MapSegment::Point end = geo::RoundToWorldPoint(to.point);

  // The control point is where the two tangents cross, which must be ahead of `from` and behind `to`.
  const geo::Vector2<double> chord = to.point - from.point;
  const double turn = from.direction.CrossProd(to.direction);
  const double ahead_of_from = chord.CrossProd(to.direction) / turn;
  const double ahead_of_to = chord.CrossProd(from.direction) / turn;
  if (!std::isfinite(ahead_of_from) || !std::isfinite(ahead_of_to) || ahead_of_from <= 0 || ahead_of_to >= 0) {
    return {start, start, end};
  }
  const geo::Point2<double> crossing = from.point + from.direction * ahead_of_from;
  const geo::Point2<double> check = to.point + to.direction * ahead_of_to;
  const MapSegment::Point control = geo::RoundToWorldPoint(crossing);
  const double wupm = geo::WorldUnitsPerMeterAtYs(control.y, geo::RoundToWorldPoint(check).y);
  return {start, geo::DistanceBetween(crossing, check) / wupm < max_miss_meters ? control : start, end};
}

}  // namespace maps_prw_snapping
