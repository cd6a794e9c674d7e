// The prompts that arrive with routes.

#include "map_framework/services/client_parameters.h"
#include "map_framework/services/timing_clock.h"
#include "navigation/guidance/guidance_manager.h"
#include "navigation/guidance/prompts/prompt_model.h"
#include "navigation/guidance/route_helpers.h"
#include "util/logging.h"

TKVCoordinate TKVNavGuidanceManager::lastCoordinate() const {
  const TKVDLocation::Ptr location = locationPipeline_->lastLocation();
  return location ? location->coordinate() : kTKVCoordinateInvalid;
}

TKVx_RouteState::Ptr TKVNavGuidanceManager::stateShowingRoutes(const TKVx_RouteState::Routes& routes) const {
  return TKVx_RouteState::stateWithRoutes(routes, 0, routeState_->selectedPathIndicesForRoutes(routes));
}

void TKVNavGuidanceManager::enqueueOrNotifyDelegateWithNavPrompt(const TKVNPromptModel::Ptr& prompt) {
  if (!prompt) return;
  if (promptPresenter()) {
    enqueueNavPrompt(prompt, TKVNavPromptQueuePolicy::kReplace);
  } else if (const auto delegate = promptDelegate()) {
    delegate->navGuidanceManagerDidReceiveNavPrompt(*this, prompt);
  }
}

void TKVNavGuidanceManager::dispatchTrafficReportPrompt() {
  const TKVDTrip::Ptr route = selectedRoute();
  if (!hasPromptRecipient() || !route || !route->trafficReportPrompt) return;
  const TKVx_QELVDTrafficReportPrompt& report = *route->trafficReportPrompt;
  const auto token = FieldIfPresent(!report.report_history_token().empty(), report.report_history_token());
  if (token && token == trafficReportHistoryToken_) {
    VORBEL_LOG(kInfo) << "Suppressing already-read traffic report";
    return;
  }
  if (report.prompt_should_be_suppressed()) {
    trafficReportHistoryToken_ = token;
    return;
  }
  VORBEL_LOG(kInfo) << "Dispatching traffic report prompt";
  enqueueOrNotifyDelegateWithNavPrompt(TKVNPromptModel::trafficReportPromptWithProto(
      report, stateShowingRoutes({route}), selectedGuider()->secondsRemaining(), *timingClock_, alertController_.get(),
      lastCoordinate(), weakly([token](TKVNavGuidanceManager& self) {
        self.trafficReportHistoryToken_ = token;
        self.abandonLatestRequest();
      })));
}

void TKVNavGuidanceManager::dispatchBetterRoutePrompt(const TKVDResponse& response) {
  // The route on offer is the first.
  const auto& details = response.betterRoutePromptDetails;
  if (!hasPromptRecipient() || !details || !selectedRoute() || routeState_->selectedRouteIndex() == 0) return;
  VORBEL_LOG(kInfo) << "Dispatching better route prompt";
  enqueueOrNotifyDelegateWithNavPrompt(TKVNPromptModel::betterRoutePromptWithDetails(
      *details, stateShowingRoutes({routeState_->routes().front(), selectedRoute()}),
      params_->navigationParameters().betterTripPromptTimeoutSeconds, *timingClock_, alertController_.get(),
      lastCoordinate(), weakly([details](TKVNavGuidanceManager& self, bool) {
        self.acceptBetterRoute(details->accept_trip_update_token());
      }),
      weakly([details](TKVNavGuidanceManager& self, bool) {
        self.rejectBetterRoute(details->reject_trip_update_token());
      }),
      response.iconDictionary.get()));
}

void TKVNavGuidanceManager::acceptBetterRoute(const std::string& tripUpdateToken) {
  if (!selectedRoute()) return;  // The prompt has outlived its journey.
  tripUpdateToken_ = tripUpdateToken;
  if (!refreshGuiders(routeState_->stateWithSelectedRouteIndex(0), RefreshCause::kNewRoutes)) return;
  startRouteGuiderLocationUpdates();
  abandonLatestRequest();
}

void TKVNavGuidanceManager::rejectBetterRoute(const std::string& tripUpdateToken) {
  tripUpdateToken_ = tripUpdateToken;
  abandonLatestRequest();
  requestTripUpdate();
}

void TKVNavGuidanceManager::dispatchWaypointAlertPrompt() {
  const TKVDWaypoint::Ptr destination = TKVNSelectedDestinationWaypointToDisplay(routeState_);
  if (!hasPromptRecipient() || !destination || !directionsResponse_) return;
  const std::optional<TKVDWaypointAlert> alert = directionsResponse_->waypointAlertForWaypoint(*destination);
  if (!alert || (alert->expirationDate && TKVTimeIntervalSinceNow(*alert->expirationDate, *timingClock_) < 0)) return;
  enqueueOrNotifyDelegateWithNavPrompt(
      TKVNPromptModel::waypointAlertPromptWithAlert(*alert, alertController_.get(), lastCoordinate(), routeState_));
}
