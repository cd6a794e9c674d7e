#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "map_framework/geometry/camera_position.h"
#include "navigation/directions/model/location/location.h"
#include "navigation/guidance/guidance_state.h"
#include "navigation/map/camera/camera_mode.h"
#include "platform/graphics/geometry.h"

class TKVDCameraController;

/// Tells a camera controller what it is to frame, and in how much room.
class TKVDCameraControllerDelegate {
 public:
  virtual ~TKVDCameraControllerDelegate() = default;

  /// The part of the map that nothing covers.
  virtual CGRect mapViewport() const = 0;
  virtual TKVNavGuidanceState::Ptr navGuidanceState() const = 0;
  virtual std::vector<TKVDWaypoint::Ptr> waypointsForCameraPositioning() const = 0;
  /// A move over this many zoom levels or more is a jump.
  virtual int maxZoomDifferenceToAnimate() const = 0;
  /// The points at the bottom of the map that the chevron keeps clear of.
  virtual CGFloat bottomMarginFromMapFrame(const CGRect& mapFrame, const CGRect& viewport) const = 0;
  /// Without an answer the controller decides by the travel mode.
  virtual std::optional<bool> useDeviceHeadingAsBearing() const { return std::nullopt; }
  virtual void cameraControllerDidStartAnimationWithDuration(TKVDCameraController&, double /*seconds*/) {}
};

/// Positions a map's camera and chevron during navigation. Angles are in degrees. Main thread only.
class TKVDCameraController {
 public:
  using CameraPosition = tkvcore::vector::CameraPosition;

  virtual ~TKVDCameraController() = default;

  virtual void setDelegate(std::weak_ptr<TKVDCameraControllerDelegate> delegate) = 0;
  virtual XEJTravelMode travelMode() const = 0;
  virtual void setTravelMode(XEJTravelMode travelMode) = 0;
  /// A new mode may clear overrides, so set those afterwards.
  virtual void setMode(TKVMapCameraMode mode) = 0;

  // Overrides take effect with the next location or mode.
  virtual float zoomOverride() const = 0;
  virtual void setZoomOverride(float zoom) = 0;
  virtual void setViewingAngleOverride(double degrees) = 0;

  /// An animated move. An invalid position is ignored.
  virtual void setCameraPosition(const CameraPosition& position) = 0;
  /// Moves the chevron, and the camera if it follows.
  virtual void updateLocation(const TKVDLocation::Ptr& location) = 0;
  /// Invalid when there is no camera for the mode and travel mode.
  virtual CameraPosition followModeCameraPositionForLocation(const TKVDLocation& location) = 0;
  virtual void updateCameraPositionForInspectStep(const TKVDStep& step, const CGRect& viewport, bool eyeLevel) = 0;
};
