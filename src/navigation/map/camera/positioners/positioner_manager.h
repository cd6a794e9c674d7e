#pragma once

#include <compare>
#include <cstddef>
#include <map>
#include <memory>
#include <span>

#include "navigation/map/camera/positioners/camera_data.h"
#include "navigation/map/camera/positioners/positioner.h"

class TKVx_ChevronFlybyCameraPositioner;

/// What a positioner is made for.
struct TKVx_CameraOptions {
  bool oblique = false;
  XEJTravelMode travelMode = XEJTravelMode::kDriving;
  TKVMapBaseType mapBaseType = TKVMapBaseType::kNormal;

  auto operator<=>(const TKVx_CameraOptions&) const = default;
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
  std::shared_ptr<TKVx_CameraPositioner> find(const TKVx_CameraOptions& options) const;
  void addTransitPositioners();

  std::map<TKVx_CameraOptions, std::shared_ptr<TKVx_CameraPositioner>> cameraPositioners_;
  std::shared_ptr<TKVx_ChevronFlybyCameraPositioner> chevronFlybyPositioner_;
};
