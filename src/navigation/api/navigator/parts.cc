#include "navigation/api/navigator/parts.h"

#include "map_framework/services/network/connection.h"
#include "map_framework/services/storage.h"
#include "navigation/api/routes/pipeline_adapter.h"
#include "navigation/api/services.h"
#include "navigation/telemetry/session/navigation_event_logger.h"
#include "navigation/telemetry/session/summary/session_summary_logger.h"
#include "navigation/telemetry/usage/user_event3_logger.h"
#include "navigation/voice/alerts/chime_generator.h"
#include "navigation/voice/alerts/vibration_generator.h"
#include "navigation/voice/canned/canned_generator.h"
#include "navigation/voice/network/network_generator.h"

namespace {

class AlertLogger final : public AlertInteractionLogger {
 public:
  explicit AlertLogger(std::shared_ptr<TKVUserEvent3Logger> logger) : logger_(std::move(logger)) {}

  void addUserInteraction(int32_t action, int32_t veType) override {
    logger_->addUserInteraction(static_cast<TKVUserAction>(action), veType);
  }

 private:
  const std::shared_ptr<TKVUserEvent3Logger> logger_;
};

TKVx_AlertController::Ptr MakeAlertController(const TKVNavigationServices& services,
                                              const TKVx_XEJCAudioSessionManager::Ptr& audio,
                                              TKVx_AlertController::Generator cannedGenerator) {
  const auto& defaults = services.userDefaults();
  auto speechGenerator = std::make_shared<TKVx_NetworkTTSRoutingAlertGenerator>(
      std::make_shared<TKVx_HTTPSpeechAPIClient>(services.connection()->fetcherService()),
      TKVDirectoryURL(foundation::Directory::kCaches) / "AlertsCache/networkTTS", audio, defaults);
  return std::make_shared<TKVx_AlertController>(
      services.clock(), audio, std::move(speechGenerator), std::move(cannedGenerator),
      std::make_shared<TKVx_ChimeRoutingAlertGenerator>(audio, defaults),
      std::make_shared<TKVx_VibrationRoutingAlertGenerator>(), defaults, services.clientParameters(),
      std::make_shared<AlertLogger>(services.ue3Logger()));
}

std::shared_ptr<TKVNSpeedLimitController> MakeSpeedLimitController(
    std::shared_ptr<TKVNavGuidanceManager> guidanceManager, std::shared_ptr<GuidanceLocationPipeline> pipeline) {
  auto controller = TKVNSpeedLimitController::create(std::move(guidanceManager), std::move(pipeline));
  controller->setMinorSpeedingThresholdMph(5);
  controller->setMinorSpeedingThresholdKph(10);
  controller->setMajorSpeedingThresholdMph(10);
  controller->setMajorSpeedingThresholdKph(20);
  return controller;
}

std::shared_ptr<TKVNavigationNavSessionEventLogger> MakeSessionEventLogger(
    const TKVNavigationServices& services, std::shared_ptr<GuidanceLocationPipeline> pipeline,
    TKVx_XEJCAudioSessionManager::Ptr audio) {
  const auto store = TKVNavigationSessionMirantEventStore::sharedMirantEventStore();
  auto uploader = std::make_shared<TKVNavigationNavSessionEventLoggerService>(
      services.connection(), store, services.clock(), std::move(audio), services.userDefaults());
  return std::make_shared<TKVNavigationNavSessionEventLogger>(std::move(pipeline), std::move(uploader), store,
                                                              services.clock(), services.clientParameters());
}

}  // namespace

TKVNavigator::Parts::Parts(const TKVNavigationServices& services,
                           const std::shared_ptr<TKVx_LocationPipeline>& locationPipeline,
                           const std::shared_ptr<TKVNavigationGuidanceStateDispatcher>& stateDispatcher,
                           const std::shared_ptr<TKVDirectionsService>& directionsService)
    : pipeline(std::make_shared<PipelineAdapter>(locationPipeline)),
      audioSessionManager(InjectXEJCAudioSessionManager(TKVMapSessionIDMake())),
      cannedAlertGenerator(std::make_shared<TKVx_CannedRoutingAlertGenerator>(
          audioSessionManager, services.cannedVoiceBundleService(), services.userDefaults())),
      alertController(MakeAlertController(services, audioSessionManager, cannedAlertGenerator)),
      routeFetcher(services.clock(), directionsService, pipeline),
      routeInformationFetcher(services.clock(), directionsService, pipeline),
      progressMonitor(TKVNavigationRouteProgressMonitor::create(stateDispatcher, pipeline)),
      guidanceManager(TKVNavGuidanceManager::create(
          {pipeline, directionsService, services.clock(), alertController,
           std::make_shared<DescriptorManagerAdapter>(services.locationDescriptorManager()),
           services.clientParameters()})),
      speedLimitController(MakeSpeedLimitController(guidanceManager, pipeline)),
      summaryLogger(
          std::make_shared<TKVNavigationUE3SessionLogger>(services.ue3Logger(), services.ue3LoggerTransport(),
                                                          std::make_shared<TKVNLocationStatsTracker>(guidanceManager),
                                                          guidanceManager, alertController, locationPipeline,
                                                          [stateDispatcher] {
                                                            const auto plan = stateDispatcher->journeyPlan();
                                                            return plan ? plan->routeState : nullptr;
                                                          })),
      sessionEventLogger(MakeSessionEventLogger(services, pipeline, audioSessionManager)),
      serviceLevelLog(services.clock()) {}
