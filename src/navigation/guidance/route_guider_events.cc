// Which step is next, and which guidance event is due.

#include <algorithm>

#include "navigation/guidance/route_guider.h"
#include "navigation/guidance/route_helpers.h"

namespace {

constexpr double kMaxDepartureMeters = 20;
/// How far a vehicle's position may jump back before the previous step returns.
constexpr double kStepHysteresisMeters = 100;
constexpr double kRelevanceSlackMeters = 0.01;
constexpr double kApproachSeconds = 5;
constexpr double kAssumedMetersPerSecond = 33.5;
/// How near the destination must be for guidance to finish before it has followed any location.
constexpr double kImmediateFinishMeters = 100;

}  // namespace

std::vector<TKVDGuidanceEvent::Ptr> TKVx_RouteGuider::eventsFromPath(const TKVDPath& path) {
  std::vector<TKVDGuidanceEvent::Ptr> events;
  for (const TKVDStep::Ptr& step : path.steps) {
    events.insert(events.end(), step->guidanceEvents.begin(), step->guidanceEvents.end());
  }
  return events;
}

double TKVx_RouteGuider::guidanceEndMetersForStep(const TKVDStep::Ptr& step) const {
  if (!step) return 0;
  if (step->pointIndex != path_->startPointIndex()) return metersToVertex(step->pointIndex);
  const TKVDStep::Ptr next = step->nextStep();
  return next ? std::min(kMaxDepartureMeters, 0.5 * next->distanceFromPrevStepMeters) : 0;
}

bool TKVx_RouteGuider::stepMatchesMeters(const TKVDStep::Ptr& step, double meters) const {
  if (!step || meters < 0) return false;
  const double hysteresis = TKVNIsDrivingTravelMode(route_->travelMode) ? kStepHysteresisMeters : 0;
  if (meters < guidanceEndMetersForStep(step->prevStep()) - hysteresis) return false;
  return step->pointIndex == path_->endPointIndex() || meters < guidanceEndMetersForStep(step);
}

TKVDStep::Ptr TKVx_RouteGuider::stepForMeters(double meters) const {
  if (stepMatchesMeters(currentStep_, meters)) return currentStep_;
  if (currentStep_ && stepMatchesMeters(currentStep_->nextStep(), meters)) return currentStep_->nextStep();
  const auto match =
      std::ranges::find_if(path_->steps, [&](const auto& step) { return stepMatchesMeters(step, meters); });
  return match == path_->steps.end() ? nullptr : *match;
}

void TKVx_RouteGuider::startEventDispatchAndDispatchCurrentEvents() {
  if (location_->hasPosition() && currentStep_ && currentStep_->pointIndex == path_->startPointIndex()) {
    processEventsForMeters(0);
  } else {
    resetNextEventForMeters(metersFromStart_);
  }
}

void TKVx_RouteGuider::processGuidanceEvents() {
  if (!location_->hasPosition()) return;
  if (isOffRoadNearDestination()) processEventsForMeters(metersToVertex(path_->endPointIndex()));
  // Without a place on the route the step stays as it was and nothing is announced, until the driver is placed again.
  if (hasDispatchedGuidanceFinish_ || metersFromStart_ < 0) return;
  if (location_->accuracyConfidence == TKVDAccuracyConfidence::kHigh) processEventsForMeters(metersFromStart_);
}

void TKVx_RouteGuider::processEventsForMeters(double meters) {
  updateStepForMeters(meters);
  if (passRelevantEvents(meters)) {
    hasDispatchedApproachForNextEvent_ = false;
    const TKVDGuidanceEvent::Ptr event = events_[nextEventIndex_ - 1];
    if (meters <= absoluteRelevanceRangeEndForEvent(*event) + kRelevanceSlackMeters) {
      tellDelegate(&TKVx_RouteGuiderDelegate::routeGuiderDispatchingGuidanceEvent, event,
                   guidanceEndMetersForStep(event->step()) - metersFromStart_);
    }
  }
  if (!shouldDispatchGuidanceFinish()) return tryToDispatchApproachEventsForMeters(meters);
  tellDelegate(&TKVx_RouteGuiderDelegate::routeGuiderDidFinishGuidance);
  if (stopGuidanceAtArrival_) currentStep_ = nullptr;
  hasDispatchedGuidanceFinish_ = true;
}

void TKVx_RouteGuider::updateStepForMeters(double meters) {
  const TKVDStep::Ptr step = stepForMeters(meters);
  if (step == currentStep_) return;
  const bool successive = currentStep_ && step == currentStep_->nextStep();
  if (!successive) resetNextEventForMeters(meters);
  currentStep_ = step;
  tellDelegate(&TKVx_RouteGuiderDelegate::routeGuiderDidChangeStep, successive);
}

