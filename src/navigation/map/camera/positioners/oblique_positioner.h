#pragma once

#include "navigation/map/camera/positioners/camera_data.h"
#include "navigation/map/camera/positioners/positioner.h"

/// The tilted camera behind the chevron. It closes in on a maneuver that would be in view, and pulls back at speed
/// while the next is far off. Each framing is harder to enter than to keep, so that they do not alternate.
class TKVDObliqueCameraPositioner final : public TKVx_CameraPositioner {
 public:
  enum class ViewMode { kFar = 1, kNormal = 2, kApproach = 3, kEyeLevel = 4, kInspect = 5 };

  /// While navigating, the chevron is drawn `chevronMargin` points above the bottom margin.
  TKVDObliqueCameraPositioner(CGFloat chevronMargin, const TKVDObliqueCameraFramings& framings)
      : chevronMargin_(chevronMargin), framings_(framings) {}

  TKVDCameraSnapshot updatePositionForFollowLocation(const TKVDFollowQuery& query) override;
  CameraPosition updatePositionForInspectStep(const TKVDInspectQuery& query) override;

  const TKVDObliqueCameraSettings& inspectStepSettings() const { return framings_.inspect; }
  void setPrevMode(ViewMode mode) { previousMode_ = mode; }
  CameraPosition cameraPositionForViewMode(ViewMode mode, TKVPoint2D target, double bearingInRadians,
                                           float lookAhead) const;
  /// In degrees: that of the closest framing whose zoom is reached.
  double viewingAngleForZoom(float zoom) const;

 private:
  const TKVDObliqueCameraSettings& settingsForViewMode(ViewMode mode) const;
  float lookAhead(const TKVDFollowQuery& query) const;
  ViewMode chooseViewMode(const TKVDFollowQuery& query) const;
  /// Whether a maneuver is near enough for a framing and would lie in its viewport.
  bool framesManeuver(ViewMode mode, TKVPoint2D maneuver, double maxMeters, const TKVDFollowQuery& query) const;

  const CGFloat chevronMargin_;
  const TKVDObliqueCameraFramings framings_;
  ViewMode previousMode_ = ViewMode::kNormal;
  double curSpeed_ = -1;
};
