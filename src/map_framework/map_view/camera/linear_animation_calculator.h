#pragma once

#include "platform/views/layers/animation.h"

/// Moves one number smoothly between two values, each with its own rate of change a second: a cubic Hermite curve.
class TKVLinearAnimationCalculator {
 public:
  TKVLinearAnimationCalculator(double start, double startDerivative, double end, double endDerivative, double beginTime,
                               double duration);

  /// Outside the span, these answer for its nearer end.
  double valueAtTime(double time) const;
  double derivativeAtTime(double time) const;
  /// The same curve, without a key path.
  CAAnimation animation() const;

 private:
  double fractionAtTime(double time) const;
  double valueAtFraction(double t) const;

  double start_;
  double startDerivative_;
  double end_;
  double endDerivative_;
  double beginTime_;
  double duration_;
};
