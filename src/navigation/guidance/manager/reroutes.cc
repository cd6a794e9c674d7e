// Asking for new routes from where the driver is.

#include "map_framework/services/error_reporter.h"
#include "map_framework/services/timing_clock.h"
#include "navigation/guidance/guidance_manager.h"
#include "util/logging.h"

namespace {

/// Without a network, a driver who is off the route causes no more than one request in this time.
constexpr int64_t kOfflineRetryMillis = 5000;

}  // namespace

TKVNavGuidanceManager::Waypoints TKVNavGuidanceManager::waypointsAfterUserLocation() const {
  return selectedRoute() ? routeState_->remainingWaypoints() : Waypoints();
}

TKVDJourneyParameters TKVNavGuidanceManager::restOfJourney() const {
  return {
      .routeState = routeState_,
      .waypoints = waypointsAfterUserLocation(),
      .waypointOptions = search().waypointOptions,
      .options = search().options,
      .trafficReportHistoryToken = trafficReportHistoryToken_,
      .originalCamera = search().camera,
      .veType = controllingVeType_,
  };
}

MessagePtr<TKVx_PRWDRequestReportingParams> TKVNavGuidanceManager::reportingParams(bool isReroute) const {
  const auto provider = requestReportingParamsProvider();
  return provider ? provider->requestReportingParamsForReroute(isReroute) : nullptr;
}

void TKVNavGuidanceManager::requestReroute() { reroute(restOfJourney(), /*didDivergeFromRoute=*/true, nullptr); }

void TKVNavGuidanceManager::requestNewRouteWithWaypoints(Waypoints waypoints) {
  abandonLatestRequest();
  TKVDJourneyParameters journey = restOfJourney();
  journey.waypoints = std::move(waypoints);
  reroute(std::move(journey), /*didDivergeFromRoute=*/false, nullptr);
}

void TKVNavGuidanceManager::requestNewRouteWithDirectionsSearchOptions(TKVDSearchOptions options,
                                                                       std::function<void()> completionHandler) {
  abandonLatestRequest();
  TKVDJourneyParameters journey = restOfJourney();
  journey.options = std::move(options);
  reroute(std::move(journey), /*didDivergeFromRoute=*/false, std::move(completionHandler));
}

void TKVNavGuidanceManager::requestNewRouteWithWaypointOptions(TKVDWaypointOptions waypointOptions) {
  abandonLatestRequest();
  TKVDJourneyParameters journey = restOfJourney();
  journey.waypointOptions = std::move(waypointOptions);
  reroute(std::move(journey), /*didDivergeFromRoute=*/false, nullptr);
}

void TKVNavGuidanceManager::previewNewRouteWithWaypoints(Waypoints waypoints, PreviewCompletion completionHandler) {
  abandonLatestRequest();
  TKVDJourneyParameters journey = restOfJourney();
  journey.waypoints = std::move(waypoints);
  if (!completionHandler) completionHandler = [](const Response&, const Error&) {};
  issueReroute(std::move(journey), /*didDivergeFromRoute=*/false, std::move(completionHandler));
}

void TKVNavGuidanceManager::reroute(TKVDJourneyParameters journey, bool didDivergeFromRoute,
                                    std::function<void()> completion) {
  const auto self = shared_from_this();
  auto handler =
      weakly([journey, completion](TKVNavGuidanceManager& manager, const Response& response, const Error& error) {
        if (response) {
          TKVDSearch search = manager.search();
          search.waypoints = journey.waypoints;
          search.options = journey.options;
          search.waypointOptions = journey.waypointOptions;
          manager.directionsSearch_ = TKVDSearch::create(std::move(search));
          manager.handleRerouteResponse(response, error);
        } else {
          manager.dispatchRerouteFailure(error);
        }
        if (completion) completion();
      });
  if (!issueReroute(std::move(journey), didDivergeFromRoute, std::move(handler))) return;
  resetAlerts();
  dispatcher_.dispatch(
      &TKVNavRouteChangeListener::navGuidanceManagerDidRequestRerouteWithState, navGuidanceState(),
      TKVNavGuidanceRerouteRequestEventMetadata{locationPipeline_->lastLocation(), didDivergeFromRoute});
  purgePromptQueue();
}

