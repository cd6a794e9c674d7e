#pragma once

#include <memory>

#include "navigation/map/camera/positioners/positioner.h"

/// Leaves each step to one of two positioners, either of which may be null. The first step on foot after a ride is
/// still approached by vehicle.
class TKVx_TransitCameraPositioner final : public TKVx_CameraPositioner {
 public:
  TKVx_TransitCameraPositioner(std::shared_ptr<TKVx_CameraPositioner> walkingPositioner,
                               std::shared_ptr<TKVx_CameraPositioner> nonWalkingPositioner)
      : walkingPositioner_(std::move(walkingPositioner)), nonWalkingPositioner_(std::move(nonWalkingPositioner)) {}

  TKVDCameraSnapshot updatePositionForFollowLocation(const TKVDFollowQuery& query) override {
    TKVx_CameraPositioner* positioner = positionerForStep(query.step.get());
    return positioner ? positioner->updatePositionForFollowLocation(query) : TKVDCameraSnapshot();
  }
  CameraPosition updatePositionForInspectStep(const TKVDInspectQuery& query) override {
    TKVx_CameraPositioner* positioner = positionerForStep(&query.step);
    return positioner ? positioner->updatePositionForInspectStep(query) : CameraPosition();
  }

 private:
  TKVx_CameraPositioner* positionerForStep(const TKVDStep* step) const {
    if (!step || step->travelMode != XEJTravelMode::kWalking) return nonWalkingPositioner_.get();
    const TKVDStep::Ptr previous = step->prevStep();
    return (!previous || previous->travelMode == XEJTravelMode::kWalking ? walkingPositioner_ : nonWalkingPositioner_)
        .get();
  }

  const std::shared_ptr<TKVx_CameraPositioner> walkingPositioner_;
  const std::shared_ptr<TKVx_CameraPositioner> nonWalkingPositioner_;
};
