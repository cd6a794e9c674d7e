#include "navigation/api/navigator/reports.h"

#include <algorithm>

#include "map_framework/services/error_reporter.h"
#include "navigation/api/values/conversions.h"
#include "navigation/api/values/nav_info.h"
#include "navigation/api/values/resources.h"
#include "navigation/directions/model/resources/directions_resources.h"

namespace {

using Listener = TKVNavigatorListener;

/// An arrival is announced by the name of the destination.
std::string NotificationBody(const TKVDGuidanceEvent& event, const TKVNavGuidanceState& state) {
  const TKVDStep::Ptr step = event.step();
  if (!step || step->maneuverType != TKVDManeuverType::kDestination || !state.hasRoute())
    return event.noticeOrStepText();
  return TKVNavigationWaypointDisplayName(
      TKVNavigationDestinationWaypoint(state, state.routeState()->selectedPathIndexOfSelectedRoute()).get());
}

}  // namespace

std::shared_ptr<TKVNavigator> TKVNavigator::Reports::navigating() const {
  const auto navigator = navigator_.lock();
  return navigator && navigator->state_ == TKVNavigatorState::kNavigating ? navigator : nullptr;
}

void TKVNavigator::Reports::navGuidanceManagerDidProgressWithState(Manager&, const State& state) {
  const auto navigator = navigating();
  if (!navigator) return;
  navigator->stateDispatcher_->setNavGuidanceState(state);
  if (state->hasRoute()) navigator->parts_->serviceLevelLog.didProgress();
  navigator->notify(&Listener::navigatorDidUpdateNavInfo,
                    TKVNavigationNavInfo(state, /*routeChanged=*/false, navigator->isRerouting_));
}

void TKVNavigator::Reports::navGuidanceManagerDidChangeStepWithState(Manager&, const State&,
                                                                     const TKVNavGuidanceStepChangeEventMetadata&) {
  if (const auto navigator = navigating()) navigator->parts_->serviceLevelLog.stepDidChange();
}

void TKVNavigator::Reports::navGuidanceManagerIsApproachingGuidanceEvent(Manager&, const TKVDGuidanceEvent::Ptr& event,
                                                                         int32_t metersToStep) {
  if (const auto navigator = navigating())
    navigator->alertController()->generateAlertForGuidanceEvent(event, metersToStep, XEJDistanceUnit::kAutomatic);
}

void TKVNavigator::Reports::navGuidanceManagerDidReceiveGuidanceEvent(Manager&, const TKVDGuidanceEvent::Ptr& event,
                                                                      int32_t metersToStep) {
  const auto navigator = navigating();
  if (!navigator) return;
  Parts& parts = *navigator->parts_;
  parts.alertController->triggerAlertForGuidanceEvent(event, metersToStep, XEJDistanceUnit::kAutomatic);
  if (event->eventType == TKVDGuidanceEventType::kPrepare || event->eventType == TKVDGuidanceEventType::kAct) {
    parts.notifications.show(
        {.alertTitle = TKVDLocalizedString(directions_strings::kNavigationGuidanceNotificationTitle),
         .alertBody = NotificationBody(*event, *parts.guidanceManager->navGuidanceState())});
  } else if (event->eventType == TKVDGuidanceEventType::kSuccess) {
    parts.notifications.clear();
  }
  parts.serviceLevelLog.didAnnounce(metersToStep);
}

void TKVNavigator::Reports::navGuidanceManagerDidChangeRouteWithState(
    Manager&, const State& state, const TKVNavGuidanceRouteChangeEventMetadata& change) {
  const auto navigator = navigating();
  if (!navigator) return;
  if (change.routeChangeModifiedSelectedRoutePolyline) navigator->alertController()->resetAndMuteIfPlaying(true);
  TKVNavigationGuidanceStateDispatcher& dispatcher = *navigator->stateDispatcher_;
  dispatcher.setNavGuidanceState(state);
  if (const auto plan = dispatcher.journeyPlan())
    dispatcher.setJourneyPlan(plan->journeyPlanWithUpdatedNavGuidanceState(*state));
  if (std::exchange(navigator->isRerouting_, false)) navigator->parts_->serviceLevelLog.rerouteDidFinish();

  const bool changed = change.routeChangeModifiedSelectedRoutePolyline || change.routeChangeDroveOntoAlternate ||
                       change.routeChangeReceivedTrafficUpdate || change.routeChangeAlternateTripSelected;
  navigator->notify(&Listener::navigatorDidUpdateNavInfo, TKVNavigationNavInfo(state, changed, /*isRerouting=*/false));
}

