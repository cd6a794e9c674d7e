#pragma once

/// A position on the WGS 84 ellipsoid, in degrees.
struct CLLocationCoordinate2D {
  double latitude = 0;
  double longitude = 0;

  bool operator==(const CLLocationCoordinate2D&) const = default;
};

/// Stands for "no position". Out of range rather than NaN, so that it compares equal to itself.
inline constexpr CLLocationCoordinate2D kCLLocationCoordinate2DInvalid{-180, -180};

/// Whether it lies on the earth. NaN does not.
constexpr bool CLLocationCoordinate2DIsValid(CLLocationCoordinate2D coordinate) {
  return coordinate.latitude >= -90 && coordinate.latitude <= 90 && coordinate.longitude >= -180 &&
         coordinate.longitude <= 180;
}
