#include "navigation/map/camera/animation/camera_move.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "map_framework/geometry/angles.h"
#include "map_framework/map_view/camera/vector_map_layer.h"
#include "util/saturating_cast.h"

using tkvcore::vector::CameraPosition;

namespace {

// Distances are in tiles of the zoom halfway between the two ends.
constexpr double kShortMoveTiles = 6;
constexpr double kShortMoveZoomLevels = 2;
constexpr double kLongestFlightTiles = 20;

constexpr double kTempo = 0.7;
constexpr double kLongestSeconds = 4.5;
constexpr double kInstantSeconds = 0.01;
constexpr double kKeyframesPerSecond = 10;

// Altitudes are in a unit of their own, halving with each zoom level.
constexpr double kReferenceZoom = 4;
constexpr double kReferenceAltitude = 10;
constexpr double kHighestAltitude = 160;
constexpr double kLowestZoom = 2;

double AltitudeAtZoom(double zoom) { return kReferenceAltitude * std::exp2(kReferenceZoom - zoom); }

/// Rises quickly, stays up and comes down quickly.
double ZoomOfBounce(const TKVDCameraMove& move, double t) {
  const double plateau = std::pow(std::max(0.0, 1 - std::pow(std::cos(std::numbers::pi * t), 20)), 1.2);
  const double altitude = std::lerp(AltitudeAtZoom(move.from.zoom()), AltitudeAtZoom(move.to.zoom()), t) +
                          0.5 * std::pow(move.bounceFactor, 0.4) * plateau;
  return std::max(kReferenceZoom - std::log2(std::min(altitude, kHighestAltitude) / kReferenceAltitude), kLowestZoom);
}

CAAnimation Eased(const char* key, TKVInterval values, double duration) {
  CAAnimation animation;
  animation.keyPath = key;
  animation.fromValue = values.start;
  animation.toValue = values.end;
  animation.duration = duration;
  animation.timingFunction = CAMediaTimingFunction::easeInEaseOut();
  animation.fillMode = CAFillMode::kBackwards;
  return animation;
}

CAAnimation ZoomAnimation(const TKVDCameraMove& move) {
  const int intervals = util::SaturatingCast<int>(kKeyframesPerSecond * move.duration);
  if (move.bounceFactor <= 0 || intervals == 0) {
    return Eased(kTKVLayerCameraZoomLevelKey, {move.from.zoom(), move.to.zoom()}, move.duration);
  }
  CAAnimation animation;
  animation.keyPath = kTKVLayerCameraZoomLevelKey;
  animation.duration = move.duration;
  for (int i = 0; i <= intervals; ++i)
    animation.values.emplace_back(ZoomOfBounce(move, static_cast<double>(i) / intervals));
  return animation;
}

}  // namespace

std::optional<TKVDCameraMove> TKVDCameraMove::between(const CameraPosition& from, const CameraPosition& to,
                                                      int maxZoomDifferenceToAnimate) {
  const double zoomLevels = std::abs(to.zoom() - from.zoom());
  if (zoomLevels >= maxZoomDifferenceToAnimate) return std::nullopt;
  const double tilesAcrossWorld = std::exp2(std::round((from.zoom() + to.zoom()) / 2));
  const double distance = TKVPoint2DDistance(from.target(), to.target());
  const double tiles = distance / kTKVWorldSize * tilesAcrossWorld;
  if (zoomLevels < kShortMoveZoomLevels && tiles <= kShortMoveTiles) {
    return TKVDCameraMove{from, to, (zoomLevels * 0.125 * 0.75 + 1.5) * kTempo};
  }
  // The flight time is reckoned in single precision.
  const auto reach = static_cast<float>((tiles - kShortMoveTiles) / (tilesAcrossWorld - kShortMoveTiles));
  const double seconds =
      tiles > kLongestFlightTiles ? kInstantSeconds : std::min(kLongestSeconds, (reach * 4.1f + 1.4f) * kTempo);
  if (seconds <= 0) return std::nullopt;
  return TKVDCameraMove{from, to, seconds, std::exp2(2.39 * std::log2(distance) - 58.71)};
}

std::vector<CAAnimation> TKVDCameraMove::animations() const {
  CAAnimation bearing = Eased(kTKVLayerCameraBearingKey, {}, duration);
  TKVSetBearingAnimationAnglesForAngles(bearing, TKVRadiansToDegrees(from.bearing_radians()),
                                        TKVRadiansToDegrees(to.bearing_radians()));
  return {
      Eased(kTKVLayerCameraLatitudeKey, {from.target().latitude(), to.target().latitude()}, duration),
      Eased(kTKVLayerCameraLongitudeKey,
            TKVNormalizeIntervalToModRange(from.target().longitude(), to.target().longitude(), -180, 180), duration),
      std::move(bearing),
      Eased(kTKVLayerCameraViewingAngleKey,
            {TKVRadiansToDegrees(from.viewing_angle_radians()), TKVRadiansToDegrees(to.viewing_angle_radians())},
            duration),
      Eased(kTKVLayerCameraLookAheadKey, {from.look_ahead(), to.look_ahead()}, duration),
      ZoomAnimation(*this),
  };
}
