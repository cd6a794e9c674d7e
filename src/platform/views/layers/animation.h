#pragma once

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/views/layers/layer_values.h"

/// Seconds on the clock that animations run by.
double CACurrentMediaTime();

/// Maps the elapsed fraction of an animation to its progress. The default is linear.
class CAMediaTimingFunction {
 public:
  constexpr CAMediaTimingFunction() = default;
  /// A cubic curve from (0, 0) to (1, 1) with two control points.
  constexpr CAMediaTimingFunction(double x1, double y1, double x2, double y2) : first_{x1, y1}, second_{x2, y2} {}

  static constexpr CAMediaTimingFunction linear() { return {}; }
  static constexpr CAMediaTimingFunction easeIn() { return {0.42, 0, 1, 1}; }
  static constexpr CAMediaTimingFunction easeOut() { return {0, 0, 0.58, 1}; }
  static constexpr CAMediaTimingFunction easeInEaseOut() { return {0.42, 0, 0.58, 1}; }
  /// A spring that comes to rest at the end. Damping 1 does not overshoot; velocity is in whole distances a duration.
  static CAMediaTimingFunction spring(double dampingRatio, double initialVelocity = 0);

  double operator()(double fraction) const;
  bool operator==(const CAMediaTimingFunction&) const = default;

 private:
  double springProgress(double fraction) const;

  CGPoint first_ = {0, 0};
  CGPoint second_ = {1, 1};
  double dampingRatio_ = 0;  // Above 0 for a spring.
  double initialVelocity_ = 0;
};

/// Whether an animation shows its first value before it begins (backwards) and its last after it ends (forwards).
enum class CAFillMode { kRemoved, kForwards, kBackwards, kBoth };

/// How keyframes go from one of their values to the next.
enum class CACalculationMode {
  kLinear,    ///< Straight, reaching each value at its key time.
  kDiscrete,  ///< Without blending: each value shows from its key time until the next one's.
  /// Straight, at an even speed: each stretch takes the share of the time that its length has of the whole. Key
  /// times and timing functions are not used.
  kPaced,
  /// Along a smooth curve through every value, at an even speed. Key times and timing functions are not used.
  kCubicPaced,
};

inline constexpr double kCARepeatForever = std::numeric_limits<double>::infinity();

/// Changes how a layer is shown, never its own values. It is a group when it has `animations`, runs through keyframes
/// when it has `values`, and otherwise goes from one value to another.
struct CAAnimation {
  std::string keyPath;
  /// An end without a value stands for what the layer would show without this animation.
  CAValue fromValue;
  CAValue toValue;

  std::vector<CAValue> values;
  /// For each of `values`, a rising fraction of the duration; evenly spaced when empty (for discrete values, each
  /// one for an equal share).
  std::vector<double> keyTimes;
  /// For each stretch between two of `values`; linear when missing.
  std::vector<CAMediaTimingFunction> timingFunctions;
  /// How the values follow one another. The paced modes measure distance in the values' own numbers, where a point of a
  /// transform's translation, a radian of its rotation and a whole step of its scale count alike; values without
  /// numbers, such as colours, are spaced evenly.
  CACalculationMode calculationMode = CACalculationMode::kLinear;

  /// Their begin times count from the group's, whose duration cuts them off. Their callbacks are not called.
  std::vector<CAAnimation> animations;

  /// A media time; 0 is the moment of adding.
  double beginTime = 0;
  double duration = 0.25;
  CAMediaTimingFunction timingFunction;
  double repeatCount = 1;
  bool autoreverses = false;
  CAFillMode fillMode = CAFillMode::kRemoved;
  bool removedOnCompletion = true;

  /// Both are called from the main queue, never from inside a call to the layer.
  std::function<void()> didStart;
  std::function<void(bool finished)> didStop;

  /// The duration with all repeats.
  double activeDuration() const;
  /// Writes what the animation shows at `time` into `shown`.
  void apply(double time, CALayerValues& shown) const;
};