double TKVx_RouteGuider::absoluteRelevanceRangeEndForEvent(const TKVDGuidanceEvent& event) const {
  return guidanceEndMetersForStep(event.step()) + event.relevanceRangeEnd;
}

std::optional<double> TKVx_RouteGuider::secondsUntilNextEventRelevance(double meters, double speed) const {
  if (nextEventIndex_ == 0) return 0;
  if (nextEventIndex_ >= events_.size()) return std::nullopt;
  const TKVDGuidanceEvent& event = *events_[nextEventIndex_];
  const double lead = std::max(event.minRelevanceDistance, event.minRelevanceSeconds * speed);
  const double rest = absoluteRelevanceRangeEndForEvent(event) - lead - meters;
  if (rest <= 0) return 0;
  return speed > 0 ? std::optional(rest / speed) : std::nullopt;
}

bool TKVx_RouteGuider::hasNextEventRelevanceStarted(double meters) const {
  if (nextEventIndex_ >= events_.size()) return false;
  const bool isArrival = nextEventIndex_ + 1 == events_.size() && path_->endPointIndex() != 0;
  if (isArrival && isWalkingOnAnotherLevelThan(levelAtVertex(path_->endPointIndex() - 1))) return false;
  return secondsUntilNextEventRelevance(meters, location_->hasSpeed() ? location_->speed : 0) == 0.0;
}

bool TKVx_RouteGuider::passRelevantEvents(double meters) {
  const size_t first = nextEventIndex_;
  while (hasNextEventRelevanceStarted(meters)) ++nextEventIndex_;
  return nextEventIndex_ != first;
}

void TKVx_RouteGuider::resetNextEventForMeters(double meters) {
  const auto next = std::ranges::find_if(events_, [&](const auto& event) {
    return absoluteRelevanceRangeEndForEvent(*event) > meters + kRelevanceSlackMeters;
  });
  const size_t index = next - events_.begin();
  if (index != nextEventIndex_) hasDispatchedApproachForNextEvent_ = false;
  nextEventIndex_ = index;
}

void TKVx_RouteGuider::tryToDispatchApproachEventsForMeters(double meters) {
  if (hasDispatchedApproachForNextEvent_ || nextEventIndex_ >= events_.size()) return;
  const TKVDGuidanceEvent::Ptr event = events_[nextEventIndex_];
  double metersToStep = -1;
  if (event->eventType == TKVDGuidanceEventType::kPrepare) {
    if (!location_->hasSpeed()) return;
    const std::optional<double> seconds = secondsUntilNextEventRelevance(meters, location_->speed);
    if (!seconds || *seconds > kApproachSeconds) return;
    metersToStep = guidanceEndMetersForStep(event->step()) - metersFromStart_ - *seconds * location_->speed;
    if (metersToStep <= 0) return;
  }
  hasDispatchedApproachForNextEvent_ = true;
  tellDelegate(&TKVx_RouteGuiderDelegate::routeGuiderApproachingGuidanceEvent, event, metersToStep);
}

bool TKVx_RouteGuider::shouldDispatchGuidanceFinish() const {
  if (nextEventIndex_ != events_.size() || hasDispatchedGuidanceFinish_) return false;
  if (hasProcessedAtLeastOneLocation_) return true;
  return !isOnAnotherLevelThanDestination() &&
         TKVCoordinatesFastDistanceSquared(path_->toCoordinate(), location_->coordinate()) <=
             kImmediateFinishMeters * kImmediateFinishMeters;
}

TKVDGuidanceEvent::Ptr TKVx_RouteGuider::previousGuidanceEvent() const {
  return nextEventIndex_ > 0 && nextEventIndex_ < events_.size() ? events_[nextEventIndex_ - 1] : nullptr;
}

double TKVx_RouteGuider::metersFromPreviousStep() const {
  if (!isGuiding()) return -1;
  const TKVDGuidanceEvent::Ptr event = previousGuidanceEvent();
  return metersFromStart_ - guidanceEndMetersForStep(event ? event->step() : nullptr);
}

double TKVx_RouteGuider::secondsUntilNextRelevantEvent() const {
  return location_->hasSpeed() ? expectedSecondsUntilNextRelevantEvent() : -1;
}

double TKVx_RouteGuider::expectedSecondsUntilNextRelevantEvent() const {
  const double speed = location_->hasSpeed() ? location_->speed : kAssumedMetersPerSecond;
  return secondsUntilNextEventRelevance(metersFromStart_, speed).value_or(-1);
}
