// Keeping the traffic and timing of the route being driven up to date.

#include <algorithm>

#include "map_framework/services/client_parameters.h"
#include "map_framework/services/timing_clock.h"
#include "navigation/guidance/guidance_manager.h"
#include "navigation/guidance/route_helpers.h"
#include "util/logging.h"

namespace {

/// How far before the start of the route that it knows the server can still place the driver.
constexpr double kMaxMetersBeforeServerRoute = 1000;
constexpr double kTimerToleranceFraction = 0.1;

double MetersFromStartOfServerRoute(const TKVx_RouteState& state, const TKVDLocationProjection& projection) {
  const TKVDTrip::Ptr route = state.selectedRoute();
  double meters = state.interpolatorForSelectedRoute()->metersFromStartToProjection(projection);
  for (int64_t i = 0; i < state.selectedPathIndexOfSelectedRoute(); ++i) meters += route->paths[i]->distanceMeters;
  return meters - route->tripUpdateTokenStartingOffset;
}

TKVDLocation::Ptr ProjectedLocation(const TKVDLocation::Ptr& location, const TKVDLocationProjection& projection) {
  if (!location) return nullptr;
  TKVDMutableLocation projected = location->mutableCopy();
  projected.setPoint(projection.position);
  projected.bearing = projection.bearing;
  return projected.copy();
}

}  // namespace

void TKVNavGuidanceManager::setTrafficUpdatesEnabled(bool enabled) {
  if (std::exchange(trafficUpdatesEnabled_, enabled) != enabled) startDirectionsUpdateTimer();
}

void TKVNavGuidanceManager::setDirectionsUpdateIntervalMultiplier(float multiplier) {
  if (multiplier == directionsUpdateIntervalMultiplier_) return;
  directionsUpdateIntervalMultiplier_ = std::max(1.0f, multiplier);
  if (directionsUpdateTask_) requestTripUpdateAndResetUpdateTimer();
}

void TKVNavGuidanceManager::startDirectionsUpdateTimer() {
  stopDirectionsUpdateTimer();
  if (!trafficUpdatesEnabled_) return;
  const double interval =
      params_->navigationParameters().navFerrowTripUpdateIntervalSeconds / double{directionsUpdateIntervalMultiplier_};
  directionsUpdateTask_ = timingClock_->scheduleRepeatingTaskWithTimeInterval(
      interval, interval * kTimerToleranceFraction, weakly(&TKVNavGuidanceManager::requestTripUpdate));
}

void TKVNavGuidanceManager::stopDirectionsUpdateTimer() {
  timingClock_->cancelTask(std::exchange(directionsUpdateTask_, {}));
}

void TKVNavGuidanceManager::requestTripUpdateAndResetUpdateTimer() {
  if (isAnyRequestInFlight()) return;
  startDirectionsUpdateTimer();
  requestTripUpdate();
}

void TKVNavGuidanceManager::requestTripUpdate() {
  const auto self = shared_from_this();
  const TKVDTrip::Ptr route = selectedRoute();
  if (!route) {
    VORBEL_LOG(kInfo) << "requestDirectionsUpdate called with no selected routes";
    return;
  }
  if (isLingeringAtDestination()) return;
  if (isAnyRequestInFlight()) {
    VORBEL_LOG(kInfo) << "Suppressing trip update because of inflight request";
    return;
  }
  const std::optional<TKVDLocationProjection> projection = selectedGuider()->currentProjection();
  if (!projection) return;
  if (TKVNIsDrivingTravelMode(route->travelMode) && !issueTripUpdate(*projection)) return requestReroute();
  removeExpiredTraffic();
}

