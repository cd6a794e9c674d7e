#include "maps/prw/geometry/quadratic_bezier_message.h"

#include <algorithm>
#include <array>

#include "maps/prw/geometry/line_segment.h"
#include "maps/prw/geometry/quadratic_bezier.h"

namespace maps_prw_geometry::quadratic_bezier {
namespace {

bool IsStraight(const QuadraticBezier& bezier) { return bezier.points_size() == 4; }
bool IsCurve(const QuadraticBezier& bezier) { return bezier.points_size() == 6; }

Point2<int> Vertex(const QuadraticBezier& bezier, int index) {
  return {bezier.points(2 * index), bezier.points(2 * index + 1)};
}
Point2<int> Start(const QuadraticBezier& bezier) { return Vertex(bezier, 0); }
Point2<int> End(const QuadraticBezier& bezier) { return Vertex(bezier, bezier.points_size() / 2 - 1); }

Point2<int> PointAt(const QuadraticBezier& bezier, double t) {
  return RoundToWorldPoint(IsCurve(bezier)
                               ? PointAtT(Start(bezier), Vertex(bezier, 1), End(bezier), t)
                               : maps_prw_geometry::internal::InterpolateInternal(Start(bezier), End(bezier), t));
}

}  // namespace

QuadraticBezier CreateBezierFromPoints(std::span<const Point2<int>> points) {
  QuadraticBezier bezier;
  for (const Point2<int>& point : points) {
    bezier.add_points(point.x);
    bezier.add_points(point.y);
  }
  return bezier;
}

std::optional<Point2<int>> ControlPointForSubBezier(const QuadraticBezier& bezier, double t0, double t1) {
  if (!IsCurve(bezier)) return std::nullopt;
  const auto at = [&](double t) { return PointAt(bezier, t).ToVector(); };
  return TruncateToWorldPoint(geometry3d::ToPoint(2 * at((t0 + t1) / 2) - (at(t0) + at(t1)) / 2));
}

std::optional<QuadraticBezier> SubBezier(const QuadraticBezier& bezier, double t0, double t1) {
  if (IsStraight(bezier)) return CreateBezierFromPoints(std::array{PointAt(bezier, t0), PointAt(bezier, t1)});
  const std::optional<Point2<int>> control = ControlPointForSubBezier(bezier, t0, t1);
  if (!control) return std::nullopt;
  return CreateBezierFromPoints(std::array{PointAt(bezier, t0), *control, PointAt(bezier, t1)});
}

std::optional<Vector2<double>> TangentVector(const QuadraticBezier& bezier, double t) {
  if (IsStraight(bezier)) return End(bezier).ToVector() - Start(bezier).ToVector();
  if (!IsCurve(bezier)) return std::nullopt;
  const internal::Curve curve(Start(bezier), Vertex(bezier, 1), End(bezier));
  t = std::clamp(t, 0.0, 1.0);
  return TruncateToWorldPoint(geometry3d::ToPoint(2 * (1 - t) * curve.b + 2 * t * (curve.p2 - curve.p1))).ToVector();
}

bool BeziersHaveCommonConnectionPoint(const QuadraticBezier& a, const QuadraticBezier& b) {
  const auto is_piece = [](const QuadraticBezier& bezier) { return IsStraight(bezier) || IsCurve(bezier); };
  return is_piece(a) && is_piece(b) && (End(a) == Start(b) || End(b) == Start(a));
}

}  // namespace maps_prw_geometry::quadratic_bezier
