#include "navigation/api/navigator/parts.h"
#include "navigation/api/services.h"
#include "navigation/api/usage_events.h"
#include "navigation/telemetry/session/set_destinations_metric_logger.h"
#include "platform/foundation/exceptions.h"

using enum TKVNavigatorState;
using Query = TKVNavigationRouteFetcherQuery;

void TKVNavigator::setDestinations(TKVNavigationWaypoints destinations, TKVRouteStatusCallback callback) {
  setDestinations(std::move(destinations), {}, std::move(callback));
}

void TKVNavigator::setDestinations(TKVNavigationWaypoints destinations, TKVNavigationRoutingOptions routingOptions,
                                   TKVRouteStatusCallback callback) {
  TKVCheckMainThread();
  routingOptions_ = std::move(routingOptions);
  routeToken_.reset();
  requestRoute(std::move(destinations), std::move(callback));
}

void TKVNavigator::setDestinationsWithRouteToken(TKVNavigationWaypoints destinations, std::string routeToken,
                                                 TKVRouteStatusCallback callback) {
  TKVCheckMainThread();
  if (!Query::supportsRouteTokens(stateDispatcher_->travelMode())) {
    if (callback) callback(TKVRouteStatus::kTravelModeUnsupported);
    return;
  }
  routingOptions_.reset();
  routeToken_ = std::move(routeToken);
  requestRoute(std::move(destinations), std::move(callback));
}

Query TKVNavigator::queryFor(TKVNavigationWaypoints waypoints, TKVNavigationRoutingOptions options) const {
  return {.waypoints = std::move(waypoints),
          .travelMode = stateDispatcher_->travelMode(),
          .avoidances = *this,
          .includeTrafficLightNotices = includeTrafficLightNotices_,
          .includeStopSignNotices = includeStopSignNotices_,
          .routingOptions = std::move(options)};
}

void TKVNavigator::requestRoute(TKVNavigationWaypoints waypoints, TKVRouteStatusCallback callback) {
  didCompleteRouteSuccessfully_ = false;
  Query query = queryFor(waypoints, routingOptions_.value_or(TKVNavigationRoutingOptions()));
  query.precomputedRouteToken = routeToken_;
  const auto metrics = std::make_shared<TKVNavigationSetDestinationsMetricLogger>(
      services_->telemetryServices(), !routeToken_ && avoidsHighways(), !routeToken_ && avoidsTolls(),
      routeToken_ ? XEJTravelMode::kInvalid : query.travelMode, waypoints.size());
  query.metricLogger = metrics;

  metrics->registerSetDestinationsStart();
  parts_->routeFetcher.requestRoute(
      std::move(query),
      [weak = weak_from_this(), request = ++destinationRequests_, waypoints = std::move(waypoints), metrics,
       callback = std::move(callback)](TKVRouteStatus status, const auto& search, const auto& response) {
        if (const auto self = weak.lock(); self && status == TKVRouteStatus::kOK) {
          if (request == self->destinationRequests_) {
            self->adoptRoutes(waypoints, search, response);
          } else {
            status = TKVRouteStatus::kCancelled;  // Overtaken while the answer waited in the queue.
          }
        }
        metrics->registerSetDestinationsCallbackWithRouteStatus(static_cast<int32_t>(status));
        if (callback) callback(status);
      });
  metrics->registerSetDestinationsReturn();
}

void TKVNavigator::adoptRoutes(const TKVNavigationWaypoints& waypoints, const TKVDSearch::Ptr& search,
                               const TKVDResponse::Ptr& response) {
  const auto plan = TKVNavigationJourneyPlan::create(
      {waypoints, search, response, TKVx_RouteState::stateWithRoutes(response->routes)});
  stateDispatcher_->setRoutingOptions(routingOptions_);
  stateDispatcher_->setJourneyPlan(plan);
  if (stateDispatcher_->journeyPlan() != plan) return;  // A listener has cleared it.
  if (state_ == kNavigating) {
    handPlanToGuidance();
  } else {
    setNavigatorState(state_ == kAwaitingRoute ? kNavigating : kRouteReady);
  }
  logCall(waypoints.size() == 1 ? usage_events::kSetOneDestination : usage_events::kSetSeveralDestinations);
}

