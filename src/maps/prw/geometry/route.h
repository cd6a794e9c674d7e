#pragma once

#include <optional>
#include <vector>

#include <absl/functional/function_ref.h>
#include <absl/status/statusor.h>

#include "maps/prw/geometry/route_position.h"

namespace maps_prw_geometry {

class RouteProto;

/// The point of one segment of a route that is nearest to a query point.
struct ProjectionOnPolyline {
  Point2<int> point;
  std::optional<double> bearing;  ///< Of the segment, in degrees; absent when the route's first vertex is nearest.
  double distance_meters = 0;     ///< From the query point.
  int polyline_segment_index = 0;
};

/// A route's polyline in world units, with the distance in metres to each vertex.
class Route {
 public:
  Route() = default;
  explicit Route(std::vector<Point2<int>> polyline);
  /// Fails unless the message holds at least two whole vertices.
  static absl::StatusOr<Route> Create(const RouteProto& proto);
  RouteProto ToProto() const;

  const std::vector<Point2<int>>& polyline() const { return polyline_; }
  const std::vector<double>& distances_to_vertices_meters() const { return distances_meters_; }
  double length_meters() const { return distances_meters_.empty() ? 0 : distances_meters_.back(); }

  /// The nearest projection that `constraint` accepts; the earliest of equally near ones.
  std::optional<ProjectionOnPolyline> GetClosestProjectionSatisfyingConstraint(
      const Point2<int>& point, absl::FunctionRef<bool(const ProjectionOnPolyline&)> constraint) const;
  std::optional<ProjectionOnPolyline> GetClosestProjection(const Point2<int>& point) const;
  std::optional<ProjectionOnPolyline> GetClosestProjectionWithinDistanceMeters(const Point2<int>& point,
                                                                               double max_meters) const;
  std::optional<RoutePosition> GetClosestProjectionAsRoutePosition(const Point2<int>& point) const;

  double GetWupm(const RoutePosition& position) const { return position.GetWupm(polyline_); }
  /// Metres from the route's start. The position's segment must exist.
  double GetDistanceOnRouteMeters(const RoutePosition& position) const;
  /// None for a route without segments.
  std::optional<RoutePosition> GetPositionFromMetersFromStart(double meters, bool clamp_to_end) const;

  friend bool operator==(const Route& a, const Route& b) { return a.polyline_ == b.polyline_; }

 private:
  std::vector<Point2<int>> polyline_;
  std::vector<double> distances_meters_;
};

}  // namespace maps_prw_geometry
