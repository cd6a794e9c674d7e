#include "navigation/telemetry/session/events/guider_state_tracker.h"

#include <algorithm>

#include "map_framework/services/timing_clock.h"
#include "navigation/telemetry/session/events/hashes.h"

using Tracker = TKVx_NavSessionEventLoggerGuiderStateTracker;

Tracker::TKVx_NavSessionEventLoggerGuiderStateTracker(TKVx_NavSessionEventLoggerParameters::Ptr parameters,
                                                      TKVNavGuidanceState::Ptr state,
                                                      std::shared_ptr<TKVTimingClock> clock)
    : parameters_(std::move(parameters)), clock_(std::move(clock)) {
  setNavGuidanceState(std::move(state));
}

void Tracker::setNavGuidanceState(TKVNavGuidanceState::Ptr state) {
  if (!state) state = TKVNavGuidanceState::emptyNavGuidanceState();
  if (state->currentRoute() != state_->currentRoute()) routeToken_ = 0;
  if (state->currentStep() != state_->currentStep()) stepToken_ = 0;
  state_ = std::move(state);
  updateZone();
}

void Tracker::locationDidChange(TKVDLocation::Ptr location) {
  location_ = std::move(location);
  if (!location_ || !locationIsTrustworthy()) {
    trustedFromMs_.reset();
  } else if (!trustedFromMs_) {
    trustedFromMs_ = TKVx_XEJRelativeTimestampFromLocation(*location_, *clock_) +
                     parameters_->ticksToMillis(parameters_->recordingParameters.min_trustworthy_ticks());
  }
}

XEJTravelMode Tracker::travelMode() const {
  const auto route = state_->currentRoute();
  return route ? route->travelMode : XEJTravelMode::kDriving;
}

bool Tracker::onRoute() const {
  const auto route = state_->currentRoute();
  return route && location_ && location_->roadSnappingStatus == TKVDRoadSnappingStatus::kOnRoad &&
         location_->hasOnRouteConfidenceForRoute(route->tripId) &&
         location_->onRouteConfidenceForRoute(route->tripId) * 100 >=
             parameters_->recordingParameters.min_high_confidence_percent();
}

bool Tracker::locationIsTrustworthy() const {
  return parameters_->recordingParameters.min_trustworthy_ticks() < 1 || onRoute();
}

uint32_t Tracker::activeRouteToken() const {
  if (const auto route = state_->currentRoute(); route && routeToken_ == 0) {
    routeToken_ = TKVx_XEJNavSessionHashForStringAndSessionNonce(route->ei.value_or(""), parameters_->sessionNonce);
  }
  return routeToken_;
}

uint32_t Tracker::activeStepToken() const {
  if (const auto step = state_->currentStep(); step && stepToken_ == 0) {
    stepToken_ = TKVx_XEJNavSessionHashForStringAndSessionNonce(TKVx_XEJNavSessionStepIdForStep(step->stepProto.get()),
                                                                parameters_->sessionNonce);
  }
  return stepToken_;
}

int32_t Tracker::activeTripIndex() const {
  const auto route = state_->currentRoute();
  return route ? route->tripIndex : 0;
}

double Tracker::metersRemainingInStartScrubbingZone(bool isNewTrip) const {
  const double length = parameters_->startScrubbingDistance;
  if (zone_ == ScrubbingZoneState::kStartUntrusted) return length;
  if (zone_ != ScrubbingZoneState::kStartTrusted) return 0;
  return isNewTrip ? length : std::max(0.0, length - metersFromStart());
}

void Tracker::updateZone() {
  using enum ScrubbingZoneState;
  const bool trusted = trustedFromMs_ && clock_->relativeTimeMillis() >= *trustedFromMs_;
  const double driven = metersFromStart();
  const double startZone = parameters_->startScrubbingDistance;
  if (trusted && zone_ == kStartTrusted && driven >= startZone) {
    zone_ = kOutside;
  } else if (trusted && zone_ == kStartUntrusted && (driven <= startZone || startZone == 0)) {
    zone_ = kStartTrusted;
  }

  const double remaining = metersRemaining();
  if (zone_ != kEnd && driven >= 0 && remaining >= 0 && remaining <= parameters_->endScrubbingDistance) {
    zone_ = kEnd;
    shouldFlush_ = true;
  }
}
