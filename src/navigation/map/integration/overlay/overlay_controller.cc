#include "navigation/map/integration/overlay/overlay_controller.h"

#include <utility>

#include "kits/style/appearance/style.h"
#include "map_framework/map_view/map_view.h"
#include "map_framework/services/analytics.h"
#include "map_framework/services/services.h"
#include "navigation/api/services.h"
#include "navigation/guidance/guidance_manager.h"
#include "navigation/map/callouts/incident/incident_label_selection.h"
#include "navigation/map/integration/overlay_button.h"
#include "navigation/map/routes/turn_arrow_entity_provider.h"
#include "navigation/settings/user_defaults.h"
#include "navigation/ui/speed_limit/speed_limit_view.h"
#include "platform/foundation/exceptions.h"

using Overlay = TKVNavigationOverlayController;

namespace {

/// The service-level event that says how far before its step the last guidance was given.
constexpr int32_t kGuidanceDistanceEvent = 3007;

}  // namespace

std::shared_ptr<Overlay> Overlay::create(const std::shared_ptr<TKVMapView>& mapView,
                                         std::shared_ptr<TKVNavigationServices> navigationServices,
                                         std::shared_ptr<TKVNavGuidanceManager> navGuidanceManager,
                                         std::shared_ptr<TKVNSpeedLimitController> speedLimitController,
                                         std::shared_ptr<TKVDTurnArrowEntityProvider> turnArrowEntityProvider) {
  TKVCheckMainThread();
  if (!turnArrowEntityProvider) turnArrowEntityProvider = std::make_shared<TKVDTurnArrowEntityProvider>();
  const std::shared_ptr<Overlay> overlay(new Overlay(mapView, std::move(navigationServices),
                                                     std::move(navGuidanceManager), std::move(speedLimitController),
                                                     std::move(turnArrowEntityProvider)));
  overlay->speedLimitController_->addSpeedLimitEventListener(overlay);
  return overlay;
}

Overlay::TKVNavigationOverlayController(const std::shared_ptr<TKVMapView>& mapView,
                                        std::shared_ptr<TKVNavigationServices> navigationServices,
                                        std::shared_ptr<TKVNavGuidanceManager> navGuidanceManager,
                                        std::shared_ptr<TKVNSpeedLimitController> speedLimitController,
                                        std::shared_ptr<TKVDTurnArrowEntityProvider> turnArrowEntityProvider)
    : mapView_(mapView),
      services_(std::move(navigationServices)),
      guidanceManager_(std::move(navGuidanceManager)),
      speedLimitController_(std::move(speedLimitController)),
      turnArrow_(std::move(turnArrowEntityProvider)),
      distanceFormatter_(services_->userDefaults()),
      calloutViewport_(mapView->bounds()) {}

Overlay::~TKVNavigationOverlayController() { speedLimitController_->removeSpeedLimitEventListener(this); }

void Overlay::setEnabled(bool enabled) {
  if (std::exchange(enabled_, enabled) == enabled) return;
  const auto mapView = mapView_.lock();
  if (!mapView) return;
  if (enabled) mapView->map()->addEntityProvider(turnArrow_);
  updateAllGuidanceUIComponents();
  updateRecenterButton();
  updateSpeedLimit();
  if (enabled) return;
  hideIncidentDetails();
  removeOverlayView(promptView_);
  mapView->map()->removeEntityProvider(turnArrow_);
  mapView->setUiInsets({});
}

bool Overlay::isGuidanceActive() const {
  TKVCheckMainThread();
  return state_ != nullptr;
}

void Overlay::setGuidanceActive(bool active) {
  if (isGuidanceActive() == active) return;
  if (active) {
    state_ = guidanceManager_->navGuidanceState();
    updateAllGuidanceUIComponents();
    guidanceManager_->addNavigationEventListener(shared_from_this());
    latestEventMetersToStep_ = 0;
  } else {
    guidanceManager_->removeNavigationEventListener(this);
    state_ = nullptr;
    manuallySelectedStep_ = nullptr;
    updateAllGuidanceUIComponents();
  }
  speedLimitController_->setEnabled(active);
  speedLimitInfo_.reset();
  updateSpeedLimit();
}

