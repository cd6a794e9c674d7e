// Starting and stopping, settings, listeners and the guidance state.

#include "navigation/guidance/guidance_manager.h"

#include "map_framework/services/timing_clock.h"
#include "navigation/guidance/route_helpers.h"
#include "platform/foundation/application.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/unicode.h"
#include "util/logging.h"
#include "util/saturating_cast.h"

namespace {

const char* YesOrNo(bool value) { return value ? "YES" : "NO"; }

std::string RoadName(const TKVDLocation::Ptr& location, const TKVDStep::Ptr& currentStep) {
  const bool snappedToNamedRoad = location && !location->currentRoadName.empty();
  const std::string name =
      snappedToNamedRoad ? location->currentRoadName : TKVNPreviousStepNameForCurrentStep(currentStep);
  return foundation::EqualsIgnoringCase(name, "Unknown road") ? "" : name;
}

}  // namespace

TKVNavGuidanceManager::TKVNavGuidanceManager(Collaborators collaborators)
    : locationPipeline_(std::move(collaborators.locationPipeline)),
      directionsService_(std::move(collaborators.directionsService)),
      timingClock_(std::move(collaborators.timingClock)),
      alertController_(std::move(collaborators.alertController)),
      locationDescriptorManager_(std::move(collaborators.locationDescriptorManager)),
      params_(std::move(collaborators.params)) {}

std::shared_ptr<TKVNavGuidanceManager> TKVNavGuidanceManager::create(Collaborators collaborators) {
  const std::shared_ptr<TKVNavGuidanceManager> manager(new TKVNavGuidanceManager(std::move(collaborators)));
  manager->observations_.push_back(manager->alertController_->observeFinishedSpeaking(manager->weakly(
      [](TKVNavGuidanceManager& self) { self.lastSpeakingFinishedTime_ = self.timingClock_->relativeTimeMillis(); })));
  manager->alertController_->setCurrentStepSource([weak = manager->weak_from_this()]() -> TKVDStep::Ptr {
    const auto self = weak.lock();
    const auto guider = self ? self->selectedGuider() : nullptr;
    return guider ? guider->currentStep() : nullptr;
  });
  const auto observe = [&](const char* name, void (TKVNavGuidanceManager::*method)()) {
    manager->observations_.push_back(foundation::NotificationCenter::defaultCenter().observe(
        name, [call = manager->weakly(method)](const foundation::Notification&) { call(); }));
  };
  observe(UIApplicationWillResignActiveNotification, &TKVNavGuidanceManager::applicationWillResignActive);
  observe(UIApplicationDidBecomeActiveNotification, &TKVNavGuidanceManager::applicationDidBecomeActive);
  return manager;
}

TKVNavGuidanceManager::~TKVNavGuidanceManager() {
  locationPipeline_->clearRouteState();
  stopDirectionsUpdateTimer();
}

void TKVNavGuidanceManager::startGuidance(StartOptions options) {
  VORBEL_LOG(kInfo) << "-startGuidanceIncludingBackground:" << YesOrNo(options.includingBackground)
                    << " playGuidanceAlerts:" << YesOrNo(options.playGuidanceAlerts)
                    << " _providingGuidance:" << YesOrNo(providingGuidance_);
  if (providingGuidance_) return;
  const auto self = shared_from_this();
  providingGuidance_ = true;
  startOptions_ = std::move(options);
  if (!routeState_ || routeState_->selectedPathIndexOfSelectedRoute() == 0) distanceTraveled_ = 0;

  // Whoever is told of each stage may stop guidance again, and so may an immediate arrival.
  foundation::NotificationCenter::defaultCenter().post(kTKVNavGuidanceManagerStateChanged, this);
  if (!providingGuidance_) return;
  dispatcher_.setEnabled(true);
  dispatchRouteChange(
      {.routeChangeLocation = locationPipeline_->lastLocation(), .routeChangeModifiedSelectedRoutePolyline = true});
  if (!providingGuidance_) return;
  startRouteGuiderLocationUpdates();
  if (!providingGuidance_) return;
  updateLocationDescriptorManager();
  lastDistanceMeasureLocation_ = locationPipeline_->lastLocation();
  dispatcher_.dispatch(&TKVNavEventListener::navGuidanceManagerDidStartNavigationWithState, navGuidanceState());
  dispatchWaypointAlertPrompt();
  dispatchTrafficReportPrompt();
}

void TKVNavGuidanceManager::stopGuidance() {
  VORBEL_LOG(kInfo) << "[-stopGuidance] _providingGuidance=" << YesOrNo(providingGuidance_);
  if (!providingGuidance_) return;
  const auto self = shared_from_this();
  const uint64_t generation = guiderGeneration_;
  startOptions_ = {};
  providingGuidance_ = false;
  foundation::NotificationCenter::defaultCenter().post(kTKVNavGuidanceManagerStateChanged, this);
  dispatcher_.dispatch(&TKVNavArrivalListener::navGuidanceManagerDidCancelRoute, navGuidanceState());
  if (providingGuidance_) return;  // A listener has started it again.

  dispatcher_.setEnabled(false);
  stopDirectionsUpdateTimer();
  abandonLatestRequest();
  purgePromptQueue();
  locationPipeline_->didEndNavigation();
  updateLocationDescriptorManager();
  lastDistanceMeasureLocation_ = nullptr;
  if (generation != guiderGeneration_) return;  // A listener has set the next journey, which must stay.

  locationPipeline_->clearRouteState();
  ++guiderGeneration_;
  replaceRoutes(nullptr, {});
  directionsSearch_ = nullptr;
  directionsResponse_ = nullptr;
}

