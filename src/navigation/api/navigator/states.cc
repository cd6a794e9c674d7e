#include "map_framework/services/network/connection.h"
#include "navigation/api/navigator/reports.h"
#include "navigation/api/services.h"
#include "navigation/api/usage_events.h"
#include "navigation/telemetry/session/navigation_event_logger.h"
#include "navigation/telemetry/session/summary/session_summary_logger.h"
#include "navigation/telemetry/usage/user_event3_logger.h"
#include "navigation/voice/canned/canned_generator.h"

using enum TKVNavigatorState;

namespace {

void LogGuidanceStart(const TKVNavigationServices& services, const TKVDTrip& route) {
  TKVUserInteractionDetails details;
  details.ei = route.ei.value_or("");
  details.ved = route.ved.value_or("");
  services.ue3Logger()->addUserInteraction(TKVUserAction::kTap, usage_events::kGuidanceStartedOnRoute, details);
  services.ue3LoggerTransport()->sendPendingEvents();
}

}  // namespace

bool TKVNavigator::isGuidanceActive() const {
  logCall(usage_events::kIsGuidanceActive);
  return guidanceRequested();
}

void TKVNavigator::setGuidanceActive(bool active) {
  if (active == isGuidanceActive()) return;
  logCall(active ? usage_events::kGuidanceOn : usage_events::kGuidanceOff);
  if (hasRoute()) {
    setNavigatorState(active ? kNavigating : kRouteReady);
  } else {
    setNavigatorState(active ? kAwaitingRoute : kNoRoute);
  }
}

// The state is stored first, so that a listener who calls back in the middle of a transition finds the new one.
void TKVNavigator::setNavigatorState(TKVNavigatorState state) {
  const auto plan = stateDispatcher_->journeyPlan();
  if (state == state_ || (state == kNavigating && !(plan && plan->selectedRoute()))) return;
  const auto self = shared_from_this();
  const TKVNavigatorState before = std::exchange(state_, state);
  ++stateChanges_;
  if (state == kNavigating) beginNavigating();
  if (before == kNavigating) endNavigating();
  announceGuidanceActive();
}

void TKVNavigator::beginNavigating() {
  const uint64_t transition = stateChanges_;
  const auto plan = stateDispatcher_->journeyPlan();
  const TKVDTrip::Ptr route = plan->selectedRoute();
  TKVNavGuidanceManager& manager = *parts_->guidanceManager;

  services_->userDefaults()->setDistanceUnitPreference(static_cast<int64_t>(route->recommendedDistanceUnits));
  parts_->cannedAlertGenerator->setCannedBundleUnits(route->recommendedDistanceUnits);
  parts_->summaryLogger->startNavigationSession();
  manager.setInitialRouteState(plan->routeState, plan->directionsSearch, plan->directionsResponse);
  stateDispatcher_->setNavGuidanceState(manager.navGuidanceState());
  if (transition != stateChanges_) return;

  startNavSessionLogging();
  manager.addNavigationEventListener(reports_);
  if (transition != stateChanges_) return;
  manager.startGuidance(
      {.includingBackground = true, .playGuidanceAlerts = false, .alwaysSendRerouteToken = routeToken_.has_value()});
  if (transition != stateChanges_) return;

  LogGuidanceStart(*services_, *route);
  parts_->serviceLevelLog.guidanceDidStart();
  services_->connection()->setNavUsage(TKVNavUsage::kGuiding);
  parts_->alertController->addListener(reports_);
}

void TKVNavigator::endNavigating() {
  const uint64_t transition = stateChanges_;
  isRerouting_ = false;
  parts_->summaryLogger->logNavigationSessionCompleted();
  parts_->guidanceManager->stopGuidance();
  if (transition != stateChanges_ && state_ == kNavigating) return;

  parts_->guidanceManager->removeNavigationEventListener(reports_.get());
  stopNavSessionLogging();
  services_->connection()->setNavUsage(TKVNavUsage::kIdle);
  stateDispatcher_->setNavGuidanceState(nullptr);
  dismissNavPrompt();
  // What is being said, such as the arrival, is heard to its end.
  if (state_ != kNavigating && !parts_->alertController->isAudioPlaying()) finalizeAlerts();
}

void TKVNavigator::announceGuidanceActive() {
  const bool active = state_ == kNavigating;
  if (std::exchange(announcedGuidanceActive_, active) == active) return;
  notify([&](TKVNavigatorListener& listener, TKVNavigator& sender) {
    if (announcedGuidanceActive_ == active) listener.navigatorDidChangeGuidanceActive(sender, active);
  });
}

void TKVNavigator::startNavSessionLogging() {
  if (!TKVNavigationNavSessionEventLogger::loggingSupportedForTravelMode(stateDispatcher_->travelMode(),
                                                                         *services_->clientParameters()))
    return;
  const auto& logger = parts_->sessionEventLogger;
  parts_->guidanceManager->addNavigationEventListener(logger);
  parts_->guidanceManager->setRequestReportingParamsProvider(logger);
  logger->startNewRecordingSessionWithNavGuidanceState(stateDispatcher_->navGuidanceState());
  parts_->alertController->addListener(logger);
  later([](TKVNavigator& self) { self.notify(&TKVNavigatorListener::navigatorDidStartNewNavigationSession); });
}

void TKVNavigator::stopNavSessionLogging() {
  const auto& logger = parts_->sessionEventLogger;
  logger->stopRecordingSession();
  parts_->guidanceManager->removeNavigationEventListener(logger.get());
  parts_->guidanceManager->setRequestReportingParamsProvider({});
  parts_->alertController->removeListener(logger.get());
}

void TKVNavigator::didArrive(const TKVNavigationWaypoint& waypoint, bool isCurrentJourney) {
  if (isCurrentJourney) {
    didCompleteRouteSuccessfully_ = true;
    if (stopGuidanceAtArrival_) setNavigatorState(kRouteReady);
  }
  logCall(usage_events::kArrival, stopGuidanceAtArrival_);
  notify(&TKVNavigatorListener::navigatorDidArriveAtWaypoint, waypoint);
  parts_->serviceLevelLog.logHeartbeat();
}

void TKVNavigator::finalizeAlerts() {
  parts_->alertController->resetAndMuteIfPlaying(true);
  parts_->alertController->removeListener(reports_.get());
}
