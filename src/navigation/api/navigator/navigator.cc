#include "navigation/api/navigator.h"

#include <cmath>

#include "map_framework/services/network/connection.h"
#include "navigation/api/navigator/reports.h"
#include "navigation/api/services.h"
#include "navigation/api/usage_events.h"
#include "platform/foundation/exceptions.h"

namespace {

void SetThreshold(double& threshold, double value) {
  constexpr double kTolerance = 1e-6;
  TKVCheckMainThread();
  if (std::abs(value - threshold) > kTolerance) threshold = value < 0 ? 1 : value;
}

}  // namespace

TKVNavigator::TKVNavigator(std::shared_ptr<TKVNavigationServices> services,
                           std::shared_ptr<TKVNavigationGuidanceStateDispatcher> stateDispatcher)
    : services_(std::move(services)), stateDispatcher_(std::move(stateDispatcher)) {}

std::shared_ptr<TKVNavigator> TKVNavigator::create(
    std::shared_ptr<TKVNavigationServices> services, std::shared_ptr<TKVx_LocationPipeline> locationPipeline,
    std::shared_ptr<TKVNavigationGuidanceStateDispatcher> stateDispatcher,
    const std::shared_ptr<TKVDirectionsService>& directionsService) {
  const std::shared_ptr<TKVNavigator> navigator(new TKVNavigator(services, stateDispatcher));
  const auto reports = navigator->reports_ = std::make_shared<Reports>(navigator);
  navigator->parts_ = std::make_unique<Parts>(*services, locationPipeline, stateDispatcher, directionsService);

  Parts& parts = *navigator->parts_;
  parts.guidanceManager->setPromptDelegate(reports);
  parts.guidanceManager->setStopGuidanceAtArrival(true);
  parts.speedLimitController->addSpeedLimitEventListener(reports);
  parts.progressMonitor->setDelegate(reports);
  parts.audioSessionManager->setPlaybackDevice(XEJCAudioPlaybackDevice::kA2DP);
  parts.alertController->setMuteState(TKVNMuteState::kUnmuted);
  parts.alertController->setNetworkTTSEnabled(true);
  parts.locations = parts.pipeline->observeOutput(
      [reports](const TKVDLocation::Ptr& location) { reports->didUpdateLocation(*location); });
  services->connection()->setNavUsage(TKVNavUsage::kIdle);
  return navigator;
}

TKVNavigator::~TKVNavigator() { services_->connection()->setNavUsage(TKVNavUsage::kNone); }

void TKVNavigator::later(std::function<void(TKVNavigator&)> task) {
  dispatch::MainQueue().async([weak = weak_from_this(), task = std::move(task)] {
    if (const auto self = weak.lock()) task(*self);
  });
}

void TKVNavigator::logCall(int32_t veType, std::optional<bool> value) const {
  TKVCheckMainThread();
  services_->logPublicAPICall(veType, value);
}

void TKVNavigator::addListener(const std::shared_ptr<TKVNavigatorListener>& listener) {
  TKVCheckMainThread();
  listeners_.add(listener);
}

bool TKVNavigator::removeListener(const TKVNavigatorListener* listener) {
  TKVCheckMainThread();
  return listeners_.remove(listener);
}

void TKVNavigator::setApplicationActive(bool active) {
  parts_->notifications.setApplicationActive(active);
  if (active) parts_->serviceLevelLog.applicationDidBecomeActive();
}

const std::shared_ptr<TKVNavGuidanceManager>& TKVNavigator::navGuidanceManager() const {
  return parts_->guidanceManager;
}
const std::shared_ptr<TKVNSpeedLimitController>& TKVNavigator::speedLimitController() const {
  return parts_->speedLimitController;
}
const std::shared_ptr<TKVx_AlertController>& TKVNavigator::alertController() const { return parts_->alertController; }
const std::shared_ptr<TKVNavigationNavSessionEventLogger>& TKVNavigator::navSessionEventLogger() const {
  return parts_->sessionEventLogger;
}

void TKVNavigator::setTimeUpdateThreshold(double seconds) { SetThreshold(timeUpdateThreshold_, seconds); }
void TKVNavigator::setDistanceUpdateThreshold(double meters) { SetThreshold(distanceUpdateThreshold_, meters); }

double TKVNavigator::timeToNextDestination() const {
  logCall(usage_events::kTimeToNextDestination);
  return parts_->progressMonitor->timeToNextDestination();
}

double TKVNavigator::distanceToNextDestination() const {
  logCall(usage_events::kDistanceToNextDestination);
  return parts_->progressMonitor->distanceToNextDestination();
}

double TKVNavigator::timeToWaypoint(const TKVNavigationWaypoint& waypoint) const {
  logCall(usage_events::kTimeToWaypoint);
  return parts_->progressMonitor->timeToWaypoint(waypoint);
}

double TKVNavigator::distanceToWaypoint(const TKVNavigationWaypoint& waypoint) const {
  logCall(usage_events::kDistanceToWaypoint);
  return parts_->progressMonitor->distanceToWaypoint(waypoint);
}

TKVNavigationDelayCategory TKVNavigator::delayCategoryToNextDestination() const {
  logCall(usage_events::kDelayCategoryToNextDestination);
  return parts_->progressMonitor->delayCategoryToNextDestination();
}

CLLocationCoordinate2D TKVNavigator::coordinateOnRouteForWaypoint(const TKVNavigationWaypoint& waypoint) const {
  TKVCheckMainThread();
  return parts_->progressMonitor->coordinateOnRouteForWaypoint(waypoint);
}

std::optional<TKVRouteLeg> TKVNavigator::currentRouteLeg() const {
  logCall(usage_events::kCurrentRouteLeg);
  return parts_->progressMonitor->currentRouteLeg();
}

std::vector<TKVRouteLeg> TKVNavigator::routeLegs() const {
  logCall(usage_events::kRouteLegs);
  return parts_->progressMonitor->routeLegs();
}

TKVPath TKVNavigator::traveledPath() const {
  logCall(usage_events::kTraveledPath);
  return parts_->progressMonitor->traveledPath();
}
