#include "navigation/map/integration/map_controller.h"

#include <cmath>
#include <utility>

#include "navigation/api/navigator.h"
#include "navigation/api/services.h"
#include "navigation/api/values/conversions.h"
#include "navigation/location/pipeline/location_pipeline.h"
#include "navigation/map/callouts/route/route_callout_model.h"
#include "navigation/map/camera/legacy_camera_controller.h"
#include "navigation/map/integration/map_view_navigation.h"
#include "navigation/map/integration/usage_events.h"
#include "navigation/telemetry/session/camera/camera_logger.h"
#include "navigation/telemetry/session/navigation_event_logger.h"

using Controller = TKVNavigationMapController;
using Mode = TKVNavigationCameraMode;

namespace {

constexpr size_t kWaypointsToFrame = 10;
constexpr float kInitialWalkingZoom = 16;
constexpr bool kLogsCameraFraming = false;
constexpr CGFloat kSnapBackPoints = 80;
/// How far the user may zoom while following before the recenter button offers the way back.
constexpr float kZoomLevelsWithoutRecenter = 2;

std::shared_ptr<TKVDCameraController> MakeCamera(const TKVMapView& mapView, const TKVNavigationServices& services,
                                                 const TKVNavigator& navigator) {
  auto positioners = std::make_shared<TKVx_CameraPositionerManager>(
      kWaypointsToFrame, kInitialWalkingZoom, directions_camera_positioner::XEJCameraPositioner2DData(),
      directions_camera_positioner::XEJCameraPositioner3DData());
  const auto camera = std::make_shared<TKVDLegacyCameraController>(
      mapView.map()->gestureHandlerView(), services.clock(), std::move(positioners), kLogsCameraFraming);
  camera->setCameraLogger(
      std::make_shared<TKVNCameraLogger>(navigator.navSessionEventLogger(), services.clock(), kLogsCameraFraming));
  return camera;
}

}  // namespace

std::shared_ptr<Controller> Controller::create(std::shared_ptr<TKVNavigationServices> navigationServices,
                                               const std::shared_ptr<TKVMapView>& mapView,
                                               std::shared_ptr<TKVx_LocationPipeline> locationPipeline,
                                               std::shared_ptr<TKVNavigator> navigator,
                                               std::shared_ptr<TKVNavigationGuidanceStateProvider> stateProvider) {
  auto overlay = TKVNavigationOverlayController::create(mapView, navigationServices, navigator->navGuidanceManager(),
                                                        navigator->speedLimitController());
  auto routeRenderer = TKVNavigationRouteRenderer::create(mapView, navigationServices, stateProvider, overlay,
                                                          locationPipeline, navigator->navGuidanceManager());
  auto camera = TKVNavigationCameraController::create(mapView, navigationServices, stateProvider, locationPipeline,
                                                      MakeCamera(*mapView, *navigationServices, *navigator),
                                                      TKVNavigationCameraPerspective::kTilted);
  return create(std::move(navigationServices), std::move(stateProvider), mapView, std::move(locationPipeline),
                std::move(navigator), std::move(camera), std::move(overlay), std::move(routeRenderer));
}

std::shared_ptr<Controller> Controller::create(
    std::shared_ptr<TKVNavigationServices> navigationServices,
    std::shared_ptr<TKVNavigationGuidanceStateProvider> stateProvider, const std::shared_ptr<TKVMapView>& mapView,
    std::shared_ptr<TKVx_LocationPipeline> locationPipeline, std::shared_ptr<TKVNavigator> navigator,
    std::shared_ptr<TKVNavigationCameraController> navigationCameraController,
    std::shared_ptr<TKVNavigationOverlayController> navOverlayController,
    std::shared_ptr<TKVNavigationRouteRenderer> routeRenderer) {
  if (!navigationServices || !stateProvider || !mapView || !locationPipeline || !navigator ||
      !navigationCameraController || !navOverlayController || !routeRenderer)
    return nullptr;
  const std::shared_ptr<Controller> controller(
      new Controller(std::move(navigationServices), std::move(stateProvider), mapView, std::move(locationPipeline),
                     std::move(navigator), std::move(navigationCameraController), std::move(navOverlayController),
                     std::move(routeRenderer)));
  controller->connect(navigationUISettings(*mapView->settings()));
  return controller;
}

