#include "navigation/directions/model/location/location.h"

#include <mutex>
#include <vector>

#include <absl/strings/str_format.h>

#include "map_framework/geometry/angles.h"
#include "map_framework/services/timing_clock.h"
#include "maps/prw/geometry/quadratic_bezier.h"
#include "maps/prw/snapping/location/likely_future_path.h"
#include "platform/foundation/archive.h"
#include "util/saturating_cast.h"

namespace {

constexpr int64_t kStaleAfterMs = 5 * 60 * 1000;
constexpr double kFuturePathToleranceMeters = 2;
constexpr int kMaxSegmentsPerCurve = 5;

TKVPolyline2D::Ptr Flatten(const maps_prw_snapping::RouteSnappedLikelyFuturePath& path, double tolerance) {
  std::vector<TKVPoint2D> vertices;
  for (const auto& curve : path.segments()) {
    for (const auto& exact : maps_prw_geometry::quadratic_bezier::ApproximatePolyline(
             curve.start, curve.control, curve.end, tolerance, kMaxSegmentsPerCurve)) {
      const TKVPoint2D vertex{util::SaturatingCast<int32_t>(std::round(exact.x)),
                              util::SaturatingCast<int32_t>(std::round(exact.y))};
      if (vertices.empty() || vertices.back() != vertex) vertices.push_back(vertex);
    }
  }
  return vertices.size() < 2 ? nullptr : TKVPolyline2D::create(std::move(vertices));
}

}  // namespace

TKVDLocation::TKVDLocation(double latitude, double longitude, double altitude, double hAccuracy, double vAccuracy,
                           double bearing, double bearingAccuracy, double speed, double speedAccuracy, double heading,
                           double headingAccuracy, int64_t timestamp, int64_t monotonicTimestamp, Ptr rawLocation,
                           bool synthetic, std::string currentRoadName)
    : latitude(latitude),
      longitude(longitude),
      altitude(altitude),
      hAccuracy(hAccuracy),
      vAccuracy(vAccuracy),
      bearing(bearing),
      bearingAccuracy(bearingAccuracy),
      speed(speed),
      speedAccuracy(speedAccuracy),
      heading(heading),
      headingAccuracy(headingAccuracy),
      timestamp(timestamp),
      monotonicTimestamp(monotonicTimestamp),
      currentRoadName(std::move(currentRoadName)),
      synthetic(synthetic),
      rawLocation(std::move(rawLocation)) {}

TKVDLocation::Ptr TKVDLocation::locationWithCoordinate(TKVCoordinate coordinate, bool synthetic) {
  if (coordinate.latitude == kTKVCoordinateInvalid.latitude || coordinate.longitude == kTKVCoordinateInvalid.longitude)
    return nullptr;
  TKVDLocation location;
  location.setPosition(coordinate.latitude, coordinate.longitude);
  location.altitude = -1;
  location.synthetic = synthetic;
  return location.copy();
}

TKVDLocation::Ptr TKVDLocation::shiftedLocationWithLocation(const TKVDLocation& location, double latitude,
                                                            double longitude, double extraDeviation) {
  TKVDLocation moved = location;
  moved.latitude = latitude;
  moved.longitude = longitude;
  moved.shifted = true;
  // The deviation widens only an accuracy that was measured; an absent one stays absent.
  if (moved.hasHAccuracy()) moved.hAccuracy += extraDeviation;
  if (moved.hasVAccuracy()) moved.vAccuracy += extraDeviation;
  return moved.copy();
}

void TKVDLocation::setPosition(double newLatitude, double newLongitude) {
  latitude = newLatitude;
  longitude = newLongitude;
  if (hAccuracy < 0) hAccuracy = 0;
}

double TKVDLocation::distanceToLocation(const TKVDLocation& other) const {
  return TKVCoordinatesDistance(coordinate(), other.coordinate());
}

double TKVDLocation::fastDistanceToLocation(const TKVDLocation& other) const {
  return std::sqrt(TKVCoordinatesFastDistanceSquared(coordinate(), other.coordinate()));
}

