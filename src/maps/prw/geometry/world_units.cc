#include "maps/prw/geometry/world_units.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <absl/strings/str_format.h>

#include "util/saturating_cast.h"

namespace maps_prw_geometry {
namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180;
constexpr double kUnitsPerRadian = kHalfWorldSize / std::numbers::pi;
constexpr double kUnitsPerDegree = kWorldSize / 360.0;
constexpr double kE5PerDegree = 1e5;

double ScaleAt(double y) { return kUnitsPerRadian / kEarthRadiusMeters * std::cosh(y / kUnitsPerRadian); }

}  // namespace

double WrapX(double x) {
  if (x >= -kHalfWorldSize && x < kHalfWorldSize) return x;
  x = std::fmod(x, kWorldSize);
  if (x < -kHalfWorldSize) x += kWorldSize;
  if (x >= kHalfWorldSize) x -= kWorldSize;
  return x;
}

Point2<int> RoundToWorldPoint(const Point2<double>& p) {
  return TruncateToWorldPoint({std::nearbyint(p.x), std::nearbyint(p.y)});
}

Point2<int> TruncateToWorldPoint(const Point2<double>& p) {
  return {util::SaturatingCast<int>(p.x), util::SaturatingCast<int>(p.y)};
}

double WorldUnitsPerMeterAtY(int y) { return ScaleAt(y); }

double WorldUnitsPerMeterAtYs(int y1, int y2) { return ScaleAt((static_cast<double>(y1) + y2) / 2); }

double LatFromWorldUnitY(double y) { return std::atan(std::sinh(y / kUnitsPerRadian)) / kRadiansPerDegree; }

double LngFromWorldUnitX(double x) { return x / kUnitsPerDegree; }

LatLngDegrees LatLngFromWorldUnits(const Point2<int>& p) { return {LatFromWorldUnitY(p.y), LngFromWorldUnitX(p.x)}; }

Point2<double> WorldUnitDblPointFromLatLng(double lat, double lng) {
  const double y = std::asinh(std::tan(std::clamp(lat, -90.0, 90.0) * kRadiansPerDegree)) * kUnitsPerRadian;
  return {WrapX(lng / 360 * kWorldSize), std::clamp<double>(y, -kHalfWorldSize, kHalfWorldSize - 1)};
}

Point2<int> WorldUnitPointFromLatLng(double lat, double lng) {
  const Point2<int> p = RoundToWorldPoint(WorldUnitDblPointFromLatLng(lat, lng));
  return {WrapX(p.x), p.y};
}

Point2<int> WorldUnitPointFromLatLngE5(int lat_e5, int lng_e5) {
  return WorldUnitPointFromLatLng(lat_e5 / kE5PerDegree, lng_e5 / kE5PerDegree);
}

std::string ToLatLngString(const Point2<int>& p) {
  return absl::StrFormat("%.7f,%.7f", LatFromWorldUnitY(p.y), LngFromWorldUnitX(p.x));
}

double DistanceBetween(const Point2<int>& a, const Point2<int>& b) {
  const Vector2<int> d = WrappedDelta(a, b);
  return std::hypot(d.x, d.y);
}

double DistanceBetween(const Point2<double>& a, const Point2<double>& b) {
  const Vector2<double> d = WrappedDelta(a, b);
  return std::hypot(d.x, d.y);
}

double DistanceBetweenInMercatorMeters(const Point2<int>& a, const Point2<int>& b) {
  return DistanceBetween(a, b) / WorldUnitsPerMeterAtYs(a.y, b.y);
}

}  // namespace maps_prw_geometry
