#pragma once

#include <optional>

#include <absl/time/time.h>

#include "platform/location/coordinate.h"

/// Where a fix came from, when it was not the device's own receiver.
struct CLLocationSourceInformation {
  bool isSimulatedBySoftware = false;
  bool isProducedByAccessory = false;

  bool operator==(const CLLocationSourceInformation&) const = default;
};

/// One fix of the device's position. Metres, seconds and degrees from true north; a negative accuracy, course or speed
/// means that the value is unknown.
struct CLLocation {
  CLLocationCoordinate2D coordinate = kCLLocationCoordinate2DInvalid;
  double altitude = 0;             ///< Above mean sea level.
  double ellipsoidalAltitude = 0;  ///< Above the WGS 84 ellipsoid.
  double horizontalAccuracy = 0;
  double verticalAccuracy = -1;
  double course = -1;
  double courseAccuracy = -1;
  double speed = -1;
  double speedAccuracy = -1;
  absl::Time timestamp = absl::UnixEpoch();
  std::optional<CLLocationSourceInformation> sourceInformation = std::nullopt;

  /// The great-circle distance in metres.
  double distanceFromLocation(const CLLocation& other) const;

  bool operator==(const CLLocation&) const = default;
};

/// One reading of the compass, in degrees; negative when unknown.
struct CLHeading {
  double magneticHeading = -1;
  double trueHeading = -1;
  double headingAccuracy = -1;
  // The raw magnetic field, in microteslas.
  double x = 0;
  double y = 0;
  double z = 0;
  absl::Time timestamp = absl::UnixEpoch();

  bool operator==(const CLHeading&) const = default;
};