double TKVDLocation::bearingToLocation(const TKVDLocation& other) const {
  const double degrees = TKVRadiansToDegrees(std::atan2(other.longitude - longitude, other.latitude - latitude));
  return degrees < 0 ? degrees + 360 : degrees;
}

bool TKVDLocation::isStaleWithClock(const TKVTimingClock& clock) const {
  return timestamp < clock.currentTimeMillis() - kStaleAfterMs;
}

std::optional<TKVDLocationProjection> TKVDLocation::projectionForRoute(int64_t tripId) const {
  const auto found = projectionsOnRoutes.find(tripId);
  return found == projectionsOnRoutes.end() ? std::nullopt : std::optional(found->second);
}

double TKVDLocation::onRouteConfidenceForRoute(int64_t tripId) const {
  const auto found = onRouteConfidences.find(tripId);
  return found == onRouteConfidences.end() ? 0 : found->second;
}

void TKVDLocation::setMostLikelyFuturePath(FuturePath path) {
  mostLikelyFuturePath_ = std::move(path);
  futurePathCache_.polyline = nullptr;
}

TKVPolyline2D::Ptr TKVDLocation::mostLikelyFuturePathCachedPolyline() const {
  if (!mostLikelyFuturePath_) return nullptr;
  static std::mutex mutex;  // The work is brief and rare, so all locations share one lock.
  const std::lock_guard lock(mutex);
  if (!futurePathCache_.polyline) {
    const double tolerance = kFuturePathToleranceMeters * TKVPoint2DWorldUnitsPerMeter(hasPosition() ? latitude : 0);
    futurePathCache_.polyline = Flatten(*mostLikelyFuturePath_, tolerance);
  }
  return futurePathCache_.polyline;
}

bool TKVDLocation::operator==(const TKVDLocation& other) const {
  if (this == &other) return true;
  return ((latitude == other.latitude && longitude == other.longitude) || !(hasPosition() || other.hasPosition())) &&
         (altitude == other.altitude || !(hasAltitude() || other.hasAltitude())) &&
         (speed == other.speed || !(hasSpeed() || other.hasSpeed())) &&
         (bearing == other.bearing || !(hasBearing() || other.hasBearing()));
}

bool TKVDLocation::isEqual2D(const TKVDLocation& other) const {
  return latitude == other.latitude && longitude == other.longitude && hAccuracy == other.hAccuracy &&
         vAccuracy == other.vAccuracy && bearing == other.bearing && speed == other.speed && heading == other.heading;
}

std::string TKVDLocation::stringValue() const {
  return absl::StrFormat("[lat:%f lng:%f alt:%f hAcc:%f vAcc:%f bearing:%f speed:%f heading:%s time:%d monotime:%d]",
                         latitude, longitude, altitude, hAccuracy, vAccuracy, bearing, speed,
                         hasHeading() ? absl::StrFormat("%.15g", heading) : "none", timestamp, monotonicTimestamp);
}

std::string TKVDLocation::description() const { return absl::StrFormat("TKVDLocation %p: %s", this, stringValue()); }

void TKVDLocation::fields(foundation::Archive& archive) {
  archive("Latitude", latitude);
  archive("Longitude", longitude);
  archive("Altitude", altitude);
  archive("HAccuracy", hAccuracy);
  archive("VAccuracy", vAccuracy);
  archive("Bearing", bearing);
  archive("BearingAccuracy", bearingAccuracy);
  archive("Speed", speed);
  archive("SpeedAccuracy", speedAccuracy);
  const bool hasOlderHeadingKey = archive.isDecoding() && !archive.contains("Heading");
  archive(hasOlderHeadingKey ? "DeviceHeading" : "Heading", heading);
  archive("HeadingAccuracy", headingAccuracy);
  archive("Timestamp", timestamp);
  archive("MonotonicTimestamp", monotonicTimestamp);
  archive("Synthetic", synthetic);
  archive("RawLocation", rawLocation);
}
