#include "platform/views/layers/animation.h"

#include <cmath>
#include <optional>

#include "platform/dispatch/clock.h"

namespace {

double Cubic(double control1, double control2, double t) {
  return 3 * (1 - t) * t * ((1 - t) * control1 + t * control2) + t * t * t;
}

/// How far through one pass the animation is at `time`; none while it shows nothing.
std::optional<double> PassFraction(const CAAnimation& animation, double time) {
  const double elapsed = time - animation.beginTime;
  const auto fills = [&](CAFillMode side) {
    return animation.fillMode == side || animation.fillMode == CAFillMode::kBoth;
  };
  if (elapsed < 0) return fills(CAFillMode::kBackwards) ? std::optional(0.0) : std::nullopt;
  if (elapsed >= animation.activeDuration()) {
    return fills(CAFillMode::kForwards) ? std::optional(animation.autoreverses ? 0.0 : 1.0) : std::nullopt;
  }
  const double passes = elapsed / animation.duration;
  return animation.autoreverses ? 1 - std::abs(1 - std::fmod(passes, 2)) : std::fmod(passes, 1);
}

CAValue KeyframeValue(const CAAnimation& animation, double progress) {
  const size_t count = animation.values.size();
  const auto timeOf = [&](size_t i) {
    return animation.keyTimes.size() == count ? animation.keyTimes[i] : static_cast<double>(i) / (count - 1);
  };
  if (count == 1 || progress <= timeOf(0)) return animation.values.front();
  for (size_t i = 0; i + 1 < count; ++i) {
    if (progress >= timeOf(i + 1)) continue;
    double fraction = (progress - timeOf(i)) / (timeOf(i + 1) - timeOf(i));
    if (i < animation.timingFunctions.size()) fraction = animation.timingFunctions[i](fraction);
    return InterpolateValues(animation.values[i], animation.values[i + 1], fraction);
  }
  return animation.values.back();
}

}  // namespace

double CACurrentMediaTime() { return dispatch::MonotonicSeconds(); }

CAMediaTimingFunction CAMediaTimingFunction::spring(double dampingRatio, double initialVelocity) {
  CAMediaTimingFunction function;
  function.dampingRatio_ = std::clamp(dampingRatio, 0.05, 0.9999);
  function.initialVelocity_ = initialVelocity;
  return function;
}

double CAMediaTimingFunction::operator()(double fraction) const {
  if (!(fraction > 0)) return 0;
  if (fraction >= 1) return 1;
  if (dampingRatio_ > 0) return springProgress(fraction);
  if (first_.x == first_.y && second_.x == second_.y) return fraction;
  constexpr int kBisections = 40;
  double low = 0, high = 1;
  for (int i = 0; i < kBisections; ++i) {
    const double middle = (low + high) / 2;
    (Cubic(first_.x, second_.x, middle) < fraction ? low : high) = middle;
  }
  return Cubic(first_.y, second_.y, (low + high) / 2);
}

double CAMediaTimingFunction::springProgress(double fraction) const {
  constexpr double kDecay = 8;  // Leaves too little of the swing at the end to be seen.
  const double frequency = kDecay / dampingRatio_ * std::sqrt(1 - dampingRatio_ * dampingRatio_);
  const double phase = frequency * fraction;
  return 1 -
         std::exp(-kDecay * fraction) * (std::cos(phase) + (kDecay - initialVelocity_) / frequency * std::sin(phase));
}

double CAAnimation::activeDuration() const {
  return duration > 0 ? duration * (repeatCount > 0 ? repeatCount : 1) * (autoreverses ? 2 : 1) : 0;
}

void CAAnimation::apply(double time, CALayerValues& shown) const {
  const std::optional<double> fraction = PassFraction(*this, time);
  if (!fraction) return;
  const double progress = timingFunction(*fraction);
  for (const CAAnimation& member : animations) member.apply(progress * duration, shown);
  if (keyPath.empty()) return;
  if (!values.empty()) return shown.setValueForKey(keyPath, KeyframeValue(*this, progress));
  const auto end = [&](const CAValue& value) {
    return std::holds_alternative<std::monostate>(value) ? shown.valueForKey(keyPath) : value;
  };
  shown.setValueForKey(keyPath, InterpolateValues(end(fromValue), end(toValue), progress));
}
