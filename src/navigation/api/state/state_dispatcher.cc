#include "navigation/api/state/state_dispatcher.h"

#include "platform/foundation/exceptions.h"

using Dispatcher = TKVNavigationGuidanceStateDispatcher;

void TKVNavigationGuidanceStateProvider::addNavGuidanceStateListener(const std::shared_ptr<Listener>& listener) {
  TKVCheckMainThread();
  listeners_.add(listener);
}

void TKVNavigationGuidanceStateProvider::removeNavGuidanceStateListener(const Listener* listener) {
  TKVCheckMainThread();
  listeners_.remove(listener);
}

template <typename Value, typename Method>
void Dispatcher::publish(Value& stored, const Value& value, Method method) {
  TKVCheckMainThread();
  if (stored == value) return;
  stored = value;
  listeners_.notify([&](Listener& listener) {
    if (stored == value) (listener.*method)(*this, value);
  });
}

void Dispatcher::setTravelMode(XEJTravelMode mode) {
  publish(travelMode_, mode, &Listener::stateProviderDidChangeTravelMode);
}

void Dispatcher::setJourneyPlan(TKVNavigationJourneyPlan::Ptr plan) {
  publish(journeyPlan_, plan, &Listener::stateProviderDidChangeJourneyPlan);
}

void Dispatcher::setRoutingOptions(std::optional<TKVNavigationRoutingOptions> options) {
  publish(routingOptions_, options, &Listener::stateProviderDidChangeRoutingOptions);
}

void Dispatcher::setNavGuidanceState(TKVNavGuidanceState::Ptr state) {
  publish(navGuidanceState_, state, &Listener::stateProviderDidChangeNavigationState);
  publish(announcedGuidanceActive_, isGuidanceActive(), &Listener::stateProviderDidChangeGuidanceActive);
}
