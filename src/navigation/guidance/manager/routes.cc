// Setting, selecting and pruning the routes.

#include <algorithm>
#include <limits>

#include "map_framework/services/timing_clock.h"
#include "navigation/guidance/guidance_manager.h"
#include "util/logging.h"

namespace {

/// Alternates stay for this much of a route that is being followed.
constexpr double kKeepAlternatesMeters = 200;
/// A route older than this is brought up to date as soon as it is followed.
constexpr int64_t kFreshRouteMillis = 30'000;

/// Whether an alternate may take the place of the selected route, which the driver has left.
bool CanReplace(const TKVx_RouteGuider& alternate, const TKVx_RouteGuider& selected, TKVDTripOrder order) {
  switch (order) {
    case TKVDTripOrder::kUnspecified:
    case TKVDTripOrder::kBestFirst:
      return !(alternate.secondsRemaining() >= selected.secondsRemaining());
    case TKVDTripOrder::kShortestFirst:
      return !(alternate.metersRemaining() >= selected.metersRemaining());
    case TKVDTripOrder::kClosestToTargetDistanceFirst:
      return false;
  }
  return true;
}

bool ShouldKeep(const TKVx_RouteGuider& guider, const TKVx_RouteGuider& selected, TKVDTripOrder order) {
  if (selected.viable()) return guider.viable() || selected.metersFromStart() < kKeepAlternatesMeters;
  return guider.viable() && CanReplace(guider, selected, order);
}

int64_t IndexOfFastestRouteGuider(const std::vector<TKVx_RouteGuider::Ptr>& guiders) {
  int64_t fastest = TKVx_RouteState::kNone;
  double fewestSeconds = std::numeric_limits<double>::max();
  for (int64_t i = 0; i < std::ssize(guiders); ++i) {
    if (const double seconds = guiders[i]->secondsRemaining(); seconds < fewestSeconds) {
      fewestSeconds = seconds;
      fastest = i;
    }
  }
  return fastest;
}

TKVPolyline2D::Ptr PolylineOf(const TKVDTrip::Ptr& route) { return route ? route->polyline : nullptr; }
int32_t SequenceNumberOf(const TKVDResponse::Ptr& response) { return response ? response->sequenceNumber() : 0; }
int32_t ActiveTripIndexOf(const TKVDResponse::Ptr& response) { return response ? response->activeTripIndex : 0; }

}  // namespace

void TKVNavGuidanceManager::setInitialRouteState(TKVx_RouteState::Ptr routeState, TKVDSearch::Ptr search,
                                                 Response response) {
  VORBEL_LOG(kInfo) << "setInitialRouteState";
  const TKVDTrip::Ptr route = routeState ? routeState->selectedRoute() : nullptr;
  if (autoReroutingEnabled_ && route && search &&
      search->options.travelModeFiltering != TKVDTravelModeFiltering::kStrict) {
    search = DirectionsSearchWithStrictTravelMode(search, route->travelMode);  // Reroutes keep to this mode.
  }
  trafficReportHistoryToken_ = std::nullopt;
  setRouteState(std::move(routeState), std::move(search), std::move(response));
}

void TKVNavGuidanceManager::setUpdatedRouteState(TKVx_RouteState::Ptr routeState, TKVDSearch::Ptr search,
                                                 Response response) {
  VORBEL_LOG(kInfo) << "setUpdatedRouteState";
  const auto self = shared_from_this();
  if (setRouteState(std::move(routeState), std::move(search), std::move(response))) startRouteGuiderLocationUpdates();
}

bool TKVNavGuidanceManager::setRouteState(TKVx_RouteState::Ptr routeState, TKVDSearch::Ptr search, Response response) {
  VORBEL_LOG(kInfo) << "setRouteState";
  const auto self = shared_from_this();
  directionsSearch_ = std::move(search);
  directionsResponse_ = std::move(response);
  if (!refreshGuiders(std::move(routeState), RefreshCause::kNewRoutes)) return false;
  storeSelectedTripUpdateToken();
  if (selectedRoute() && routeState_->selectedRouteIndex() > 0) rerouteToken_ = selectedRoute()->rerouteToken;
  return true;
}

