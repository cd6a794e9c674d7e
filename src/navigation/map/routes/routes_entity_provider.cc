#include "navigation/map/routes/routes_entity_provider.h"

#include <algorithm>

#include "map_framework/map_view/accessibility_monitor.h"
#include "map_framework/services/client_parameters.h"
#include "navigation/directions/model/value_semantics.h"

using tkvcore::vector::kMarkupItemIDNew;

namespace {

TKVPolyline2D::Ptr ParkingWalkLine(const TKVDTrip& route, const TKVDWaypoint::Ptr& waypoint) {
  const auto details = route.parkingDetails.parkingDetailsForWaypoint(waypoint);
  return details && details->walkingRoute ? details->walkingRoute->polyline : nullptr;
}

}  // namespace

bool RoutesCanShareItemID(const TKVDTrip& a, const TKVDTrip& b) {
  return a.travelMode == b.travelMode && TKVAreEqualOrBothNil(a.polyline, b.polyline) &&
         std::ranges::all_of(a.destinationWaypoints(), [&](const TKVDWaypoint::Ptr& waypoint) {
           return TKVAreEqualOrBothNil(ParkingWalkLine(a, waypoint), ParkingWalkLine(b, waypoint));
         });
}

TKVx_RoutesEntityProvider::TKVx_RoutesEntityProvider(Dependencies dependencies)
    : TKVMarkupProvider(kTKVRoutesPassID),
      map_(std::move(dependencies.map)),
      calloutManager_(std::move(dependencies.calloutManager)),
      delegate_(std::move(dependencies.delegate)),
      callouts_(calloutManager_, std::move(dependencies.ue3Logger),
                dependencies.clientParameters && dependencies.clientParameters->navKV8Flag.isEnabled(),
                TKVDCalloutColorPaletteFromClientParameters(dependencies.clientParameters.get())),
      presentationProvider_(dependencies.ugcIncidentParametersProto, dependencies.enableCalloutSyncNetworkFix) {
  setTapHandler([this](ItemID itemID) { didTapItem(itemID); });
  if (const auto map = map_.lock()) {
    activeLevelObservation_ = map->indoorState().activeLevelDidChange.observe([this] {
      if (!relevantIndoorLevelIDs_.empty()) refreshRoutesWithOptions(options_);
    });
  }
}

std::shared_ptr<TKVx_RoutesEntityProvider> TKVx_RoutesEntityProvider::create(Dependencies dependencies) {
  const std::shared_ptr<TKVx_RoutesEntityProvider> provider(new TKVx_RoutesEntityProvider(std::move(dependencies)));
  provider->refreshStyleTables();
  provider->routeDecorationsController_.addListener(provider);
  return provider;
}

void TKVx_RoutesEntityProvider::refreshStyleTables() {
  const auto map = map_.lock();
  if (!map) return;
  map->loadStyleTable([weak = weak_from_this()](TKVStyleTable::Ptr table) {
    const auto self = weak.lock();
    if (!self) return;
    self->globalStyleTable_ = std::move(table);
    self->refreshRoutesWithOptions(self->options_);
  });
}

void TKVx_RoutesEntityProvider::didCreateRenderer(TKVRendererResources& resources,
                                                  std::shared_ptr<const tkvcore::vector::Camera>) {
  presentationProvider_.loadStylesFromSharedResources(resources);
  if (auto change = std::exchange(deferredSetRoute_, std::nullopt)) performSetRouteState(std::move(*change), false);
  if (const auto map = map_.lock()) {
    updateBehavior_ = map->addBehavior([this] {
      updateRouteOffsetsForChevronPosition();
      updateIndoorTracking();
    });
  }
}

void TKVx_RoutesEntityProvider::willDestroyRenderer() {
  updateBehavior_.reset();
  presentationProvider_.clearLoadedStyles();
}

