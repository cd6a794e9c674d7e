#include "navigation/map/camera/positioners/positioner_manager.h"

#include <algorithm>

#include "navigation/map/camera/positioners/flyby_positioner.h"
#include "navigation/map/camera/positioners/oblique_positioner.h"
#include "navigation/map/camera/positioners/overhead_positioner.h"
#include "navigation/map/camera/positioners/transit_positioner.h"

namespace {

constexpr uint64_t kFewestWaypointsToFrame = 3;
constexpr CGFloat kChevronMargin = 10;

}  // namespace

TKVx_CameraPositionerManager::TKVx_CameraPositionerManager(
    size_t waypointsToFrameCount, float initialWalkingZoom,
    std::span<const directions_camera_positioner::Entry2D> data2D,
    std::span<const directions_camera_positioner::Entry3D> data3D)
    : chevronFlybyPositioner_(std::make_shared<TKVx_ChevronFlybyCameraPositioner>(TKVx_InjectTKVTimingClock())),
      waypointsToFrameCount_(std::max<uint64_t>(waypointsToFrameCount, kFewestWaypointsToFrame)) {
  for (const auto& [baseType, travelMode, zooms] : data2D) {
    const bool walking = travelMode == XEJTravelMode::kWalking && baseType == TKVMapBaseType::kNormal;
    cameraPositioners_[{false, travelMode, baseType, waypointsToFrameCount_}] =
        std::make_shared<TKVx_OverheadCameraPositioner>(zooms, walking ? initialWalkingZoom : zooms.normal,
                                                        /*headingUp=*/false, waypointsToFrameCount_);
  }
  for (const auto& [baseType, travelMode, framings] : data3D) {
    cameraPositioners_[{true, travelMode, baseType, waypointsToFrameCount_}] =
        std::make_shared<TKVDObliqueCameraPositioner>(kChevronMargin, framings);
  }
  addTransitPositioners();
}

void TKVx_CameraPositionerManager::addTransitPositioners() {
  for (const TKVMapBaseType baseType : {TKVMapBaseType::kNormal, TKVMapBaseType::kSatellite}) {
    for (const bool oblique : {false, true}) {
      cameraPositioners_[{oblique, XEJTravelMode::kTransit, baseType, waypointsToFrameCount_}] =
          std::make_shared<TKVx_TransitCameraPositioner>(find(oblique, XEJTravelMode::kWalking, baseType),
                                                         find(oblique, XEJTravelMode::kDriving, baseType));
    }
  }
}

std::shared_ptr<TKVx_CameraPositioner> TKVx_CameraPositionerManager::find(bool oblique, XEJTravelMode travelMode,
                                                                          TKVMapBaseType mapBaseType) const {
  const auto found = cameraPositioners_.find({oblique, travelMode, mapBaseType, waypointsToFrameCount_});
  return found == cameraPositioners_.end() ? nullptr : found->second;
}

std::shared_ptr<TKVx_CameraPositioner> TKVx_CameraPositionerManager::cameraPositionerForMapMode(
    TKVMapCameraMode mode, XEJTravelMode travelMode, TKVMapBaseType mapBaseType) {
  auto positioner = find(mode.has(TKVMapCameraMode::kTilted), travelMode, mapBaseType);
  if (!mode.has(TKVMapCameraMode::kFlyby | TKVMapCameraMode::kReverseFlyby)) return positioner;
  chevronFlybyPositioner_->startFlybyWithPostCompletionPositioner(positioner,
                                                                  mode.has(TKVMapCameraMode::kReverseFlyby));
  return chevronFlybyPositioner_;
}
