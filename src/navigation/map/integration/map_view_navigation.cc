#include "navigation/map/integration/map_view_navigation.h"

#include "navigation/map/integration/map_view_services.h"
#include "navigation/map/integration/road_snapped_location_forwarder.h"
#include "navigation/map/integration/usage_events.h"
#include "platform/foundation/exceptions.h"

namespace {

TKVNavigationSession& Session(TKVMapView& mapView) { return *navigationMapViewServices(mapView)->navigationSession(); }

TKVNavigationMapController& Controller(TKVMapView& mapView) {
  return navigationMapViewServices(mapView)->navigationMapController();
}

TKVNavigationOverlayController& Overlay(TKVMapView& mapView) { return Controller(mapView).navOverlayController(); }

/// Null when the map view has no services yet.
const TKVNavigationMapController* CurrentController(const TKVMapView& mapView) {
  const auto services = currentNavigationMapViewServices(mapView);
  return services ? &services->navigationMapController() : nullptr;
}

}  // namespace

bool isNavigationEnabled(const TKVMapView& mapView) {
  const auto services = currentNavigationMapViewServices(mapView);
  return services && services->isNavigationEnabled();
}

void setNavigationEnabled(TKVMapView& mapView, bool enabled) {
  Session(mapView).logPublicAPICallWithVEType(map_usage_events::kSetNavigationEnabled);
  if (TKVNavigationServices::checkTermsAndConditionsAccepted())
    navigationMapViewServices(mapView)->setNavigationEnabled(enabled);
}

bool enableNavigationWithSession(TKVMapView& mapView, const std::shared_ptr<TKVNavigationSession>& session) {
  TKVCheckMainThread();
  if (!session) return false;
  session->logPublicAPICallWithVEType(map_usage_events::kEnableNavigationWithSession);
  if (!TKVNavigationServices::checkTermsAndConditionsAccepted()) return false;
  auto services = currentNavigationMapViewServices(mapView);
  if (!services || services->navigationSession() != session) {
    if (services) setNavigationEnabled(mapView, false);
    services = TKVNavigationMapViewServices::create(UIView::shared(&mapView), session);
    setNavigationMapViewServices(mapView, services);
  }
  services->setNavigationEnabled(true);
  return services->isNavigationEnabled();
}

std::shared_ptr<TKVNavigator> navigator(TKVMapView& mapView) { return Session(mapView).navigator(); }

std::shared_ptr<TKVRoadSnappedLocationProvider> roadSnappedLocationProvider(TKVMapView& mapView) {
  return Session(mapView).roadSnappedLocationProvider();
}

std::shared_ptr<TKVLocationSimulator> locationSimulator(TKVMapView& mapView) {
  return Session(mapView).locationSimulator();
}

TKVNavigationTravelMode travelMode(const TKVMapView& mapView) {
  const auto services = currentNavigationMapViewServices(mapView);
  return services ? services->navigationSession()->travelMode() : TKVNXDefaultTravelMode;
}

void setTravelMode(TKVMapView& mapView, TKVNavigationTravelMode mode) { Session(mapView).setTravelMode(mode); }

TKVNavigationCameraMode cameraMode(const TKVMapView& mapView) {
  TKVCheckMainThread();
  const auto* controller = CurrentController(mapView);
  return controller ? controller->cameraMode() : TKVNXDefaultCameraMode;
}

void setCameraMode(TKVMapView& mapView, TKVNavigationCameraMode mode) {
  navigationMapViewServices(mapView)->setCameraMode(mode);
}

TKVNavigationCameraPerspective followingPerspective(const TKVMapView& mapView) {
  TKVCheckMainThread();
  const auto* controller = CurrentController(mapView);
  return controller ? controller->followingPerspective() : TKVNXDefaultFollowingPerspective;
}

void setFollowingPerspective(TKVMapView& mapView, TKVNavigationCameraPerspective perspective) {
  navigationMapViewServices(mapView)->setFollowingPerspective(perspective);
}

float followingZoomLevel(TKVMapView& mapView) { return Controller(mapView).followingZoomLevel(); }

void setFollowingZoomLevel(TKVMapView& mapView, float zoom) { Controller(mapView).setFollowingZoomLevel(zoom); }

