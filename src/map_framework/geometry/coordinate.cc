#include "map_framework/geometry/coordinate.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <absl/strings/str_format.h>

#include "map_framework/geometry/angles.h"

namespace {

double Square(double value) { return value * value; }

double DegreesEast(TKVCoordinate from, TKVCoordinate to) { return TKVWrapLongitude(to.longitude - from.longitude); }

}  // namespace

bool TKVCoordinatesAreClose(TKVCoordinate a, TKVCoordinate b, double degrees) {
  return std::abs(a.latitude - b.latitude) <= degrees && std::abs(DegreesEast(a, b)) <= degrees;
}

double TKVCoordinatesDistance(TKVCoordinate a, TKVCoordinate b) {
  const double latitudeA = TKVDegreesToRadians(a.latitude);
  const double latitudeB = TKVDegreesToRadians(b.latitude);
  const double haversine =
      Square(std::sin((latitudeB - latitudeA) / 2)) +
      std::cos(latitudeA) * std::cos(latitudeB) * Square(std::sin(TKVDegreesToRadians(DegreesEast(a, b)) / 2));
  return 2 * kTKVCoordinateEarthMeanRadiusMeters * std::asin(std::sqrt(std::clamp(haversine, 0.0, 1.0)));
}

double TKVCoordinatesFastDistanceSquared(TKVCoordinate a, TKVCoordinate b) {
  constexpr double kMetersPerDegree = TKVDegreesToRadians(1) * kTKVCoordinateEarthMeanRadiusMeters;
  const double east = DegreesEast(a, b) * std::cos(TKVDegreesToRadians((a.latitude + b.latitude) / 2));
  return (Square(east) + Square(b.latitude - a.latitude)) * Square(kMetersPerDegree);
}

uint64_t TKVCoordinateHash(TKVCoordinate coordinate) {
  const std::hash<double> hash;
  return hash(coordinate.latitude) * 31 + hash(coordinate.longitude);
}

std::string TKVCoordinateToDebugString(TKVCoordinate coordinate) {
  return absl::StrFormat("(%f, %f)", coordinate.latitude, coordinate.longitude);
}
