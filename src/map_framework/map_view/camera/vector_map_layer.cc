#include "map_framework/map_view/camera/vector_map_layer.h"

#include <algorithm>
#include <array>

#include "map_framework/geometry/angles.h"

using tkvcore::vector::CameraPosition;

namespace {

constexpr std::array<std::string_view, 6> kCameraKeys = {kTKVLayerCameraLatitudeKey,  kTKVLayerCameraLongitudeKey,
                                                         kTKVLayerCameraZoomLevelKey, kTKVLayerCameraViewingAngleKey,
                                                         kTKVLayerCameraBearingKey,   kTKVLayerCameraLookAheadKey};
using CameraNumbers = std::array<double, kCameraKeys.size()>;

/// In the order of the keys.
CameraNumbers NumbersOf(const CameraPosition& position) {
  return {position.target().latitude(),
          position.target().longitude(),
          position.zoom(),
          TKVRadiansToDegrees(position.viewing_angle_radians()),
          TKVRadiansToDegrees(position.bearing_radians()),
          position.look_ahead()};
}

bool MovesCamera(const CAAnimation& animation) {
  return std::ranges::count(kCameraKeys, animation.keyPath) > 0 ||
         std::ranges::any_of(animation.animations, MovesCamera);
}

bool HasNumber(const CALayerValues& values, std::string_view key) {
  return std::holds_alternative<double>(values.valueForKey(key));
}

}  // namespace

void TKVSetBearingAnimationAnglesForAngles(CAAnimation& animation, double from, double to) {
  const TKVInterval turn = TKVNormalizeIntervalToModRange(from, to, 0, 360);
  animation.fromValue = turn.start;
  animation.toValue = turn.end;
}

TKVVectorMapLayer::TKVVectorMapLayer() {
  setCameraPosition({{0, 0}, kTKVCameraZoomLevelMin});
  setValueForKey(kTKVLayerUserBearingKey, kTKVAngleInvalid);
}

void TKVVectorMapLayer::setCameraPosition(const CameraPosition& position) {
  if (!position.IsValid()) return;
  lastSet_ = position;
  const CameraNumbers numbers = NumbersOf(position);
  for (size_t i = 0; i < numbers.size(); ++i) setValueForKey(kCameraKeys[i], numbers[i]);
}

CameraPosition TKVVectorMapLayer::cameraPositionIn(const CALayerValues& values) const {
  CameraNumbers numbers;
  for (size_t i = 0; i < numbers.size(); ++i) numbers[i] = values.numberForKey(kCameraKeys[i]);
  if (numbers == NumbersOf(lastSet_)) return lastSet_;
  const auto [latitude, longitude, zoom, viewingAngle, bearing, lookAhead] = numbers;
  return {TKVPoint2DMakeWithLatLong(latitude, TKVWrapLongitude(longitude)), static_cast<float>(zoom),
          TKVDegreesToRadians(viewingAngle), TKVDegreesToRadians(TKVClampToModRange(bearing, 0, 360)),
          static_cast<float>(lookAhead)};
}

TKVVectorMapLayer::Presentation TKVVectorMapLayer::presentationLayer() const {
  const CALayerValues shown = presentation();
  Presentation result{cameraPositionIn(shown), kTKVCoordinateInvalid, shown.numberForKey(kTKVLayerUserBearingKey)};
  if (HasNumber(shown, kTKVLayerUserLatitudeKey) && HasNumber(shown, kTKVLayerUserLongitudeKey)) {
    result.userPosition = {shown.numberForKey(kTKVLayerUserLatitudeKey),
                           TKVWrapLongitude(shown.numberForKey(kTKVLayerUserLongitudeKey))};
  }
  // A turn through north may be animated through negative angles.
  if (result.userBearing != kTKVAngleInvalid) result.userBearing = TKVClampToModRange(result.userBearing, 0, 360);
  return result;
}

void TKVVectorMapLayer::stopCameraAnimations() {
  const CameraPosition shown = presentationLayer().cameraPosition;
  for (const std::string& key : animationKeys()) {
    const CAAnimation* animation = animationForKey(key);
    if (animation && MovesCamera(*animation)) removeAnimationForKey(key);
  }
  setCameraPosition(shown);
}

void TKVVectorMapLayer::paint(CGContext& context, const CALayerValues&) const {
  if (painter_) painter_(context);
}
