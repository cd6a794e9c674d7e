#pragma once

#include "map_framework/geometry/polyline2d.h"

// Arcs for connections that follow no road. Each runs from the western point to the eastern and bulges to its left.

/// For a stretch whose course is not known: 60° of a circle in 15 segments.
TKVPolyline2D::Ptr TKVDCreateIndeterminatePolyline(TKVPoint2D a, TKVPoint2D b);

/// For a flight: 30° of a circle in 100 segments, the short way round the world.
TKVPolyline2D::Ptr TKVDCreateFlightPolyline(TKVPoint2D a, TKVPoint2D b);

/// An arc that subtends `angle` radians. With no segments it is only the eastern point.
TKVPolyline2D::Ptr CreateCurvedPolyline(TKVPoint2D a, TKVPoint2D b, float angle, int segmentCount);
