#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "map_framework/geometry/feature_id.h"
#include "navigation/directions/model/location/location_projection.h"
#include "platform/location/location.h"

class TKVTimingClock;

namespace maps_prw_snapping {
struct AcausalSums;
struct CoreLocationObservation;
class MapMatchedLocation;
class RouteSnappedLikelyFuturePath;
}  // namespace maps_prw_snapping

/// Whether snapping has judged a fix, and if so whether it puts the traveller on a road.
enum class TKVDRoadSnappingStatus : int32_t { kNotSnapped = 0, kOnRoad = 1, kOffRoad = 2 };

/// How far a fix can be trusted; only a fix of high confidence makes announcements fall due.
enum class TKVDAccuracyConfidence : int32_t { kUnknown = 0, kLow = 1, kMedium = 2, kHigh = 3 };

/// A fix, with whatever road snapping has added to it. It travels as a `Ptr`, which any thread may read; to change
/// one, edit its `mutableCopy()` and pass on the `copy()` of that. Metres, seconds and degrees from north; a negative
/// accuracy, bearing, speed or heading is absent.
class TKVDLocation {
 public:
  using Ptr = std::shared_ptr<const TKVDLocation>;
  using FuturePath = std::shared_ptr<const maps_prw_snapping::RouteSnappedLikelyFuturePath>;

  static constexpr int64_t kNoTimestamp = -1;

  TKVDLocation() = default;
  /// A measured fix; everything that snapping adds starts empty.
  TKVDLocation(double latitude, double longitude, double altitude, double hAccuracy, double vAccuracy, double bearing,
               double bearingAccuracy, double speed, double speedAccuracy, double heading, double headingAccuracy,
               int64_t timestamp, int64_t monotonicTimestamp, Ptr rawLocation, bool synthetic,
               std::string currentRoadName);
  /// As above, without the accuracies of the bearing and the speed.
  TKVDLocation(double latitude, double longitude, double altitude, double hAccuracy, double vAccuracy, double bearing,
               double speed, double heading, double headingAccuracy, int64_t timestamp, int64_t monotonicTimestamp,
               Ptr rawLocation, bool synthetic, std::string currentRoadName)
      : TKVDLocation(latitude, longitude, altitude, hAccuracy, vAccuracy, bearing, -1, speed, -1, heading,
                     headingAccuracy, timestamp, monotonicTimestamp, std::move(rawLocation), synthetic,
                     std::move(currentRoadName)) {}

  double latitude = 0;
  double longitude = 0;
  /// Above the WGS 84 ellipsoid; NaN when absent.
  double altitude = std::numeric_limits<double>::quiet_NaN();
  /// Without it the position is absent too.
  double hAccuracy = -1;
  double vAccuracy = -1;
  /// The course over ground.
  double bearing = -1;
  double bearingAccuracy = -1;
  double speed = -1;
  double speedAccuracy = -1;
  /// Where the device points.
  double heading = -1;
  double headingAccuracy = -1;
  bool headingCalibratedWithAR = false;
  TKVFeatureID levelFeatureID;

  /// Milliseconds since 1970.
  int64_t timestamp = kNoTimestamp;
  /// Milliseconds of the timing clock's relative time.
  int64_t monotonicTimestamp = kNoTimestamp;
  /// The wall time that the platform's fix carried.
  int64_t trackTimestamp = kNoTimestamp;

  // Both by trip id.
  std::map<int64_t, TKVDLocationProjection> projectionsOnRoutes;
  std::map<int64_t, double> onRouteConfidences;

  bool closestRoadIsTunnel = false;
  std::string currentRoadName;
  TKVPoint2D pointOnClosestRoad = TKVPoint2DInvalid;
  TKVDRoadSnappingStatus roadSnappingStatus = TKVDRoadSnappingStatus::kNotSnapped;
  int64_t timeToComputeSnappingMs = 0;
  std::shared_ptr<const maps_prw_snapping::AcausalSums> acausalStats;
  std::shared_ptr<const maps_prw_snapping::MapMatchedLocation> mapMatchedLocation;
  int32_t activeRoadSnappingDataVersion = 0;
  TKVDAccuracyConfidence accuracyConfidence = TKVDAccuracyConfidence::kUnknown;
  bool projected = false;
  /// The position went through the regional shift.
  bool shifted = false;
  /// Made up, not measured.
  bool synthetic = false;
  bool jumpedBackwardsAndSpun = false;
  bool jumpedDisconnectedSegments = false;
  bool failsafesGenerated = false;
  /// The unprocessed fix that this one was made from.
  Ptr rawLocation;

  /// Null for the invalid coordinate.
  static Ptr locationWithCoordinate(TKVCoordinate coordinate, bool synthetic);
  /// `extraDeviation` metres are added to the accuracies that are present.
  static Ptr shiftedLocationWithLocation(const TKVDLocation& location, double latitude, double longitude,
                                         double extraDeviation);
  static Ptr locationFromCLLocation(const CLLocation& location, int64_t monotonicTimestamp);
  static Ptr locationWithObservation(const maps_prw_snapping::CoreLocationObservation& observation);

