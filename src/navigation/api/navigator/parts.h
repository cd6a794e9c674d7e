#pragma once

#include <memory>

#include "kits/style/time/sun_calculator.h"
#include "navigation/api/navigator.h"
#include "navigation/api/navigator/background_notifications.h"
#include "navigation/api/navigator/service_level_log.h"
#include "navigation/api/routes/progress_monitor.h"
#include "navigation/api/routes/route_fetcher.h"
#include "navigation/guidance/guidance_manager.h"
#include "navigation/guidance/speed_limit/speed_limit_controller.h"
#include "navigation/voice/alert_controller.h"

class TKVNavigationUE3SessionLogger;
class TKVx_CannedRoutingAlertGenerator;

/// The machinery behind a navigator, in the order it is built.
struct TKVNavigator::Parts {
  Parts(const TKVNavigationServices& services, const std::shared_ptr<TKVx_LocationPipeline>& locationPipeline,
        const std::shared_ptr<TKVNavigationGuidanceStateDispatcher>& stateDispatcher,
        const std::shared_ptr<TKVDirectionsService>& directionsService);

  const std::shared_ptr<GuidanceLocationPipeline> pipeline;
  const TKVx_XEJCAudioSessionManager::Ptr audioSessionManager;
  const std::shared_ptr<TKVx_CannedRoutingAlertGenerator> cannedAlertGenerator;
  const TKVx_AlertController::Ptr alertController;
  TKVNavigationRouteFetcher routeFetcher;
  TKVNavigationRouteFetcher routeInformationFetcher;
  const std::shared_ptr<TKVNavigationRouteProgressMonitor> progressMonitor;
  const std::shared_ptr<TKVNavGuidanceManager> guidanceManager;
  const std::shared_ptr<TKVNSpeedLimitController> speedLimitController;
  const std::shared_ptr<TKVNavigationUE3SessionLogger> summaryLogger;
  const std::shared_ptr<TKVNavigationNavSessionEventLogger> sessionEventLogger;
  TKVx_XEJCSunCalculator sunCalculator;
  ServiceLevelLog serviceLevelLog;
  BackgroundNotifications notifications;
  Observation locations;
};
