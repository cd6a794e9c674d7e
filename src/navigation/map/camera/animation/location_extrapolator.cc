#include "navigation/map/camera/animation/location_extrapolator.h"

#include <cmath>

#include "map_framework/geometry/polyline2d.h"
#include "map_framework/services/timing_clock.h"

namespace {

struct Pose {
  TKVPoint2D point;
  double bearing = 0;
};

/// Goes straight on past the end of the path, which must have some length.
Pose PoseAlong(const TKVPolyline2D& path, double distance) {
  const int lastSegment = path.numberOfVertices() - 2;
  for (int i = 0; i <= lastSegment; ++i) {
    const TKVPoint2D start = path.pointAtIndex(i);
    const TKVVector2d way = TKVPoint2DOffset(start, path.pointAtIndex(i + 1));
    const double length = std::hypot(way.x, way.y);
    if (length > 0 && length >= distance) {
      const double fraction = distance / length;
      return {TKVPoint2DByAddingOffset(start, {std::trunc(way.x * fraction), std::trunc(way.y * fraction)}),
              path.bearingForSegment(i)};
    }
    distance -= length;
  }
  const double bearing = path.bearingForSegment(lastSegment);
  return {TKVPoint2DMakeWithBearingAndLength(path.lastVertex(), bearing, distance), bearing};
}

Pose PoseAhead(const TKVDLocation& location, double distance) {
  const TKVPolyline2D::Ptr path = location.mostLikelyFuturePathCachedPolyline();
  if (!path || path->length() == 0) {
    return {TKVPoint2DMakeWithBearingAndLength(location.point(), location.bearing, distance), location.bearing};
  }
  const TKVPoint2D onRoad = location.hasClosestRoad() ? location.pointOnClosestRoad : location.point();
  return PoseAlong(*path, TKVPoint2DDistance(path->pointAtIndex(0), onRoad) + distance);
}

}  // namespace

TKVDLocation TKVDLocationExtrapolator::extrapolateUserLocationFrom(const TKVDLocation& location) {
  if (!location.hasPosition() || !location.hasBearing() || !location.hasSpeed()) return location;
  const double meters = location.speed * TKVTimeMsToTimeInterval(extrapolationPeriod());
  const Pose ahead = PoseAhead(location, meters * TKVPoint2DWorldUnitsPerMeter(location.latitude));
  TKVDLocation prediction = location;
  prediction.setPoint(ahead.point);
  prediction.bearing = ahead.bearing;
  if (location.hasTimestamp()) prediction.timestamp += extrapolationPeriod();
  prediction.synthetic = true;
  return prediction;
}