void TKVNavGuidanceManager::selectRoute(TKVDTrip::Ptr route) {
  if (!providingGuidance_ || !routeState_ || !route) return;
  const auto position = std::ranges::find(routeState_->routes(), route);
  const bool found = position != routeState_->end();
  VORBEL_LOG(kInfo) << "-selectRoute: " << route->tripId << (found ? "" : " not found");
  if (!found) return;
  const auto self = shared_from_this();
  const auto selection = routeState_->stateWithSelectedRouteIndex(position - routeState_->begin());
  if (!refreshGuiders(selection, RefreshCause::kAlternateSelected)) return;
  tripUpdateToken_ = route->tripUpdateToken;
  rerouteToken_ = route->rerouteToken;
  startRouteGuiderLocationUpdates();
}

void TKVNavGuidanceManager::storeSelectedTripUpdateToken() {
  const TKVDTrip::Ptr route = selectedRoute();
  tripUpdateToken_ = route ? route->tripUpdateToken : std::nullopt;
}

bool TKVNavGuidanceManager::refreshGuiders(TKVx_RouteState::Ptr routeState, RefreshCause cause) {
  VORBEL_LOG(kInfo) << "[setRouteStateAndRefreshGuidanceState]";
  const TKVPolyline2D::Ptr previousPolyline = PolylineOf(selectedRoute());
  const TKVDLocation::Ptr location = locationPipeline_->lastLocation();
  if (routeState) routeState = routeState->stateWithOriginalWaypointSourceFromSearch(directionsSearch_.get());

  Guiders guiders;
  for (int64_t i = 0; routeState && i < routeState->count(); ++i) {
    guiders.push_back(std::make_shared<TKVx_RouteGuider>(*routeState, i, stopGuidanceAtArrival_, *params_));
    for (const auto& previous : routeGuiders_) {
      if (guiders.back()->continueFrom(*previous)) break;
    }
    guiders.back()->startRouteGuidanceAtLocation(location);
    if (cause == RefreshCause::kTrafficUpdate) guiders.back()->startEventDispatchAndSkipCurrentEvents();
  }
  const uint64_t generation = ++guiderGeneration_;
  replaceRoutes(std::move(routeState), std::move(guiders));

  const int64_t selectedIndex = selectedRoute() ? routeState_->selectedRouteIndex() : 0;
  dispatchRouteChange({
      .routeChangeLocation = location,
      .routeChangeModifiedSelectedRoutePolyline = PolylineOf(selectedRoute()) != previousPolyline,
      .routeChangeReceivedTrafficUpdate = cause == RefreshCause::kTrafficUpdate,
      .routeChangeSequenceNumber = SequenceNumberOf(directionsResponse_),
      .routeChangeActiveTripIndex = ActiveTripIndexOf(directionsResponse_),
      .routeChangeRouteWasActiveInLastDirectionsResponse = selectedIndex == ActiveTripIndexOf(directionsResponse_),
      .routeChangeAlternateTripSelected = cause == RefreshCause::kAlternateSelected,
  });
  if (generation != guiderGeneration_) return false;
  locationPipeline_->setRouteState(routeState_);
  return true;
}

void TKVNavGuidanceManager::replaceRoutes(TKVx_RouteState::Ptr routeState, Guiders guiders) {
  // An old guider may be in the middle of a location; it has nothing more to say.
  for (const auto& guider : routeGuiders_) guider->setDelegate({});
  routeState_ = std::move(routeState);
  routeGuiders_ = std::move(guiders);
  if (const auto guider = selectedGuider()) guider->setDelegate(weak_from_this());
  resetNavGuidanceState();
}

