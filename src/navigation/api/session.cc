#include "navigation/api/session.h"

#include <absl/strings/str_format.h>

#include "map_framework/services/error_reporter.h"
#include "navigation/api/location_simulator.h"
#include "navigation/api/navigator.h"
#include "navigation/api/road_snapped_location_provider.h"
#include "navigation/api/services.h"
#include "navigation/api/state/state_dispatcher.h"
#include "navigation/api/usage_events.h"
#include "navigation/api/values/conversions.h"
#include "navigation/directions/service/caching_directions_service.h"
#include "navigation/location/pipeline/location_pipeline.h"
#include "navigation/location/road_graph/snaptile_graph_provider.h"
#include "navigation/location/source/core_location_source.h"
#include "platform/foundation/application.h"
#include "platform/foundation/exceptions.h"
#include "platform/foundation/notification_center.h"

namespace {

/// Hears the two changes that bear on the location source.
class ModeListener final : public TKVNavigationGuidanceStateListener {
 public:
  explicit ModeListener(std::function<void()> changed) : changed_(std::move(changed)) {}

  void stateProviderDidChangeTravelMode(Provider&, XEJTravelMode) override { changed_(); }
  void stateProviderDidChangeGuidanceActive(Provider&, bool) override { changed_(); }

 private:
  const std::function<void()> changed_;
};

std::shared_ptr<TKVx_LocationPipeline> MakePipeline(const TKVNavigationServices& services,
                                                    std::shared_ptr<TKVx_LocationSource> source,
                                                    XEJTravelMode travelMode) {
  TKVCoreClientParameters& parameters = *services.clientParameters();
  auto graphProvider = TKVNXSnaptileGraphProviderMake(services.clock(), *services.tileServiceRegistry());
  if (!parameters.navSDKEnableJMZ.hasOverridingValue()) parameters.navSDKEnableJMZ.setOverridingValue(true);
  return TKVx_LocationPipeline::create(services.clock(), std::move(graphProvider), services.clientParameters(),
                                       services.locationDescriptorManager(), std::move(source),
                                       services.kelvoryLocationService(), travelMode);
}

std::shared_ptr<TKVDirectionsService> MakeDirectionsService(const TKVNavigationServices& services,
                                                            const std::shared_ptr<TKVx_LocationPipeline>& pipeline) {
  // Requests in flight keep the service alive, and must not keep the location source running.
  const auto ask = [weak = std::weak_ptr(pipeline)](auto question) {
    return [weak, question] {
      const auto alive = weak.lock();
      return alive ? ((*alive).*question)() : nullptr;
    };
  };
  return std::make_shared<TKVx_DirectionsService>(TKVx_DirectionsService::Dependencies{
      .kelvoryDirectionsService = services.kelvoryDirectionsService(),
      .hybridDirectionsService = services.hybridDirectionsService(),
      .clientParameters = services.clientParameters(),
      .userDefaults = services.userDefaults(),
      .lastLocation = ask(&TKVx_LocationPipeline::lastLocation),
      .userLocation = ask(&TKVx_LocationPipeline::userLocation),
      .resourceManager = services.resourceManager(),
      .timingClock = services.clock(),
  });
}

}  // namespace

TKVNavigationSession::TKVNavigationSession(std::shared_ptr<TKVNavigationServices> services)
    : services_(std::move(services)),
      locationSource_(TKVDCoreLocationLocationSource::create(services_->clock(), CLLocationManager::create(),
                                                             UIDevice::currentDevice())),
      stateDispatcher_(std::make_shared<TKVNavigationGuidanceStateDispatcher>()),
      locationPipeline_(MakePipeline(*services_, locationSource_, stateDispatcher_->travelMode())),
      directionsService_(MakeDirectionsService(*services_, locationPipeline_)),
      roadSnappedLocationProvider_(std::make_shared<TKVRoadSnappedLocationProvider>(locationPipeline_, stateDispatcher_,
                                                                                    services_->ue3Logger())),
      navigator_(TKVNavigator::create(services_, locationPipeline_, stateDispatcher_, directionsService_)),
      locationSimulator_(std::make_shared<TKVLocationSimulator>(services_, directionsService_, locationPipeline_,
                                                                stateDispatcher_, navigator_)) {
  locationSource_->setReadyToStart(true);
  locationSource_->setNavigating(true);
  setApplicationActive(foundation::Application::shared().isActive());
  observeChanges();
}

