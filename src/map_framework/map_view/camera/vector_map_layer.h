#pragma once

#include <functional>

#include "map_framework/geometry/camera_position.h"
#include "platform/views/layers/layer.h"

// The layer's animatable numbers. Angles are in degrees.
inline constexpr char kTKVLayerCameraLatitudeKey[] = "cameraLatitude";
inline constexpr char kTKVLayerCameraLongitudeKey[] = "cameraLongitude";
inline constexpr char kTKVLayerCameraBearingKey[] = "cameraBearing";
inline constexpr char kTKVLayerCameraZoomLevelKey[] = "cameraZoomLevel";
inline constexpr char kTKVLayerCameraViewingAngleKey[] = "cameraViewingAngle";
inline constexpr char kTKVLayerCameraLookAheadKey[] = "cameraLookAhead";
inline constexpr char kTKVLayerUserLatitudeKey[] = "userLatitude";
inline constexpr char kTKVLayerUserLongitudeKey[] = "userLongitude";
inline constexpr char kTKVLayerUserBearingKey[] = "userBearing";

inline constexpr double kTKVCADefaultAnimationDuration = 0.25;
/// By how much the map's animations are slowed down.
constexpr double TKVAnimationDragCoefficient() { return 1; }

/// Makes an animation turn from one bearing to another the short way.
void TKVSetBearingAnimationAnglesForAngles(CAAnimation& animation, double from, double to);

/// The layer that shows the map. It carries the camera and the user's position, so that both can be animated.
class TKVVectorMapLayer : public CALayer {
 public:
  /// What is on screen at one moment.
  struct Presentation {
    tkvcore::vector::CameraPosition cameraPosition;
    TKVCoordinate userPosition;
    double userBearing = 0;
  };

  TKVVectorMapLayer();

  /// As last set. `presentation().numberForKey` answers the same keys as they are shown.
  double numberForKey(std::string_view key) const { return model().numberForKey(key); }
  tkvcore::vector::CameraPosition cameraPosition() const { return cameraPositionIn(model()); }
  /// Leaves animations as they are. An invalid position is ignored.
  void setCameraPosition(const tkvcore::vector::CameraPosition& position);
  Presentation presentationLayer() const;

  /// Removes every animation of the camera, leaving it where it is shown.
  void stopCameraAnimations();

  void setPainter(std::function<void(CGContext&)> painter) { painter_ = std::move(painter); }
  /// Has the window draw again.
  void setNeedsRepaint() { update(repaints_, repaints_ + 1); }

 protected:
  void paint(CGContext& context, const CALayerValues& shown) const override;

 private:
  tkvcore::vector::CameraPosition cameraPositionIn(const CALayerValues& values) const;

  tkvcore::vector::CameraPosition lastSet_;  // Spares it the rounding of its trip through degrees.
  std::function<void(CGContext&)> painter_;
  uint64_t repaints_ = 0;
};
