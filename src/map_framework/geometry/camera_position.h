#pragma once

#include "map_framework/geometry/point2d.h"

/// At zoom z the world is 256 × 2^z points wide.
inline constexpr float kTKVCameraZoomLevelMin = 0;
inline constexpr float kTKVCameraZoomLevelMax = 22;

/// How far, in degrees, the camera may tilt at a zoom.
double TKVMaxViewingAngle(float zoom);

namespace tkvcore::vector {

/// Where a camera looks, from how far and at what angles. The default is the invalid position.
class CameraPosition {
 public:
  constexpr CameraPosition() = default;
  constexpr CameraPosition(model::Point2D target, float zoom, double viewing_angle_radians = 0,
                           double bearing_radians = 0, float look_ahead = 0)
      : target_(target),
        zoom_(zoom),
        viewing_angle_radians_(viewing_angle_radians),
        bearing_radians_(bearing_radians),
        look_ahead_(look_ahead) {}

  static constexpr CameraPosition InvalidCameraPosition() { return {}; }

  /// Whether it has a target and all its numbers are finite.
  bool IsValid() const;

  model::Point2D target() const { return target_; }
  float zoom() const { return zoom_; }
  /// 0 looks straight down.
  double viewing_angle_radians() const { return viewing_angle_radians_; }
  /// The direction that is up on the screen, clockwise from north.
  double bearing_radians() const { return bearing_radians_; }
  /// How far below the centre of the view the target is drawn: 1 is half the view's height.
  float look_ahead() const { return look_ahead_; }

  CameraPosition PositionWithTarget(model::Point2D target) const { return With(&CameraPosition::target_, target); }
  CameraPosition PositionWithZoom(float zoom) const { return With(&CameraPosition::zoom_, zoom); }
  CameraPosition PositionWithViewingAngle(double radians) const {
    return With(&CameraPosition::viewing_angle_radians_, radians);
  }
  CameraPosition PositionWithBearing(double radians) const { return With(&CameraPosition::bearing_radians_, radians); }
  CameraPosition PositionWithLookAhead(float look_ahead) const {
    return With(&CameraPosition::look_ahead_, look_ahead);
  }

  bool operator==(const CameraPosition&) const = default;

 private:
  template <typename T>
  CameraPosition With(T CameraPosition::* field, T value) const {
    CameraPosition copy = *this;
    copy.*field = value;
    return copy;
  }

  model::Point2D target_ = TKVPoint2DInvalid;
  float zoom_ = 0;
  double viewing_angle_radians_ = 0;
  double bearing_radians_ = 0;
  float look_ahead_ = 0;
};

}  // namespace tkvcore::vector
