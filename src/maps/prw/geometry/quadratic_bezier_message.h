#pragma once

#include <optional>
#include <span>

#include "maps/prw/geometry/world_units.h"
#include "proto/geometry/quadratic_bezier.pb.h"

/// Operations on the serialised form of a piece: two points for a straight one, three for a curve. Any other message
/// gives no result.
namespace maps_prw_geometry::quadratic_bezier {

QuadraticBezier CreateBezierFromPoints(std::span<const Point2<int>> points);

/// The control point of the part of a curve between two parameters; none for a straight piece.
std::optional<Point2<int>> ControlPointForSubBezier(const QuadraticBezier& bezier, double t0, double t1);

/// The part between two parameters. A straight piece extends beyond its ends; a curve stops at them.
std::optional<QuadraticBezier> SubBezier(const QuadraticBezier& bezier, double t0, double t1);

/// The derivative at `t`, clamped to [0, 1], in whole world units.
std::optional<Vector2<double>> TangentVector(const QuadraticBezier& bezier, double t);

/// Whether either piece ends where the other starts.
bool BeziersHaveCommonConnectionPoint(const QuadraticBezier& a, const QuadraticBezier& b);

}  // namespace maps_prw_geometry::quadratic_bezier
