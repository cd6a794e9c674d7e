#pragma once

#include <memory>

#include "navigation/guidance/navigation_events.h"
#include "util/listener_set.h"

/// Hands each navigation event to the listeners of its kind, as long as it is enabled.
class TKVx_NavigationListenerDispatcher {
 public:
  /// The manager owns the dispatcher.
  explicit TKVx_NavigationListenerDispatcher(TKVNavEventDispatcher& navGuidanceManager)
      : manager_(navGuidanceManager) {}

  void addNavigationEventListener(const std::shared_ptr<TKVNavEventListener>& listener) { listeners_.add(listener); }
  void removeNavigationEventListener(const TKVNavEventListener* listener) { listeners_.remove(listener); }
  size_t navigationEventListenerCount() const { return listeners_.size(); }

  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }

  /// Calls `event` with the manager and `args`. They are copies, since a listener may replace what they came from.
  template <typename Listener, typename... Parameters, typename... Args>
  void dispatch(void (Listener::*event)(TKVNavEventDispatcher&, Parameters...), Args... args) const {
    if (!enabled_) return;
    for (const auto& candidate : listeners_.snapshot()) {
      if (auto* listener = dynamic_cast<Listener*>(candidate.get())) (listener->*event)(manager_, args...);
    }
  }

 private:
  TKVNavEventDispatcher& manager_;
  ListenerSet<TKVNavEventListener> listeners_;
  bool enabled_ = false;
};
