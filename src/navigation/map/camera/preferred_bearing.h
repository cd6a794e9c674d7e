#pragma once

#include <optional>

#include "navigation/directions/model/location/location.h"

/// The device's heading or the course, whichever is asked for; failing that, the other.
inline std::optional<double> TKVDPreferredBearing(const TKVDLocation& location, bool preferHeading) {
  if (location.hasHeading() && (preferHeading || !location.hasBearing())) return location.heading;
  return location.hasBearing() ? std::optional(location.bearing) : std::nullopt;
}
