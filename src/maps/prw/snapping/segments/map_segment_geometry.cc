#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "maps/prw/geometry/bearing.h"
#include "maps/prw/geometry/line_segment.h"
#include "maps/prw/geometry/m2_cell_union.h"
#include "maps/prw/geometry/quadratic_bezier.h"
#include "maps/prw/snapping/segments/map_segment.h"
#include "maps/prw/snapping/segments/segment_bases.h"

namespace maps_prw_snapping {
namespace {

namespace geo = maps_prw_geometry;
namespace bezier = maps_prw_geometry::quadratic_bezier;
using Point = MapSegment::Point;

constexpr double kDegreesPerRadian = 180 / std::numbers::pi;
constexpr double kLengthTolerance = 1e-7;
constexpr double kParameterTolerance = 1e-12;
constexpr double kAngleTolerance = 1e-7;

double BearingOfAngle(double angle) {
  const double bearing = 90 - angle * kDegreesPerRadian;
  return bearing < 0 ? bearing + 360 : bearing;
}

double AngleOfBearing(double bearing) { return (90 - bearing) / kDegreesPerRadian; }

double BearingBetween(Point from, Point to) { return geo::GetBearing(geo::WrappedDelta(from, to)); }

/// `p`, shifted by a world's width if that brings it nearer to `origin`.
Point UnwrappedNear(Point origin, Point p) { return origin + geo::WrappedDelta(origin, p); }

Point RoundAndWrap(const geometry3d::Point2<double>& p) {
  const Point rounded = geo::RoundToWorldPoint(p);
  return {geo::WrapX(rounded.x), rounded.y};
}

Point Interpolate(Point a, Point b, double fraction) {
  return RoundAndWrap(geo::internal::InterpolateInternal(a, b, fraction));
}

/// A curved segment's points, kept together across the antimeridian, of which the Bézier routines know nothing.
struct Curve {
  explicit Curve(const MapSegment& segment)
      : p0(segment.GetStart()), p1(UnwrappedNear(p0, segment.GetControl())), p2(UnwrappedNear(p0, segment.GetEnd())) {}

  double LengthUpTo(double t) const { return bezier::PathLength(p0, p1, p2, t); }
  double ParameterAt(double length_wu) const {
    return bezier::ParametricDistanceFromPathLength(p0, p1, p2, length_wu, kLengthTolerance, kParameterTolerance);
  }
  Point PointAt(double t) const { return RoundAndWrap(bezier::PointAtT(p0, p1, p2, t)); }

  /// The points that give the direction of each end, even where the control point lies on that end.
  Point AfterStart() const { return p1 == p0 ? p2 : p1; }
  Point BeforeEnd() const { return p1 == p2 ? p0 : p1; }

