#include "navigation/api/services.h"

#include "kits/tokens/services/service_bindings.h"
#include "map_framework/services/counters/stability.h"
#include "map_framework/services/services.h"
#include "map_framework/services/storage.h"
#include "navigation/api/services/process_state.h"
#include "navigation/api/services/services_id.h"
#include "navigation/api/session.h"
#include "navigation/api/usage_events.h"
#include "navigation/api/values/resources.h"
#include "navigation/directions/service/hybrid/hybrid_directions_service.h"
#include "navigation/location/chain/location_descriptor_manager.h"
#include "navigation/location/road_graph/routing_handler_provider.h"
#include "navigation/telemetry/session/telemetry_services.h"
#include "navigation/telemetry/session/transactions/transaction_recorder.h"
#include "navigation/telemetry/usage/crash_detector.h"
#include "navigation/telemetry/usage/realtime_counter_logger.h"
#include "navigation/telemetry/usage/user_event3_logger.h"
#include "navigation/telemetry/usage/user_event_logger.h"
#include "navigation/voice/canned/voice_bundle_service.h"
#include "platform/foundation/application.h"
#include "platform/foundation/exceptions.h"
#include "platform/foundation/notification_center.h"
#include "util/check.h"

namespace {

class CrashAnnouncer final : public TKVNavigationCrashDetectorDelegate {
  void crashDetectorDidStartupWithCrash(TKVNavigationCrashDetector&, std::optional<TKVNavigationCrash> crash) override {
    foundation::NotificationCenter::defaultCenter().post(kTKVNavigationServicesCrashDetectionNotification, nullptr,
                                                         {{kTKVNavigationServicesDidCrash, crash.has_value()}});
  }
};

std::shared_ptr<TKVMapsSDKLogger> ActiveMapsLogger() {
  const auto services = TKVServices::sharedServicesIfActive();
  return services ? services->logger() : nullptr;
}

}  // namespace

std::shared_ptr<TKVNavigationServices> TKVNavigationServices::sharedNavigationServicesSync() {
  TKVCheckMainThread();
  const auto process = NavigationProcessState::shared();
  std::shared_ptr<TKVNavigationServices> services = process->services.lock();
  if (!services) {
    services = create();
    process->services = services;
  }
  return services;
}

std::shared_ptr<TKVNavigationServices> TKVNavigationServices::create() {
  TKVCheckMainThread();  // Before the launch is marked as under way, which only finishing the start-up clears.
  return std::shared_ptr<TKVNavigationServices>(
      new TKVNavigationServices(NavigationProcessState::shared()->abnormalTerminationReportingEnabled));
}

void TKVNavigationServices::setNavigationServicesForTesting(const std::shared_ptr<TKVNavigationServices>& services) {
  std::weak_ptr<TKVNavigationServices>& weakNavigationServices = NavigationProcessState::shared()->services;
  VORBEL_CHECK(weakNavigationServices.expired()) << "weakNavigationServices == nil";
  weakNavigationServices = services;
}

std::shared_ptr<TKVNavigationSession> TKVNavigationServices::createNavigationSession() {
  const auto services = sharedNavigationServicesSync();
  services->logPublicAPICall(usage_events::kCreateNavigationSession);
  return areTermsAndConditionsAccepted() ? services->internalCreateNavigationSession() : nullptr;
}

std::shared_ptr<TKVNavigationSession> TKVNavigationServices::internalCreateNavigationSession() {
  return std::make_shared<TKVNavigationSession>(shared_from_this());
}

std::shared_ptr<TKVNavigationTransactionRecorder> TKVNavigationServices::sharedTransactionRecorder() {
  const auto services = sharedNavigationServicesSync();
  // The pointer shares the ownership of the services, which thus live as long as the recorder.
  return TKVNavigationTransactionRecorder::sharedInstanceWithServices({services, services->telemetryServices_.get()});
}

