#include "navigation/map/camera/animation/position_animator.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "map_framework/geometry/angles.h"

TKVDPositionAnimator::TKVDPositionAnimator(const Keys& keys, int64_t snapbackPeriodMillis,
                                           std::shared_ptr<TKVVectorMapLayer> mapLayer,
                                           std::shared_ptr<TKVTimingClock> timingClock)
    : keys_(keys),
      snapbackPeriod_(TKVTimeMsToTimeInterval(snapbackPeriodMillis)),
      mapLayer_(std::move(mapLayer)),
      timingClock_(std::move(timingClock)) {}

void TKVDPositionAnimator::setShouldAnimate(bool shouldAnimate) {
  if (std::exchange(shouldAnimate_, shouldAnimate) == shouldAnimate) return;
  if (shouldAnimate) return adjustAnimations();
  mapLayer_->removeAnimationForKey(keys_.animationGroup);
  // Without the group on the layer the calculators no longer describe what is shown: the next glide starts at rest.
  latLongCalculator_.reset();
  bearingCalculator_.reset();
  stash_ = {};
}

void TKVDPositionAnimator::animateToPoint(const Pose& target, int64_t reachAtTime) {
  target_ = target;
  targetTime_ = TKVTimeMsToTimeInterval(reachAtTime);
  if (shouldAnimate_) adjustAnimations();
}

void TKVDPositionAnimator::teleportToPoint(const Pose& start, bool jumpBearing, const Pose& target,
                                           int64_t reachAtTime) {
  stash_.point = start.point;
  if (start.bearing != kTKVAngleInvalid) {
    const float speed = TKVVector2fLength(velocityAtTime(mapTime()));
    const auto radians = static_cast<float>(TKVDegreesToRadians(start.bearing));
    stash_.velocity = {speed * std::sin(radians), speed * std::cos(radians)};
  }
  if (jumpBearing) {
    stash_.bearing = start.bearing;
    stash_.bearingVelocity = 0;
  }
  animateToPoint(target, reachAtTime);
}

void TKVDPositionAnimator::stashCurrentlyDisplayedValues() {
  stash_.point.reset();
  stash_.bearing.reset();
  stash_.point = currentPoint();
  stash_.bearing = currentBearing();
}

TKVPoint2D TKVDPositionAnimator::currentPoint() const {
  if (stash_.point) return *stash_.point;
  const CALayerValues shown = mapLayer_->presentation();
  return TKVPoint2DMakeWithLatLong(shown.numberForKey(keys_.latitude),
                                   TKVWrapLongitude(shown.numberForKey(keys_.longitude)));
}

double TKVDPositionAnimator::currentBearing() const {
  return stash_.bearing ? *stash_.bearing : mapLayer_->presentation().numberForKey(keys_.bearing);
}

TKVVector2f TKVDPositionAnimator::velocityAtTime(double time) const {
  return stash_.velocity.value_or(latLongCalculator_ ? latLongCalculator_->velocityAtTime(time) : TKVVector2f());
}

double TKVDPositionAnimator::bearingVelocityAtTime(double time) const {
  return stash_.bearingVelocity.value_or(bearingCalculator_ ? bearingCalculator_->velocityAtTime(time) : 0);
}

void TKVDPositionAnimator::adjustAnimations() {
  const Pose shown{currentPoint(), currentBearing()};
  const double now = mapTime();
  const double duration = std::max(0.0, targetTime_ - now);
  latLongCalculator_ =
      TKVDLatLongAnimationCalculator(shown.point, velocityAtTime(now), target_.point, {}, now, duration);
  bearingCalculator_ =
      TKVDAngleAnimationCalculator(shown.bearing, bearingVelocityAtTime(now), target_.bearing, 0, now, duration);
  stash_ = {};

  CAAnimation group;
  group.beginTime = now;
  group.duration = duration + snapbackPeriod_;
  group.fillMode = CAFillMode::kBackwards;
  if (duration > 0) appendGlide(group);
  appendSnapback(group, duration > 0 ? target_ : shown, duration);
  mapLayer_->addAnimation(std::move(group), keys_.animationGroup);
}

void TKVDPositionAnimator::appendGlide(CAAnimation& group) const {
  const auto append = [&](const char* key, CAAnimation animation) {
    animation.keyPath = key;
    animation.beginTime = 0;
    group.animations.push_back(std::move(animation));
  };
  append(keys_.latitude, latLongCalculator_->latitudeAnimation());
  append(keys_.longitude, latLongCalculator_->longitudeAnimation());
  append(keys_.bearing, bearingCalculator_->animation());
}

void TKVDPositionAnimator::appendSnapback(CAAnimation& group, const Pose& from, double beginTime) const {
  const auto append = [&](const char* key, TKVInterval values) {
    CAAnimation& animation = group.animations.emplace_back();
    animation.keyPath = key;
    animation.fromValue = values.start;
    animation.toValue = values.end;
    animation.beginTime = beginTime;
    animation.duration = snapbackPeriod_;
  };
  const double bearing = mapLayer_->numberForKey(keys_.bearing);
  append(keys_.latitude, {from.point.latitude(), mapLayer_->numberForKey(keys_.latitude)});
  append(keys_.longitude,
         TKVNormalizeIntervalToModRange(from.point.longitude(), mapLayer_->numberForKey(keys_.longitude), -180, 180));
  append(keys_.bearing,
         TKVNormalizeIntervalToModRange(from.bearing, bearing == kTKVAngleInvalid ? from.bearing : bearing, 0, 360));
}
