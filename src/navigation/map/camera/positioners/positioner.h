#pragma once

#include <cstdint>
#include <vector>

#include "map_framework/geometry/camera.h"
#include "navigation/directions/model/location/location.h"
#include "navigation/guidance/guidance_state.h"
#include "navigation/map/camera/camera_mode.h"
#include "navigation/map/camera/preferred_bearing.h"
#include "navigation/telemetry/session/camera/camera_snapshot.h"

/// The moments of camera snapshots.
enum TKVDCameraMoment : int32_t {
  kTKVDCameraMomentNone = 0,
  kTKVDCameraMomentFar = 1,
  kTKVDCameraMomentNormal = 2,
  kTKVDCameraMomentApproach = 3,
};

/// What a positioner is told when it is asked where the following camera belongs.
struct TKVDFollowQuery {
  /// Where the camera is now.
  tkvcore::vector::CameraPosition position = {};
  const TKVDLocation& followLocation;
  const TKVDLocation& chevronLocation;
  /// The next maneuver; null unless navigating.
  TKVDStep::Ptr step = {};
  float zoomOverride = TKVx_kCameraPositionNoZoomLevelOverride;
  double bearingOverride = TKVx_kCameraPositionNoBearingOverride;
  /// Prefers the device's heading to the course.
  bool useHeading = false;
  CGFloat bottomMargin = 0;
  TKVMapCameraMode mapMode = {};
  TKVNavGuidanceState::Ptr navGuidanceState = {};
  std::vector<TKVDWaypoint::Ptr> waypoints = {};
  CGRect viewport = {};
  tkvcore::vector::Camera viewCamera;

  bool hasBearingOverride() const { return bearingOverride != TKVx_kCameraPositionNoBearingOverride; }
  /// In degrees: the override, else the preferred of heading and course, else the other, else north.
  double chevronBearing() const {
    return hasBearingOverride() ? bearingOverride : TKVDPreferredBearing(chevronLocation, useHeading).value_or(0);
  }
};

/// What a positioner is told when it is asked to show a step.
struct TKVDInspectQuery {
  /// Where the camera is now.
  tkvcore::vector::CameraPosition position = {};
  const TKVDStep& step;
  CGRect viewport = CGRectNull;
  tkvcore::vector::Camera camera;
  bool eyeLevel = false;
};

/// Decides where the camera belongs. It may remember its earlier answers, and answers an invalid position for
/// "nowhere".
class TKVx_CameraPositioner {
 public:
  using CameraPosition = tkvcore::vector::CameraPosition;

  virtual ~TKVx_CameraPositioner() = default;
  virtual TKVDCameraSnapshot updatePositionForFollowLocation(const TKVDFollowQuery& query) = 0;
  virtual CameraPosition updatePositionForInspectStep(const TKVDInspectQuery& query) = 0;
  virtual bool wantsCameraSmoothingAndZoomTransitions() const { return true; }
};
