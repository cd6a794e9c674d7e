#pragma once

#include <cstdint>

#include "map_framework/geometry/camera_position.h"

/// Where the navigation camera is, and why.
struct TKVDCameraSnapshot {
  tkvcore::vector::CameraPosition camera_position = {};
  /// Which of its framings the positioner chose; 0 for none.
  int32_t moment = 0;
  /// The camera's mode bits.
  uint64_t camera_mode = 0;
};

/// Logs each change of the navigation camera's framing, and whether the map shows satellite imagery.
class TKVDCameraLogger {
 public:
  virtual ~TKVDCameraLogger() = default;
  virtual void updateLegacyCameraSnapshot(const TKVDCameraSnapshot& snapshot, bool satellite) = 0;
};
