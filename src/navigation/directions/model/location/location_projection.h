#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "map_framework/geometry/polyline2d.h"

/// The place on a polyline that is nearest to some point.
struct TKVDLocationProjection {
  TKVPoint2D position;
  /// Of the segment, in degrees.
  double bearing = 0;
  /// World units from the point that was projected.
  double distance = 0;
  /// The vertex at which the segment starts.
  int32_t index = 0;

  /// Onto the whole polyline, from up to 20 million world units away.
  static std::optional<TKVDLocationProjection> locationProjectionForPoint(TKVPoint2D point,
                                                                          const TKVPolyline2D::Ptr& polyline);
  TKVDLocationProjection copyWithDistance(double newDistance) const { return {position, bearing, newDistance, index}; }

  bool operator==(const TKVDLocationProjection&) const = default;
  uint64_t hash() const;
  std::string description() const;
  void fields(foundation::Archive& archive);
};

/// The nearest projection onto the segments between two vertices that is closer than `maxDistance` world units; the
/// first of equally near ones. `all`, if given, receives the projection onto every segment within reach.
std::optional<TKVDLocationProjection> TKVDGetProjectionsForPoint(TKVPoint2D point, const TKVPolyline2D::Ptr& polyline,
                                                                 int64_t startIndex, int64_t endIndex,
                                                                 std::vector<TKVDLocationProjection>* all,
                                                                 double maxDistance);

/// Along the polyline from its first vertex, in metres and in world units, never outside the projection's segment (a
/// position beyond either of its ends counts at that end); 0 when the index names no vertex.
double TKVDMetersOnPolylineFromStartToProjection(const TKVDLocationProjection& projection,
                                                 const TKVPolyline2D& polyline);
double TKVDDistanceOnPolylineFromStartToProjection(const TKVDLocationProjection& projection,
                                                   const TKVPolyline2D& polyline);
