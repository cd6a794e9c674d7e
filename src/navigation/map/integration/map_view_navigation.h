#pragma once

// Makes a map view a navigation display. Link `navigation_map_integration`.
//
//     auto mapView = MakeView<TKVMapView>(TKVMapViewOptions{.frame = window->bounds(), .baseMap = roads});
//     enableNavigationWithSession(*mapView, session);
//     setShouldDisplaySpeedLimit(*mapView, true);
//     navigationUISettings(*mapView->settings()).setNavigationTripProgressBarEnabled(true);
//
// Call these on the main thread; most throw `TKVThreadException` elsewhere. One that takes a map view that is not
// `const` gives it a session of its own if it has none.

#include <memory>

// IWYU pragma: begin_exports
#include "map_framework/map_view/map_view.h"
#include "navigation/api/vorbel_navigation.h"
#include "navigation/map/integration/accessory_view.h"
#include "navigation/map/integration/camera_controller.h"
#include "navigation/map/integration/route_renderer.h"
#include "navigation/map/integration/ui_settings.h"
// IWYU pragma: end_exports

/// Hears the host-facing taps of the navigation interface on a map view.
class TKVMapViewNavigationUIDelegate {
 public:
  virtual ~TKVMapViewNavigationUIDelegate() = default;
  virtual void mapViewDidTapRecenterButton(TKVMapView& /*mapView*/) {}
};

inline constexpr auto TKVNXDefaultCameraMode = TKVNavigationCameraMode::kFollowing;
inline constexpr auto TKVNXDefaultFollowingPerspective = TKVNavigationCameraPerspective::kTilted;
inline constexpr auto TKVNXDefaultTravelMode = TKVNavigationTravelMode::kDriving;
constexpr TKVNavigationLightingMode TKVNXDefaultLightingMode(bool nightMode) {
  return nightMode ? TKVNavigationLightingMode::kLowLight : TKVNavigationLightingMode::kNormal;
}
/// As the following zoom level, lets the camera choose.
inline constexpr float TKVNavigationNoFollowingZoomLevel = TKVx_kCameraPositionNoZoomLevelOverride;

// Switching on. Nothing changes while the terms are not accepted, and their reset switches navigation off.
//
// A map view keeps the session it shows until the map view goes, or another session is shown on it. Switching
// navigation off takes the route, the camera and the guidance views off the map, but the session stays, and so does its
// guidance, spoken as before. To end the drive, call `clearDestinations()` or `setGuidanceActive(false)` on the
// navigator, which `navigator(mapView)` still reaches.
bool isNavigationEnabled(const TKVMapView& mapView);
void setNavigationEnabled(TKVMapView& mapView, bool enabled);
/// Shows this session in place of any other, and starts it. Returns whether navigation is now enabled.
bool enableNavigationWithSession(TKVMapView& mapView, const std::shared_ptr<TKVNavigationSession>& session);

// The session's. The first three are null while the terms are not accepted.
std::shared_ptr<TKVNavigator> navigator(TKVMapView& mapView);
std::shared_ptr<TKVRoadSnappedLocationProvider> roadSnappedLocationProvider(TKVMapView& mapView);
std::shared_ptr<TKVLocationSimulator> locationSimulator(TKVMapView& mapView);
TKVNavigationTravelMode travelMode(const TKVMapView& mapView);
void setTravelMode(TKVMapView& mapView, TKVNavigationTravelMode mode);

// The camera.
TKVNavigationCameraMode cameraMode(const TKVMapView& mapView);
void setCameraMode(TKVMapView& mapView, TKVNavigationCameraMode mode);
TKVNavigationCameraPerspective followingPerspective(const TKVMapView& mapView);
void setFollowingPerspective(TKVMapView& mapView, TKVNavigationCameraPerspective perspective);
float followingZoomLevel(TKVMapView& mapView);
void setFollowingZoomLevel(TKVMapView& mapView, float zoom);

// The display. See also `navigationUISettings`.
TKVNavigationLightingMode lightingMode(const TKVMapView& mapView);
void setLightingMode(TKVMapView& mapView, TKVNavigationLightingMode mode);
bool shouldDisplaySpeedLimit(TKVMapView& mapView);
void setShouldDisplaySpeedLimit(TKVMapView& mapView, bool display);
bool shouldDisplaySpeedometer(TKVMapView& mapView);
void setShouldDisplaySpeedometer(TKVMapView& mapView, bool display);
TKVNavigationRouteCalloutFormat routeCalloutFormat(TKVMapView& mapView);
void setRouteCalloutFormat(TKVMapView& mapView, TKVNavigationRouteCalloutFormat format);
std::shared_ptr<TKVMapViewNavigationUIDelegate> navigationUIDelegate(const TKVMapView& mapView);
void setNavigationUIDelegate(TKVMapView& mapView, std::weak_ptr<TKVMapViewNavigationUIDelegate> delegate);

// The host's own views. The guides cover what the library shows at the top and at the bottom.
std::shared_ptr<UILayoutGuide> navigationHeaderLayoutGuide(TKVMapView& mapView);
std::shared_ptr<UILayoutGuide> navigationFooterLayoutGuide(TKVMapView& mapView);
/// Only during guidance, and until it ends. Null removes the view.
void setHeaderAccessoryView(TKVMapView& mapView, std::shared_ptr<TKVNavigationAccessoryView> view);
/// Asks the view for its height again.
void invalidateLayoutForAccessoryView(TKVMapView& mapView, const TKVNavigationAccessoryView& view);

// Road-snapped locations for the my-location dot of a map that is not navigating. Null stands for no such source.
std::shared_ptr<TKVRoadSnappedLocationProvider> roadSnappedMyLocationSource(TKVMapView& mapView);
/// The same, from any thread, without recording the call or giving the map view a session.
std::shared_ptr<TKVRoadSnappedLocationProvider> internalRoadSnappedMyLocationSource(const TKVMapView& mapView);
void setRoadSnappedMyLocationSource(TKVMapView& mapView, std::shared_ptr<TKVRoadSnappedLocationProvider> provider);

// A drag on a car's display, in points and points a second.
inline void didBeginPanGesture(TKVMapView& mapView) { mapView.didBeginCarPlayPanGesture(); }
inline void didUpdatePanGestureWithTranslation(TKVMapView& mapView, CGPoint translation, CGPoint velocity) {
  mapView.didUpdateCarPlayPanGestureWithTranslation(translation, velocity);
}
inline void didEndPanGestureWithVelocity(TKVMapView& mapView, CGPoint velocity) {
  mapView.didEndCarPlayPanGestureWithVelocity(velocity);
}

// The screen that a map made with these options is shown on. Null stands for the main screen.
UIScreen& screen(const TKVMapViewOptions& options);
void setScreen(TKVMapViewOptions& options, UIScreen* newScreen);
