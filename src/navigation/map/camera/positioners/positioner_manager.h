#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <unordered_map>

#include "navigation/map/camera/positioners/camera_data.h"
#include "navigation/map/camera/positioners/positioner.h"

class TKVx_ChevronFlybyCameraPositioner;

/// What a positioner is made for.
struct TKVx_CameraOptions {
  bool oblique = false;
  XEJTravelMode travelMode = XEJTravelMode::kDriving;
  TKVMapBaseType mapBaseType = TKVMapBaseType::kNormal;
  /// How many waypoints an overview may frame.
  uint64_t waypointsToFrameCount = 0;

  /// Each field weighs a power of 23 more than the next; unsigned, so that it wraps rather than overflows.
  uint64_t hash() const {
    return waypointsToFrameCount + 23 * static_cast<uint64_t>(mapBaseType) + 529 * static_cast<uint64_t>(travelMode) +
           12'167 * uint64_t{oblique};
  }
  bool operator==(const TKVx_CameraOptions&) const = default;
};

template <>
struct std::hash<TKVx_CameraOptions> {
  size_t operator()(const TKVx_CameraOptions& options) const { return options.hash(); }
};

/// Holds one map's positioners, each of which keeps its state from one use to the next.
class TKVx_CameraPositionerManager {
 public:
  /// An overview frames at least three waypoints, whatever the count.
  TKVx_CameraPositionerManager(size_t waypointsToFrameCount, float initialWalkingZoom,
                               std::span<const directions_camera_positioner::Entry2D> data2D,
                               std::span<const directions_camera_positioner::Entry3D> data3D);

  /// Null where the tables have no entry. A mode that asks for a fly-by starts one afresh.
  std::shared_ptr<TKVx_CameraPositioner> cameraPositionerForMapMode(TKVMapCameraMode mode, XEJTravelMode travelMode,
                                                                    TKVMapBaseType mapBaseType);

 private:
  std::shared_ptr<TKVx_CameraPositioner> find(bool oblique, XEJTravelMode travelMode, TKVMapBaseType mapBaseType) const;
  void addTransitPositioners();

  std::unordered_map<TKVx_CameraOptions, std::shared_ptr<TKVx_CameraPositioner>> cameraPositioners_;
  std::shared_ptr<TKVx_ChevronFlybyCameraPositioner> chevronFlybyPositioner_;
  uint64_t waypointsToFrameCount_;
};
