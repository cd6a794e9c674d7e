#include "navigation/map/integration/route_renderer.h"

#include <utility>
#include <vector>

#include "map_framework/map_view/map_view.h"
#include "map_framework/map_view/marker.h"
#include "navigation/api/services.h"
#include "navigation/api/values/conversions.h"
#include "navigation/directions/model/formatting/distance_formatter.h"
#include "navigation/location/pipeline/location_pipeline.h"
#include "navigation/map/decorations/driving_decoration_presenter.h"

namespace {

constexpr int64_t kCalloutsShowTime = 0;
constexpr int64_t kCalloutsShowDistance = 1;

std::vector<CGRect> RegionsCoveredByViews(const TKVNavigationUIBoundsProvider& views) {
  std::vector<CGRect> regions{views.headerExtraBounds(), views.recenterButtonBounds(), views.speedLimitBounds(),
                              views.compassBounds()};
  std::erase_if(regions, [](const CGRect& region) { return region.isEmpty(); });
  return regions;
}

}  // namespace

std::shared_ptr<TKVNavigationRouteRenderer> TKVNavigationRouteRenderer::create(
    const std::shared_ptr<TKVMapView>& mapView, std::shared_ptr<TKVNavigationServices> navigationServices,
    std::shared_ptr<TKVNavigationGuidanceStateProvider> stateProvider,
    std::shared_ptr<TKVNavigationUIBoundsProvider> navUIBoundsProvider,
    std::shared_ptr<TKVx_LocationPipeline> locationPipeline,
    const std::shared_ptr<TKVNavEventDispatcher>& navGuidanceManager) {
  std::shared_ptr<TKVNavigationRouteRenderer> self(new TKVNavigationRouteRenderer);
  self->mapView_ = mapView;
  self->navigationServices_ = std::move(navigationServices);
  self->createProviders(mapView->map());
  if (navGuidanceManager) navGuidanceManager->addNavigationEventListener(self->routesEntityProvider_);
  self->adopt(nullptr, std::move(stateProvider), std::move(navUIBoundsProvider), std::move(locationPipeline));
  self->navGuidanceManager_ = navGuidanceManager;
  return self;
}

std::shared_ptr<TKVNavigationRouteRenderer> TKVNavigationRouteRenderer::create(
    const std::shared_ptr<TKVMapView>& mapView, std::shared_ptr<TKVNavigationServices> navigationServices,
    std::shared_ptr<TKVNavigationGuidanceStateProvider> stateProvider,
    std::shared_ptr<TKVNavigationUIBoundsProvider> navUIBoundsProvider,
    std::shared_ptr<TKVx_LocationPipeline> locationPipeline, std::shared_ptr<TKVDCalloutManager> calloutManager,
    std::shared_ptr<TKVNRouteCalloutProvider> routeCalloutProvider,
    std::shared_ptr<TKVx_RoutesEntityProvider> routesEntityProvider) {
  std::shared_ptr<TKVNavigationRouteRenderer> self(new TKVNavigationRouteRenderer);
  self->mapView_ = mapView;
  self->calloutManager_ = std::move(calloutManager);
  self->routeCalloutProvider_ = std::move(routeCalloutProvider);
  self->routesEntityProvider_ = std::move(routesEntityProvider);
  self->adopt(std::move(navigationServices), std::move(stateProvider), std::move(navUIBoundsProvider),
              std::move(locationPipeline));
  return self;
}

void TKVNavigationRouteRenderer::adopt(std::shared_ptr<TKVNavigationServices> navigationServices,
                                       std::shared_ptr<TKVNavigationGuidanceStateProvider> stateProvider,
                                       std::shared_ptr<TKVNavigationUIBoundsProvider> navUIBoundsProvider,
                                       std::shared_ptr<TKVx_LocationPipeline> locationPipeline) {
  if (navigationServices) navigationServices_ = std::move(navigationServices);
  stateProvider_ = std::move(stateProvider);
  navUIBoundsProvider_ = std::move(navUIBoundsProvider);
  locationPipeline_ = std::move(locationPipeline);
  if (navUIBoundsProvider_) navUIBoundsProvider_->setNavUIBoundsProviderDelegate(shared_from_this());
  if (routeCalloutProvider_) routeCalloutProvider_->setDelegate(weak_from_this());
}

