// The location loop, and what the selected guider reports from it.

#include "navigation/guidance/guidance_manager.h"
#include "util/logging.h"
#include "util/saturating_cast.h"

void TKVNavGuidanceManager::updateLocation(const TKVDLocation::Ptr& location) {
  if (!providingGuidance_ || !selectedRoute()) return;
  measureDistanceTraveled(location);
  sendLocationUpdateToRouteGuiders(location);
}

void TKVNavGuidanceManager::measureDistanceTraveled(const TKVDLocation::Ptr& location) {
  if (!location || !location->hasPosition()) return;
  const TKVDLocation::Ptr previous = std::exchange(lastDistanceMeasureLocation_, location);
  if (!previous || !previous->hasPosition()) return;
  const double meters = location->fastDistanceToLocation(*previous);
  distanceTraveled_ += meters;

  // Later requests ask for the distance that is still to go, and for the best route once that is used up.
  if (search().options.tripOrder != TKVDTripOrder::kClosestToTargetDistanceFirst) return;
  TKVDSearch remaining = search();
  remaining.options.targetDistance -= meters;
  if (remaining.options.targetDistance < 1) {
    remaining.options.tripOrder = TKVDTripOrder::kBestFirst;
    remaining.options.targetDistance = 0;
  }
  directionsSearch_ = TKVDSearch::create(std::move(remaining));
}

void TKVNavGuidanceManager::sendLocationUpdateToRouteGuiders(TKVDLocation::Ptr location) {
  if (!forEachGuider([&](TKVx_RouteGuider& guider) { guider.updateLocation(location); })) return;
  resetNavGuidanceState();
  pruneDivergentRoutes();
  dispatcher_.dispatch(&TKVNavProgressionListener::navGuidanceManagerDidProgressWithState, navGuidanceState());
}

bool TKVNavGuidanceManager::shouldDispatchNavigationGuidanceEventForGuider(const TKVx_RouteGuider& guider) const {
  return &guider == selectedGuider().get() && guider.viable();
}

void TKVNavGuidanceManager::routeGuiderDidChangeStep(TKVx_RouteGuider& guider, bool wasSuccessiveStep) {
  if (!shouldDispatchNavigationGuidanceEventForGuider(guider) || !guider.isGuiding()) return;
  resetNavGuidanceState();
  dispatcher_.dispatch(&TKVNavProgressionListener::navGuidanceManagerDidChangeStepWithState, navGuidanceState(),
                       TKVNavGuidanceStepChangeEventMetadata{wasSuccessiveStep});
}

void TKVNavGuidanceManager::routeGuiderDispatchingGuidanceEvent(TKVx_RouteGuider& guider,
                                                                const TKVDGuidanceEvent::Ptr& event,
                                                                double metersToStep) {
  if (!shouldDispatchNavigationGuidanceEventForGuider(guider)) return;
  resetNavGuidanceState();
  const auto meters = util::SaturatingCast<int32_t>(metersToStep);
  triggerAlert(event, meters);
  dispatcher_.dispatch(&TKVNavProgressionListener::navGuidanceManagerDidReceiveGuidanceEvent, event, meters);
}

void TKVNavGuidanceManager::routeGuiderApproachingGuidanceEvent(TKVx_RouteGuider& guider,
                                                                const TKVDGuidanceEvent::Ptr& event,
                                                                double metersToStep) {
  if (!shouldDispatchNavigationGuidanceEventForGuider(guider)) return;
  resetNavGuidanceState();
  const auto meters = util::SaturatingCast<int32_t>(metersToStep);
  if (startOptions_.playGuidanceAlerts) alertController_->generateAlertForGuidanceEvent(event, meters, distanceUnit());
  dispatcher_.dispatch(&TKVNavProgressionListener::navGuidanceManagerIsApproachingGuidanceEvent, event, meters);
}

void TKVNavGuidanceManager::routeGuiderDidFinishGuidance(TKVx_RouteGuider& guider) {
  if (shouldDispatchNavigationGuidanceEventForGuider(guider)) {
    routeCompletedSuccessfully();
  } else {
    stopNavigation();
  }
}

void TKVNavGuidanceManager::routeCompletedSuccessfully() {
  if (routeState_->remainingWaypointsCount() > 1) {
    VORBEL_LOG(kInfo) << "Arrived at intermediate waypoint (not final destination).";
  }
  abandonLatestRequest();
  resetNavGuidanceState();
  const uint64_t generation = guiderGeneration_;
  dispatcher_.dispatch(&TKVNavArrivalListener::navGuidanceManagerDidCompleteRouteSuccessfully, navGuidanceState());
  if (generation != guiderGeneration_) return;  // A listener has stopped, or gone on to the next destination.
  purgePromptQueue();
  stopNavigation();
}

void TKVNavGuidanceManager::stopNavigation() {
  locationPipeline_->didEndNavigation();
  locationPipeline_->clearRouteState();
  if (stopGuidanceAtArrival_) stopGuidance();
}