void TKVx_RoutesEntityProvider::setRouteState(TKVx_RouteState::Ptr routeState, TKVDLocation::Ptr location,
                                              RoutePresentationOptions options,
                                              std::weak_ptr<TKVx_RouteCalloutRendererSource> calloutRendererSource) {
  RouteChange change{std::move(routeState), std::move(location), std::move(options), std::move(calloutRendererSource)};
  if (presentationProvider_.hasLoadedStylesFromMapResourceCache()) {
    performSetRouteState(std::move(change), false);
  } else {
    deferredSetRoute_ = std::move(change);
  }
}

void TKVx_RoutesEntityProvider::refreshRoutesWithOptions(RoutePresentationOptions options) {
  performSetRouteState({routeState_, location_, std::move(options), calloutRendererSource_}, true);
}

void TKVx_RoutesEntityProvider::performSetRouteState(RouteChange change, bool forceRefresh) {
  if (change.routeState && !change.routeState->allRoutesHavePolylines()) return;
  if (TKVAccessibilityMonitor::sharedInstance().isReduceMotionEnabled()) {
    change.options.sharedRoutePresentationOptions.animatedReveal = false;
  }
  const bool sameSource = change.calloutRendererSource.lock() == calloutRendererSource();
  if (!forceRefresh && sameSource && change.options == options_ && routeState_ &&
      TKVAreEqualOrBothNil(routeState_, change.routeState))
    return;
  const bool keepsRouteCallouts = !forceRefresh && sameSource && routeState_ && change.routeState &&
                                  routeState_->arePolylinesAndSelectionEqualTo(*change.routeState) &&
                                  sharedOptions().nightMode == change.options.sharedRoutePresentationOptions.nightMode;

  const TKVx_RouteState::Ptr previous = std::exchange(routeState_, std::move(change.routeState));
  location_ = std::move(change.location);
  options_ = std::move(change.options);
  calloutRendererSource_ = std::move(change.calloutRendererSource);
  resetCallouts(keepsRouteCallouts);

  const std::vector<bool> isNew = reassignItems(previous);
  updateDecorationPresenter(previous);
  refreshRoutePresentations(isNew, !selectedRoute() || isNew[routeState_->selectedRouteIndex()]);
  updateLabeler();
  updateRoutePointMarkers();
  showCallouts();
  if (!isLiveTripsActive_) updateRouteOffsetsForNavGuidanceState();
}

void TKVx_RoutesEntityProvider::resetCallouts(bool keepsRouteCallouts) {
  if (const auto manager = calloutManager_.lock()) {
    if (!keepsRouteCallouts) manager->setRouteCallouts({});
    manager->setManeuverCallouts({});
    manager->setTrafficJamCallouts({});
  }
  callouts_.setTrafficJams({}, nullptr);
  callouts_.setRoutes(
      {.routeState = routeState_,
       .location = location_,
       .rendererSource = calloutRendererSource_,
       .routeCalloutFormat = options_.routeCalloutFormat,
       .showTransitStationCallouts = options_.showTransitStationCallouts,
       .nightMode = sharedOptions().nightMode,
       .revealDelay = [this](int64_t index) { return timeBeforeRevealStartsForItemWithID(routeIDs_.at(index)); }});
}

void TKVx_RoutesEntityProvider::showCallouts() {
  if (const auto manager = calloutManager_.lock()) manager->updateCalloutStateAndVisibility();
}

void TKVx_RoutesEntityProvider::liveTripsSetManeuverCallouts(std::optional<RouteCallouts::Callouts> callouts) {
  callouts_.setLiveTripsManeuverCallouts(std::move(callouts));
  if (const auto manager = calloutManager_.lock()) manager->setManeuverCallouts({});
  callouts_.updateRouteCalloutFeatures();
  showCallouts();
}

