#include "maps/prw/snapping/road_marks/road_mark_point.h"

#include <cmath>

#include "util/saturating_cast.h"

namespace maps_prw_snapping {
namespace {

constexpr uint16_t kNoAltitude = 0xFFFF;
constexpr double kBaseAltitude = -1000;
constexpr double kCodesPerMeter = 8;
constexpr double kAngleScale = 1e4;

uint16_t EncodeAltitude(float altitude) {
  if (std::isnan(altitude)) return kNoAltitude;
  return static_cast<uint16_t>(util::SaturatingCast<int>(std::nearbyint((altitude - kBaseAltitude) * kCodesPerMeter)));
}

uint16_t FitToBits(int value, int bits) { return value >= 0 && value < 1 << bits ? value : 0; }

}  // namespace

FlowLineRoadMarkPoint::FlowLineRoadMarkPoint(geometry3d::Point2<int> position, float altitude, int pattern, int color,
                                             int structure)
    : position(position),
      altitude_code_(EncodeAltitude(altitude)),
      pattern_(FitToBits(pattern, 6)),
      color_(FitToBits(color, 4)),
      structure_(FitToBits(structure, 2)) {}

float FlowLineRoadMarkPoint::altitude() const {
  return altitude_code_ == kNoAltitude ? NAN : static_cast<float>(altitude_code_ / kCodesPerMeter + kBaseAltitude);
}

double RoadMarkPoint::Angle(const RoadMarkPoint& next) {
  if (angle_cached_) return angle_e4_ / kAngleScale;
  const double angle = (next.position.ToVector() - position.ToVector()).Angle();
  angle_e4_ = static_cast<int16_t>(angle * kAngleScale);
  angle_cached_ = true;
  return angle;
}

}  // namespace maps_prw_snapping
