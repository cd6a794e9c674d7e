#include "map_framework/geometry/point2d.h"

#include <algorithm>
#include <ostream>

#include <absl/strings/str_format.h>

#include "map_framework/geometry/angles.h"
#include "util/saturating_cast.h"

namespace {

namespace plane = maps_prw_geometry;

TKVPoint2D NearestPointInWorld(double x, double y) {
  constexpr double kEdge = kTKVHalfWorldSize;
  return {TKVWrapWorldX(util::SaturatingCast<int64_t>(std::fmod(std::round(x), kTKVWorldSize))),
          util::SaturatingCast<int32_t>(std::clamp(std::round(y), -kEdge, kEdge - 1))};
}

double Length(TKVVector2d vector) { return std::sqrt(vector.x * vector.x + vector.y * vector.y); }

}  // namespace

namespace tkvcore::model {

Point2D Point2D::MakeWithLatLong(double latitude, double longitude) {
  if (!(std::abs(latitude) <= 90) || !std::isfinite(longitude)) return TKVPoint2DInvalid;
  const auto point = plane::WorldUnitPointFromLatLng(latitude, longitude);
  return {point.x, point.y};
}

double Point2D::latitude() const { return plane::LatFromWorldUnitY(y); }

double Point2D::longitude() const { return plane::LngFromWorldUnitX(TKVWrapWorldX(x)); }

double Point2D::distanceToPoint(Point2D other) const {
  return TKVPoint2DDistance(*this, other) / plane::WorldUnitsPerMeterAtYs(y, other.y);
}

std::ostream& operator<<(std::ostream& out, Point2D point) { return out << TKVPoint2DToString(point); }

}  // namespace tkvcore::model

TKVCoordinate TKVPoint2DToCoordinate(TKVPoint2D point) {
  return point.IsValid() ? TKVCoordinate{point.latitude(), point.longitude()} : kTKVCoordinateInvalid;
}

TKVPoint2D TKVPoint2DWrapXAndClampY(TKVPoint2D point) { return NearestPointInWorld(point.x, point.y); }

double TKVPoint2DWorldUnitsPerMeterAtEquator() { return plane::WorldUnitsPerMeterAtY(0); }

double TKVPoint2DWorldUnitsPerMeter(double latitude) {
  return TKVPoint2DWorldUnitsPerMeterAtEquator() / std::cos(TKVDegreesToRadians(latitude));
}

double TKVPoint2DWorldUnitsPerMeterAtPoint(TKVPoint2D point) { return plane::WorldUnitsPerMeterAtY(point.y); }

TKVPoint2D TKVPoint2DByAddingOffset(TKVPoint2D point, TKVVector2d offset) {
  return NearestPointInWorld(point.x + offset.x, point.y + offset.y);
}

TKVPoint2D TKVPoint2DInterpolate(TKVPoint2D a, TKVPoint2D b, double fraction) {
  const TKVVector2d way = TKVPoint2DOffset(a, b);
  return TKVPoint2DByAddingOffset(a, {way.x * fraction, way.y * fraction});
}

TKVPoint2D TKVPoint2DMakeWithBearingAndLength(TKVPoint2D origin, double bearing, double length) {
  const double radians = TKVDegreesToRadians(bearing);
  return TKVPoint2DByAddingOffset(origin, {std::sin(radians) * length, std::cos(radians) * length});
}

double TKVPoint2DDistance(TKVPoint2D a, TKVPoint2D b) { return Length(TKVPoint2DOffset(a, b)); }

double TKVPoint2DBearingToPoint(TKVPoint2D from, TKVPoint2D to) {
  const TKVVector2d way = TKVPoint2DOffset(from, to);
  return TKVClampToModRange(TKVRadiansToDegrees(std::atan2(way.x, way.y)), 0, 360);
}

double TKVPoint2DDistanceToLineSegment(TKVPoint2D point, TKVPoint2D a, TKVPoint2D b, TKVPoint2D* closest) {
  const TKVVector2d segment = TKVPoint2DOffset(a, b);
  const TKVVector2d toPoint = TKVPoint2DOffset(a, point);
  const double squaredLength = segment.x * segment.x + segment.y * segment.y;
  const double fraction =
      squaredLength == 0 ? 0 : std::clamp((toPoint.x * segment.x + toPoint.y * segment.y) / squaredLength, 0.0, 1.0);
  if (closest) *closest = TKVPoint2DInterpolate(a, b, fraction);
  return Length({toPoint.x - segment.x * fraction, toPoint.y - segment.y * fraction});
}

std::string TKVPoint2DToString(TKVPoint2D point) { return absl::StrFormat("(%d, %d)", point.x, point.y); }