Controller::TKVNavigationMapController(std::shared_ptr<TKVNavigationServices> navigationServices,
                                       std::shared_ptr<TKVNavigationGuidanceStateProvider> stateProvider,
                                       const std::shared_ptr<TKVMapView>& mapView,
                                       std::shared_ptr<TKVx_LocationPipeline> locationPipeline,
                                       std::shared_ptr<TKVNavigator> navigator,
                                       std::shared_ptr<TKVNavigationCameraController> navigationCameraController,
                                       std::shared_ptr<TKVNavigationOverlayController> navOverlayController,
                                       std::shared_ptr<TKVNavigationRouteRenderer> routeRenderer)
    : mapView_(mapView),
      services_(std::move(navigationServices)),
      stateProvider_(std::move(stateProvider)),
      locationPipeline_(std::move(locationPipeline)),
      navigator_(std::move(navigator)),
      overlay_(std::move(navOverlayController)),
      routeRenderer_(std::move(routeRenderer)),
      camera_(std::move(navigationCameraController)) {}

void Controller::connect(TKVNavigationUISettings& settings) {
  const auto self = shared_from_this();
  routeRenderer_->setDelegate(self);
  camera_->setDelegate(self);
  overlay_->setDelegate(self);
  settings.setNavigationDelegate(self);
  navigator_->setNavigationPromptHost(self);
  stateProvider_->addNavGuidanceStateListener(self);

  overlay_->setHeaderEnabled(settings.isNavigationHeaderEnabled());
  overlay_->setFooterEnabled(settings.isNavigationFooterEnabled());
  overlay_->setTripProgressBarEnabled(settings.isNavigationTripProgressBarEnabled());
  overlay_->setHeaderAppearance(settings.headerAppearance());
  overlay_->setSpeedometerUIOptions(settings.speedometerUIOptions());
  overlay_->setGuidanceActive(stateProvider_->isGuidanceActive());
  routeRenderer_->setShowsDestinationMarkers(settings.showsDestinationMarkers());
  // A map that does not ask for them leaves them to any other map of the session.
  if (settings.showsTrafficLights()) navigator_->setIncludeTrafficLightNotices(true);
  if (settings.showsStopSigns()) navigator_->setIncludeStopSignNotices(true);
}

void Controller::setEnabled(bool enabled) {
  if (std::exchange(enabled_, enabled) == enabled) return;
  if (const auto mapView = mapView_.lock()) {
    mapView->setInternalNavSDKDelegate(enabled ? shared_from_this() : nullptr);
    mapView->map()->setNavigating(enabled);
  }
  // A card goes with the overlay, and nobody could answer it or touch the map through its shield. A prompt that is
  // only heard is not the map's to end.
  if (const auto prompt = shownPrompt_.lock(); prompt && prompt->promptView() && !enabled) prompt->dismiss();
  overlay_->setEnabled(enabled);
  routeRenderer_->setEnabled(enabled);
  camera_->setEnabled(enabled);
  updateButtonVisibility();
  updateIncidentPOIsTappable();
}

void Controller::setLightingMode(TKVNavigationLightingMode mode) {
  overlay_->setLightingMode(mode);
  routeRenderer_->setLightingMode(mode);
}

std::optional<CLLocation> Controller::lastLocation() const {
  const TKVDLocation::Ptr location = locationPipeline_->lastLocation();
  if (!location) return std::nullopt;
  return location->clLocationValueWithHeadingAsCourse(
      TKVShouldUseDeviceHeadingForTravelMode(stateProvider_->travelMode()));
}

// The camera.

void Controller::setCameraMode(Mode mode) {
  camera_->setZoomOverride(mode == Mode::kFollowing ? camera_->followingZoomLevel()
                                                    : TKVx_kCameraPositionNoZoomLevelOverride);
  if (mode == cameraMode()) return updateButtonVisibility();
  snapBackableGestureInProgress_ = false;
  camera_->setCameraMode(mode);
}

void Controller::cameraDidChangeMode(Mode mode) {
  updateButtonVisibility();
  if (mode != Mode::kFree) overlay_->resetNavHeaderToCurrentStep();
}

