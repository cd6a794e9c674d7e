#include "maps/prw/geometry/quadratic_bezier_core.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "maps/prw/geometry/bearing.h"

namespace maps_prw_geometry::quadratic_bezier::internal {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kStraightCubedNorm = 1e-10;
constexpr double kDefaultRootTolerance = 1e-10;
constexpr double kClosestTTolerance = 1e-7;
constexpr int kMaxRootIterations = 45;

bool IsStrictlyBetween(double x, double a, double b) { return (a < x && x < b) || (b < x && x < a); }

/// The distance from `nearest` to `q`, positive when `q` is to the right of `tangent`.
double LateralDistance(const Vec& tangent, const Vec& nearest, const Vec& q) {
  const Vec offset = q - nearest;
  return tangent.CrossProd(offset) < 0 ? offset.Norm() : -offset.Norm();
}

CurveOffset NoProjection(Vec& nearest) {
  nearest = {};
  return {kNaN, kNaN};
}

double FractionAlong(const Vec& origin, const Vec& direction, const Vec& q) {
  return (q - origin).DotProd(direction) / direction.Norm2();
}

CurveOffset ProjectOnChord(const Curve& curve, const Vec& q, bool clamp, Vec& nearest) {
  const Vec chord = curve.p2 - curve.p0;
  const double length = chord.Norm();
  if (length == 0) return NoProjection(nearest);
  double u = FractionAlong(curve.p0, chord, q);
  if (clamp) u = std::clamp(u, 0.0, 1.0);
  nearest = u == 1 ? curve.p2 : curve.p0 + u * chord;
  return {LateralDistance(chord, nearest, q), u * length};
}

}  // namespace

double PathLengthCore(const Vec& a, const Vec& b) {
  const double a_norm = a.Norm();
  const double start_norm = b.Norm();
  const double end_norm = (a + b).Norm();
  const double a_cubed = a_norm * a_norm * a_norm;
  if (a_cubed < kStraightCubedNorm) return end_norm + start_norm;

  const double start_dot = a.DotProd(b);
  const double end_dot = a.DotProd(a + b);
  const double algebraic = (end_dot * end_norm - start_dot * start_norm) / (a_norm * a_norm);
  const double u0 = a_norm * start_norm + start_dot;
  const double u1 = a_norm * end_norm + end_dot;
  if (u0 == 0 || u1 == 0 || u0 == u1) return algebraic;
  const double length =
      algebraic + std::log(u1 / u0) * (start_norm * start_norm / a_norm - start_dot * start_dot / a_cubed);
  return std::isfinite(length) ? length : algebraic;
}

double SafeNewtonRaphson(RealFunction f, RealFunction df, double x_lo, double f_lo, double x_hi, double f_hi,
                         double tol_f, double tol_x, double x0, double f0) {
  tol_f = std::max(0.0, tol_f);
  tol_x = std::max(0.0, tol_x);
  if (tol_f == 0 && tol_x == 0) tol_f = tol_x = kDefaultRootTolerance;
  if (f_lo >= -tol_f) return x_lo;
  if (f_hi <= tol_f) return x_hi;

  double x = x0;
  double fx = f0;
  if (!IsStrictlyBetween(x, x_lo, x_hi)) {
    x = x_lo - (x_hi - x_lo) * f_lo / (f_hi - f_lo);
    fx = f(x);
  }
  double width = std::abs(x_hi - x_lo);
  if (std::abs(fx) <= tol_f || width <= tol_x) return x;

  double last_step = width;
  for (int i = 0; i < kMaxRootIterations && width >= tol_x; ++i) {
    const double slope = df(x);
    double step = slope == 0 ? kNaN : -fx / slope;
    // Tiny steps creep up on the root from one side; stepping over it closes the bracket.
    if (std::abs(step) < tol_x && last_step < tol_x && width > tol_x) step = std::copysign(tol_x, step);

    double next = x + step;
    const bool too_slow = std::abs(step) != tol_x && 2 * std::abs(step) > last_step;
    if (next == x || !IsStrictlyBetween(next, x_lo, x_hi) || too_slow) {
      next = (x_lo + x_hi) / 2;
      if (i > 0 && next == x) return x;
      step = next - x;
    }
    x = next;
    last_step = std::abs(step);
    fx = f(x);
    if (std::abs(fx) <= tol_f) return x;
    (fx < 0 ? x_lo : x_hi) = x;
    (fx < 0 ? f_lo : f_hi) = fx;
    width = std::abs(x_hi - x_lo);
  }
  return std::abs(f_lo) < std::abs(f_hi) ? x_lo : x_hi;
}

