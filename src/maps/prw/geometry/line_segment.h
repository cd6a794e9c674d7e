#pragma once

#include "maps/prw/geometry/world_units.h"

/// Measures of a point `p` against the segment from `a` to `b`, in world units. A segment takes the shorter way round
/// the world, and a segment with equal ends is the point `a`.
namespace maps_prw_geometry {

namespace internal {

/// The point at fraction `t` (not clamped) of the way from `a` to `b`, its x wrapped.
Point2<double> InterpolateInternal(const Point2<int>& a, const Point2<int>& b, double t);
Point2<double> InterpolateInternal(const Point2<double>& a, const Point2<double>& b, double t);

}  // namespace internal

/// The fraction (not clamped) at which `p` projects onto the line.
double Uninterpolate(const Point2<int>& a, const Point2<int>& b, const Point2<int>& p);

Point2<double> ProjectOnLine(const Point2<int>& a, const Point2<int>& b, const Point2<int>& p);
Point2<double> ProjectOnLine(const Point2<int>& a, const Point2<int>& b, const Point2<int>& p, double* t);
Point2<double> ProjectOnLineSegment(const Point2<int>& a, const Point2<int>& b, const Point2<int>& p);

/// `closest`, when given, receives the nearest point of the segment rounded with ties to even.
double SquaredDistanceToLineSegment(const Point2<int>& a, const Point2<int>& b, const Point2<int>& p,
                                    Point2<int>* closest = nullptr);
double DistanceToLineSegment(const Point2<int>& a, const Point2<int>& b, const Point2<int>& p);
double DistanceToLineSegment(const Point2<double>& a, const Point2<double>& b, const Point2<double>& p);

/// Where a point lies beside a segment: along it from its start, and off it, both in the segment's units.
struct SegmentOffset {
  double along;
  double across;  ///< Positive to the right of the segment.
};

/// Not finite when `a` equals `b`.
SegmentOffset PositionOnSegment(const Point2<int>& a, const Point2<int>& b, const Point2<int>& p);

/// Distance to the line through `a` and `b` in a local plane that does not wrap; positive to its left.
double SignedDistanceToLine(const Point2<float>& a, const Point2<float>& b, const Point2<float>& p);

/// Decided exactly.
bool Colinear(const Point2<int>& a, const Point2<int>& b, const Point2<int>& c);
/// Colinear with `b` between the other two, ends included. The order is judged on unwrapped x values.
bool ColinearOrdered(const Point2<int>& a, const Point2<int>& b, const Point2<int>& c);

}  // namespace maps_prw_geometry
