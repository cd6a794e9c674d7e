#include "navigation/map/camera/animation/calculators.h"

#include "map_framework/geometry/angles.h"

namespace {

TKVLinearAnimationCalculator Curve(TKVInterval values, double startVelocity, double endVelocity, double beginTime,
                                   double duration) {
  return {values.start, startVelocity, values.end, endVelocity, beginTime, duration};
}

}  // namespace

TKVDLatLongAnimationCalculator::TKVDLatLongAnimationCalculator(TKVPoint2D start, TKVVector2f startVelocity,
                                                               TKVPoint2D end, TKVVector2f endVelocity,
                                                               double beginTime, double duration)
    : latitude_(start.latitude(), startVelocity.y, end.latitude(), endVelocity.y, beginTime, duration),
      longitude_(Curve(TKVNormalizeIntervalToModRange(start.longitude(), end.longitude(), -180, 180), startVelocity.x,
                       endVelocity.x, beginTime, duration)) {}

TKVPoint2D TKVDLatLongAnimationCalculator::pointAtTime(double time) const {
  return TKVPoint2DWrapXAndClampY(
      TKVPoint2DMakeWithLatLong(latitude_.valueAtTime(time), TKVWrapLongitude(longitude_.valueAtTime(time))));
}

TKVVector2f TKVDLatLongAnimationCalculator::velocityAtTime(double time) const {
  return {static_cast<float>(longitude_.derivativeAtTime(time)), static_cast<float>(latitude_.derivativeAtTime(time))};
}

TKVDAngleAnimationCalculator::TKVDAngleAnimationCalculator(double startAngle, double startVelocity, double endAngle,
                                                           double endVelocity, double beginTime, double duration)
    : angle_(Curve(TKVNormalizeIntervalToModRange(startAngle, endAngle, 0, 360), startVelocity, endVelocity, beginTime,
                   duration)) {}

double TKVDAngleAnimationCalculator::angleAtTime(double time) const {
  return TKVClampToModRange(angle_.valueAtTime(time), 0, 360);
}