double FindClosestTCore(const Vec& a, const Vec& b, const Vec& c) {
  const auto distance_at = [&](double t) { return (t * t * a + 2 * t * b - c).Norm(); };
  double best_t = distance_at(1) < distance_at(0) ? 1 : 0;
  double best_distance = distance_at(best_t);

  // g is a quarter of the derivative of the squared distance.
  const double c3 = a.Norm2();
  const double c2 = 3 * a.DotProd(b);
  const double c1 = 2 * b.Norm2() - a.DotProd(c);
  const double c0 = -b.DotProd(c);
  const auto g = [&](double t) { return ((c3 * t + c2) * t + c1) * t + c0; };
  const auto dg = [&](double t) { return (3 * c3 * t + 2 * c2) * t + c1; };

  const auto search = [&](double p, double q) {
    const double gp = g(p);
    const double gq = g(q);
    if ((gp < 0 && gq < 0) || (gp > 0 && gq > 0)) return;
    const double t = gp <= gq ? SafeNewtonRaphson(g, dg, p, gp, q, gq, 0, kClosestTTolerance)
                              : SafeNewtonRaphson(g, dg, q, gq, p, gp, 0, kClosestTTolerance);
    if (const double distance = distance_at(t); distance < best_distance) {
      best_t = t;
      best_distance = distance;
    }
  };

  const double discriminant = 4 * c2 * c2 - 12 * c3 * c1;
  if (c3 == 0 || discriminant <= 0) {
    search(0, 1);
    return best_t;
  }
  // Between its two turning points g falls, so a root there is a farthest point.
  const double first_turn = (-2 * c2 - std::sqrt(discriminant)) / (6 * c3);
  const double second_turn = (-2 * c2 + std::sqrt(discriminant)) / (6 * c3);
  if (first_turn > 0) search(0, std::min(1.0, first_turn));
  if (second_turn < 1) search(std::max(0.0, second_turn), 1);
  return best_t;
}

double ParametricDistanceFromAngleRadCore(const Vec& p0, const Vec& p1, const Vec& p2, double angle, double tol) {
  const Curve curve(p0, p1, p2);
  if (curve.Turn() == 0) return kNaN;
  const double start_angle = curve.b.Angle();
  const double sweep = WrapRadians((p2 - p1).Angle() - start_angle);
  const double lowest = std::min(0.0, sweep);
  const double highest = std::max(0.0, sweep);
  const double target = WrapRadians(angle - start_angle);
  if (sweep == 0 || !(lowest <= target && target <= highest)) return kNaN;

  const auto error = [&](double t) {
    const Vec tangent = curve.DerivativeAt(t);
    return tangent == Vec{} ? kNaN : WrapRadians(tangent.Angle() - start_angle) - target;
  };
  const auto turn_rate = [&](double t) {
    const double squared_norm = (curve.b + t * curve.a).Norm2();
    return squared_norm == 0 ? kNaN : curve.b.CrossProd(curve.a) / squared_norm;
  };
  const double negative_end = sweep > 0 ? 0 : 1;
  return SafeNewtonRaphson(error, turn_rate, negative_end, lowest - target, 1 - negative_end, highest - target, tol, 0);
}

CurveOffset FindClosestPtClampedCore(const Vec& p0, const Vec& p1, const Vec& p2, const Vec& q, Vec& nearest) {
  const Curve curve(p0, p1, p2);
  if (curve.IsChord()) return ProjectOnChord(curve, q, /*clamp=*/true, nearest);
  const double t = FindClosestTCore(curve.a, curve.b, q - p0);
  if (!std::isfinite(t)) return NoProjection(nearest);
  nearest = curve.PointAt(t);
  return {LateralDistance(curve.DerivativeAt(t), nearest, q), PathLengthCore(t * t * curve.a, t * curve.b)};
}

CurveOffset FindClosestPointWithLinearExtrapolationCore(const Vec& p0, const Vec& p1, const Vec& p2, const Vec& q,
                                                        Vec& nearest) {
  const Curve curve(p0, p1, p2);
  if (curve.IsChord()) return ProjectOnChord(curve, q, /*clamp=*/false, nearest);
  CurveOffset best = FindClosestPtClampedCore(p0, p1, p2, q, nearest);
  if (std::isnan(best.lateral) || std::isnan(best.along)) return {kNaN, kNaN};

  const auto consider = [&](const Vec& candidate, const Vec& tangent, double along) {
    if ((q - candidate).Norm2() >= best.lateral * best.lateral) return;
    nearest = candidate;
    best = {LateralDistance(tangent, candidate, q), along};
  };
  const Vec start_tangent = p1 - p0;
  if (const double k = FractionAlong(p0, start_tangent, q); k < 0) {
    consider(p0 + k * start_tangent, start_tangent, k * start_tangent.Norm());
  }
  const Vec end_tangent = p2 - p1;
  if (const double k = FractionAlong(p1, end_tangent, q); k > 1) {
    consider(p1 + k * end_tangent, end_tangent, PathLengthCore(curve.a, curve.b) + (k - 1) * end_tangent.Norm());
  }
  return best;
}

}  // namespace maps_prw_geometry::quadratic_bezier::internal
