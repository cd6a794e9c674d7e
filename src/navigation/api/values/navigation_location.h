#pragma once

#include <optional>

#include "platform/location/location.h"

class TKVDLocation;

/// Where the library takes the traveller to be, beside what the device measured.
struct TKVNavigationLocation {
  CLLocation location = {};
  bool isSnappedToRoad = false;
  /// The fix that `location` was made from.
  std::optional<CLLocation> rawLocation = {};

  /// With `useDeviceHeading`, the compass stands in for the course.
  static TKVNavigationLocation withTKVDLocation(const TKVDLocation& location, bool useDeviceHeading);
};
