#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "navigation/api/state/journey_plan.h"
#include "navigation/api/values/routing_options.h"
#include "navigation/guidance/guidance_state.h"
#include "util/listener_set.h"

class TKVNavigationGuidanceStateProvider;

/// Hears of each change at once, on the main thread. Plans and states may be null.
class TKVNavigationGuidanceStateListener {
 public:
  using Provider = TKVNavigationGuidanceStateProvider;

  virtual ~TKVNavigationGuidanceStateListener() = default;

  virtual void stateProviderDidChangeTravelMode(Provider&, XEJTravelMode) {}
  virtual void stateProviderDidChangeJourneyPlan(Provider&, const TKVNavigationJourneyPlan::Ptr&) {}
  virtual void stateProviderDidChangeRoutingOptions(Provider&, const std::optional<TKVNavigationRoutingOptions>&) {}
  virtual void stateProviderDidChangeNavigationState(Provider&, const TKVNavGuidanceState::Ptr&) {}
  /// Follows the change of navigation state that caused it.
  virtual void stateProviderDidChangeGuidanceActive(Provider&, bool /*active*/) {}
};

/// What a session is doing, for those who only read it.
class TKVNavigationGuidanceStateProvider {
 public:
  using Listener = TKVNavigationGuidanceStateListener;

  /// Listeners are held weakly.
  void addNavGuidanceStateListener(const std::shared_ptr<Listener>& listener);
  void removeNavGuidanceStateListener(const Listener* listener);
  /// Those still alive, in the order they were added.
  std::vector<std::shared_ptr<Listener>> listeners() const { return listeners_.snapshot(); }

  XEJTravelMode travelMode() const { return travelMode_; }
  /// Null without a route.
  TKVNavigationJourneyPlan::Ptr journeyPlan() const { return journeyPlan_; }
  /// Those of the current route; nothing without a route, or for one from a token.
  const std::optional<TKVNavigationRoutingOptions>& routingOptions() const { return routingOptions_; }
  /// Null while guidance is not running.
  TKVNavGuidanceState::Ptr navGuidanceState() const { return navGuidanceState_; }
  bool isGuidanceActive() const { return navGuidanceState_ != nullptr; }

 protected:
  ~TKVNavigationGuidanceStateProvider() = default;

  ListenerSet<Listener> listeners_;
  XEJTravelMode travelMode_ = XEJTravelMode::kDriving;
  TKVNavigationJourneyPlan::Ptr journeyPlan_;
  std::optional<TKVNavigationRoutingOptions> routingOptions_;
  TKVNavGuidanceState::Ptr navGuidanceState_;
};

/// The hub through which the navigator publishes that state. Plans and guidance states are compared by identity. When a
/// listener sets a value anew, the listeners after it hear only of the newer one.
class TKVNavigationGuidanceStateDispatcher final : public TKVNavigationGuidanceStateProvider {
 public:
  void setTravelMode(XEJTravelMode mode);
  void setJourneyPlan(TKVNavigationJourneyPlan::Ptr plan);
  void setRoutingOptions(std::optional<TKVNavigationRoutingOptions> options);
  void setNavGuidanceState(TKVNavGuidanceState::Ptr state);

 private:
  template <typename Value, typename Method>
  void publish(Value& stored, const Value& value, Method method);

  bool announcedGuidanceActive_ = false;
};