void TKVNavigationServices::setAbnormalTerminationReportingEnabled(bool enabled) {
  TKVCheckMainThread();
  NavigationProcessState::shared()->abnormalTerminationReportingEnabled = enabled;
}

std::string TKVNavigationServices::navSDKVersion() { return TKVNavigationShortVersion(); }

std::string TKVNavigationServices::openSourceLicenseInfo() {
  return std::string(foundation::Bundle("VorbelNavigation").resource("oss_licenses_navigation.txt").value_or(""));
}

void TKVNavigationServices::resetForTest() {
  resetTermsAndConditionsAccepted();
  NavigationProcessState::shared()->services.reset();
  setAbnormalTerminationReportingEnabled(true);
  TKVServices::resetForTest();
}

TKVNavigationServices::TKVNavigationServices(bool reportAbnormalTermination) {
  const auto preLaunch = TKVServices::preLaunchServices();
  tallyrunLogger_ =
      std::make_shared<TKVNavigationTallyrunLogger>(preLaunch->loggingParams(), navSDKVersion(), ActiveMapsLogger);
  launchStabilityController_ = {preLaunch, &preLaunch->launchStabilityController()};
  recoveryController_ = {preLaunch, &preLaunch->recoveryController()};
  if (reportAbnormalTermination) recoveryController_->logRecoveryActionWithLogger(tallyrunLogger_.get());
  tkvServices_ = preLaunch->services();
  launchStabilityController_->enterLaunchSegment(TKVLaunchSegment::kNavigationServices);
  TKVNavigationResources::sharedResources();
  TKVx_WEFRegisterServices();  // So that a host may look the design-system services up by name from now on.

  locationDescriptorManager_ = std::make_shared<TKVx_LocationDescriptorManager>();
  locationDescriptorManager_->addListener(connection());
  userDefaults_ = InjectTKVNUserDefaults(TKVMapSessionIDMake());
  prepareRoadGraphParameters();

  ue3LoggerTransport_ = TKVCreateUserEvent3Transport(connection(), clock());
  quorvaneLogger_ = TKVUserEventLogger::create(clock(), userDefaults_, ue3LoggerTransport_);
  ue3Logger_ = std::make_shared<TKVUserEvent3Logger>(clock(), userDefaults_, quorvaneLogger_, ue3LoggerTransport_);
  telemetryServices_ = std::make_shared<TelemetryServices>(TelemetryServices{
      clock(), clientParameters(), ue3Logger_, ue3LoggerTransport_, vantrelCookie(), navSDKVersion()});
  if (reportAbnormalTermination) {
    tallyrunLogger_->logStartupIsColdStart(true);
    uncleanTerminationDetector_ = std::make_unique<TKVUncleanTerminationDetector>(TKVSDKIdentifierNav, tallyrunLogger_);
    uncleanTerminationDetector_->markSDKUsageStarted();
  }

  createDirectionsServices();
  startCrashDetector();
  startVoiceBundleService();
  observeNotifications();
  launchStabilityController_->exitLaunchSegment(TKVLaunchSegment::kNavigationServices);
}

TKVNavigationServices::~TKVNavigationServices() {
  if (uncleanTerminationDetector_) uncleanTerminationDetector_->markSDKUsageEnded();
  crashDetector_->setNavSDKRunning(false);
  TKVx_QNVRegistry::shared().removeScopesWithTag(*TKVNavigationServicesIDMake());
}

void TKVNavigationServices::prepareRoadGraphParameters() const {
  TKVCoreClientParameters& parameters = *clientParameters();
  if (!parameters.roadGraphPropertiesProvider()) {
    parameters.setRoadGraphPropertiesProvider(
        std::make_shared<TKVDRoadGraphV2TileClientPropertiesProvider>(TKVx_InjectStandardUserDefaults()));
  }
  if (!parameters.paintParameters().roadGraphTileParameters.preferredEpoch) parameters.refetchClientParameters();
}

