#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

/// Weakly held listeners, in the order they were added. A listener may change or destroy the set while it is being
/// notified: each round goes to those that were in the set when it began. Not thread-safe.
template <typename Listener>
class ListenerSet {
 public:
  /// Returns false for null and for a listener that is already there.
  bool add(const std::shared_ptr<Listener>& listener) {
    std::erase_if(entries_, [](const Entry& entry) { return entry.listener.expired(); });
    if (!listener || contains(listener.get())) return false;
    entries_.push_back({listener, listener.get()});
    return true;
  }

  /// Returns whether the listener was there. May be called from the listener's destructor.
  bool remove(const Listener* listener) {
    const bool present = contains(listener);
    std::erase_if(entries_, [&](const Entry& entry) { return entry.address == listener; });
    return present;
  }

  void clear() { entries_.clear(); }

  bool contains(const Listener* listener) const {
    return std::ranges::any_of(entries_,
                               [&](const Entry& entry) { return entry.address == listener && entry.alive(); });
  }
  size_t size() const { return std::ranges::count_if(entries_, &Entry::alive); }
  bool empty() const { return size() == 0; }

  /// The living listeners, held strongly.
  std::vector<std::shared_ptr<Listener>> snapshot() const {
    std::vector<std::shared_ptr<Listener>> listeners;
    listeners.reserve(entries_.size());
    for (const Entry& entry : entries_) {
      if (auto listener = entry.listener.lock()) listeners.push_back(std::move(listener));
    }
    return listeners;
  }

  /// Calls `method`, a member function or anything that takes `Listener&` first, for every listener.
  template <typename Method, typename... Args>
  void notify(Method&& method, Args&&... args) const {
    for (const auto& listener : snapshot()) std::invoke(method, *listener, args...);
  }

 private:
  struct Entry {
    std::weak_ptr<Listener> listener;
    const Listener* address;

    bool alive() const { return !listener.expired(); }
  };

  std::vector<Entry> entries_;
};