void TKVNavigationRouteRenderer::createProviders(const std::shared_ptr<TKVMapRendering>& map) {
  calloutManager_ = std::make_shared<TKVDCalloutManager>(map);
  routeCalloutProvider_ = std::make_shared<TKVNRouteCalloutProvider>(
      calloutManager_, std::make_shared<TKVDDistanceFormatter>(navigationServices_->userDefaults()));
  routesEntityProvider_ = TKVx_RoutesEntityProvider::create({
      .map = map,
      .calloutManager = calloutManager_,
      .delegate = weak_from_this(),
      .ue3Logger = navigationServices_->ue3Logger(),
      .clientParameters = navigationServices_->clientParameters(),
      .enableCalloutSyncNetworkFix = true,
  });
}

TKVNavigationRouteRenderer::~TKVNavigationRouteRenderer() {
  if (const auto manager = navGuidanceManager_.lock())
    manager->removeNavigationEventListener(routesEntityProvider_.get());
}

void TKVNavigationRouteRenderer::setEnabled(bool enabled) {
  if (std::exchange(enabled_, enabled) == enabled) return;
  if (stateProvider_ && enabled) {
    stateProvider_->addNavGuidanceStateListener(shared_from_this());
  } else if (stateProvider_) {
    stateProvider_->removeNavGuidanceStateListener(this);
  }
  refreshRoutePresentation();
}

void TKVNavigationRouteRenderer::setShowsDestinationMarkers(bool shows) {
  if (std::exchange(showsDestinationMarkers_, shows) != shows) refreshRoutePresentation();
}

void TKVNavigationRouteRenderer::setLightingMode(TKVNavigationLightingMode mode) {
  if (std::exchange(lightingMode_, mode) != mode) refreshRoutePresentation();
}

void TKVNavigationRouteRenderer::setRouteCalloutFormat(TKVNavigationRouteCalloutFormat format) {
  if (std::exchange(routeCalloutFormat_, format) != format) refreshOptions();
}

void TKVNavigationRouteRenderer::updateCalloutWithAppearedNavPromptModel(
    std::shared_ptr<const TKVNPromptModel> prompt) {
  navPromptModel_ = std::move(prompt);
  updateCalloutRenderer();
}

void TKVNavigationRouteRenderer::updateCalloutWithDismissedNavPromptModel(
    const std::shared_ptr<const TKVNPromptModel>& prompt) {
  if (prompt != navPromptModel_) return;
  navPromptModel_ = nullptr;
  updateCalloutRenderer();
}

void TKVNavigationRouteRenderer::routesEntityProviderDidTapRoute(TKVx_RoutesEntityProvider&,
                                                                 const TKVDTrip::Ptr& route) {
  if (const auto delegate = delegate_.lock()) delegate->userDidTapRoute(route);
}

int64_t TKVNavigationRouteRenderer::effectiveCalloutFormat() const {
  const std::optional<TKVNavigationRoutingOptions> routing =
      stateProvider_ ? stateProvider_->routingOptions() : std::nullopt;
  if (routeCalloutFormat_ == TKVNavigationRouteCalloutFormat::kDefault && routing) {
    return TKVDRouteCalloutFormatFromTKVNavigationRoutingStrategy(routing->routingStrategy);
  }
  return routeCalloutFormat_ == TKVNavigationRouteCalloutFormat::kDistance ? kCalloutsShowDistance : kCalloutsShowTime;
}

