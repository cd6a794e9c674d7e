#pragma once

#include <absl/functional/function_ref.h>

#include "maps/prw/geometry/world_units.h"

/// Numerical routines on curves in double precision. A curve is given by its start `p0`, control `p1` and end `p2`, or
/// in coefficient form p0 + 2t*b + t^2*a with a = p0 - 2*p1 + p2 and b = p1 - p0.
namespace maps_prw_geometry::quadratic_bezier {

/// Where a point lies relative to a curve, in the curve's units. Both are NaN for a curve without extent.
struct CurveOffset {
  double lateral;  ///< Positive to the right of the curve.
  double along;    ///< Arc length from the start.
};

namespace internal {

using Vec = Vector2<double>;
using RealFunction = absl::FunctionRef<double(double)>;

/// A curve's three points with its coefficients.
struct Curve {
  Curve(const Vec& start, const Vec& control, const Vec& end)
      : p0(start), p1(control), p2(end), a(start - 2 * control + end), b(control - start) {}
  template <typename T>
  Curve(const Point2<T>& start, const Point2<T>& control, const Point2<T>& end)
      : Curve(start.ToVector(), control.ToVector(), end.ToVector()) {}

  /// The control point lies on an end, which makes the curve its own chord.
  bool IsChord() const { return p0 == p1 || p1 == p2; }
  /// Zero for colinear points, positive for a left turn.
  double Turn() const { return b.CrossProd(p2 - p1); }
  /// `t` is clamped to [0, 1].
  Vec PointAt(double t) const { return t <= 0 ? p0 : t >= 1 ? p2 : p0 + 2 * t * b + t * t * a; }
  Vec DerivativeAt(double t) const { return 2 * (b + t * a); }

  Vec p0, p1, p2, a, b;
};

/// Length of the curve over t in [0, 1], in closed form.
double PathLengthCore(const Vec& a, const Vec& b);

/// Finds a root of `f` by Newton steps, bisecting whenever a step would leave the bracket or converge too slowly.
/// `x_lo` is the end where `f` is negative and may exceed `x_hi`. The search starts at `x0` if it is inside the
/// bracket.
double SafeNewtonRaphson(RealFunction f, RealFunction df, double x_lo, double f_lo, double x_hi, double f_hi,
                         double tol_f, double tol_x, double x0, double f0);
inline double SafeNewtonRaphson(RealFunction f, RealFunction df, double x_lo, double f_lo, double x_hi, double f_hi,
                                double tol_f, double tol_x) {
  return SafeNewtonRaphson(f, df, x_lo, f_lo, x_hi, f_hi, tol_f, tol_x, x_lo, f_lo);
}

/// The parameter in [0, 1] of the point nearest to p0 + `c`.
double FindClosestTCore(const Vec& a, const Vec& b, const Vec& c);

/// The parameter whose tangent has the given angle; NaN when there is none or the curve is straight.
double ParametricDistanceFromAngleRadCore(const Vec& p0, const Vec& p1, const Vec& p2, double angle, double tol);

/// Projects `q` onto the curve.
CurveOffset FindClosestPtClampedCore(const Vec& p0, const Vec& p1, const Vec& p2, const Vec& q, Vec& nearest);

/// Projects `q` onto the curve continued along its end tangents, so `along` may lie outside the curve.
CurveOffset FindClosestPointWithLinearExtrapolationCore(const Vec& p0, const Vec& p1, const Vec& p2, const Vec& q,
                                                        Vec& nearest);

}  // namespace internal
}  // namespace maps_prw_geometry::quadratic_bezier
