#include "maps/prw/geometry/route.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "maps/prw/geometry/bearing.h"
#include "maps/prw/geometry/line_segment.h"
#include "proto/geometry/route.pb.h"

namespace maps_prw_geometry {

Route::Route(std::vector<Point2<int>> polyline)
    : polyline_(std::move(polyline)), distances_meters_(GetDistanceToPolylineVerticesInMeters(polyline_)) {}

absl::StatusOr<Route> Route::Create(const RouteProto& proto) {
  if (proto.x_wu_size() < 2) return absl::InternalError("Route polyline did not have at least 2 vertices");
  if (proto.y_wu_size() != proto.x_wu_size()) return absl::InternalError("Invalid polyline encoding");
  std::vector<Point2<int>> polyline;
  polyline.reserve(proto.x_wu_size());
  for (int i = 0; i < proto.x_wu_size(); ++i) polyline.push_back({proto.x_wu(i), proto.y_wu(i)});
  return Route(std::move(polyline));
}

RouteProto Route::ToProto() const {
  RouteProto proto;
  proto.mutable_x_wu()->Reserve(static_cast<int>(polyline_.size()));
  proto.mutable_y_wu()->Reserve(static_cast<int>(polyline_.size()));
  for (const Point2<int>& vertex : polyline_) {
    proto.add_x_wu(vertex.x);
    proto.add_y_wu(vertex.y);
  }
  return proto;
}

std::optional<ProjectionOnPolyline> Route::GetClosestProjectionSatisfyingConstraint(
    const Point2<int>& point, absl::FunctionRef<bool(const ProjectionOnPolyline&)> constraint) const {
  if (polyline_.empty()) return std::nullopt;
  std::optional<ProjectionOnPolyline> best;
  const auto offer = [&](const ProjectionOnPolyline& candidate) {
    if (constraint(candidate)) best = candidate;
  };
  offer({polyline_.front(), std::nullopt, DistanceBetweenInS2EarthMeters(polyline_.front(), point), 0});
  for (int i = 0; i + 1 < std::ssize(polyline_); ++i) {
    const Point2<int> projected = TruncateToWorldPoint(ProjectOnLineSegment(polyline_[i], polyline_[i + 1], point));
    const double meters = DistanceBetweenInS2EarthMeters(projected, point);
    if (best && meters >= best->distance_meters) continue;
    offer({projected, GetBearing(WrappedDelta(polyline_[i], polyline_[i + 1])), meters, i});
  }
  return best;
}

std::optional<ProjectionOnPolyline> Route::GetClosestProjection(const Point2<int>& point) const {
  return GetClosestProjectionSatisfyingConstraint(point, [](const ProjectionOnPolyline&) { return true; });
}

std::optional<ProjectionOnPolyline> Route::GetClosestProjectionWithinDistanceMeters(const Point2<int>& point,
                                                                                    double max_meters) const {
  return GetClosestProjectionSatisfyingConstraint(
      point, [max_meters](const ProjectionOnPolyline& candidate) { return candidate.distance_meters <= max_meters; });
}

std::optional<RoutePosition> Route::GetClosestProjectionAsRoutePosition(const Point2<int>& point) const {
  const std::optional<ProjectionOnPolyline> projection = GetClosestProjection(point);
  if (!projection) return std::nullopt;
  const int index = projection->polyline_segment_index;
  RoutePosition position(index, DistanceBetween(polyline_[index], projection->point));
  if (!position.Normalize(polyline_)) return std::nullopt;
  return position;
}

double Route::GetDistanceOnRouteMeters(const RoutePosition& position) const {
  const double wupm = GetWupm(position);  // Checks that the segment exists.
  return distances_meters_[position.polyline_segment_index()] + position.polyline_segment_distance_wu() / wupm;
}

std::optional<RoutePosition> Route::GetPositionFromMetersFromStart(double meters, bool clamp_to_end) const {
  const auto vertices_passed = std::ranges::upper_bound(distances_meters_, meters) - distances_meters_.begin();
  const int vertex = std::max(0, static_cast<int>(vertices_passed) - 1);
  RoutePosition position(vertex, 0);
  if (!position.Normalize(polyline_)) return std::nullopt;
  return position.AdvanceAlongRouteMeters(polyline_, meters - distances_meters_[vertex], clamp_to_end);
}

}  // namespace maps_prw_geometry
