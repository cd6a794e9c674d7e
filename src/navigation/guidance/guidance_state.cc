#include "navigation/guidance/guidance_state.h"

#include <absl/strings/str_format.h>

TKVNavGuidanceState::Ptr TKVNavMutableGuidanceState::copy() const {
  if (routeState) {
    const TKVDTrip::Ptr route = routeState->selectedRoute();
    if (!route || !route->polyline) return TKVNavGuidanceState::emptyNavGuidanceState();
  }
  return TKVNavGuidanceState::Ptr(new TKVNavGuidanceState(*this));
}

const TKVNavGuidanceState::Ptr& TKVNavGuidanceState::emptyNavGuidanceState() {
  static const Ptr empty = TKVNavMutableGuidanceState().copy();
  return empty;
}

int32_t TKVNavGuidanceState::entryOfSelectedRoute(const std::vector<int32_t>& entries) const {
  if (!hasRoute()) return -1;
  const int64_t index = routeState()->selectedRouteIndex();
  return index < std::ssize(entries) ? entries[index] : -1;
}

std::string TKVNavGuidanceState::stringValue() const { return absl::StrFormat("[curStep:%d]", currentStepIndex()); }

std::string TKVNavGuidanceState::description() const {
  return absl::StrFormat("TKVNavGuidanceState %p: %s", this, stringValue());
}
