#pragma once

#include <span>
#include <vector>

#include "map_framework/geometry/coordinate.h"

/// Flat-earth geometry in metres and degrees, for things that are near each other.
namespace local_service {

/// A polyline, in the order it is travelled.
using Line = std::vector<TKVCoordinate>;

/// A displacement in metres.
struct Offset {
  double east = 0;
  double north = 0;
};

Offset OffsetBetween(TKVCoordinate from, TKVCoordinate to);
TKVCoordinate Moved(TKVCoordinate from, Offset offset);
double Meters(TKVCoordinate from, TKVCoordinate to);
/// Clockwise from north, in [0, 360).
double Bearing(TKVCoordinate from, TKVCoordinate to);
/// From one bearing to another: positive to the right, in [-180, 180).
double TurnAngle(double from, double to);

double Length(const Line& line);
/// The point `meters` along the line, which stops at its ends.
TKVCoordinate PointAlong(const Line& line, double meters);
/// The part of the line between two distances along it; always two points or more.
Line Slice(const Line& line, double from, double to);

/// The point of a line that is nearest to another point.
struct Foot {
  double along = 0;
  double distance = 0;
  double bearing = 0;  ///< Of the line there.
};

Foot FindFoot(const Line& line, TKVCoordinate point);

}  // namespace local_service
