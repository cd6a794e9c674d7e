#include "maps/prw/snapping/location/likely_future_path.h"

#include <algorithm>
#include <numbers>

#include "maps/prw/geometry/bearing.h"
#include "maps/prw/geometry/line_segment.h"
#include "maps/prw/geometry/quadratic_bezier.h"
#include "proto/snapping/likely_future_path.pb.h"

namespace maps_prw_snapping {
namespace {

namespace geo = maps_prw_geometry;
namespace bezier = geo::quadratic_bezier;
using Point = LikelyPathSegment::Point;

/// `point` in the coordinates that continue those of `origin` across the seam.
Point Unwrapped(Point origin, Point point) { return origin + geo::WrappedDelta(origin, point); }

/// The place `distance` from `from` on the line through `to`.
PointAndAngle AlongLine(Point from, Point to, double distance) {
  return {
      geo::RoundToWorldPoint(geo::internal::InterpolateInternal(from, to, distance / geo::DistanceBetween(from, to))),
      geo::GetBearing(geo::WrappedDelta(from, to))};
}

}  // namespace

LikelyPathSegment::LikelyPathSegment(Point start, Point control, Point end, Group group)
    : length_wu(control == start || control == end
                    ? geo::DistanceBetween(start, end)
                    : bezier::PathLength(start, Unwrapped(start, control), Unwrapped(start, end), 1)),
      start(start),
      control(control),
      end(end),
      group(std::move(group)) {}

PointAndAngle LikelyPathSegment::PointAndAngleAtDistanceWuAlong(double distance) const {
  if (start == end) return {start, 0};
  if (control == start || control == end) return AlongLine(start, end, distance);
  if (distance <= 0) return AlongLine(start, control, distance);
  if (distance >= length_wu) return AlongLine(control, end, geo::DistanceBetween(control, end) + distance - length_wu);

  const Point p1 = Unwrapped(start, control);
  const Point p2 = Unwrapped(start, end);
  const double t = bezier::ParametricDistanceFromPathLength(start, p1, p2, distance, 1e-7, 1e-12);
  const Point point = t >= 1 ? p2 : t <= 0 ? start : geo::RoundToWorldPoint(bezier::PointAtT(start, p1, p2, t));
  const double angle = 90 - bezier::AngleRadAtT(start, p1, p2, t) * (180 / std::numbers::pi);
  return {{geo::WrapX(point.x), point.y}, angle < 0 ? angle + 360 : angle};
}

PointAndAngle RouteSnappedLikelyFuturePath::PointAndAngleAtDistanceWuAlong(double distance) const {
  if (segments_.empty()) return {};
  auto piece = segments_.begin();
  for (; piece + 1 != segments_.end() && piece->length_wu < distance; ++piece) distance -= piece->length_wu;
  return piece->PointAndAngleAtDistanceWuAlong(distance);
}

std::vector<std::span<const LikelyPathSegment>> RouteSnappedLikelyFuturePath::Runs() const {
  std::vector<std::span<const LikelyPathSegment>> runs;
  for (auto begin = segments_.begin(); begin != segments_.end(); begin += runs.back().size()) {
    runs.emplace_back(begin, std::find_if(begin, segments_.end(),
                                          [&](const LikelyPathSegment& piece) { return piece.group != begin->group; }));
  }
  return runs;
}

std::shared_ptr<const RouteSnappedLikelyFuturePath> RouteSnappedLikelyFuturePath::WithOnRoutePartsReplaced(
    GroupPoints points_of) const {
  std::vector<LikelyPathSegment> pieces;
  for (const auto run : Runs()) {
    const LikelyPathSegment::Group& group = run.front().group;
    if (const auto points = group ? points_of(*group) : std::nullopt) {
      for (size_t i = 1; i < points->size(); ++i) pieces.emplace_back((*points)[i - 1], (*points)[i], group);
    } else {
      pieces.insert(pieces.end(), run.begin(), run.end());
    }
  }
  return std::make_shared<const RouteSnappedLikelyFuturePath>(std::move(pieces));
}

LikelyFuturePathProto RouteSnappedLikelyFuturePath::ToProto() const {
  LikelyFuturePathProto proto;
  for (const auto run : Runs()) {
    for (const LikelyPathSegment& piece : run) {
      for (const Point point : {piece.start, piece.control, piece.end}) {
        proto.add_x_wu(point.x);
        proto.add_y_wu(point.y);
      }
      LikelyPathSegmentGroup& group = *proto.add_segments();
      if (&piece != &run.front()) continue;
      group.set_starts_group(true);
      if (piece.group == nullptr) continue;
      *group.mutable_start() = piece.group->start.ToProto();
      *group.mutable_end() = piece.group->end.ToProto();
    }
  }
  return proto;
}

}  // namespace maps_prw_snapping
