#pragma once

#include "maps/prw/geometry/world_units.h"

/// Bearings run clockwise from +y (north), in degrees unless the name says radians.
namespace maps_prw_geometry {

/// In [0, 360). The x component is wrapped first; the zero vector gives 90.
double GetBearing(const Vector2<int>& v);

/// The smaller angle between two bearings, in [0, 180] or [0, pi].
double AbsoluteBearingDifference(double a, double b);
double AbsoluteBearingDifferenceRadians(double a, double b);

/// The turn from one bearing to another, positive clockwise, in [-180, 180) or [-pi, pi).
double SignedBearingDifference(double from, double to);
double SignedBearingDifferenceRadians(double from, double to);

/// Reduces an angle into [-pi, pi).
double WrapRadians(double angle);

}  // namespace maps_prw_geometry