void TKVNavigationServices::createDirectionsServices() {
  const auto fetcher = std::make_shared<TKVHybridFetcher>(connection());
  kelvoryDirectionsService_ = std::make_shared<TKVKelvoryDirectionsService>(fetcher);
  kelvoryLocationService_ = std::make_shared<TKVKelvoryLocationService>(fetcher);
  hybridDirectionsService_ = std::make_shared<TKVx_XEJHybridDirectionsService>(
      kelvoryDirectionsService_, /*offlineService=*/nullptr, connection(), clock());
}

void TKVNavigationServices::startCrashDetector() {
  crashAnnouncer_ = std::make_shared<CrashAnnouncer>();
  crashDetector_ = std::make_unique<TKVNavigationCrashDetector>(ue3Logger_, ue3LoggerTransport_, clock());
  crashDetector_->setDelegate(crashAnnouncer_);
  crashDetector_->setApplicationActive(foundation::Application::shared().isActive());
  crashDetector_->setNavSDKRunning(true);
}

void TKVNavigationServices::startVoiceBundleService() {
  const auto folder = TKVCreateDirectoryInDirectory("CannedSpeechBundles", foundation::Directory::kApplicationSupport);
  if (folder) TKVSetSkipBackupAttribute(*folder);
  cannedVoiceBundleService_ = std::make_shared<TKVx_CannedVoiceBundleService>(
      connection(), clock(), folder, userDefaults_, /*useGuidanceWithDistance=*/false);
  cannedVoiceBundleService_->applicationDidBecomeActive();
  cannedVoiceBundleService_->fetchDefaultVoiceBundleIfNoVoiceBundleIsLoaded();
}

void TKVNavigationServices::observeNotifications() {
  auto& center = foundation::NotificationCenter::defaultCenter();
  observations_.push_back(center.observe(UIApplicationWillResignActiveNotification,
                                         [this](const auto&) { crashDetector_->setApplicationActive(false); }));
  observations_.push_back(center.observe(UIApplicationDidBecomeActiveNotification,
                                         [this](const auto&) { crashDetector_->setApplicationActive(true); }));
  observations_.push_back(
      center.observe(kTKVClientParametersUpdated, clientParameters().get(), [this](const auto& notification) {
        if (TKVClientParametersGroupTypeUpdated(notification, TKVClientParametersGroupType::kLogging)) {
          tallyrunLogger_->setLoggingParams(clientParameters()->loggingParameters());
        }
      }));
}

void TKVNavigationServices::logPublicAPICall(int32_t veType, std::optional<bool> value) const {
  TKVUserInteractionDetails details;
  if (value) details.params.emplace().mutable_navigation_sdk_params()->set_bool_property_value(*value);
  ue3Logger_->addUserInteraction(TKVUserAction::kAPICall, veType, details);
  ue3LoggerTransport_->sendPendingEvents();
}

const std::shared_ptr<TKVCoreClientParameters>& TKVNavigationServices::clientParameters() const {
  return tkvServices_->clientParameters();
}
const std::shared_ptr<TKVDASHConnection>& TKVNavigationServices::connection() const {
  return tkvServices_->connection();
}
const std::shared_ptr<TKVTileServiceRegistry>& TKVNavigationServices::tileServiceRegistry() const {
  return tkvServices_->tileServiceRegistry();
}
const std::shared_ptr<TKVTimingClock>& TKVNavigationServices::clock() const { return tkvServices_->clock(); }
const std::shared_ptr<TKVServerResourceManager>& TKVNavigationServices::resourceManager() const {
  return tkvServices_->resourceManager();
}
std::string TKVNavigationServices::vantrelCookie() const { return tkvServices_->vantrelCookie(); }

bool TKVNavigationServices::hasLoggedTallyrunClientDimensions() const {
  return tallyrunLogger_->latestLoggedDimensions().has_value();
}