  Point p0;
  Point p1;
  Point p2;
};

enum class Ends { kClamped, kExtended };

SegmentProjection ProjectOntoLine(const MapSegment& segment, Point point, Ends ends, Point& projected) {
  const Point start = segment.GetStart();
  const Point end = segment.GetEnd();
  double fraction = geo::Uninterpolate(start, end, point);
  if (ends == Ends::kClamped) fraction = std::clamp(fraction, 0.0, 1.0);
  projected = Interpolate(start, end, fraction);

  const geometry3d::Vector2<int> offset = geo::WrappedDelta(projected, point);
  const bool to_the_right = geo::WrappedDelta(start, end).CrossProd(offset) < 0;
  const double distance = offset.Norm() / segment.GetWupm();
  return {to_the_right ? distance : -distance, segment.GetLengthMeters() * fraction};
}

SegmentProjection ProjectOntoCurve(const MapSegment& segment, Point point, Ends ends, Point& projected) {
  const Curve curve(segment);
  if (curve.p0 == curve.p2) {
    projected = Point{};
    return {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
  }
  const auto project = ends == Ends::kClamped ? bezier::internal::FindClosestPtClampedCore
                                              : bezier::internal::FindClosestPointWithLinearExtrapolationCore;
  geometry3d::Vector2<double> nearest;
  const auto [lateral, along] = project(curve.p0.ToVector(), curve.p1.ToVector(), curve.p2.ToVector(),
                                        UnwrappedNear(curve.p0, point).ToVector(), nearest);
  projected = std::isnan(lateral) || std::isnan(along) ? Point{} : RoundAndWrap(geometry3d::ToPoint(nearest));
  const double wupm = segment.GetWupm();
  return {lateral / wupm, along / wupm};
}

SegmentProjection Project(const MapSegment& segment, Point point, Ends ends, Point& projected) {
  return segment.IsCurved() ? ProjectOntoCurve(segment, point, ends, projected)
                            : ProjectOntoLine(segment, point, ends, projected);
}

}  // namespace

double MapSegment::GetLengthWu() const {
  return IsCurved() ? Curve(*this).LengthUpTo(1) : geo::DistanceBetween(GetStart(), GetEnd());
}

double MapSegment::GetLengthMeters() const { return GetLengthWu() / GetWupm(); }

double MapSegment::GetWupm() const { return geo::WorldUnitsPerMeterAtYs(GetStart().y, GetEnd().y); }

double MapSegment::GetBearing(double distance) const {
  if (!IsCurved()) return BearingBetween(GetStart(), GetEnd());
  const Curve curve(*this);
  if (distance <= 0) return BearingBetween(curve.p0, curve.AfterStart());
  if (distance >= GetLengthMeters()) return BearingBetween(curve.BeforeEnd(), curve.p2);
  return BearingOfAngle(bezier::AngleRadAtT(curve.p0, curve.p1, curve.p2, curve.ParameterAt(GetWupm() * distance)));
}

double MapSegment::FindClosestBearing(double bearing) const {
  if (!IsCurved()) return BearingBetween(GetStart(), GetEnd());
  const Curve curve(*this);
  return BearingOfAngle(bezier::FindClosestAngle(curve.p0, curve.p1, curve.p2, AngleOfBearing(bearing)));
}

double MapSegment::GetDistanceAtBearing(double bearing, double& bearing_out) const {
  if (!IsCurved()) {
    bearing_out = GetBearing(0);
    return std::numeric_limits<double>::quiet_NaN();
  }

  const Curve curve(*this);
  const double t = bezier::internal::ParametricDistanceFromAngleRadCore(
      curve.p0.ToVector(), curve.p1.ToVector(), curve.p2.ToVector(), AngleOfBearing(bearing), kAngleTolerance);
  const double length_wu = std::isfinite(t) ? curve.LengthUpTo(t) : t;
  if (std::isfinite(length_wu)) {
    bearing_out = bearing;
    return length_wu / GetWupm();
  }

  const double length = GetLengthMeters();
  const double at_start = GetBearing(0);
  const double at_end = GetBearing(length);
  const bool start_is_closer =
      geo::AbsoluteBearingDifference(at_start, bearing) < geo::AbsoluteBearingDifference(at_end, bearing);
  bearing_out = start_is_closer ? at_start : at_end;
  return start_is_closer ? 0 : length;
}

Point MapSegment::GetPointAtDistance(double distance) const {
  const double length = GetLengthMeters();
  const double fraction = distance / length;
  if (!IsCurved()) return Interpolate(GetStart(), GetEnd(), fraction);

  const Curve curve(*this);
  const double wupm = GetWupm();
  const auto meters_towards = [wupm](Point from, Point towards, double meters) {
    return Interpolate(from, towards, meters / (geo::DistanceBetween(from, towards) / wupm));
  };
  if (fraction <= 0) return meters_towards(curve.p0, curve.AfterStart(), distance);
  if (fraction >= 1) return meters_towards(curve.p2, curve.BeforeEnd(), length - distance);
  return curve.PointAt(curve.ParameterAt(wupm * distance));
}

double MapSegment::GetCurvature(double distance) const {
  if (distance < 0 || !IsCurved() || distance > GetLengthMeters()) return 0;
  const Curve curve(*this);
  if (curve.p0 == curve.p1 || curve.p1 == curve.p2 || curve.p0 == curve.p2) return 0;

  const double wupm = GetWupm();
  const bezier::internal::Curve coefficients(curve.p0, curve.p1, curve.p2);
  const double half_speed = (coefficients.b + curve.ParameterAt(wupm * distance) * coefficients.a).Norm();
  return coefficients.b.CrossProd(coefficients.a) / (2 * half_speed * half_speed * half_speed) * wupm;
}

double MapSegment::GetMaxCurvature() const {
  if (!IsCurved()) return 0;
  const Curve curve(*this);
  return GetWupm() * bezier::MaximumCurvature(curve.p0, curve.p1, curve.p2);
}

Point MapSegment::GetPointOfMaxCurvature() const {
  if (!IsCurved()) return GetStart();
  const Curve curve(*this);
  return curve.PointAt(bezier::TOfMaximumCurvature(curve.p0, curve.p1, curve.p2));
}

SegmentProjection MapSegment::ProjectClampedToSegment(Point point, Point& projected) const {
  return Project(*this, point, Ends::kClamped, projected);
}

SegmentProjection MapSegment::ProjectWithLinearExtrapolation(Point point, Point& projected) const {
  return Project(*this, point, Ends::kExtended, projected);
}

bool MapSegment::SameGeometryAs(const MapSegment& other) const {
  return GetStart() == other.GetStart() && GetEnd() == other.GetEnd() && IsCurved() == other.IsCurved() &&
         (!IsCurved() || GetControl() == other.GetControl());
}

bool MapSegment::ApproximatelySameGeometryAs(const MapSegment& other, double tolerance_m) const {
  const auto near = [tolerance_m](Point a, Point b) {
    return geo::DistanceBetweenInMercatorMeters(a, b) < tolerance_m;
  };
  return IsCurved() == other.IsCurved() && near(GetStart(), other.GetStart()) && near(GetEnd(), other.GetEnd()) &&
         (!IsCurved() || near(GetControl(), other.GetControl()));
}

bool MapSegment::MayIntersect(const geo::M2CellUnion& cells) const {
  return IsCurved() ? cells.MayIntersectBezier(GetStart(), GetControl(), GetEnd())
                    : cells.MayIntersectLine(GetStart(), GetEnd());
}

Point DistinctEnd(Point start, Point end) { return start == end ? Point{end.x + 1, end.y} : end; }

Point ControlUnlessColinear(Point start, Point control, Point end) {
  return geo::Colinear(start, control, end) ? start : control;
}

double BearingStandardDeviationOfLine(double position_standard_deviation, double length_meters) {
  constexpr double kLongestBaselineMeters = 75;
  constexpr double kMinDegrees = 1;
  constexpr double kMaxDegrees = 60;
  const double angle = std::atan2(position_standard_deviation, std::min(length_meters, kLongestBaselineMeters));
  return std::clamp(angle * kDegreesPerRadian, kMinDegrees, kMaxDegrees);
}

}  // namespace maps_prw_snapping