bool TKVNavGuidanceManager::forEachGuider(const std::function<void(TKVx_RouteGuider&)>& action) {
  const uint64_t generation = guiderGeneration_;
  for (const auto& guider : Guiders(routeGuiders_)) {
    action(*guider);
    if (generation != guiderGeneration_) return false;
  }
  return true;
}

bool TKVNavGuidanceManager::catchUpWithLastLocation() {
  const uint64_t generation = guiderGeneration_;
  if (!forEachGuider(&TKVx_RouteGuider::startEventDispatchAndDispatchCurrentEvents)) return false;
  sendLocationUpdateToRouteGuiders(locationPipeline_->lastLocation());
  return generation == guiderGeneration_;
}

void TKVNavGuidanceManager::startRouteGuiderLocationUpdates() {
  VORBEL_LOG(kInfo) << "-startRouteGuiderLocationUpdates _providingGuidace=" << (providingGuidance_ ? "YES" : "NO");
  if (!catchUpWithLastLocation()) return;
  locationPipeline_->didStartNavigation();
  if (!providingGuidance_) return;
  startDirectionsUpdateTimer();
  const TKVDTrip::Ptr route = selectedRoute();
  if (!route || isAnyRequestInFlight()) return;
  if (route->isOffline || route->lastUpdateTimeMs < timingClock_->currentTimeMillis() - kFreshRouteMillis)
    requestTripUpdate();
}

void TKVNavGuidanceManager::dispatchRouteChange(const RouteChange& change) {
  if (change.routeChangeModifiedSelectedRoutePolyline) {
    resetAlerts();
    purgePromptQueue();
    updateLocationDescriptorManager();
  }
  dispatcher_.dispatch(&TKVNavRouteChangeListener::navGuidanceManagerDidChangeRouteWithState, navGuidanceState(),
                       change);
}

void TKVNavGuidanceManager::pruneDivergentRoutes() {
  const auto selected = selectedGuider();
  if (!selected) return;
  std::vector<size_t> kept;
  for (size_t i = 0; i < routeGuiders_.size(); ++i) {
    if (ShouldKeep(*routeGuiders_[i], *selected, search().options.tripOrder)) kept.push_back(i);
  }
  if (kept.empty()) {
    VORBEL_LOG(kInfo) << "No valid routes left, requesting reroute.";
    requestReroute();
  } else if (kept.size() < routeGuiders_.size()) {
    keepOnlyRoutes(kept);
  }
}

void TKVNavGuidanceManager::keepOnlyRoutes(const std::vector<size_t>& indices) {
  TKVx_RouteState::Routes routes;
  Guiders guiders;
  for (const size_t index : indices) {
    routes.push_back(routeState_->routes()[index]);
    guiders.push_back(routeGuiders_[index]);
  }
  const auto selected = std::ranges::find(guiders, selectedGuider());
  const bool droveOntoAlternate = selected == guiders.end();
  VORBEL_LOG(kInfo) << (droveOntoAlternate ? "Pruned main route (drove onto alternate)." : "Pruned alternates");

  TKVx_MutableRouteState remaining;
  remaining.setRoutes(routes);
  remaining.setSelectedPathIndices(routeState_->selectedPathIndicesForRoutes(routes));
  remaining.setSelectedRouteIndex(droveOntoAlternate ? IndexOfFastestRouteGuider(guiders) : selected - guiders.begin());
  replaceRoutes(remaining.copy(), std::move(guiders));
  storeSelectedTripUpdateToken();

  const int32_t tripIndex = selectedRoute() ? selectedRoute()->tripIndex : 0;
  dispatchRouteChange({
      .routeChangeLocation = locationPipeline_->lastLocation(),
      .routeChangeModifiedSelectedRoutePolyline = droveOntoAlternate,
      .routeChangeDroveOntoAlternate = droveOntoAlternate,
      .routeChangeSequenceNumber = SequenceNumberOf(directionsResponse_),
      .routeChangeActiveTripIndex = tripIndex,
      .routeChangeRouteWasActiveInLastDirectionsResponse = tripIndex == ActiveTripIndexOf(directionsResponse_),
  });
}
