#pragma once

#include "map_framework/geometry/point2d.h"
#include "map_framework/map_view/camera/linear_animation_calculator.h"

/// Moves a point smoothly, the short way round the world. Velocities are degrees of longitude (x) and latitude (y) a
/// second.
class TKVDLatLongAnimationCalculator {
 public:
  TKVDLatLongAnimationCalculator(TKVPoint2D start, TKVVector2f startVelocity, TKVPoint2D end, TKVVector2f endVelocity,
                                 double beginTime, double duration);

  TKVPoint2D pointAtTime(double time) const;
  TKVVector2f velocityAtTime(double time) const;
  CAAnimation latitudeAnimation() const { return latitude_.animation(); }
  CAAnimation longitudeAnimation() const { return longitude_.animation(); }

 private:
  TKVLinearAnimationCalculator latitude_;
  TKVLinearAnimationCalculator longitude_;
};

/// Turns an angle in degrees smoothly, the short way.
class TKVDAngleAnimationCalculator {
 public:
  TKVDAngleAnimationCalculator(double startAngle, double startVelocity, double endAngle, double endVelocity,
                               double beginTime, double duration);

  /// In [0, 360).
  double angleAtTime(double time) const;
  double velocityAtTime(double time) const { return angle_.derivativeAtTime(time); }
  CAAnimation animation() const { return angle_.animation(); }

 private:
  TKVLinearAnimationCalculator angle_;
};
