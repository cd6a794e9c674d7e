#pragma once

#include <cstdint>
#include <optional>

#include "maps/prw/geometry/world_units.h"

namespace maps_prw_snapping {

/// One fix of the device, as the engine takes it. Metres, seconds and degrees from north.
struct CoreLocationObservation {
  int64_t time_ms = -1;
  std::optional<maps_prw_geometry::Point2<int>> position = {};
  std::optional<double> horizontal_accuracy_meters = {};
  std::optional<double> altitude = {};
  std::optional<double> vertical_accuracy = {};
  std::optional<double> speed = {};
  std::optional<double> speed_accuracy = {};
  std::optional<double> bearing = {};
  std::optional<double> bearing_accuracy = {};
  /// Set by the filter when it made an observation from this fix.
  bool used = false;
};

}  // namespace maps_prw_snapping
