#include "map_framework/geometry/camera_position.h"

#include <algorithm>
#include <cmath>

double TKVMaxViewingAngle(float zoom) {
  // From far away a steep tilt would show mostly the edge of the world.
  constexpr double kFarZoom = 10, kFarAngle = 30;
  constexpr double kNearZoom = 15, kNearAngle = 65;
  return std::lerp(kFarAngle, kNearAngle, std::clamp((zoom - kFarZoom) / (kNearZoom - kFarZoom), 0.0, 1.0));
}

namespace tkvcore::vector {

bool CameraPosition::IsValid() const {
  return target_.IsValid() && std::isfinite(zoom_) && std::isfinite(viewing_angle_radians_) &&
         std::isfinite(bearing_radians_) && std::isfinite(look_ahead_);
}

}  // namespace tkvcore::vector
