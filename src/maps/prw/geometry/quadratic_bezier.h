#pragma once

#include <array>
#include <optional>
#include <vector>

#include "maps/prw/geometry/quadratic_bezier_core.h"
#include "maps/prw/geometry/world_units.h"

/// Measures of the quadratic Bézier curve with start `p0`, control `p1` and end `p2`. Angles are radians
/// counter-clockwise from +x, and coordinates are not wrapped.
namespace maps_prw_geometry::quadratic_bezier {
namespace internal {

double PathLength(const Curve& curve, double t);
double ParametricDistanceFromPathLength(const Curve& curve, double length, double length_tolerance, double t_tolerance);
double AngleRadAtT(const Curve& curve, double t);
double FindClosestT(const Curve& curve, const Vec& q);
std::vector<Point2<double>> ApproximatePolyline(const Curve& curve, double tolerance, std::optional<int> max_segments);

}  // namespace internal

/// The point at `t`, which is clamped to [0, 1].
template <typename T>
Point2<double> PointAtT(const Point2<T>& p0, const Point2<T>& p1, const Point2<T>& p2, double t) {
  return geometry3d::ToPoint(internal::Curve(p0, p1, p2).PointAt(t));
}

/// Arc length from the start to `t`, which is clamped to [0, 1].
template <typename T>
double PathLength(const Point2<T>& p0, const Point2<T>& p1, const Point2<T>& p2, double t) {
  return internal::PathLength({p0, p1, p2}, t);
}

/// The parameter in [0, 1] at the given arc length from the start.
template <typename T>
double ParametricDistanceFromPathLength(const Point2<T>& p0, const Point2<T>& p1, const Point2<T>& p2, double length,
                                        double length_tolerance, double t_tolerance) {
  return internal::ParametricDistanceFromPathLength({p0, p1, p2}, length, length_tolerance, t_tolerance);
}

/// The tangent's angle at `t`; NaN where the curve has no direction.
template <typename T>
double AngleRadAtT(const Point2<T>& p0, const Point2<T>& p1, const Point2<T>& p2, double t) {
  return internal::AngleRadAtT({p0, p1, p2}, t);
}

/// The parameter of the point nearest to `q`; NaN when the ends coincide.
template <typename T>
double FindClosestT(const Point2<T>& p0, const Point2<T>& p1, const Point2<T>& p2, const Point2<T>& q) {
  return internal::FindClosestT({p0, p1, p2}, q.ToVector());
}

/// Start, control and end of a curve that runs `distance` to the left of this one.
std::array<Point2<float>, 3> OffsetLeft(const Point2<float>& p0, const Point2<float>& p1, const Point2<float>& p2,
                                        double distance);

/// Of all the curve's tangent angles the one closest to `angle`, in [0, 2 pi); NaN when the ends coincide.
double FindClosestAngle(const Point2<int>& p0, const Point2<int>& p1, const Point2<int>& p2, double angle);

/// Where the curve bends most; 0 for a straight one.
double TOfMaximumCurvature(const Point2<int>& p0, const Point2<int>& p1, const Point2<int>& p2);
/// The curvature there per world unit, positive for a left turn.
double MaximumCurvature(const Point2<int>& p0, const Point2<int>& p1, const Point2<int>& p2);

/// A polyline from `p0` to `p2` within about `tolerance` of the curve, its points denser where the curve bends more.
template <typename T>
std::vector<Point2<double>> ApproximatePolyline(const Point2<T>& p0, const Point2<T>& p1, const Point2<T>& p2,
                                                double tolerance, std::optional<int> max_segments = std::nullopt) {
  return internal::ApproximatePolyline({p0, p1, p2}, tolerance, max_segments);
}

}  // namespace maps_prw_geometry::quadratic_bezier
