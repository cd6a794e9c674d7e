#pragma once

#include "util/geometry/point.h"

/// Predicates on closed segments of the plain double-precision plane.
namespace R2 {

using Point = geometry3d::Vector2<double>;

/// The exact orientation of a triangle: 1 counter-clockwise, -1 clockwise, 0 degenerate.
int ExactSign(const Point& a, const Point& b, const Point& c);

/// Whether the segments ab and cd cross at a single point inside both.
bool SegmentsCross(const Point& a, const Point& b, const Point& c, const Point& d);

/// Whether the segments ab and cd cross, touch or overlap. If so `meeting`, when given, receives a common point.
bool SegmentsIntersect(const Point& a, const Point& b, const Point& c, const Point& d, Point* meeting = nullptr);

/// The point of the segment ab closest to `p`, and the distance to it. A very short segment counts as the point `a`.
Point SegmentPointProject(const Point& a, const Point& b, const Point& p);
double SegmentPointDistance(const Point& a, const Point& b, const Point& p);

}  // namespace R2