TKVNavigationLightingMode lightingMode(const TKVMapView& mapView) {
  TKVCheckMainThread();
  return TKVNXDefaultLightingMode(mapView.map()->isNightMode());
}

void setLightingMode(TKVMapView& mapView, TKVNavigationLightingMode mode) {
  navigationMapViewServices(mapView)->setLightingMode(mode);
}

bool shouldDisplaySpeedLimit(TKVMapView& mapView) { return Controller(mapView).shouldDisplaySpeedLimit(); }

void setShouldDisplaySpeedLimit(TKVMapView& mapView, bool display) {
  Controller(mapView).setShouldDisplaySpeedLimit(display);
}

bool shouldDisplaySpeedometer(TKVMapView& mapView) { return Controller(mapView).shouldDisplaySpeedometer(); }

void setShouldDisplaySpeedometer(TKVMapView& mapView, bool display) {
  Controller(mapView).setShouldDisplaySpeedometer(display);
}

TKVNavigationRouteCalloutFormat routeCalloutFormat(TKVMapView& mapView) {
  return Controller(mapView).routeCalloutFormat();
}

void setRouteCalloutFormat(TKVMapView& mapView, TKVNavigationRouteCalloutFormat format) {
  Controller(mapView).setRouteCalloutFormat(format);
}

std::shared_ptr<TKVMapViewNavigationUIDelegate> navigationUIDelegate(const TKVMapView& mapView) {
  const auto* controller = CurrentController(mapView);
  return controller ? controller->mapViewNavigationUIDelegate() : nullptr;
}

void setNavigationUIDelegate(TKVMapView& mapView, std::weak_ptr<TKVMapViewNavigationUIDelegate> delegate) {
  Controller(mapView).setMapViewNavigationUIDelegate(std::move(delegate));
}

std::shared_ptr<UILayoutGuide> navigationHeaderLayoutGuide(TKVMapView& mapView) {
  return Overlay(mapView).navigationHeaderLayoutGuide();
}

std::shared_ptr<UILayoutGuide> navigationFooterLayoutGuide(TKVMapView& mapView) {
  return Overlay(mapView).navigationFooterLayoutGuide();
}

void setHeaderAccessoryView(TKVMapView& mapView, std::shared_ptr<TKVNavigationAccessoryView> view) {
  Overlay(mapView).setHeaderAccessoryView(std::move(view));
}

void invalidateLayoutForAccessoryView(TKVMapView& mapView, const TKVNavigationAccessoryView& view) {
  Overlay(mapView).invalidateLayoutForAccessoryView(&view);
}

std::shared_ptr<TKVRoadSnappedLocationProvider> roadSnappedMyLocationSource(TKVMapView& mapView) {
  Session(mapView).logPublicAPICallWithVEType(map_usage_events::kRoadSnappedMyLocationSource);
  return internalRoadSnappedMyLocationSource(mapView);
}

std::shared_ptr<TKVRoadSnappedLocationProvider> internalRoadSnappedMyLocationSource(const TKVMapView& mapView) {
  const auto forwarder =
      std::dynamic_pointer_cast<TKVNXRoadSnappedLocationForwarder>(mapView.externalMyLocationProvider());
  return forwarder ? forwarder->locationProvider() : nullptr;
}

void setRoadSnappedMyLocationSource(TKVMapView& mapView, std::shared_ptr<TKVRoadSnappedLocationProvider> provider) {
  TKVNavigationServices::sharedNavigationServicesSync()->logPublicAPICall(
      map_usage_events::kSetRoadSnappedMyLocationSource);
  mapView.setExternalMyLocationProvider(provider ? TKVNXRoadSnappedLocationForwarder::create(std::move(provider))
                                                 : nullptr);
}

UIScreen& screen(const TKVMapViewOptions& options) {
  return options.displayLink ? *options.displayLink->screen : UIScreen::main();
}

void setScreen(TKVMapViewOptions& options, UIScreen* newScreen) {
  if (!newScreen || newScreen == &UIScreen::main()) {
    options.displayLink = nullptr;
  } else if (newScreen != &screen(options)) {
    options.displayLink = std::make_shared<TKVDisplayLink>(TKVDisplayLink{newScreen});
  }
}