RoutePresentationOptions TKVNavigationRouteRenderer::routePresentationOptions() const {
  // Without a state provider the travel mode is the first, driving.
  const bool driving = !stateProvider_ || stateProvider_->travelMode() == XEJTravelMode::kDriving;
  return {
      .routeCalloutFormat = static_cast<TKVDRouteCalloutFormat>(effectiveCalloutFormat()),
      .sharedRoutePresentationOptions =
          {
              .tappable = true,
              .navigating = isGuidanceActive(),
              .nightMode = lightingMode_ == TKVNavigationLightingMode::kLowLight,
              .showTrafficOnRoute = true,
              .showIncidentsOnSelectedRoute = true,
              .parkingWalkingRoutesDrawWithSelectedPathStyle = true,
              .drawIndeterminateWalkingSegments = true,
              .routeWaypointDisplayStyle = TKVNRouteWaypointDisplayStyle::kPlain,
              .decorationPresenter = driving ? std::make_shared<TKVNDrivingDecorationPresenter>() : nullptr,
          },
  };
}

void TKVNavigationRouteRenderer::refreshRoutePresentation() {
  const TKVNavigationJourneyPlan::Ptr plan = stateProvider_ ? stateProvider_->journeyPlan() : nullptr;
  if (!enabled_ || !plan || !plan->routeState) {
    routesEntityProvider_->setRouteState(nullptr, nullptr, {}, {});
    setDestinationMarker(nullptr);
    return;
  }
  if (const auto mapView = mapView_.lock(); mapView && !std::exchange(routesEntityProviderAdded_, true)) {
    mapView->map()->addEntityProvider(routesEntityProvider_);
  }
  routesEntityProvider_->setRouteState(plan->routeState, lastLocation(), routePresentationOptions(),
                                       routeCalloutProvider_);
  updateCalloutRenderer();
  setDestinationMarker(showsDestinationMarkers_ ? destinationMarkerFromRouteState(*plan->routeState) : nullptr);
}

void TKVNavigationRouteRenderer::updateCalloutRenderer() {
  routeCalloutProvider_->updateCalloutRendererVisibility();
  routeCalloutProvider_->setCalloutsViewport(navUIBoundsProvider_ ? navUIBoundsProvider_->calloutViewport()
                                                                  : CGRectZero);
  updateCalloutRouteOffsetsAndUserLocation();
  routeCalloutProvider_->setExcludedRegions(navUIBoundsProvider_ ? RegionsCoveredByViews(*navUIBoundsProvider_)
                                                                 : std::vector<CGRect>());
}

void TKVNavigationRouteRenderer::updateCalloutRouteOffsetsAndUserLocation() {
  const TKVNavGuidanceState::Ptr state = stateProvider_ ? stateProvider_->navGuidanceState() : nullptr;
  const TKVDLocation::Ptr location = lastLocation();
  if (!state || !location) return;
  routeCalloutProvider_->updateRouteOffsetsWithNavGuidanceState(*state, *location);
  routesEntityProvider_->refreshRoutesWithLocation(location);
}

TKVDLocation::Ptr TKVNavigationRouteRenderer::lastLocation() const {
  return locationPipeline_ ? locationPipeline_->lastLocation() : nullptr;
}

std::shared_ptr<TKVMarker> TKVNavigationRouteRenderer::destinationMarkerFromRouteState(
    const TKVx_RouteState& routeState) {
  const std::vector<TKVDWaypoint::Ptr> stops = routeState.remainingWaypoints();
  return stops.empty() ? nullptr : TKVMarker::markerWithPosition(stops.front()->coordinate);
}

void TKVNavigationRouteRenderer::setDestinationMarker(std::shared_ptr<TKVMarker> marker) {
  if (marker && destinationMarker_ && marker->position() == destinationMarker_->position()) return;
  if (destinationMarker_) destinationMarker_->setMap(nullptr);
  destinationMarker_ = std::move(marker);
  if (destinationMarker_) destinationMarker_->setMap(mapView_.lock().get());
}
