#include "maps/prw/geometry/line_segment.h"

#include <cmath>
#include <cstdint>

namespace maps_prw_geometry {
namespace {

template <typename T>
Point2<double> Interpolate(const Point2<T>& a, const Point2<T>& b, double t) {
  const Vector2<T> d = WrappedDelta(a, b);
  return {WrapX(a.x + t * d.x), a.y + t * d.y};
}

template <typename T>
double UninterpolateInternal(const Point2<T>& a, const Point2<T>& b, const Point2<T>& p) {
  const Vector2<T> d = WrappedDelta(a, b);
  const double squared_length = d.Norm2();
  return squared_length == 0 ? 0 : WrappedDelta(a, p).DotProd(d) / squared_length;
}

template <typename T>
Point2<double> ClosestPoint(const Point2<T>& a, const Point2<T>& b, const Point2<T>& p) {
  const double t = UninterpolateInternal(a, b, p);
  if (t <= 0) return Point2<T>{WrapX(a.x), a.y}.template Cast<double>();
  if (t >= 1) return Point2<T>{WrapX(b.x), b.y}.template Cast<double>();
  return Interpolate(a, b, t);
}

bool IsBetween(int a, int b, int c) { return (a >= b && b >= c) || (a <= b && b <= c); }

}  // namespace

namespace internal {

Point2<double> InterpolateInternal(const Point2<int>& a, const Point2<int>& b, double t) {
  return Interpolate(a, b, t);
}

Point2<double> InterpolateInternal(const Point2<double>& a, const Point2<double>& b, double t) {
  return Interpolate(a, b, t);
}

}  // namespace internal

double Uninterpolate(const Point2<int>& a, const Point2<int>& b, const Point2<int>& p) {
  return UninterpolateInternal(a, b, p);
}

Point2<double> ProjectOnLine(const Point2<int>& a, const Point2<int>& b, const Point2<int>& p) {
  return Interpolate(a, b, Uninterpolate(a, b, p));
}

Point2<double> ProjectOnLine(const Point2<int>& a, const Point2<int>& b, const Point2<int>& p, double* t) {
  *t = Uninterpolate(a, b, p);
  return Interpolate(a, b, *t);
}

Point2<double> ProjectOnLineSegment(const Point2<int>& a, const Point2<int>& b, const Point2<int>& p) {
  return ClosestPoint(a, b, p);
}

double SquaredDistanceToLineSegment(const Point2<int>& a, const Point2<int>& b, const Point2<int>& p,
                                    Point2<int>* closest) {
  const Point2<double> projection = ClosestPoint(a, b, p);
  if (closest != nullptr) *closest = RoundToWorldPoint(projection);
  return WrappedDelta(p.Cast<double>(), projection).Norm2();
}

double DistanceToLineSegment(const Point2<int>& a, const Point2<int>& b, const Point2<int>& p) {
  return std::sqrt(SquaredDistanceToLineSegment(a, b, p));
}

double DistanceToLineSegment(const Point2<double>& a, const Point2<double>& b, const Point2<double>& p) {
  return WrappedDelta(p, ClosestPoint(a, b, p)).Norm();
}

SegmentOffset PositionOnSegment(const Point2<int>& a, const Point2<int>& b, const Point2<int>& p) {
  const Vector2<int> d = WrappedDelta(a, b);
  const Vector2<int> q = WrappedDelta(a, p);
  const double length = std::hypot(d.x, d.y);
  return {.along = WrapX(q.DotProd(d) / length), .across = q.CrossProd(d) / length};
}

double SignedDistanceToLine(const Point2<float>& a, const Point2<float>& b, const Point2<float>& p) {
  if (a == b) return std::hypot(p.x - a.x, p.y - a.y);
  const Vector2<float> d = b - a;
  return d.Cast<double>().CrossProd((p - b).Cast<double>()) / std::hypot(d.x, d.y);
}

bool Colinear(const Point2<int>& a, const Point2<int>& b, const Point2<int>& c) {
  const Vector2<int64_t> u = WrappedDelta(b, a).Cast<int64_t>();
  const Vector2<int64_t> v = WrappedDelta(b, c).Cast<int64_t>();
  return v.x * u.y == v.y * u.x;
}

bool ColinearOrdered(const Point2<int>& a, const Point2<int>& b, const Point2<int>& c) {
  return Colinear(a, b, c) && IsBetween(a.x, b.x, c.x) && IsBetween(a.y, b.y, c.y);
}

}  // namespace maps_prw_geometry
