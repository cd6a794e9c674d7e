#include "navigation/map/integration/camera_controller.h"

#include <algorithm>
#include <utility>

#include "map_framework/map_view/map_view.h"
#include "navigation/api/values/conversions.h"
#include "navigation/directions/model/camera/route_fitting.h"
#include "navigation/location/pipeline/location_pipeline.h"

using enum TKVNavigationCameraMode;
using Perspective = TKVNavigationCameraPerspective;

namespace {

constexpr int kMaxZoomDifferenceToAnimate = 21;
// The room under the chevron: a fraction of the viewport's height, within limits in points.
constexpr CGFloat kBottomMarginFraction = 0.1;
constexpr CGFloat kMinBottomMargin = 30;
constexpr CGFloat kMaxBottomMargin = 60;

}  // namespace

std::shared_ptr<TKVNavigationCameraController> TKVNavigationCameraController::create(
    std::weak_ptr<TKVMapView> mapView, std::shared_ptr<TKVNavigationServices> navigationServices,
    std::shared_ptr<TKVNavigationGuidanceStateProvider> stateProvider,
    std::shared_ptr<TKVx_LocationPipeline> locationPipeline, std::shared_ptr<TKVDCameraController> cameraController,
    Perspective followingPerspective) {
  std::shared_ptr<TKVNavigationCameraController> self(new TKVNavigationCameraController);
  self->mapView_ = std::move(mapView);
  self->navigationServices_ = std::move(navigationServices);
  self->stateProvider_ = std::move(stateProvider);
  self->locationPipeline_ = std::move(locationPipeline);
  self->cameraController_ = std::move(cameraController);
  self->followingPerspective_ = followingPerspective;
  self->cameraController_->setDelegate(self);
  self->cameraController_->setTravelMode(XEJTravelMode::kDriving);
  return self;
}

TKVNavigationCameraController::~TKVNavigationCameraController() {
  if (enabled_) stopListening();
}

void TKVNavigationCameraController::setEnabled(bool enabled) {
  if (std::exchange(enabled_, enabled) == enabled) return;
  if (!enabled) {
    stopListening();
    if (const auto gestures = gestureHandlerView()) gestures->setCameraFollowsUser(false);
    return;
  }
  cameraController_->setTravelMode(stateProvider_->travelMode());  // It may have changed unheard.
  updateInternalState();
  stateProvider_->addNavGuidanceStateListener(shared_from_this());
  locationPipeline_->addPipelineOutputListener(shared_from_this());
}

void TKVNavigationCameraController::stopListening() {
  stateProvider_->removeNavGuidanceStateListener(this);
  locationPipeline_->removePipelineOutputListener(this);
}

void TKVNavigationCameraController::setCameraMode(TKVNavigationCameraMode mode) {
  if (mode == cameraMode_ || (mode == kOverview && routes().empty())) return;
  cameraMode_ = mode;
  if (!enabled_) return;
  if (const auto gestures = gestureHandlerView(); gestures && mode != kFree) gestures->resetGestureState();
  updateInternalState();
  if (const auto delegate = delegate_.lock()) delegate->cameraDidChangeMode(mode);
}

void TKVNavigationCameraController::setFollowingPerspective(Perspective perspective) {
  followingPerspective_ = perspective;
  if (cameraMode_ == kFollowing) refreshCameraPosition();
}

void TKVNavigationCameraController::setFollowingZoomLevel(float zoom) {
  setZoomOverride(zoom);
  followingZoomLevel_ = zoom;
}

void TKVNavigationCameraController::refreshCameraPosition() {
  if (enabled_) updateInternalState();
}

tkvcore::vector::CameraPosition TKVNavigationCameraController::followingModeCameraPositionForLocation(
    const TKVDLocation::Ptr& location) {
  return enabled_ && location ? cameraController_->followModeCameraPositionForLocation(*location) : CameraPosition();
}

void TKVNavigationCameraController::updateCameraPositionToInspectStep(const TKVDStep::Ptr& step) {
  if (!enabled_) return;
  setCameraMode(kFree);
  if (step) cameraController_->updateCameraPositionForInspectStep(*step, mapViewport(), /*eyeLevel=*/false);
}

void TKVNavigationCameraController::stateProviderDidChangeTravelMode(Provider& provider, XEJTravelMode) {
  cameraController_->setTravelMode(provider.travelMode());
  updateInternalState();
}

