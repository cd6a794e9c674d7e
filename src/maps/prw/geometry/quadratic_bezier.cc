#include "maps/prw/geometry/quadratic_bezier.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "maps/prw/geometry/bearing.h"
#include "util/saturating_cast.h"

namespace maps_prw_geometry::quadratic_bezier {
namespace {

using internal::Curve;
using internal::Vec;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kChordLengthTolerance = 1e-7;
constexpr double kChordTTolerance = 1e-12;
/// More than any drawing needs; it keeps a tiny tolerance from asking for billions of points.
constexpr int kMaxPolylineSegments = 1 << 12;

double PositiveAngle(double angle) {
  constexpr double kFullTurn = 2 * std::numbers::pi;
  angle = std::fmod(angle, kFullTurn);
  return angle < 0 ? angle + kFullTurn : angle;
}

/// Approximately the number of segments that the parabola y = x^2 needs between 0 and `x`, up to a factor.
double ParabolaIntegral(double x) { return x / (0.33 + std::sqrt(std::sqrt(0.20151121 + 0.25 * x * x))); }

double InverseParabolaIntegral(double u) { return u * (0.61 + std::sqrt(0.1521 + 0.25 * u * u)); }

}  // namespace

namespace internal {

double PathLength(const Curve& curve, double t) {
  if (t <= 0) return 0;
  t = std::min(t, 1.0);
  return PathLengthCore(t * t * curve.a, t * curve.b);
}

double ParametricDistanceFromPathLength(const Curve& curve, double length, double length_tolerance,
                                        double t_tolerance) {
  if (length <= 0) return 0;
  const double total = PathLength(curve, 1);
  if (total <= length) return 1;
  return SafeNewtonRaphson([&](double t) { return PathLength(curve, t) - length; },
                           [&](double t) { return curve.DerivativeAt(t).Norm(); }, 0, -length, 1, total - length,
                           length_tolerance, t_tolerance);
}

double AngleRadAtT(const Curve& curve, double t) {
  const Vec tangent = curve.IsChord() ? curve.p2 - curve.p0
                      : t >= 1        ? curve.p2 - curve.p1
                                      : curve.DerivativeAt(std::max(t, 0.0));
  return tangent == Vec{} ? kNaN : tangent.Angle();
}

double FindClosestT(const Curve& curve, const Vec& q) {
  if (curve.p0 == curve.p2) return kNaN;
  if (!curve.IsChord()) return FindClosestTCore(curve.a, curve.b, q - curve.p0);
  const Vec chord = curve.p2 - curve.p0;
  return ParametricDistanceFromPathLength(curve, chord.DotProd(q - curve.p0) / chord.Norm(), kChordLengthTolerance,
                                          kChordTTolerance);
}

std::vector<Point2<double>> ApproximatePolyline(const Curve& curve, double tolerance, std::optional<int> max_segments) {
  const Point2<double> start = geometry3d::ToPoint(curve.p0);
  const Point2<double> end = geometry3d::ToPoint(curve.p2);
  if (curve.Turn() == 0) return {start, end};

  // The curve is the stretch from x0 to x2 of the standard parabola, enlarged by `scale`.
  const Vec bulge = -curve.a;
  const double cross = (curve.p2 - curve.p0).CrossProd(bulge);
  const double x0 = curve.b.DotProd(bulge) / cross;
  const double x2 = (curve.p2 - curve.p1).DotProd(bulge) / cross;
  const double sqrt_scale = std::sqrt(std::abs(cross / (bulge.Norm() * (x2 - x0))));

  const double a0 = ParabolaIntegral(x0);
  const double a2 = ParabolaIntegral(x2);
  const double sqrt_tolerance = std::sqrt(tolerance);
  const bool passes_apex = (x0 < 0) != (x2 < 0);
  const double density = passes_apex ? sqrt_tolerance / ParabolaIntegral(sqrt_tolerance / sqrt_scale) : sqrt_scale;
  const double needed = std::ceil(0.5 * std::abs(a2 - a0) * density / sqrt_tolerance);
  const double cap = std::min(max_segments.value_or(kMaxPolylineSegments), kMaxPolylineSegments);
  const double allowed = std::min<double>(cap, needed);
  if (!std::isfinite(allowed) || allowed <= 1) return {start, end};

  const int segments = util::SaturatingCast<int>(allowed);
  const double u0 = InverseParabolaIntegral(a0);
  const double u2 = InverseParabolaIntegral(a2);
  std::vector<Point2<double>> points;
  points.reserve(static_cast<size_t>(segments) + 1);
  points.push_back(start);
  for (int i = 1; i < segments; ++i) {
    const double u = InverseParabolaIntegral(a0 + (a2 - a0) * i / segments);
    points.push_back(geometry3d::ToPoint(curve.PointAt((u - u0) / (u2 - u0))));
  }
  points.push_back(end);
  return points;
}

}  // namespace internal

std::array<Point2<float>, 3> OffsetLeft(const Point2<float>& p0, const Point2<float>& p1, const Point2<float>& p2,
                                        double distance) {
  const Curve curve(p0, p1, p2);
  const Vec chord = curve.p2 - curve.p0;
  const Vec end_direction = (p1 == p2 ? chord : curve.p2 - curve.p1).Normalize();
  const Vec start_normal = (p1 == p0 ? chord : curve.b).Normalize().Ortho();
  const Vec end_normal = end_direction.Ortho();
  const Vec mitre = start_normal == -end_normal ? -2 * end_direction : start_normal + end_normal;
  const Vec control_shift = mitre == Vec{} ? mitre : 2 * distance * mitre / mitre.Norm2();
  const auto narrow = [](const Vec& v) { return geometry3d::ToPoint(v.Cast<float>()); };
  return {narrow(curve.p0 + distance * start_normal), narrow(curve.p1 + control_shift),
          narrow(curve.p2 + distance * end_normal)};
}

double FindClosestAngle(const Point2<int>& p0, const Point2<int>& p1, const Point2<int>& p2, double angle) {
  if (p0 == p2) return kNaN;
  const Curve curve(p0, p1, p2);
  const double wanted = PositiveAngle(angle);
  const double start = PositiveAngle(internal::AngleRadAtT(curve, 0));
  const double end = PositiveAngle(internal::AngleRadAtT(curve, 1));
  const auto [low, high] = std::minmax(start, end);
  const bool sweeps_through_zero = curve.Turn() >= 0 ? start > end : end > start;
  if (sweeps_through_zero ? wanted >= high || wanted <= low : low <= wanted && wanted <= high) return wanted;
  return AbsoluteBearingDifferenceRadians(start, wanted) < AbsoluteBearingDifferenceRadians(end, wanted) ? start : end;
}

double TOfMaximumCurvature(const Point2<int>& p0, const Point2<int>& p1, const Point2<int>& p2) {
  const Curve curve(p0, p1, p2);
  if (curve.Turn() == 0) return 0;
  return std::clamp(-curve.b.DotProd(curve.a) / curve.a.Norm2(), 0.0, 1.0);
}

double MaximumCurvature(const Point2<int>& p0, const Point2<int>& p1, const Point2<int>& p2) {
  if (p0 == p1 || p1 == p2 || p0 == p2) return 0;
  const Curve curve(p0, p1, p2);
  const double half_speed = (curve.b + TOfMaximumCurvature(p0, p1, p2) * curve.a).Norm();
  return curve.b.CrossProd(curve.a) / (2 * half_speed * half_speed * half_speed);
}

}  // namespace maps_prw_geometry::quadratic_bezier
