#include "map_framework/services/timing_clock.h"
#include "maps/prw/snapping/location/core_location_observation.h"
#include "navigation/directions/model/location/location.h"

namespace {

constexpr double kAbsent = -1;

std::optional<double> IfPresent(double value) { return value >= 0 ? std::optional(value) : std::nullopt; }
double OrAbsent(double value) { return IfPresent(value).value_or(kAbsent); }

}  // namespace

double TKVDWGS84Altitude(const CLLocation& location) {
  if (!(location.verticalAccuracy > 0)) return 0;
  const bool simulated = location.sourceInformation && location.sourceInformation->isSimulatedBySoftware;
  return simulated ? location.altitude : location.ellipsoidalAltitude;
}

CLLocation TKVDMakeCLLocationWithWGS84Altitude(CLLocationCoordinate2D coordinate, double altitude,
                                               double horizontalAccuracy, double verticalAccuracy, double course,
                                               double courseAccuracy, double speed, double speedAccuracy,
                                               absl::Time timestamp) {
  return {.coordinate = coordinate,
          .altitude = altitude,
          .horizontalAccuracy = horizontalAccuracy,
          .verticalAccuracy = verticalAccuracy,
          .course = course,
          .courseAccuracy = courseAccuracy,
          .speed = speed,
          .speedAccuracy = speedAccuracy,
          .timestamp = timestamp,
          .sourceInformation = CLLocationSourceInformation{.isSimulatedBySoftware = true}};
}

TKVDLocation::Ptr TKVDLocation::locationFromCLLocation(const CLLocation& fix, int64_t monotonicTimestamp) {
  TKVDLocation location;
  location.latitude = fix.coordinate.latitude;
  location.longitude = fix.coordinate.longitude;
  location.hAccuracy = fix.horizontalAccuracy;
  if (fix.verticalAccuracy > 0) {
    location.vAccuracy = fix.verticalAccuracy;
    location.altitude = TKVDWGS84Altitude(fix);
  }
  location.bearing = fix.course;
  location.bearingAccuracy = fix.courseAccuracy;
  location.speed = fix.speed;
  location.speedAccuracy = fix.speedAccuracy;
  if (fix.timestamp != absl::InfinitePast()) location.timestamp = TKVTimeMsFromNSDate(fix.timestamp);
  location.trackTimestamp = location.timestamp;
  location.monotonicTimestamp = monotonicTimestamp;
  location.accuracyConfidence = TKVDAccuracyConfidence::kHigh;
  return location.copy();
}

CLLocation TKVDLocation::clLocationValueWithHeadingAsCourse(bool headingAsCourse) const {
  const double course = OrAbsent(headingAsCourse ? heading : bearing);
  const double courseAccuracy =
      headingAsCourse ? (hasHeadingAccuracy() ? headingAccuracy : kAbsent) : OrAbsent(bearingAccuracy);
  return TKVDMakeCLLocationWithWGS84Altitude(coordinate(), altitude, OrAbsent(hAccuracy), OrAbsent(vAccuracy), course,
                                             courseAccuracy, OrAbsent(speed), speedAccuracy,
                                             hasTimestamp() ? TKVNSDateFromTimeMs(timestamp) : absl::InfinitePast());
}

TKVDLocation::Ptr TKVDLocation::locationWithObservation(const maps_prw_snapping::CoreLocationObservation& observation) {
  TKVDLocation location;
  if (observation.position) location.setPoint({observation.position->x, observation.position->y});
  if (observation.altitude) location.altitude = *observation.altitude;
  location.hAccuracy = observation.horizontal_accuracy_meters.value_or(kAbsent);
  location.vAccuracy = observation.vertical_accuracy.value_or(kAbsent);
  location.bearing = observation.bearing.value_or(kAbsent);
  location.bearingAccuracy = observation.bearing_accuracy.value_or(kAbsent);
  location.speed = observation.speed.value_or(kAbsent);
  location.speedAccuracy = observation.speed_accuracy.value_or(kAbsent);
  location.timestamp = location.monotonicTimestamp = observation.time_ms;
  return location.copy();
}

maps_prw_snapping::CoreLocationObservation TKVDLocation::observation() const {
  const TKVPoint2D position = point();
  return {
      .time_ms = monotonicTimestamp,
      .position = hasPosition() ? std::optional(maps_prw_geometry::Point2<int>{position.x, position.y}) : std::nullopt,
      .horizontal_accuracy_meters = IfPresent(hAccuracy),
      .altitude = hasAltitude() ? std::optional(altitude) : std::nullopt,
      .vertical_accuracy = IfPresent(vAccuracy),
      .speed = IfPresent(speed),
      .speed_accuracy = IfPresent(speedAccuracy),
      .bearing = IfPresent(bearing),
      .bearing_accuracy = IfPresent(bearingAccuracy)};
}