void Overlay::setLightingMode(TKVNavigationLightingMode mode) {
  lightingMode_ = mode;
  styleHeader();
  if (footerView_) footerView_->setNightMode(isNight());
  if (incidentCard_) incidentCard_->setNightMode(isNight());
  if (speedLimitView_) speedLimitView_->setNightMode(isNight());
  if (recenterButton_) recenterButton_->setBackgroundColor(TKVx_XEJStyleCore::backgroundColorForNightMode(isNight()));
}

std::shared_ptr<TKVMapView> Overlay::mapViewIfGuiding(bool viewEnabled) const {
  return viewEnabled && enabled_ && state_ ? mapView_.lock() : nullptr;
}

// A round of events that was under way when guidance stopped may still arrive, and must not revive it.

void Overlay::navGuidanceManagerDidProgressWithState(TKVNavEventDispatcher&, const State& state) {
  if (!state_) return;
  state_ = state;
  updateFooter();
  updateHeaderDistance();
  updateProgressBar();
}

void Overlay::navGuidanceManagerDidChangeStepWithState(TKVNavEventDispatcher&, const State& state,
                                                       const TKVNavGuidanceStepChangeEventMetadata&) {
  if (!state_) return;
  state_ = state;
  checkIfManuallySelectedStepHasBeenPassed();
  updateAllGuidanceUIComponents();
  reportEventDistance();
}

void Overlay::navGuidanceManagerDidChangeRouteWithState(TKVNavEventDispatcher&, const State& state,
                                                        const TKVNavGuidanceRouteChangeEventMetadata& metadata) {
  if (!state_) return;
  state_ = state;
  if (metadata.routeChangeModifiedSelectedRoutePolyline) manuallySelectedStep_ = nullptr;
  updateAllGuidanceUIComponents();
}

void Overlay::reportEventDistance() {
  const std::optional<int32_t> meters = std::exchange(latestEventMetersToStep_, std::nullopt);
  if (const auto services = TKVServices::sharedServicesIfActive()) {
    services->logger()->addSLIEvent(kGuidanceDistanceEvent, meters.value_or(0), meters.has_value());
  }
}

void Overlay::updateAllGuidanceUIComponents() {
  updateHeader();
  updateFooter();
  updateProgressBar();
  updateTurnArrow();
  updateHeaderAccessoryView();
}

void Overlay::updateTurnArrow() {
  if (state_ && enabled_) {
    turnArrow_->setStep(shownStep(), state_->currentRoute());
  } else {
    turnArrow_->setStep(nullptr, nullptr);
  }
}

void Overlay::showDetailsForIncidentPOI(const TKVPointOfInterest& incident) {
  if (incident.renderOpInfo)
    showDetailsForIncident(TKVDIncident::withPointOfInterest(*incident.renderOpInfo, incident.location));
}

void Overlay::showDetailsForIncident(const TKVDIncident& incident) {
  const auto mapView = mapView_.lock();
  if (!mapView) return;
  if (!incidentCard_) {
    incidentCard_ = MakeView<TKVNavigationIncidentHeaderView>(services_->connection());
    incidentCard_->setDelegate(weak_from_this());
    incidentCard_->setNightMode(isNight());
  }
  incidentCard_->setIncident(incident);
  mapView->addSubview(incidentCard_);
  fitIncidentCard(*mapView);
  reorderViews(*mapView);
  updateViewport();
  selectIncident(mapView->map()->labelsEntityProvider(), &incident);
}

void Overlay::hideIncidentDetails() {
  if (!incidentCard_) return;
  incidentCard_->removeFromSuperview();
  updateViewport();
  if (const auto mapView = mapView_.lock()) selectIncident(mapView->map()->labelsEntityProvider(), nullptr);
}
