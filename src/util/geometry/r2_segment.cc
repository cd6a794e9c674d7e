#include "util/geometry/r2_segment.h"

#include <limits>

#include <s2/util/math/exactfloat/exactfloat.h>

namespace R2 {
namespace {

double Orientation(const Point& a, const Point& b, const Point& c) { return (c - a).CrossProd(c - b); }

bool LiesOnSegment(const Point& a, const Point& b, const Point& p) {
  return Orientation(a, b, p) == 0 && (p - a).DotProd(p - b) <= 0;
}

Point MeetingPoint(const Point& a, const Point& b, const Point& c, const Point& d) {
  const double denominator = (a - b).CrossProd(c - d);
  if (denominator != 0) return (a.CrossProd(b) * (c - d) - c.CrossProd(d) * (a - b)) / denominator;
  if (LiesOnSegment(c, d, a)) return a;
  return LiesOnSegment(a, b, c) ? c : LiesOnSegment(c, d, b) ? b : d;
}

}  // namespace

int ExactSign(const Point& a, const Point& b, const Point& c) {
  if (a == b || b == c || c == a) return 0;
  const ExactFloat x(c.x);
  const ExactFloat y(c.y);
  const ExactFloat cross = (x - a.x) * (y - b.y) - (y - a.y) * (x - b.x);
  return cross.is_nan() ? 0 : cross.sgn();
}

bool SegmentsCross(const Point& a, const Point& b, const Point& c, const Point& d) {
  return Orientation(a, b, c) * Orientation(a, b, d) < 0 && Orientation(c, d, a) * Orientation(c, d, b) < 0;
}

bool SegmentsIntersect(const Point& a, const Point& b, const Point& c, const Point& d, Point* meeting) {
  const bool meet = SegmentsCross(a, b, c, d) || LiesOnSegment(a, b, c) || LiesOnSegment(a, b, d) ||
                    LiesOnSegment(c, d, a) || LiesOnSegment(c, d, b);
  if (meet && meeting != nullptr) *meeting = MeetingPoint(a, b, c, d);
  return meet;
}

Point SegmentPointProject(const Point& a, const Point& b, const Point& p) {
  const Point direction = b - a;
  if (direction.Norm2() < std::numeric_limits<double>::epsilon()) return a;
  const double t = (p - a).DotProd(direction) / direction.Norm2();
  return t <= 0 ? a : t >= 1 ? b : a + t * direction;
}

double SegmentPointDistance(const Point& a, const Point& b, const Point& p) {
  return (p - SegmentPointProject(a, b, p)).Norm();
}

}  // namespace R2