void TKVNavigationSession::observeChanges() {
  const auto update = [this] { updateLocationSourceSettings(); };
  stateListener_ = std::make_shared<ModeListener>(update);
  stateDispatcher_->addNavGuidanceStateListener(stateListener_);
  observations_.push_back(roadSnappedLocationProvider_->allowsBackgroundLocationUpdatesDidChange.observe(update));

  auto& center = foundation::NotificationCenter::defaultCenter();
  observations_.push_back(
      center.observe(UIApplicationWillResignActiveNotification, [this](const auto&) { setApplicationActive(false); }));
  observations_.push_back(
      center.observe(UIApplicationDidBecomeActiveNotification, [this](const auto&) { setApplicationActive(true); }));
  observations_.push_back(center.observe(kTKVNavigationServicesTermsAndConditionsReset, services_.get(),
                                         [this](const auto&) { setInternalStarted(false); }));
}

std::shared_ptr<TKVNavigator> TKVNavigationSession::navigator() const {
  return TKVNavigationServices::checkTermsAndConditionsAccepted() ? navigator_ : nullptr;
}

std::shared_ptr<TKVRoadSnappedLocationProvider> TKVNavigationSession::roadSnappedLocationProvider() const {
  logPublicAPICallWithVEType(usage_events::kRoadSnappedLocationProvider);
  return TKVNavigationServices::checkTermsAndConditionsAccepted() ? roadSnappedLocationProvider_ : nullptr;
}

std::shared_ptr<TKVLocationSimulator> TKVNavigationSession::locationSimulator() const {
  logPublicAPICallWithVEType(usage_events::kLocationSimulator);
  return TKVNavigationServices::checkTermsAndConditionsAccepted() ? locationSimulator_ : nullptr;
}

bool TKVNavigationSession::isStarted() const {
  logPublicAPICallWithVEType(usage_events::kIsStarted);
  return started_;
}

void TKVNavigationSession::setStarted(bool started) {
  logPublicAPICallWithVEType(usage_events::kSetStarted);
  if (TKVNavigationServices::checkTermsAndConditionsAccepted()) setInternalStarted(started);
}

void TKVNavigationSession::setInternalStarted(bool started) {
  started_ = started;
  updateLocationSourceSettings();
}

TKVNavigationTravelMode TKVNavigationSession::travelMode() const {
  TKVCheckMainThread();
  return TKVNavigationTravelModeFromXEJTravelMode(stateDispatcher_->travelMode());
}

void TKVNavigationSession::setTravelMode(TKVNavigationTravelMode mode) {
  logPublicAPICallWithVEType(usage_events::kSetTravelMode);
  const std::optional<XEJTravelMode> internal = XEJTravelModeFromTKVNavigationTravelMode(mode);
  if (!internal) {
    throw foundation::InvalidArgumentException(absl::StrFormat(
        "An invalid travel mode of %ld was set. Use the TKVNavigationTravelMode enum.", static_cast<int64_t>(mode)));
  }
  stateDispatcher_->setTravelMode(*internal);
  locationPipeline_->setTravelMode(*internal);
  updateLocationSourceSettings();
}

void TKVNavigationSession::logPublicAPICallWithVEType(int32_t veType) const {
  TKVCheckMainThread();
  services_->logPublicAPICall(veType);
}

void TKVNavigationSession::setApplicationActive(bool active) {
  applicationActive_ = active;
  roadSnappedLocationProvider_->setApplicationActive(active);
  updateLocationSourceSettings();
  navigator_->setApplicationActive(active);
}

void TKVNavigationSession::updateLocationSourceSettings() const {
  const XEJTravelMode mode = stateDispatcher_->travelMode();
  locationSource_->setBackground(!applicationActive_);
  locationSource_->setBackgroundUpdatesEnabled(stateDispatcher_->isGuidanceActive() ||
                                               roadSnappedLocationProvider_->allowsBackgroundLocationUpdates());
  locationSource_->setWalking(mode == XEJTravelMode::kWalking);
  locationSource_->setEnabled(started_);
  locationSource_->setCompassMode(TKVShouldUseDeviceHeadingForTravelMode(mode));
}