bool TKVNavGuidanceManager::issueTripUpdate(const TKVDLocationProjection& projection) {
  if (!tripUpdateToken_) {
    VORBEL_LOG(kInfo) << "Missing trip update token, requesting reroute.";
    return false;
  }
  lastTripUpdateStartTime_ = timingClock_->currentTimeMillis();
  VORBEL_LOG(kInfo) << "Directions update request issued.";
  const double meters = MetersFromStartOfServerRoute(*routeState_, projection);
  if (meters < -kMaxMetersBeforeServerRoute) {
    VORBEL_LOG(kInfo) << "More than 1km before the previous update, requesting reroute.";
    return false;
  }
  TKVDJourneyParameters journey = restOfJourney();
  journey.reportingParams = reportingParams(/*isReroute=*/false);
  outstandingTripUpdate_ = directionsService_->requestDirectionsUpdate(
      journey,
      {
          .tripUpdateToken = tripUpdateToken_,
          .addMyLocationWaypoint = true,
          .reconstructedTripUpdateActionType = TKVDReconstructedTripUpdateActionType::kMergeTraffic,
          .distanceFromStartOfServerRouteMeters = meters,
          .currentLocationAsProjectedOnRoute = ProjectedLocation(locationPipeline_->lastLocation(), projection),
      },
      weakly([route = selectedRoute()](TKVNavGuidanceManager& self, const auto&... answer) {
        self.handleTripUpdateAnswer(*route, answer...);
      }));
  VORBEL_LOG(kInfo) << "Sent update request " << outstandingTripUpdate_.get() << " with traffic report token "
                    << (trafficReportHistoryToken_ ? "present" : "nil");
  return true;
}

void TKVNavGuidanceManager::handleTripUpdateAnswer(const TKVDTrip& preRequestRoute,
                                                   const TKVx_RouteState::Ptr& routeState, const Response& response,
                                                   const TKVx_DirectionsUpdateToken::Ptr& token, const Error& error) {
  if (!outstandingTripUpdate_ || token != outstandingTripUpdate_) {
    VORBEL_LOG(kInfo) << (outstandingTripUpdate_
                              ? "Received a directions response with a mismatched cancellation token."
                              : "Received an unexpected directions response.");
    return;
  }
  outstandingTripUpdate_ = nullptr;
  const int64_t elapsed = timingClock_->currentTimeMillis() - lastTripUpdateStartTime_;
  if (error) {
    VORBEL_LOG(kInfo) << "Directions request failed: NSError(" << error->domain << ":" << error->code << ")";
    directionsResponseError_ = error;
    resetNavGuidanceState();
    dispatcher_.dispatch(&TKVNavProgressionListener::navGuidanceManagerDidFailUpdateTripRequestWithElapsedTime,
                         elapsed);
    return;
  }
  VORBEL_LOG(kInfo) << "Received directions response.";
  if (!selectedRoute() || selectedRoute()->polyline != preRequestRoute.polyline) {
    VORBEL_LOG(kInfo) << "Ignoring directions update response because route has changed.";
    return;
  }
  handleDirectionsResponse(response, routeState);
  dispatcher_.dispatch(&TKVNavProgressionListener::navGuidanceManagerDidCompleteUpdateTripRequestWithElapsedTime,
                       elapsed);
}

void TKVNavGuidanceManager::handleDirectionsResponse(const Response& response,
                                                     const TKVx_RouteState::Ptr& updatedRouteState) {
  if (isLingeringAtDestination()) return;
  if (!updatedRouteState || updatedRouteState->count() == 0) {
    VORBEL_LOG(kInfo) << "Received no routes in directions response, requesting reroute.";
    return requestReroute();
  }
  directionsResponseError_ = std::nullopt;
  directionsResponse_ = response;
  const uint64_t generation = guiderGeneration_;
  dispatcher_.dispatch(&TKVNavProgressionListener::navGuidanceManagerDidChangeDelayCategory, navGuidanceState());
  if (generation != guiderGeneration_) return;
  if (ask(&TKVx_RouteGuider::isGuiding) && !refreshGuiders(updatedRouteState, RefreshCause::kTrafficUpdate)) return;
  storeSelectedTripUpdateToken();
  if (response) dispatchBetterRoutePrompt(*response);
  dispatchTrafficReportPrompt();
}

void TKVNavGuidanceManager::removeExpiredTraffic() {
  const TKVDTrip::Ptr route = selectedRoute();
  const double validity = params_->navigationParameters().navTrafficValidityPeriodSeconds;
  if (!route->isStaleForTrafficAtTime(timingClock_->currentTimeMillis(), validity)) return;
  const int64_t index = routeState_->selectedRouteIndex();
  TKVx_RouteState::Routes routes = routeState_->routes();
  routes[index] = route->tripByClearingTrafficData();
  handleDirectionsResponse(
      nullptr, TKVx_RouteState::stateWithRoutes(std::move(routes), index, routeState_->selectedPathIndices()));
}
