#include "navigation/telemetry/session/events/step_pointer_encoder.h"

#include "navigation/telemetry/session/events/hashes.h"

using Encoder = TKVx_NavSessionEventLoggerStepPointerEncoder;

Encoder::Pointer Encoder::fullPointer(const StepPointerOverrides& overrides) const {
  const auto& tracker = session_->guiderStateTracker;
  const auto salted = [&](const std::string& text) {
    return TKVx_XEJNavSessionHashForStringAndSessionNonce(text, session_->parameters->sessionNonce);
  };
  Pointer pointer{.tripVersion = session_->loggingVersions.tripVersion,
                  .trafficVersion = session_->loggingVersions.trafficVersion};

  if (const auto route = overrides.route ? overrides.route : tracker.navGuidanceState()->currentRoute()) {
    pointer.eiHash = overrides.route ? salted(route->ei.value_or("")) : tracker.activeRouteToken();
    pointer.isOffline = route->isOffline;
    pointer.tripIndex = overrides.route ? overrides.tripIndex.value_or(-1) : route->tripIndex;
    pointer.tripId = route->tripIdForLogging;
  }
  if (const auto step = overrides.step ? overrides.step : tracker.navGuidanceState()->currentStep()) {
    const auto group = step->parentStepGroup();
    pointer.stepHash =
        overrides.step ? salted(TKVx_XEJNavSessionStepIdForStep(step->stepProto.get())) : tracker.activeStepToken();
    pointer.stepGroupIndex = group ? static_cast<int32_t>(group->index) : 0;
    pointer.stepNumber = step->stepNumber;
  }
  return pointer;
}

std::optional<TKVx_LOGPRWNStepPointer> Encoder::encodedStepPointer(const StepPointerOverrides& overrides) {
  if (!session_->guiderStateTracker.navGuidanceState()->routeState()) return std::nullopt;
  const Pointer now = fullPointer(overrides);
  if (now == last_) return std::nullopt;
  const auto changed = [&](auto field) { return !last_ || (*last_).*field != now.*field; };

  TKVx_LOGPRWNStepPointer message;
  if (changed(&Pointer::tripVersion)) message.set_trip_version(now.tripVersion);
  if (changed(&Pointer::trafficVersion)) message.set_traffic_version(now.trafficVersion);
  if (changed(&Pointer::eiHash)) message.set_ei_hash(now.eiHash);
  if (changed(&Pointer::isOffline)) message.set_source(now.isOffline ? message.OFFLINE : message.ONLINE);
  if (changed(&Pointer::tripIndex)) message.set_trip_index(now.tripIndex);
  if (changed(&Pointer::tripId) && now.tripId) message.set_trip_id(*now.tripId);
  if (changed(&Pointer::stepHash)) message.set_step_hash(now.stepHash);
  if (changed(&Pointer::stepGroupIndex)) message.set_step_group_index(now.stepGroupIndex);
  if (changed(&Pointer::stepNumber)) message.set_step_number(now.stepNumber);
  last_ = now;
  return message;
}
