#pragma once

#include <cstdint>
#include <string>

#include "util/geometry/point.h"

/// The world plane is a spherical Mercator square 2^30 units wide, centred on latitude and longitude 0. x grows
/// eastwards and wraps at the antimeridian (the seam); y grows northwards and does not wrap.
namespace maps_prw_geometry {

using geometry3d::Point2;
using geometry3d::Vector2;

inline constexpr int kWorldSize = 1 << 30;
inline constexpr int kHalfWorldSize = 1 << 29;
inline constexpr double kEarthRadiusMeters = 6371010;

/// A position in plain degrees, for converting to and from world units.
struct LatLngDegrees {
  double lat = 0;
  double lng = 0;
};

/// Reduces an x coordinate or difference into [-2^29, 2^29).
constexpr int WrapX(int64_t x) { return static_cast<int32_t>(static_cast<uint32_t>(x) << 2) >> 2; }
constexpr int WrapX(int x) { return WrapX(int64_t{x}); }
double WrapX(double x);

/// The displacement from `from` to `to`, the shorter way round the world.
constexpr Vector2<int> WrappedDelta(const Point2<int>& from, const Point2<int>& to) {
  return {WrapX(int64_t{to.x} - from.x), static_cast<int>(int64_t{to.y} - from.y)};
}
inline Vector2<double> WrappedDelta(const Point2<double>& from, const Point2<double>& to) {
  return {WrapX(to.x - from.x), to.y - from.y};
}

/// Rounds each coordinate to the nearest integer, ties to even. NaN becomes 0.
Point2<int> RoundToWorldPoint(const Point2<double>& p);
/// Rounds each coordinate towards zero. NaN becomes 0.
Point2<int> TruncateToWorldPoint(const Point2<double>& p);

double WorldUnitsPerMeterAtY(int y);
/// The scale half way between the two y values.
double WorldUnitsPerMeterAtYs(int y1, int y2);

double LatFromWorldUnitY(double y);
double LngFromWorldUnitX(double x);
LatLngDegrees LatLngFromWorldUnits(const Point2<int>& p);

/// Longitudes wrap; latitudes beyond the plane (about 85.05 degrees) land on its edge.
Point2<double> WorldUnitDblPointFromLatLng(double lat, double lng);
Point2<int> WorldUnitPointFromLatLng(double lat, double lng);
inline Point2<int> WorldUnitPointFromLatLng(const LatLngDegrees& p) { return WorldUnitPointFromLatLng(p.lat, p.lng); }
Point2<int> WorldUnitPointFromLatLngE5(int lat_e5, int lng_e5);

/// "latitude,longitude" with seven decimals each.
std::string ToLatLngString(const Point2<int>& p);

/// Distance in world units, the shorter way round the world.
double DistanceBetween(const Point2<int>& a, const Point2<int>& b);
double DistanceBetween(const Point2<double>& a, const Point2<double>& b);

/// Ground distance at the scale between the two points; accurate while they are near each other.
double DistanceBetweenInMercatorMeters(const Point2<int>& a, const Point2<int>& b);
inline double DistanceBetweenInS2EarthMeters(const Point2<int>& a, const Point2<int>& b) {
  return DistanceBetweenInMercatorMeters(a, b);
}

}  // namespace maps_prw_geometry
