#pragma once

#include <limits>
#include <optional>
#include <span>
#include <vector>

#include <absl/container/inlined_vector.h>

#include "util/geometry/point.h"

/// The geometry of the flow tile builder, in metres east and north of the tile's centre. Headings are radians
/// anticlockwise from east.
namespace maps_prw_snapping::flow {

using Point = geometry3d::Point2<float>;
using Vector = geometry3d::Vector2<float>;

/// A point of a flow line, with its altitude in metres (NaN when unknown).
struct LocAndAlt {
  Point loc;
  float alt = std::numeric_limits<float>::quiet_NaN();
  bool straight = false;  ///< Marks a control point that only stands in for a straight piece.
};

/// A polyline, or a chain of quadratics: start, control, end, control, end and so on.
using FlowPoints = std::vector<LocAndAlt>;

/// A quadratic Bézier curve.
struct Quadratic {
  double Length() const;
  Point At(double t) const;
  /// NaN if the ends coincide.
  double ClosestT(Point point) const;
  Quadratic OffsetLeft(double meters) const;
  /// The parts before and after `t`.
  std::pair<Quadratic, Quadratic> Split(double t) const;

  Point start;
  Point control;
  Point end;
};

inline int PieceCount(const FlowPoints& chain) { return (static_cast<int>(chain.size()) - 1) / 2; }
Quadratic PieceOf(const FlowPoints& chain, int index);

inline float Distance(Point a, Point b) { return (b - a).Norm(); }
inline Vector DirectionFrom(Point from, Point to) { return (to - from).Normalize(); }
Vector DirectionOf(double heading);
Point Advance(Point from, Vector direction, double distance);
/// The point at the fraction `t`, which is not clamped.
inline Point Between(Point a, Point b, double t = 0.5) { return Advance(a, b - a, t); }
LocAndAlt Interpolate(const LocAndAlt& a, const LocAndAlt& b, double t);
double FlowPointsLength(std::span<const LocAndAlt> points);

Point ProjectOntoOpenLine(Point a, Point b, Point p);
Point ProjectOntoClosedLine(Point a, Point b, Point p);

/// The nearest point of a polyline, and the stretch it lies on.
struct PolylineProjection {
  Point point;
  int index;        ///< Of the first point of the nearest stretch; the first of equally near ones.
  double fraction;  ///< How far along that stretch `point` lies, from 0 to 1.
};
/// `polyline` has at least two points.
PolylineProjection ProjectOntoPolyline(std::span<const LocAndAlt> polyline, Point p);

/// A point and a unit direction: the end of a road piece, and which way it leads.
struct Ray {
  /// How far `point` lies from the line that the ray is part of.
  float DistanceTo(Point point) const { return Distance(point, Foot(point)); }
  Point Foot(Point point) const { return ProjectOntoOpenLine(origin, origin + direction, point); }

  Point origin;
  Vector direction;
};

/// Where the lines of two rays cross.
struct RayCrossing {
  RayCrossing(const Ray& a, const Ray& b);

  double along_a;  ///< Not finite for parallel rays.
  double along_b;
  Point point;
  bool is_consistent;  ///< Both rays agree on the point, as nearly parallel ones may not.
};

/// The angle, positive to the left, through which a curve turns between two rays that both point into it.
float TurnBetween(const Ray& start, const Ray& end);

/// Which shapes may join two rays, and how closely they must hold to the chord between them.
struct RayFitOptions {
  /// Metres that a control point may stand off the chord.
  double tolerance = std::numeric_limits<double>::infinity();
  bool allow_straight = false;
  bool allow_inflection = false;
  bool allow_three_piece = false;
  bool force_three_piece = false;
};

/// No points if no allowed shape fits; 2 for a line; 3 for one quadratic; 5 for two; 6 for two with a line between.
using CurveChain = absl::InlinedVector<Point, 6>;

/// Joins the origins of two rays that both point into the curve. Never fails with `allow_inflection`.
CurveChain QuadraticBeziersFromRays(const Ray& start, const Ray& end, const RayFitOptions& options);

/// A polyline cut in two near half its length, and the heading of travel at the cut.
struct FlowPointsSplit {
  FlowPoints first;
  FlowPoints second;  ///< Begins with the point that ends `first`.
  double heading;
};

/// Cuts at the inner point nearest to half the length, or, where that is an end, at the half-way point itself, which
/// then joins both parts. `flow_points` has at least two points.
FlowPointsSplit SplitFlowPoints(std::span<const LocAndAlt> flow_points);

/// A chain of quadratics within `tolerance` of a polyline of at least two points, with the given headings of travel.
FlowPoints SimplifyToQuadraticBezierFlowPoints(std::span<const LocAndAlt> points, double start_heading,
                                               double end_heading, double tolerance);

/// The control point of one curve that can stand for both, if there is one.
std::optional<Point> TryCombineTwoQuadratics(const Quadratic& a, const Quadratic& b, double tolerance);

}  // namespace maps_prw_snapping::flow