void TKVNavigator::Reports::navGuidanceManagerDidRequestRerouteWithState(
    Manager&, const State&, const TKVNavGuidanceRerouteRequestEventMetadata& request) {
  later([metadata = TKVNavigatorRerouteRequestEventMetadata{request.rerouteRequestWasCausedByDivergence}](
            TKVNavigator& navigator) {
    navigator.isRerouting_ = navigator.state_ == TKVNavigatorState::kNavigating;
    navigator.parts_->serviceLevelLog.rerouteDidStart();
    navigator.notify(&Listener::navigatorDidRequestRerouteWithMetadata, metadata);
  });
}

void TKVNavigator::Reports::navGuidanceManagerDidFailRerouteWithState(
    Manager&, const State&, const TKVNavGuidanceRerouteFailureEventMetadata&) {
  TKVLogInternal("TKVNavigator failed to fetch an updated route whilst guidance was enabled.");
  if (const auto navigator = navigating()) navigator->alertController()->cleanupPendingAlerts();
}

void TKVNavigator::Reports::tripUpdateDidEnd(int64_t elapsedMs, bool succeeded) {
  later([=](TKVNavigator& navigator) {
    navigator.parts_->serviceLevelLog.tripUpdateDidEnd(elapsedMs, succeeded);
    navigator.parts_->serviceLevelLog.logHeartbeat();
  });
}

void TKVNavigator::Reports::navGuidanceManagerDidCompleteRouteSuccessfully(Manager&, const State&) {
  const auto navigator = navigating();
  if (!navigator) return;
  // By that turn the host may have begun another journey, which has not arrived.
  later([stateChanges = navigator->stateChanges_, waypoint = navigator->currentWaypoint()](TKVNavigator& navigator) {
    if (waypoint) navigator.didArrive(*waypoint, /*isCurrentJourney=*/stateChanges == navigator.stateChanges_);
  });
}

void TKVNavigator::Reports::navGuidanceManagerDidCancelRoute(Manager&, const State&) {
  later([](TKVNavigator& navigator) { navigator.parts_->serviceLevelLog.logHeartbeat(); });
}

void TKVNavigator::Reports::navGuidanceManagerDidReceiveNavPrompt(TKVNavGuidanceManager&,
                                                                  const std::shared_ptr<TKVNPromptModel>& prompt) {
  if (const auto navigator = navigator_.lock()) navigator->didReceiveNavPrompt(prompt);
}

std::optional<double> TKVNavigator::Reports::threshold(bool (Listener::*wanted)() const,
                                                       double TKVNavigator::* value) const {
  const auto navigator = navigator_.lock();
  if (!navigator || std::ranges::none_of(navigator->listeners_.snapshot(), wanted)) return std::nullopt;
  return (*navigator).*value;
}

void TKVNavigator::Reports::speedLimitControllerDidUpdateSpeedLimitInfo(TKVNSpeedLimitController&,
                                                                        const std::optional<TKVNSpeedLimitInfo>& info) {
  const auto navigator = navigator_.lock();
  if (!navigator || !info || !navigator->speedAlertOptions_) return;
  const bool known = info->speedLimit > 0 && info->speed != TKVNSpeedLimitInfo::kUnknown;
  const double percentage = known ? std::max(info->speed / info->speedLimit - 1, 0.0) : -1;
  const auto severity = known ? TKVNavigationSpeedAlertSeverityFromTKVNSpeedingType(info->speedingType)
                              : TKVNavigationSpeedAlertSeverity::kUnknown;
  navigator->notify([&](Listener& listener, TKVNavigator& sender) {
    listener.navigatorDidUpdateSpeedingPercentage(sender, percentage);
    listener.navigatorDidUpdateSpeedAlertSeverity(sender, severity, percentage);
  });
}

void TKVNavigator::Reports::alertControllerDidFinishSpeaking(TKVx_AlertController&, const TKVx_AlertPlayJob::Ptr&) {
  if (const auto navigator = navigator_.lock(); navigator && !navigating()) navigator->finalizeAlerts();
}

void TKVNavigator::Reports::didUpdateLocation(const TKVDLocation& location) {
  const auto navigator = navigator_.lock();
  if (!navigator) return;
  const bool night = navigator->parts_->sunCalculator.currentSunStateForLocation(
                         location.latitude, location.longitude) == XEJCSunState::kNight;
  const auto mode = night ? TKVNavigationLightingMode::kLowLight : TKVNavigationLightingMode::kNormal;
  if (std::exchange(navigator->suggestedLightingMode_, mode) != mode)
    navigator->notify(&Listener::navigatorDidChangeSuggestedLightingMode, mode);
}
