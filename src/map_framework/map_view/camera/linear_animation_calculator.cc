#include "map_framework/map_view/camera/linear_animation_calculator.h"

#include <algorithm>

namespace {

constexpr int kKeyframeIntervals = 48;

}  // namespace

TKVLinearAnimationCalculator::TKVLinearAnimationCalculator(double start, double startDerivative, double end,
                                                           double endDerivative, double beginTime, double duration)
    : start_(start),
      startDerivative_(startDerivative),
      end_(end),
      endDerivative_(endDerivative),
      beginTime_(beginTime),
      duration_(std::max(0.0, duration)) {}

double TKVLinearAnimationCalculator::fractionAtTime(double time) const {
  return duration_ > 0 ? std::clamp((time - beginTime_) / duration_, 0.0, 1.0) : 1;
}

double TKVLinearAnimationCalculator::valueAtFraction(double t) const {
  return start_ + (end_ - start_) * t * t * (3 - 2 * t) +
         duration_ * t * (1 - t) * (startDerivative_ * (1 - t) - endDerivative_ * t);
}

double TKVLinearAnimationCalculator::valueAtTime(double time) const { return valueAtFraction(fractionAtTime(time)); }

double TKVLinearAnimationCalculator::derivativeAtTime(double time) const {
  if (duration_ == 0) return endDerivative_;
  const double t = fractionAtTime(time);
  return (end_ - start_) / duration_ * 6 * t * (1 - t) + startDerivative_ * (1 - t) * (1 - 3 * t) +
         endDerivative_ * t * (3 * t - 2);
}

CAAnimation TKVLinearAnimationCalculator::animation() const {
  CAAnimation animation;
  animation.beginTime = beginTime_;
  animation.duration = duration_;
  for (int i = 0; i <= kKeyframeIntervals; ++i) {
    animation.values.emplace_back(valueAtFraction(static_cast<double>(i) / kKeyframeIntervals));
  }
  return animation;
}