void TKVNavigator::handPlanToGuidance() {
  const auto plan = stateDispatcher_->journeyPlan();
  TKVNavGuidanceManager& manager = *parts_->guidanceManager;
  manager.abandonLatestRequest();
  manager.setUpdatedRouteState(plan->routeState, plan->directionsSearch, plan->directionsResponse);
  if (state_ == kNavigating) stateDispatcher_->setNavGuidanceState(manager.navGuidanceState());
}

std::optional<TKVNavigationWaypoint> TKVNavigator::continueToNextDestination() {
  TKVCheckMainThread();
  const auto self = shared_from_this();
  const bool resumeGuidance = !stopGuidanceAtArrival_ && didCompleteRouteSuccessfully_;
  if (resumeGuidance) setGuidanceActive(false);
  logCall(usage_events::kContinueToNextDestination);
  if (!hasRoute()) return std::nullopt;

  const auto plan = stateDispatcher_->journeyPlan()->journeyPlanByRemovingFirstDestination();
  if (!plan) {
    clearDestinations();
    return std::nullopt;
  }
  if (routingOptions_ && routingOptions_->routingStrategy == TKVNavigationRoutingStrategy::kTargetDistance) {
    routingOptions_ = {.alternateRoutesStrategy =
                           routingOptions_->alternateRoutesStrategy};  // The target was for the whole journey.
  }
  stateDispatcher_->setJourneyPlan(plan);
  if (state_ == kNavigating) {
    handPlanToGuidance();
  } else if (state_ == kRouteReady && !parts_->routeFetcher.hasPendingRequest()) {
    requestRoute(plan->waypoints, nullptr);
  }
  if (resumeGuidance && hasRoute()) setGuidanceActive(true);
  return plan->waypoints.front();
}

void TKVNavigator::clearDestinations() {
  logCall(usage_events::kClearDestinations);
  const auto self = shared_from_this();
  routingOptions_.emplace();
  routeToken_.reset();
  ++destinationRequests_;
  stateDispatcher_->setJourneyPlan(nullptr);
  stateDispatcher_->setRoutingOptions(std::nullopt);
  stateDispatcher_->setNavGuidanceState(nullptr);
  parts_->routeFetcher.cancelRequest();
  setNavigatorState(kNoRoute);
  notify(&TKVNavigatorListener::navigatorDidClearDestinations);
}

void TKVNavigator::getRouteInfoForDestination(
    TKVNavigationWaypoint destination, TKVNavigationRoutingOptions routingOptions,
    std::function<void(const std::optional<TKVNavigationRouteInfo>&)> callback) {
  TKVCheckMainThread();
  if (!callback) return;
  routingOptions.routingStrategy = TKVNavigationRoutingStrategy::kDefaultBest;
  routingOptions.alternateRoutesStrategy = TKVNavigationAlternateRoutesStrategy::kAll;
  parts_->routeInformationFetcher.requestRoute(
      queryFor({std::move(destination)}, std::move(routingOptions)),
      [callback = std::move(callback)](TKVRouteStatus, const auto& /*search*/, const TKVDResponse::Ptr& response) {
        callback(response ? TKVNavigationRouteInfo::withRoutes(response->routes) : std::nullopt);
      });
}

std::optional<TKVNavigationWaypoint> TKVNavigator::currentWaypoint() const {
  const auto plan = stateDispatcher_->journeyPlan();
  return hasRoute() && plan ? std::optional(plan->waypoints.front()) : std::nullopt;
}

void TKVNavigator::selectAlternateRoute(const TKVDTrip::Ptr& route) {
  if (guidanceRequested()) return parts_->guidanceManager->selectRoute(route);
  if (const auto plan = stateDispatcher_->journeyPlan())
    stateDispatcher_->setJourneyPlan(plan->journeyPlanBySelectingRoute(route));
}

void TKVNavigator::userDidTapCallout(const TKVx_RouteState& calloutRouteState, int64_t calloutRouteIndex) {
  const auto plan = stateDispatcher_->journeyPlan();
  if (!plan || !plan->routeState || !calloutRouteState.arePolylinesAndSelectionEqualTo(*plan->routeState)) return;
  if (const TKVDTrip::Ptr route = (*plan->routeState)[calloutRouteIndex]) selectAlternateRoute(route);
}
