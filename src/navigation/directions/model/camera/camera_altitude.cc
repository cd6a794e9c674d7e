#include "navigation/directions/model/camera/camera_altitude.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "map_framework/geometry/angles.h"
#include "map_framework/geometry/coordinate.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

constexpr double kMinimalCameraAltitudeMeters = 10000;
constexpr float kMinimalCameraFOVAngle = 30;
constexpr int kMinimalCameraWidth = 480;
constexpr int kMinimalCameraHeight = 640;

}  // namespace

double TKVDAltitudeForSpan(double span, double fovAngle) {
  if (span == 0 || fovAngle == 0) return kNaN;
  const double halfSpan = TKVDegreesToRadians(span / 2);
  const double radiiFromChord = std::sin(halfSpan) / std::tan(TKVDegreesToRadians(fovAngle / 2));
  return kTKVCoordinateEarthMeanRadiusMeters * (radiiFromChord + std::cos(halfSpan) - 1);
}

double TKVDOtherDimensionFOVAngleForFOVAngle(double fovAngle, double aspectRatio) {
  return TKVRadiansToDegrees(2 * std::atan(std::tan(TKVDegreesToRadians(fovAngle / 2)) * aspectRatio));
}

double TKVDAltitudeForCenter(double centerLatitude, double /*centerLongitude*/, double latitudeSpan,
                             double longitudeSpan, double aspectRatio, double verticalFOVAngle) {
  const double north = centerLatitude + latitudeSpan / 2;
  const double south = centerLatitude - latitudeSpan / 2;
  const double latitudeOfWidth = north * south < 0 ? 0 : south;
  const double forHeight = TKVDAltitudeForSpan(latitudeSpan, verticalFOVAngle);
  const double forWidth = TKVDAltitudeForSpan(std::cos(TKVDegreesToRadians(latitudeOfWidth)) * longitudeSpan,
                                              TKVDOtherDimensionFOVAngleForFOVAngle(verticalFOVAngle, aspectRatio));
  return std::isnan(forHeight) || std::isnan(forWidth) ? kNaN : std::max(forHeight, forWidth);
}

TKVx_QELVCamera TKVDMinimalCameraAtCoords(double latitude, double longitude) {
  TKVx_QELVCamera camera;
  camera.mutable_location()->set_latitude(latitude);
  camera.mutable_location()->set_longitude(longitude);
  camera.mutable_location()->set_altitude(kMinimalCameraAltitudeMeters);
  camera.set_field_of_view_y(kMinimalCameraFOVAngle);
  camera.mutable_screen_size()->set_width(kMinimalCameraWidth);
  camera.mutable_screen_size()->set_height(kMinimalCameraHeight);
  return camera;
}
