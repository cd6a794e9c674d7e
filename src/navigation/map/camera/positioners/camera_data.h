#pragma once

#include <vector>

#include "kits/style/travel/travel_mode.h"
#include "navigation/map/camera/camera_mode.h"

/// One framing of a tilted camera: its zoom level and how far it leans from straight down.
struct TKVDObliqueCameraSettings {
  float zoom = 0;
  /// In degrees.
  double viewingAngle = 0;
};

/// The framings of a tilted camera.
struct TKVDObliqueCameraFramings {
  TKVDObliqueCameraSettings normal, approach, far, eyeLevel, inspect;
};

/// The zoom levels of a top-down camera.
struct TKVDOverheadCameraZooms {
  float normal = 0, approach = 0, far = 0, inspect = 0;
};

namespace directions_camera_positioner {

/// The top-down zooms for one kind of map and one travel mode.
struct Entry2D {
  TKVMapBaseType mapBaseType;
  XEJTravelMode travelMode;
  TKVDOverheadCameraZooms zooms;
};

/// The tilted framings for one kind of map and one travel mode.
struct Entry3D {
  TKVMapBaseType mapBaseType;
  XEJTravelMode travelMode;
  TKVDObliqueCameraFramings framings;
};

std::vector<Entry2D> XEJCameraPositioner2DData();
std::vector<Entry3D> XEJCameraPositioner3DData();
// For a car's display; driving only.
std::vector<Entry2D> XEJCarPlayCameraPositioner2DData();
std::vector<Entry3D> XEJCarPlayCameraPositioner3DData();

}  // namespace directions_camera_positioner