std::vector<bool> TKVx_RoutesEntityProvider::reassignItems(const TKVx_RouteState::Ptr& previous) {
  const auto previousIDs = std::exchange(routeIDs_, std::vector<ItemID>(routeCount(), kMarkupItemIDNew));
  const auto previousOffsets = std::exchange(routeOffsets_, std::vector<double>(routeCount()));
  std::set<ItemID> leftover(previousIDs.begin(), previousIDs.end());
  leftover.erase(kMarkupItemIDNew);

  std::vector<bool> isNew(routeCount(), true);
  for (int64_t i = 0; i < routeCount(); ++i) {
    for (size_t j = 0; j < previousIDs.size() && isNew[i]; ++j) {
      // An item goes to one route only, even if two follow the same line.
      if (!leftover.contains(previousIDs[j]) || !RoutesCanShareItemID(*(*routeState_)[i], *(*previous)[j])) continue;
      isNew[i] = false;
      routeIDs_[i] = previousIDs[j];
      if (j < previousOffsets.size()) routeOffsets_[i] = previousOffsets[j];
      leftover.erase(previousIDs[j]);
    }
  }
  for (ItemID& id : routeIDs_) {
    if (id != kMarkupItemIDNew || leftover.empty()) continue;
    id = leftover.extract(leftover.begin()).value();
    setConsumedDistance(0, id);
    if (!sharedOptions().animatedReveal) cancelRevealAnimationForItemWithID(id);
  }
  for (const ItemID id : leftover) removeItemWithID(id);
  return isNew;
}

void TKVx_RoutesEntityProvider::updateDecorationPresenter(const TKVx_RouteState::Ptr& previous) {
  const bool replaced = sharedOptions().decorationPresenter != decorationPresenter_;
  if (replaced) {
    if (decorationPresenter_ && decorationPresenter_->presenterDelegate().get() == this)
      decorationPresenter_->setPresenterDelegate({});
    decorationPresenter_ = sharedOptions().decorationPresenter;
    if (decorationPresenter_ && !decorationPresenter_->presenterDelegate())
      decorationPresenter_->setPresenterDelegate(weak_from_this());
  }
  if (!decorationPresenter_) {
    callouts_.setDecorationModels({});
    tripIDToPolylineModels_.clear();
  } else if (replaced || !TKVAreEqualOrBothNil(routeState_, previous)) {
    std::vector<double> meters;
    for (int64_t i = 0; i < routeCount(); ++i) {
      const TKVPolyline2D& line = *(*routeState_)[i]->polyline;
      meters.push_back(line.length() > 0 ? routeOffsets_[i] / line.length() * line.lengthInMeters() : 0);
    }
    routeDecorationsController_.resolveRouteDecorationsForRouteState(routeState_, meters);
  }
}

void TKVx_RoutesEntityProvider::routeDecorationsControllerDidResolveDecorations(
    TKVDRouteDecorationsController&, const TKVDResolvedDecorations& decorations) {
  if (decorationPresenter_) decorationPresenter_->generateModelsFromResolvedTripDecorations(decorations, routeState_);
}

void TKVx_RoutesEntityProvider::decorationPresenterDidGenerateCalloutModels(TKVDDecorationPresenter&,
                                                                            const TKVDTripCalloutModels& models,
                                                                            TKVDDecorationModelReason) {
  callouts_.setDecorationModels(models);
  callouts_.updateRouteDecorationCalloutFeatures();
  showCallouts();
}

void TKVx_RoutesEntityProvider::updateIndoorTracking() {
  const auto map = map_.lock();
  if (relevantIndoorLevelIDs_.empty() || !map) return;
  const TKVIndoorState& indoor = map->indoorState();
  if (std::exchange(lastIndoorMutationState_, indoor.mutationState()) == indoor.mutationState()) return;
  const auto before = std::exchange(lastVisibleLevelIDs_, indoor.visibleLevels());
  const auto hasChanged = [&](TKVFeatureID level) {
    return before.contains(level) != lastVisibleLevelIDs_.contains(level);
  };
  if (std::ranges::any_of(relevantIndoorLevelIDs_, hasChanged)) refreshRoutesWithOptions(options_);
}
