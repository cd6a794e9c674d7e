#include "platform/location/location.h"

#include <algorithm>
#include <cmath>
#include <numbers>

double CLLocation::distanceFromLocation(const CLLocation& other) const {
  constexpr double kEarthRadiusMeters = 6'371'009;
  constexpr double kRadiansPerDegree = std::numbers::pi / 180;
  const auto haversine = [](double degrees) { return std::pow(std::sin(degrees * kRadiansPerDegree / 2), 2); };
  const CLLocationCoordinate2D a = coordinate;
  const CLLocationCoordinate2D b = other.coordinate;
  const double h = haversine(b.latitude - a.latitude) + std::cos(a.latitude * kRadiansPerDegree) *
                                                            std::cos(b.latitude * kRadiansPerDegree) *
                                                            haversine(b.longitude - a.longitude);
  return 2 * kEarthRadiusMeters * std::asin(std::sqrt(std::min(h, 1.0)));
}
