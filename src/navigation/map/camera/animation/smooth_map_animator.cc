#include "navigation/map/camera/animation/smooth_map_animator.h"

#include <utility>

#include "map_framework/geometry/angles.h"
#include "map_framework/geometry/polyline2d.h"
#include "navigation/map/camera/animation/location_extrapolator.h"
#include "navigation/map/camera/preferred_bearing.h"

using tkvcore::vector::CameraPosition;

namespace {

constexpr TKVDPositionAnimator::Keys kUserKeys{kTKVLayerUserLatitudeKey, kTKVLayerUserLongitudeKey,
                                               kTKVLayerUserBearingKey, "kTKVDSmoothMapAnimatorUserAnimationKey"};
constexpr TKVDPositionAnimator::Keys kCameraKeys{kTKVLayerCameraLatitudeKey, kTKVLayerCameraLongitudeKey,
                                                 kTKVLayerCameraBearingKey, "kTKVDSmoothMapAnimatorCameraAnimationKey"};
constexpr int64_t kSnapbackMillis = 1000;
constexpr double kMaxMetersOffPredictedPath = 10;
constexpr double kMaxMetersToGlide = 100;

TKVDPositionAnimator::Pose PoseOf(const CameraPosition& position) {
  return {position.target(), TKVRadiansToDegrees(position.bearing_radians())};
}

bool PathMisses(const TKVDLocation& location, const TKVDLocation& prediction) {
  if (!prediction.hasPosition()) return false;
  const TKVPolyline2D::Ptr path = location.mostLikelyFuturePathCachedPolyline();
  return path && path->distanceFromPoint(prediction.point()) / TKVPoint2DWorldUnitsPerMeter(prediction.latitude) >
                     kMaxMetersOffPredictedPath;
}

bool IsTooFarToGlide(TKVPoint2D shown, TKVPoint2D fix) {
  return TKVPoint2DDistance(shown, fix) / TKVPoint2DWorldUnitsPerMeterAtPoint(shown) > kMaxMetersToGlide;
}

}  // namespace

TKVDSmoothMapAnimator::TKVDSmoothMapAnimator(const std::shared_ptr<TKVVectorMapLayer>& mapLayer,
                                             TKVDSmoothMapAnimatorDelegate& delegate,
                                             std::shared_ptr<TKVTimingClock> timingClock)
    : delegate_(delegate),
      timingClock_(std::move(timingClock)),
      userPositionAnimator_(kUserKeys, kSnapbackMillis, mapLayer, timingClock_),
      cameraPositionAnimator_(kCameraKeys, kSnapbackMillis, mapLayer, timingClock_) {}

void TKVDSmoothMapAnimator::stashCurrentlyDisplayedValues() {
  for (TKVDPositionAnimator* animator : {&userPositionAnimator_, &cameraPositionAnimator_}) {
    if (animator->shouldAnimate()) animator->stashCurrentlyDisplayedValues();
  }
}

void TKVDSmoothMapAnimator::animateForLocation(const TKVDLocation& location) {
  const TKVDLocation* teleport = shouldTeleportTo(location) ? &location : nullptr;
  extrapolatedLocation_ = TKVDLocationExtrapolator::extrapolateUserLocationFrom(location);
  animationStartTime_ = timingClock_->relativeTimeMillis();
  updateUserAnimator(teleport);
  updateCameraAnimator(teleport);
}

void TKVDSmoothMapAnimator::setCameraShouldFollowLocation(bool shouldFollow, bool useDeviceHeadingAsBearing) {
  if (cameraShouldFollowLocation_ == shouldFollow && useDeviceHeadingAsBearing_ == useDeviceHeadingAsBearing) return;
  cameraShouldFollowLocation_ = shouldFollow;
  useDeviceHeadingAsBearing_ = useDeviceHeadingAsBearing;
  updateUserAnimator();
  updateCameraAnimator();
}

void TKVDSmoothMapAnimator::disableCameraAnimationForDuration(double seconds) {
  if (!reenableCameraTask_ && seconds <= 0) return;
  timingClock_->cancelTask(std::exchange(reenableCameraTask_, {}));
  if (seconds > 0) {
    reenableCameraTask_ = timingClock_->scheduleTaskAfterTimeInterval(seconds, [this] {
      reenableCameraTask_ = {};
      updateCameraAnimator();
    });
  }
  updateCameraAnimator();
}

bool TKVDSmoothMapAnimator::shouldTeleportTo(const TKVDLocation& location) const {
  return location.hasPosition() && (location.jumpedDisconnectedSegments || location.jumpedBackwardsAndSpun ||
                                    PathMisses(location, extrapolatedLocation_) ||
                                    IsTooFarToGlide(userPositionAnimator_.currentPoint(), location.point()) ||
                                    IsTooFarToGlide(cameraPositionAnimator_.currentPoint(), location.point()));
}

double TKVDSmoothMapAnimator::angleToDisplayAsBearing(const TKVDLocation& location) const {
  return TKVDPreferredBearing(location, useDeviceHeadingAsBearing_).value_or(lastBearingUsed_);
}

int64_t TKVDSmoothMapAnimator::arrivalTime() const {
  return animationStartTime_ + TKVDLocationExtrapolator::extrapolationPeriod();
}

void TKVDSmoothMapAnimator::updateUserAnimator(const TKVDLocation* teleport) {
  if (!extrapolatedLocation_.hasPosition()) return userPositionAnimator_.setShouldAnimate(false);
  lastBearingUsed_ = angleToDisplayAsBearing(extrapolatedLocation_);
  const TKVDPositionAnimator::Pose target{extrapolatedLocation_.point(), lastBearingUsed_};
  if (teleport) {
    userPositionAnimator_.teleportToPoint({teleport->point(), angleToDisplayAsBearing(*teleport)}, /*jumpBearing=*/true,
                                          target, arrivalTime());
  } else {
    userPositionAnimator_.animateToPoint(target, arrivalTime());
  }
  userPositionAnimator_.setShouldAnimate(true);
}

void TKVDSmoothMapAnimator::updateCameraAnimator(const TKVDLocation* teleport) {
  const bool follows = extrapolatedLocation_.hasPosition() && cameraShouldFollowLocation_ && !reenableCameraTask_;
  const CameraPosition target = follows ? delegate_.cameraPositionForLocation(extrapolatedLocation_) : CameraPosition();
  if (!target.IsValid()) return cameraPositionAnimator_.setShouldAnimate(false);
  const CameraPosition start = teleport ? delegate_.cameraPositionForLocation(*teleport) : CameraPosition();
  if (start.IsValid()) {
    cameraPositionAnimator_.teleportToPoint(PoseOf(start), /*jumpBearing=*/false, PoseOf(target), arrivalTime());
  } else {
    cameraPositionAnimator_.animateToPoint(PoseOf(target), arrivalTime());
  }
  cameraPositionAnimator_.setShouldAnimate(true);
}
