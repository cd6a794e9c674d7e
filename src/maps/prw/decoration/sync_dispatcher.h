#pragma once

#include <concepts>
#include <memory>
#include <mutex>
#include <tuple>
#include <vector>

namespace maps_nav {

/// Hears one type of event.
template <typename Event>
class SingleListener {
 public:
  virtual void OnEvent(const Event& event) = 0;
  virtual ~SingleListener() = default;
};

/// A listener with one `OnEvent` for each of several event types.
template <typename... Events>
class SyncListener : public SingleListener<Events>... {};

/// Delivers events on the sender's thread to weakly held listeners, in the order they registered. Deliveries from
/// different threads do not overlap; a handler may itself register and send.
template <typename... Events>
class SyncDispatcher {
 public:
  /// For every event type that the listener handles. Registering twice delivers twice.
  template <typename Listener>
  void Register(const std::shared_ptr<Listener>& listener) {
    std::lock_guard lock(mutex_);
    (Append<Events>(listener), ...);
  }

  template <typename Event>
  void SendEvent(const Event& event) {
    std::lock_guard lock(mutex_);
    const List<Event> listeners = std::get<List<Event>>(lists_);
    for (const auto& entry : listeners) {
      if (const auto listener = entry.lock()) listener->OnEvent(event);
    }
    (std::erase_if(std::get<List<Events>>(lists_), [](const auto& entry) { return entry.expired(); }), ...);
  }

 private:
  template <typename Event>
  using List = std::vector<std::weak_ptr<SingleListener<Event>>>;

  template <typename Event, typename Listener>
  void Append(const std::shared_ptr<Listener>& listener) {
    if constexpr (std::derived_from<Listener, SingleListener<Event>>) std::get<List<Event>>(lists_).push_back(listener);
  }

  std::recursive_mutex mutex_;
  std::tuple<List<Events>...> lists_;
};

}  // namespace maps_nav