void TKVNavGuidanceManager::addNavigationEventListener(const std::shared_ptr<TKVNavEventListener>& listener) {
  VORBEL_LOG(kInfo) << "Adding listener: " << listener.get();
  const std::lock_guard lock(listenerMutex_);
  if (listener && !locationObservation_) {
    locationObservation_ = locationPipeline_->observeOutput(weakly(&TKVNavGuidanceManager::updateLocation));
  }
  dispatcher_.addNavigationEventListener(listener);
}

void TKVNavGuidanceManager::removeNavigationEventListener(const TKVNavEventListener* listener) {
  VORBEL_LOG(kInfo) << "Removing listener: " << listener;
  const std::lock_guard lock(listenerMutex_);
  dispatcher_.removeNavigationEventListener(listener);
  if (dispatcher_.navigationEventListenerCount() == 0) locationObservation_.reset();
}

TKVx_RouteGuider::Ptr TKVNavGuidanceManager::selectedGuider() const {
  return selectedRoute() ? routeGuiders_[routeState_->selectedRouteIndex()] : nullptr;
}

const TKVDSearch& TKVNavGuidanceManager::search() const {
  static const TKVDSearch none;
  return directionsSearch_ ? *directionsSearch_ : none;
}

TKVNavGuidanceState::Ptr TKVNavGuidanceManager::navGuidanceState() const {
  if (!cachedNavGuidanceState_) cachedNavGuidanceState_ = buildNavGuidanceState();
  return cachedNavGuidanceState_;
}

TKVNavGuidanceState::Ptr TKVNavGuidanceManager::buildNavGuidanceState() const {
  TKVNavMutableGuidanceState state{
      .routeState = routeState_, .directionsSearch = directionsSearch_, .directionsResponse = directionsResponse_};
  const auto selected = selectedGuider();
  if (selected) selected->updateStepFieldsInNavGuidanceState(state);
  state.currentRoadName = RoadName(locationPipeline_->lastLocation(), state.currentStep);

  const bool hasPlace = selected && selected->isGuiding() && selected->metersFromStart() >= 0;
  for (const auto& guider : routeGuiders_) {
    const auto& projection = guider->currentProjection();
    state.metersFromStartForAllRoutes.push_back(hasPlace ? util::SaturatingCast<int32_t>(guider->metersFromStart())
                                                         : -1);
    state.segmentIndicesForAllRoutes.push_back(hasPlace && projection ? projection->index : -1);
  }
  const TKVDGuidanceEvent::Ptr event = previousGuidanceEvent();
  state.currentGuidanceIndex = event ? event->guidanceIndex : 0;
  return state.copy();
}

void TKVNavGuidanceManager::setStopGuidanceAtArrival(bool stop) {
  stopGuidanceAtArrival_ = stop;
  for (const auto& guider : routeGuiders_) guider->setStopGuidanceAtArrival(stop);
}

void TKVNavGuidanceManager::applicationWillResignActive() {
  if (providingGuidance_ && !isProvidingBackgroundGuidance()) stopDirectionsUpdateTimer();
}

void TKVNavGuidanceManager::applicationDidBecomeActive() {
  if (!providingGuidance_ || isProvidingBackgroundGuidance()) return;
  requestTripUpdate();
  if (providingGuidance_) startDirectionsUpdateTimer();
}

void TKVNavGuidanceManager::updateLocationDescriptorManager() {
  if (!locationDescriptorManager_) return;
  const TKVDTrip::Ptr route = providingGuidance_ ? selectedRoute() : nullptr;
  locationDescriptorManager_->setDirectionsStartLocation(
      route ? TKVDLocation::locationWithCoordinate(route->fromCoordinate(), /*synthetic=*/true) : nullptr);
}

XEJDistanceUnit TKVNavGuidanceManager::distanceUnit() const {
  const auto provider = userSettingsProvider();
  return provider ? provider->preferredDistanceUnitForRoute() : XEJDistanceUnit::kAutomatic;
}

void TKVNavGuidanceManager::resetAlerts() {
  if (startOptions_.playGuidanceAlerts)
    alertController_->resetAndMuteIfPlaying(/*mute=*/true, /*clearLastCompletedPlayJob=*/false);
}

bool TKVNavGuidanceManager::triggerAlert(const TKVDGuidanceEvent::Ptr& event, int32_t metersToStep) {
  return startOptions_.playGuidanceAlerts &&
         alertController_->triggerAlertForGuidanceEvent(event, metersToStep, distanceUnit(),
                                                        search().options.includeEyesFreeWalkingGuidance);
}

bool TKVNavGuidanceManager::triggerVoiceGuidanceAlertForCurrentStep() {
  const TKVDGuidanceEvent::Ptr event = previousGuidanceEvent();
  return event && triggerAlert(event, util::SaturatingCast<int32_t>(-metersFromPreviousGuidanceEvent()));
}