  TKVDLocation mutableCopy() const { return *this; }
  Ptr copy() const { return std::make_shared<const TKVDLocation>(*this); }

  maps_prw_snapping::CoreLocationObservation observation() const;
  /// Without a timestamp, its date is the infinite past.
  CLLocation clLocationValueWithHeadingAsCourse(bool headingAsCourse) const;

  bool hasPosition() const { return hAccuracy >= 0; }
  bool hasHAccuracy() const { return hasPosition(); }
  bool hasAltitude() const { return !std::isnan(altitude); }
  bool hasVAccuracy() const { return vAccuracy >= 0; }
  bool hasBearing() const { return bearing >= 0; }
  bool hasBearingAccuracy() const { return bearingAccuracy >= 0; }
  bool hasSpeed() const { return speed >= 0; }
  bool hasSpeedAccuracy() const { return speedAccuracy >= 0; }
  bool hasHeading() const { return heading >= 0; }
  bool hasHeadingAccuracy() const { return hasHeading() && headingAccuracy >= 0; }
  bool hasLevelFeatureID() const { return TKVFeatureIDIsValid(levelFeatureID); }
  bool hasTimestamp() const { return timestamp != kNoTimestamp; }
  bool hasMonotonicTimestamp() const { return monotonicTimestamp != kNoTimestamp; }
  bool hasTrackTimestamp() const { return trackTimestamp != kNoTimestamp; }
  bool hasClosestRoad() const { return pointOnClosestRoad.IsValid(); }
  bool hasRawLocation() const { return rawLocation != nullptr; }

  TKVCoordinate coordinate() const {
    return hasPosition() ? TKVCoordinate{latitude, longitude} : kTKVCoordinateInvalid;
  }
  TKVPoint2D point() const { return TKVPoint2DMakeWithLatLong(latitude, longitude); }

  // Each makes the position present.
  void setPosition(double newLatitude, double newLongitude);
  void setPositionWithLatitude(double newLatitude, double newLongitude) { setPosition(newLatitude, newLongitude); }
  void setLatitude(double degrees) { setPosition(degrees, longitude); }
  void setLongitude(double degrees) { setPosition(latitude, degrees); }
  void setPoint(TKVPoint2D point) { setPosition(point.latitude(), point.longitude()); }

  double distanceToLocation(const TKVDLocation& other) const;
  double fastDistanceToLocation(const TKVDLocation& other) const;
  /// The angle in the plane of latitude and longitude, which is the true bearing only at the equator.
  double bearingToLocation(const TKVDLocation& other) const;
  /// Whether it is more than five minutes old.
  bool isStaleWithClock(const TKVTimingClock& clock) const;

  std::optional<TKVDLocationProjection> projectionForRoute(int64_t tripId) const;
  bool hasOnRouteConfidenceForRoute(int64_t tripId) const { return onRouteConfidences.contains(tripId); }
  /// The probability that the driver is on the route; 0 when it is not known.
  double onRouteConfidenceForRoute(int64_t tripId) const;

  const FuturePath& mostLikelyFuturePath() const { return mostLikelyFuturePath_; }
  void setMostLikelyFuturePath(FuturePath path);
  /// That path flattened to within two metres; null when it gives fewer than two points.
  TKVPolyline2D::Ptr mostLikelyFuturePathCachedPolyline() const;

  /// Compares position, altitude, speed and bearing only.
  bool operator==(const TKVDLocation& other) const;
  /// Compares position, the two accuracies, bearing, speed and heading, exactly.
  bool isEqual2D(const TKVDLocation& other) const;
  uint64_t hash() const { return TKVCoordinateHash(coordinate()); }

  std::string stringValue() const;
  std::string description() const;
  /// The measurements and the raw location; nothing of what snapping added.
  void fields(foundation::Archive& archive);

 private:
  /// A copy starts empty, so that copying a location never races with a thread that fills its cache.
  struct PolylineCache {
    PolylineCache() = default;
    PolylineCache(const PolylineCache&) {}
    PolylineCache& operator=(const PolylineCache&) {
      polyline = nullptr;
      return *this;
    }

    TKVPolyline2D::Ptr polyline;
  };

  FuturePath mostLikelyFuturePath_;
  mutable PolylineCache futurePathCache_;
};

/// A location that is still being put together.
using TKVDMutableLocation = TKVDLocation;

/// The fix's height above the ellipsoid; 0 when it has none.
double TKVDWGS84Altitude(const CLLocation& location);

/// A fix marked as simulated, so that `TKVDWGS84Altitude` reads `altitude` back.
CLLocation TKVDMakeCLLocationWithWGS84Altitude(CLLocationCoordinate2D coordinate, double altitude,
                                               double horizontalAccuracy, double verticalAccuracy, double course,
                                               double courseAccuracy, double speed, double speedAccuracy,
                                               absl::Time timestamp);

inline const maps_prw_snapping::MapMatchedLocation* TKVDGetMapMatchedLocationPtr(const TKVDLocation::Ptr& location) {
  return location ? location->mapMatchedLocation.get() : nullptr;
}