void TKVNavigationCameraController::stateProviderDidChangeJourneyPlan(Provider&,
                                                                      const TKVNavigationJourneyPlan::Ptr& plan) {
  if (cameraMode_ != kOverview) return;
  plan ? updateInternalState() : setCameraMode(kFree);
}

CGRect TKVNavigationCameraController::mapViewport() const {
  const auto mapView = mapView_.lock();
  return mapView ? mapView->uiFrame() : CGRectZero;
}

CGSize TKVNavigationCameraController::screenSize() const {
  const auto mapView = mapView_.lock();
  return mapView ? mapView->bounds().size : CGSize();
}

std::optional<bool> TKVNavigationCameraController::useDeviceHeadingAsBearing() const {
  return TKVShouldUseDeviceHeadingForTravelMode(cameraController_->travelMode());
}

int TKVNavigationCameraController::maxZoomDifferenceToAnimate() const { return kMaxZoomDifferenceToAnimate; }

CGFloat TKVNavigationCameraController::bottomMarginFromMapFrame(const CGRect& mapFrame, const CGRect& viewport) const {
  return mapFrame.height() - viewport.maxY() +
         std::clamp(kBottomMarginFraction * viewport.height(), kMinBottomMargin, kMaxBottomMargin);
}

std::shared_ptr<TKVGestureHandlerView> TKVNavigationCameraController::gestureHandlerView() const {
  const auto mapView = mapView_.lock();
  return mapView ? mapView->map()->gestureHandlerView() : nullptr;
}

TKVx_RouteState::Routes TKVNavigationCameraController::routes() const {
  const TKVNavigationJourneyPlan::Ptr plan = stateProvider_->journeyPlan();
  return plan && plan->routeState ? plan->routeState->routes() : TKVx_RouteState::Routes();
}

TKVMapCameraMode TKVNavigationCameraController::vectorMapMode() const {
  using Bits = TKVMapCameraMode;
  const uint64_t navigating = stateProvider_->isGuidanceActive() ? Bits::kNavigating : 0;
  switch (cameraMode_) {
    case kFree:
      return {navigating | Bits::kTilted | Bits::kAnyBearing};
    case kFollowing: {
      // Only the tilted positioners turn with the user, so they serve the heading-up view too, with the tilt
      // overridden.
      const bool turns =
          followingPerspective_ == Perspective::kTilted || followingPerspective_ == Perspective::kTopDownHeadingUp;
      const bool byHeading = TKVShouldUseDeviceHeadingForTravelMode(stateProvider_->travelMode());
      return {navigating | Bits::kFollowing |
              (turns ? Bits::kTilted | (byHeading ? Bits::kHeadingUp : Bits::kCourseUp) : 0)};
    }
    case kOverview:
      return {navigating ? navigating | Bits::kFollowing | Bits::kOverview : 0};
  }
  return {navigating};
}

void TKVNavigationCameraController::updateInternalState() {
  cameraController_->setMode(vectorMapMode());
  if (cameraMode_ == kOverview && !stateProvider_->isGuidanceActive()) moveCameraToShowOverview();

  const bool following = cameraMode_ == kFollowing;
  if (following) setZoomOverride(followingZoomLevel_);
  const bool topDown = following && followingPerspective_ == Perspective::kTopDownHeadingUp;
  cameraController_->setViewingAngleOverride(topDown ? 0 : TKVx_kCameraPositionNoViewingAngleOverride);
  if (const auto gestures = gestureHandlerView()) {
    gestures->setCameraFollowsUser(following);
    gestures->setAllowPanDuringRotateOrZoom(!following);
  }
  updateCameraPositionAndChevronForLocation(locationPipeline_->lastLocation());
}

void TKVNavigationCameraController::updateCameraPositionAndChevronForLocation(const TKVDLocation::Ptr& location) {
  if (!location || !location->hasPosition()) return;
  if (const auto mapView = mapView_.lock()) mapView->map()->setMyLocationAvailable(true);
  cameraController_->updateLocation(location);
}

void TKVNavigationCameraController::moveCameraToShowOverview() {
  const auto gestures = gestureHandlerView();
  if (!gestures) return;
  cameraController_->setCameraPosition(TKVDCameraPositionToFitRoutes(routes(), gestures->viewCameraCopy(),
                                                                     kTKVRouteOverviewViewportInsets, mapViewport()));
}
