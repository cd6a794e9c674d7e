#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "map_framework/map_view/camera/gesture_handler_view.h"
#include "navigation/map/camera/animation/smooth_map_animator.h"
#include "navigation/map/camera/camera_controller.h"
#include "navigation/map/camera/positioners/positioner_manager.h"

/// Asks a positioner where the camera belongs for each location, and has the smooth animator fill the time between
/// locations. Any other move takes a time and a height that suit its distance.
class TKVDLegacyCameraController final : public TKVDCameraController, public TKVDSmoothMapAnimatorDelegate {
 public:
  /// Without a view every position reads as zero and nothing is shown; the clock and the manager are required. It has
  /// no positioner until a mode or travel mode is set.
  TKVDLegacyCameraController(std::shared_ptr<TKVGestureHandlerView> gestureHandlerView,
                             std::shared_ptr<TKVTimingClock> timingClock,
                             std::shared_ptr<TKVx_CameraPositionerManager> cameraPositionerManager,
                             bool cameraNavigationSessionEventLoggingEnabled);

  std::shared_ptr<TKVDCameraControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TKVDCameraControllerDelegate> delegate) override { delegate_ = std::move(delegate); }
  void setCameraLogger(std::shared_ptr<TKVDCameraLogger> logger) { cameraLogger_ = std::move(logger); }

  XEJTravelMode travelMode() const override { return travelMode_; }
  void setTravelMode(XEJTravelMode travelMode) override;
  TKVMapCameraMode mode() const { return mode_; }
  void setMode(TKVMapCameraMode mode) override { setMode(mode, /*forceUpdate=*/false); }
  void setMode(TKVMapCameraMode mode, bool forceUpdate);
  /// Counts from the next mode or travel mode on.
  TKVMapBaseType mapBaseType() const { return mapBaseType_; }
  void setMapBaseType(TKVMapBaseType type) { mapBaseType_ = type; }

  float zoomOverride() const override { return zoomOverride_; }
  void setZoomOverride(float zoom) override { zoomOverride_ = zoom; }
  double bearingOverride() const { return bearingOverride_; }
  void setBearingOverride(double degrees) { bearingOverride_ = degrees; }
  double viewingAngleOverride() const { return viewingAngleOverride_; }
  void setViewingAngleOverride(double degrees) override { viewingAngleOverride_ = degrees; }
  /// Whether the glide for a new location starts from what was shown before it.
  bool interpolateUserMovement() const { return interpolateUserMovement_; }
  void setInterpolateUserMovement(bool interpolate) { interpolateUserMovement_ = interpolate; }

  CameraPosition cameraPosition() const { return view_ ? view_->cameraPosition() : CameraPosition(); }
  void setCameraPosition(const CameraPosition& position) override {
    setCameraPosition(position, /*animated=*/true, kCameraPositionNoDurationOverride);
  }
  void setCameraPosition(const CameraPosition& position, bool animated, double durationOverride);

  // One part of the camera; a change shows at once.
  TKVCoordinate cameraTarget() const {
    return view_ ? TKVCoordinate{view_->cameraLatitude(), view_->cameraLongitude()} : TKVCoordinate{0, 0};
  }
  void setCameraTarget(TKVCoordinate target) {
    jumpTo(cameraPosition().PositionWithTarget(TKVPoint2D::MakeWithCoordinate(target)));
  }
  double cameraBearing() const { return view_ ? view_->cameraBearing() : 0; }
  void setCameraBearing(double degrees) { jumpTo(cameraPosition().PositionWithBearing(TKVDegreesToRadians(degrees))); }
  float cameraZoomLevel() const { return view_ ? view_->cameraZoomLevel() : 0; }
  void setCameraZoomLevel(float zoom) { jumpTo(cameraPosition().PositionWithZoom(zoom)); }
  /// Like the one above: a single part of the camera always changes at once.
  void setCameraZoomLevel(float zoom, double /*durationOverride*/) { setCameraZoomLevel(zoom); }
  double cameraViewingAngle() const { return view_ ? view_->cameraViewingAngle() : 0; }
  void setCameraViewingAngle(double degrees) {
    jumpTo(cameraPosition().PositionWithViewingAngle(TKVDegreesToRadians(degrees)));
  }
  float cameraLookAhead() const { return view_ ? view_->cameraLookAhead() : 0; }
  void setCameraLookAhead(float lookAhead) { jumpTo(cameraPosition().PositionWithLookAhead(lookAhead)); }

  void updateLocation(const TKVDLocation::Ptr& location) override;
  CameraPosition followModeCameraPositionForLocation(const TKVDLocation& location) override;
  CameraPosition cameraPositionForLocation(const TKVDLocation& location) override {
    return followModeCameraPositionForLocation(location);
  }
  /// While following, moves the chevron to its place in a viewport that has changed.
  void updateCameraPositionWithCurrentViewport();
  void updateCameraPositionForInspectStep(const TKVDStep& step, const CGRect& viewport, bool eyeLevel) override;
  bool useDeviceHeadingAsBearing() const;

  // The chevron glides with the camera, and gestures and the bottom margin are the owner's to handle.
  void mapViewGesturesWillStart() {}
  void mapViewGesturesDidEnd() {}
  bool requiresUserLocationAnimator() const { return false; }
  bool managesBottomMargin() const { return false; }

 private:
  bool isFollowing() const { return mode_.has(TKVMapCameraMode::kFollowing); }
  void updateCameraPositioner();
  void clearOverridesForMode(TKVMapCameraMode previous);
  /// The present position without the bearing and tilt that the mode rules out; invalid if it has neither.
  CameraPosition straightenedPosition() const;
  TKVDFollowQuery followQuery(const TKVDLocation& location) const;
  CameraPosition withLimitedViewingAngle(const CameraPosition& position) const;
  void setCameraBasedOnLocation(const TKVDLocation& location);
  void placeChevron(const TKVDLocation& location);
  void jumpTo(const CameraPosition& position);
  void animateMove(const CameraPosition& from, const CameraPosition& to, double durationOverride);
  void updateLegacyCameraSnapshot(const TKVDCameraSnapshot& snapshot) const;

  const std::shared_ptr<TKVGestureHandlerView> view_;
  const std::shared_ptr<TKVx_CameraPositionerManager> cameraPositionerManager_;
  TKVDSmoothMapAnimator smoothAnimator_;
  std::shared_ptr<TKVx_CameraPositioner> cameraPositioner_;
  TKVDLocation::Ptr userLocation_;
  const bool cameraNavigationSessionEventLoggingEnabled_;
  std::shared_ptr<TKVDCameraLogger> cameraLogger_;
  bool interpolateUserMovement_ = true;
  XEJTravelMode travelMode_ = XEJTravelMode::kWalking;
  float zoomOverride_ = TKVx_kCameraPositionNoZoomLevelOverride;
  TKVMapBaseType mapBaseType_ = TKVMapBaseType::kNormal;
  TKVMapCameraMode mode_;
  double bearingOverride_ = TKVx_kCameraPositionNoBearingOverride;
  double viewingAngleOverride_ = TKVx_kCameraPositionNoViewingAngleOverride;
  std::weak_ptr<TKVDCameraControllerDelegate> delegate_;
};
