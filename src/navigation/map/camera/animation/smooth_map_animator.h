#pragma once

#include <cstdint>
#include <memory>

#include "navigation/directions/model/location/location.h"
#include "navigation/map/camera/animation/position_animator.h"

/// Tells the animator where the camera belongs for each location it moves through.
class TKVDSmoothMapAnimatorDelegate {
 public:
  /// Where the camera would be with the user there; invalid for nowhere.
  virtual tkvcore::vector::CameraPosition cameraPositionForLocation(const TKVDLocation& location) = 0;

 protected:
  ~TKVDSmoothMapAnimatorDelegate() = default;
};

/// Keeps the chevron and the following camera moving between fixes, towards where the user is expected to be next.
class TKVDSmoothMapAnimator {
 public:
  /// The delegate must outlive the animator.
  TKVDSmoothMapAnimator(const std::shared_ptr<TKVVectorMapLayer>& mapLayer, TKVDSmoothMapAnimatorDelegate& delegate,
                        std::shared_ptr<TKVTimingClock> timingClock);
  TKVDSmoothMapAnimator(const TKVDSmoothMapAnimator&) = delete;
  TKVDSmoothMapAnimator& operator=(const TKVDSmoothMapAnimator&) = delete;
  ~TKVDSmoothMapAnimator() { reenableCameraTask_.cancel(); }

  /// Call it before the layer is given a fix, and `animateForLocation` afterwards.
  void stashCurrentlyDisplayedValues();
  void animateForLocation(const TKVDLocation& location);

  void setCameraShouldFollowLocation(bool shouldFollow, bool useDeviceHeadingAsBearing);
  /// Leaves the camera to others for a while. Each call replaces the last, so 0 takes it back at once.
  void disableCameraAnimationForDuration(double seconds);
  /// Whether the host shares this camera with views outside guidance. It is kept for the host; the animation does not
  /// depend on it.
  bool sharedCameraEnabled() const { return sharedCameraEnabled_; }
  void setSharedCameraEnabled(bool enabled) { sharedCameraEnabled_ = enabled; }

 private:
  bool shouldTeleportTo(const TKVDLocation& location) const;
  double angleToDisplayAsBearing(const TKVDLocation& location) const;
  int64_t arrivalTime() const;
  // With a `teleport`, the glide starts from there.
  void updateUserAnimator(const TKVDLocation* teleport = nullptr);
  void updateCameraAnimator(const TKVDLocation* teleport = nullptr);

  TKVDSmoothMapAnimatorDelegate& delegate_;
  const std::shared_ptr<TKVTimingClock> timingClock_;
  TKVDPositionAnimator userPositionAnimator_;
  TKVDPositionAnimator cameraPositionAnimator_;
  /// Set while the camera is left to others.
  dispatch::ScheduledTask reenableCameraTask_;
  bool cameraShouldFollowLocation_ = true;
  bool useDeviceHeadingAsBearing_ = false;
  TKVDLocation extrapolatedLocation_;
  int64_t animationStartTime_ = 0;
  double lastBearingUsed_ = 0;
  bool sharedCameraEnabled_ = false;
};
