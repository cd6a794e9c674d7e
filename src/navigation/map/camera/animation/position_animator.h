#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "map_framework/map_view/camera/vector_map_layer.h"
#include "map_framework/services/timing_clock.h"
#include "navigation/map/camera/animation/calculators.h"

/// Glides one position of the map layer, the chevron's or the camera's, from where it is shown to a target, without a
/// jolt when the target changes. If no new target comes, it settles on the layer's own values.
class TKVDPositionAnimator {
 public:
  struct Keys {
    const char* latitude;
    const char* longitude;
    const char* bearing;
    const char* animationGroup;
  };
  struct Pose {
    TKVPoint2D point;
    /// In degrees.
    double bearing = 0;
  };

  TKVDPositionAnimator(const Keys& keys, int64_t snapbackPeriodMillis, std::shared_ptr<TKVVectorMapLayer> mapLayer,
                       std::shared_ptr<TKVTimingClock> timingClock);

  bool shouldAnimate() const { return shouldAnimate_; }
  void setShouldAnimate(bool shouldAnimate);

  /// Times are the clock's relative milliseconds.
  void animateToPoint(const Pose& target, int64_t reachAtTime);
  /// Starts from `start` at the present speed. The bearing turns smoothly unless `jumpBearing`.
  void teleportToPoint(const Pose& start, bool jumpBearing, const Pose& target, int64_t reachAtTime);

  /// Keeps what is shown as the start of the next glide, so that the layer's values can be changed before it.
  void stashCurrentlyDisplayedValues();
  TKVPoint2D currentPoint() const;
  double currentBearing() const;

 private:
  /// What the next glide starts from in place of what is shown.
  struct Stash {
    std::optional<TKVPoint2D> point;
    std::optional<double> bearing;
    std::optional<TKVVector2f> velocity;
    std::optional<double> bearingVelocity;
  };

  double mapTime() const { return TKVTimeMsToTimeInterval(timingClock_->relativeTimeMillis()); }
  TKVVector2f velocityAtTime(double time) const;
  double bearingVelocityAtTime(double time) const;
  void adjustAnimations();
  void appendGlide(CAAnimation& group) const;
  void appendSnapback(CAAnimation& group, const Pose& from, double beginTime) const;

  const Keys keys_;
  const double snapbackPeriod_;
  const std::shared_ptr<TKVVectorMapLayer> mapLayer_;
  const std::shared_ptr<TKVTimingClock> timingClock_;
  Pose target_;
  double targetTime_ = 0;
  std::optional<TKVDLatLongAnimationCalculator> latLongCalculator_;
  std::optional<TKVDAngleAnimationCalculator> bearingCalculator_;
  Stash stash_;
  bool shouldAnimate_ = false;
};