void Controller::cameraDidMove(const CameraPosition& from, const CameraPosition& to, TKVCameraMoveReason reason) {
  const bool zoomed = from.zoom() != to.zoom();
  if (reason == kTKVCameraMoveReasonController) {
    if (zoomed) positionerZoomLevel_ = to.zoom();
    return;
  }
  if (cameraMode() == Mode::kOverview) {
    camera_->setCameraMode(Mode::kFree);
  } else if (reason & (kTKVCameraMoveReasonRotate | kTKVCameraMoveReasonTilt)) {
    snapBackableGestureInProgress_ = false;
    camera_->setCameraMode(Mode::kFree);
  } else if ((reason & kTKVCameraMoveReasonPanOrZoom) && isFollowing()) {
    snapBackableGestureInProgress_ = true;
    camera_->setCameraMode(Mode::kFree);
  }
  if (zoomed && (isFollowing() || snapBackableGestureInProgress_)) camera_->setZoomOverride(to.zoom());
}

bool Controller::isNearFollowingPosition(const TKVGestureHandlerView& view, const TKVDLocation::Ptr& location) const {
  const CameraPosition following = camera_->followingModeCameraPositionForLocation(location);
  if (!following.IsValid()) return false;
  const tkvcore::vector::Camera projection = view.viewCameraCopy();
  const auto here = projection.GetScreenCoordinatesPt(view.cameraPosition().target());
  const auto there = projection.GetScreenCoordinatesPt(following.target());
  return there.in_front && std::hypot(here.point.x - there.point.x, here.point.y - there.point.y) < kSnapBackPoints;
}

void Controller::resumeFollowingAtChosenZoom() {
  const float chosen = camera_->zoomOverride(), hosts = camera_->followingZoomLevel();
  if (chosen == TKVx_kCameraPositionNoZoomLevelOverride) return camera_->setCameraMode(Mode::kFollowing);
  // Following starts at the host's zoom level, so the user's stands in for that.
  camera_->setFollowingZoomLevel(chosen);
  camera_->setCameraMode(Mode::kFollowing);
  camera_->setFollowingZoomLevel(hosts);
  camera_->setZoomOverride(chosen);
}

void Controller::gestureDidEnd() {
  const auto mapView = mapView_.lock();
  const TKVDLocation::Ptr location = locationPipeline_->lastLocation();
  if (mapView && location && snapBackableGestureInProgress_ && cameraMode() == Mode::kFree) {
    TKVGestureHandlerView& view = *mapView->map()->gestureHandlerView();
    if (isNearFollowingPosition(view, location)) {
      view.stopDeceleration();
      resumeFollowingAtChosenZoom();
    }
  }
  snapBackableGestureInProgress_ = false;
  updateButtonVisibility();
}

void Controller::cameraPositionWasSetProgrammatically() {
  camera_->setCameraMode(Mode::kFree);
  overlay_->resetNavHeaderToCurrentStep();
  if (const auto mapView = mapView_.lock()) mapView->map()->gestureHandlerView()->setCameraLookAhead(0);
}

bool Controller::handleCompassButtonTap() {
  using enum TKVNavigationCameraPerspective;
  if (!isFollowing()) return false;
  camera_->setFollowingPerspective(camera_->followingPerspective() == kTilted ? kTopDownNorthUp : kTilted);
  return true;
}

void Controller::didTapRecenterButton() {
  const auto self = shared_from_this();
  setCameraMode(Mode::kFollowing);
  camera_->setZoomOverride(camera_->followingZoomLevel());
  const auto delegate = uiDelegate_.lock();
  const auto mapView = mapView_.lock();
  if (delegate && mapView) delegate->mapViewDidTapRecenterButton(*mapView);
}

void Controller::updateButtonVisibility() {
  const auto mapView = mapView_.lock();
  if (!mapView) return;
  TKVUISettings& settings = *mapView->settings();
  // Until a gesture that may snap back has ended, the buttons stay as they are.
  const bool undecided = enabled_ && snapBackableGestureInProgress_;
  if (!undecided) settings.setCompassButtonHiddenWhenNorth(!enabled_ || !isFollowing());

  const bool mayShow = enabled_ && navigationUISettings(settings).isRecenterButtonEnabled();
  if (mayShow && undecided) return;
  const float zoom = camera_->zoomOverride();
  const bool zoomedAway = zoom != TKVx_kCameraPositionNoZoomLevelOverride &&
                          std::abs(zoom - positionerZoomLevel_) > kZoomLevelsWithoutRecenter;
  const bool visible = mayShow && (!isFollowing() || zoomedAway);
  overlay_->setRecenterButtonVisible(visible);
  settings.setVorbelLogoButtonInternal(!visible);
}