bool TKVNavGuidanceManager::issueReroute(TKVDJourneyParameters journey, bool didDivergeFromRoute,
                                         PreviewCompletion completion) {
  VORBEL_LOG(kInfo) << "Requesting reroute.";
  const int64_t startTime = timingClock_->currentTimeMillis();
  if (shouldIgnoreReroute(startTime, didDivergeFromRoute)) {
    dispatch::MainQueue().async([completion] {
      completion(nullptr, foundation::Error{kTKVNavEventListenerErrorDomain,
                                            static_cast<int64_t>(TKVNavRerouteFailureReason::kSuppressed)});
    });
    return false;
  }
  journey.reportingParams = reportingParams(/*isReroute=*/true);
  locationPipeline_->willReroute();
  const bool nameSelectedRoute = !rerouteToken_ && startOptions_.alwaysSendRerouteToken;
  outstandingReroute_ = directionsService_->requestRerouteWithLocation(
      locationPipeline_->lastLocation(), journey, nameSelectedRoute ? selectedRoute()->rerouteToken : rerouteToken_,
      weakly([startTime, completion](TKVNavGuidanceManager& self, const Response& response,
                                     const TKVHybridResponseStatus& status, const TKVx_RerouteRequestToken::Ptr& token,
                                     const Error& error) {
        if (!status.isOfflineResponse) self.rerouteResponseError_ = error;
        if (token != self.outstandingReroute_) return completion(nullptr, error);
        if (response) VORBEL_LOG(kInfo) << "Received Reroute response";
        self.outstandingReroute_ = nullptr;
        completion(response, error);
        self.dispatcher_.dispatch(
            &TKVNavRouteChangeListener::navGuidanceManagerDidCompleteRerouteRequestWithElapsedTime,
            self.timingClock_->currentTimeMillis() - startTime, status.isOfflineResponse);
      }));
  lastRerouteRequestIssueTime_ = startTime;
  lastRerouteLocation_ = locationPipeline_->lastLocation();
  VORBEL_LOG(kInfo) << "Reroute request issued.";
  return true;
}

bool TKVNavGuidanceManager::shouldIgnoreReroute(int64_t startTime, bool didDivergeFromRoute) const {
  if (isRerouteRequestInFlight()) {
    VORBEL_LOG(kInfo) << "Suppressing reroute because of inflight request";
    return true;
  }
  if (const TKVDTrip::Ptr route = selectedRoute(); !route || !autoReroutingEnabled_) {
    VORBEL_LOG(kInfo) << "Suppressing reroute: enabled=" << int{autoReroutingEnabled_}
                      << " currentRoute=" << (route ? route->tripId : 0);
    return true;
  }
  // A route that misses the driver would be asked for again with the same fix, and come back the same, for ever.
  if (didDivergeFromRoute && lastRerouteLocation_ && locationPipeline_->lastLocation() == lastRerouteLocation_) {
    VORBEL_LOG(kInfo) << "Suppressing reroute: no new location since the last one";
    return true;
  }
  const int64_t delay = startTime - lastRerouteRequestIssueTime_;
  if (!didDivergeFromRoute || delay > kOfflineRetryMillis) return false;
  VORBEL_LOG(kInfo) << "Suppressing reroute: diverged=1 delay=" << delay;
  return rerouteResponseError_ && TKVIsOfflineError(*rerouteResponseError_);
}

void TKVNavGuidanceManager::handleRerouteResponse(const Response& response, const Error& error) {
  VORBEL_LOG(kInfo) << "Received reroute response: " << response->routes.size() << " routes";
  if (isLingeringAtDestination()) return;
  directionsResponse_ = response;
  if (error || response->routes.empty()) {
    VORBEL_LOG(kInfo) << "Error:" << (error ? error->description() : "no routes");
    return dispatchRerouteFailure(error);
  }
  if (!refreshGuiders(TKVx_RouteState::stateWithRoutes(response->routes), RefreshCause::kNewRoutes)) return;
  if (!catchUpWithLastLocation()) return;
  storeSelectedTripUpdateToken();
  dispatchTrafficReportPrompt();
}

void TKVNavGuidanceManager::dispatchRerouteFailure(const Error& error) {
  const TKVNavRerouteFailureReason reason = EventListenerFailureCodeForError(error);
  if (startOptions_.playGuidanceAlerts && reason != TKVNavRerouteFailureReason::kSuppressed)
    alertController_->cleanupPendingAlerts();
  dispatcher_.dispatch(&TKVNavRouteChangeListener::navGuidanceManagerDidFailRerouteWithState, navGuidanceState(),
                       TKVNavGuidanceRerouteFailureEventMetadata{reason});
}
