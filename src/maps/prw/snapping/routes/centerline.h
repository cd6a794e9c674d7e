#pragma once

#include <array>
#include <span>
#include <vector>

#include "maps/prw/snapping/segments/map_segment_ref.h"

namespace maps_prw_snapping {

/// A point in world units with the unit direction of travel there.
struct DirectedPoint {
  geometry3d::Point2<double> point;
  geometry3d::Vector2<double> direction;
};

/// Where a chain of roads or lanes starts, joins and ends, moved onto the roads' centre lines: one entry more than
/// there are segments, or none for none.
std::vector<DirectedPoint> GetCenterline(std::span<const MapSegmentRef> segments);

/// Start, control and end of the curve that leaves `from` and reaches `to` in their directions. Where there is none the
/// control is the start, which makes a straight line.
std::array<MapSegment::Point, 3> GetBezierThrough(const DirectedPoint& from, const DirectedPoint& to,
                                                  double max_miss_meters);

}  // namespace maps_prw_snapping