// Routes, incidents and prompts.

void Controller::userDidTapRoute(const TKVDTrip::Ptr& route) { navigator_->userDidTapRoute(route); }

void Controller::userDidTapCallout(const std::shared_ptr<TKVCallout>& callout) {
  if (const auto model = std::dynamic_pointer_cast<const TKVDRouteCalloutModel>(callout->model())) {
    navigator_->userDidTapCallout(*model->routeState(), model->calloutRouteIndex());
  }
}

bool Controller::showsIncidentCards() const {
  const auto mapView = mapView_.lock();
  return enabled_ && mapView && navigationUISettings(*mapView->settings()).showsIncidentCards();
}

void Controller::updateIncidentPOIsTappable() {
  if (const auto mapView = mapView_.lock()) mapView->setIncidentPOIsTappable(showsIncidentCards());
}

void Controller::userDidTapIncidentPOI(const TKVPointOfInterest::Ptr& incident) {
  if (showsIncidentCards()) overlay_->showDetailsForIncidentPOI(*incident);
}

void Controller::showDetailsForIncident(const TKVDIncident& incident) {
  if (showsIncidentCards()) overlay_->showDetailsForIncident(incident);
}

std::shared_ptr<TKVNavigationShownPrompt> Controller::showPrompt(const Presentation& presentation) {
  // A map that shows no navigation has no room for a card; put up unseen, its countdown would still run out and
  // answer for the driver. A prompt that is only heard needs no room.
  if (!presentation.prompt || (!enabled_ && !presentation.prompt->audioOnly)) return nullptr;
  const auto prompt = TKVx_XEJNavPromptController::present(presentation, overlay_, weak_from_this());
  shownPrompt_ = prompt;
  return prompt;
}

void Controller::navPromptDidAppear(TKVx_XEJNavPromptController& prompt, bool /*isAudioOnly*/) {
  routeRenderer_->updateCalloutWithAppearedNavPromptModel(prompt.model());
  navigator_->navSessionEventLogger()->logDidShowNavPrompt(*prompt.model());
}

void Controller::navPromptDidDismiss(TKVx_XEJNavPromptController& prompt, TKVNPromptDismissalReason reason) {
  routeRenderer_->updateCalloutWithDismissedNavPromptModel(prompt.model());
  navigator_->navSessionEventLogger()->logDidDismissNavPrompt(*prompt.model(),
                                                              static_cast<TKVNPromptDismissReason>(reason));
}

// The settings.

void Controller::UISettingsDidChangeNavigationHeaderEnabled(TKVUISettings*, bool enabled) {
  services_->logPublicAPICall(map_usage_events::kSetHeaderEnabled);
  overlay_->setHeaderEnabled(enabled);
}

void Controller::UISettingsDidChangeNavigationFooterEnabled(TKVUISettings*, bool enabled) {
  services_->logPublicAPICall(map_usage_events::kSetFooterEnabled);
  overlay_->setFooterEnabled(enabled);
}

void Controller::UISettingsDidChangeRecenterButtonEnabled(TKVUISettings*, bool) {
  services_->logPublicAPICall(map_usage_events::kSetRecenterButtonEnabled);
  updateButtonVisibility();
}

void Controller::UISettingsDidChangeShowsIncidentCards(TKVUISettings*, bool shows) {
  services_->logPublicAPICall(map_usage_events::kSetShowsIncidentCards);
  updateIncidentPOIsTappable();
  if (!shows) overlay_->hideIncidentDetails();
}

void Controller::UISettingsDidChangeShowsTrafficLights(TKVUISettings*, bool shows) {
  navigator_->setIncludeTrafficLightNotices(shows);
}

void Controller::UISettingsDidChangeShowsStopSigns(TKVUISettings*, bool shows) {
  navigator_->setIncludeStopSignNotices(shows);
}
