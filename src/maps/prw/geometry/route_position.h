#pragma once

#include <compare>
#include <span>
#include <vector>

#include "maps/prw/geometry/world_units.h"

namespace maps_prw_geometry {

class RoutePositionProto;

/// The vertices of a polyline. Segment i runs from vertex i to vertex i + 1.
using PolylineView = std::span<const Point2<int>>;

/// The segment must exist.
double GetPolylineSegmentLength(PolylineView polyline, int segment_idx);
double GetPolylineSegmentLengthInMeters(PolylineView polyline, int segment_idx);

/// For each vertex, the distance along the polyline from the first.
std::vector<double> GetDistanceToPolylineVerticesInWorldUnits(PolylineView polyline);
std::vector<double> GetDistanceToPolylineVerticesInMeters(PolylineView polyline);

/// A place on a polyline: a segment and a distance along it, ordered by the two in turn. Once normalised the distance
/// lies within the segment, except that it is negative before the polyline's start and too long past its end.
/// Operations other than `Normalize` need the segment to exist.
class RoutePosition {
 public:
  RoutePosition() = default;
  RoutePosition(int segment_index, double distance_wu)
      : polyline_segment_index_(segment_index), polyline_segment_distance_wu_(distance_wu) {}
  explicit RoutePosition(const RoutePositionProto& proto);
  RoutePositionProto ToProto() const;

  int polyline_segment_index() const { return polyline_segment_index_; }
  double polyline_segment_distance_wu() const { return polyline_segment_distance_wu_; }

  /// Moves to the segment that the distance leads to. False when the index named no vertex or there are no segments.
  bool Normalize(PolylineView polyline);

  Point2<int> ToPoint(PolylineView polyline) const;
  /// World units per metre on the position's segment.
  double GetWupm(PolylineView polyline) const;

  /// The normalised position `meters` further on, or back when negative.
  RoutePosition AdvanceAlongRouteMeters(PolylineView polyline, double meters, bool clamp_to_end) const;

  /// The distance along the polyline, whichever position comes first.
  double DistanceToWu(PolylineView polyline, const RoutePosition& other) const;
  double DistanceToMeters(PolylineView polyline, const RoutePosition& other) const;

  /// Negative before the polyline's start, positive past its end, 0 on it.
  double GetDistanceOffRouteWu(PolylineView polyline) const;

  /// The stretch between two positions; only the point of `from` unless `to` lies after it.
  static std::vector<Point2<int>> GetRoutePointsBetweenPositions(PolylineView polyline, const RoutePosition& from,
                                                                 const RoutePosition& to);

  friend auto operator<=>(const RoutePosition&, const RoutePosition&) = default;

 private:
  void CheckSegmentExists(PolylineView polyline) const;

  int polyline_segment_index_ = 0;
  double polyline_segment_distance_wu_ = 0;
};

}  // namespace maps_prw_geometry
