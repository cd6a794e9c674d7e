#include "navigation/api/location_simulator.h"

#include <absl/strings/str_format.h>

#include "map_framework/services/error_reporter.h"
#include "navigation/api/navigator.h"
#include "navigation/api/routes/pipeline_adapter.h"
#include "navigation/api/routes/route_fetcher.h"
#include "navigation/api/services.h"
#include "navigation/api/state/state_dispatcher.h"
#include "navigation/api/usage_events.h"
#include "navigation/guidance/prompts/prompt_model.h"
#include "navigation/location/tracks/pseudotrack.h"
#include "navigation/location/tracks/track_location_source.h"
#include "platform/foundation/exceptions.h"

using Simulator = TKVLocationSimulator;

Simulator::TKVLocationSimulator(std::shared_ptr<TKVNavigationServices> services,
                                std::shared_ptr<TKVDirectionsService> directionsService,
                                const std::shared_ptr<TKVx_LocationPipeline>& locationPipeline,
                                std::shared_ptr<const TKVNavigationGuidanceStateProvider> stateProvider,
                                std::shared_ptr<TKVNavigator> navigator)
    : services_(std::move(services)),
      stateProvider_(std::move(stateProvider)),
      navigator_(std::move(navigator)),
      routeFetcher_(std::make_shared<TKVNavigationRouteFetcher>(services_->clock(), std::move(directionsService),
                                                                std::make_shared<PipelineAdapter>(locationPipeline))),
      track_(TKVx_TrackLocationSource::create(services_->clock())) {
  track_->setDelegate(std::dynamic_pointer_cast<TKVDLocationManagerDelegate>(locationPipeline->source()));
}

void Simulator::logCall(int32_t veType) const {
  TKVCheckMainThread();
  services_->logPublicAPICall(veType);
}

void Simulator::simulateLocationAtCoordinate(CLLocationCoordinate2D coordinate) {
  logCall(usage_events::kSimulateCoordinate);
  routeFetcher_->cancelRequest();
  if (coordinate == kCLLocationCoordinate2DInvalid)
    throw foundation::InvalidArgumentException("Cannot simulate to invalid coordinate");
  startSimulating([&] { track_->loadEvents({TKVDPseudotrackEventFromCoordinate(coordinate)}); });
}

void Simulator::simulateLocationsAlongExistingRoute() {
  logCall(usage_events::kSimulateExistingRoute);
  routeFetcher_->cancelRequest();
  const auto plan = stateProvider_->journeyPlan();
  if (plan && plan->selectedRoute()) replayRoute(plan->selectedRoute());
}

void Simulator::simulateAlongNewRouteToDestinations(TKVNavigationWaypoints destinations,
                                                    TKVRouteStatusCallback callback) {
  simulateAlongNewRouteToDestinations(std::move(destinations), {}, std::move(callback));
}

void Simulator::simulateAlongNewRouteToDestinations(TKVNavigationWaypoints destinations,
                                                    TKVNavigationRoutingOptions routingOptions,
                                                    TKVRouteStatusCallback callback) {
  logCall(usage_events::kSimulateNewRoute);
  routeFetcher_->requestRoute({.waypoints = std::move(destinations),
                               .travelMode = stateProvider_->travelMode(),
                               .avoidances = *this,
                               .routingOptions = std::move(routingOptions)},
                              [weak = weak_from_this(), callback = std::move(callback)](
                                  TKVRouteStatus status, const auto& /*search*/, const TKVDResponse::Ptr& response) {
                                if (const auto self = weak.lock(); self && status == TKVRouteStatus::kOK)
                                  self->replayRoute(response->routes.front());
                                if (callback) callback(status);
                              });
}

void Simulator::simulateLocationsWithXmlString(std::string_view xml) {
  TKVCheckMainThread();
  startSimulating([&] { track_->loadFromString(xml); });
}

void Simulator::stopSimulation() {
  logCall(usage_events::kStopSimulation);
  routeFetcher_->cancelRequest();
  if (std::exchange(simulating_, false)) track_->stop();
}

void Simulator::replayRoute(const TKVDTrip::Ptr& route) {
  startSimulating([&] { track_->loadEvents(TKVDPseudotrackEventsFromRoute(route)); });
}

void Simulator::startSimulating(const std::function<void()>& load) {
  track_->setEnabled(false);
  load();
  simulating_ = true;
  track_->resetAndEnable();
}

bool Simulator::isPaused() const { return track_->isPaused(); }

void Simulator::setPaused(bool paused) {
  if (paused == isPaused()) return;
  logCall(paused ? usage_events::kPauseSimulation : usage_events::kResumeSimulation);
  track_->setPaused(paused);
}

float Simulator::speedMultiplier() const { return track_->timeScale(); }

void Simulator::setSpeedMultiplier(float multiplier) {
  if (multiplier > 0) return track_->setTimeScale(multiplier);
  TKVLogDeveloperMessageImpl(
      absl::StrFormat("Navigation SDK error: Cannot set non-positive speed multiplier: %f", multiplier));
}

double Simulator::travelSpeedMultiplier() const { return track_->speedMultiplier(); }

void Simulator::setTravelSpeedMultiplier(double multiplier) {
  if (multiplier >= 0) return track_->setSpeedMultiplier(multiplier);
  TKVLogDeveloperMessageImpl(
      absl::StrFormat("Navigation SDK error: Cannot set negative travelSpeedMultiplier: %lf", multiplier));
}

bool Simulator::isLocationJitteringEnabled() const { return track_->isJittering(); }

void Simulator::setLocationJitteringEnabled(bool enabled) { track_->setJittering(enabled); }

void Simulator::simulateNavigationPrompt() {
  TKVCheckMainThread();
  const auto plan = stateProvider_->journeyPlan();
  navigator_->didReceiveNavPrompt(TKVNPromptModel::messagePromptWithType(
      TKVNPromptType::kTrafficReport, "Simulated Prompt Title", "Simulated Prompt Subtitle", /*icon=*/{},
      plan && plan->routeState ? plan->routeState : TKVx_MutableRouteState().copy(), TKVx_kDRUXTypeForLoggingNone,
      TKVx_kDRUXTypeForLoggingNone));
}

void Simulator::simulateTrafficIncidentReport() {
  logCall(usage_events::kSimulateIncident);
  if (const auto controller = mapController_.lock())
    controller->showDetailsForIncident({.title = "Title", .subtitle = "Subtitle", .detailsResolved = true});
}
