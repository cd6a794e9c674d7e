#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "util/signal.h"

namespace foundation {

/// A named event with its poster and any details.
struct Notification {
  /// Details by key; `find` reads one of a known type.
  using UserInfo = std::map<std::string, std::any, std::less<>>;

  std::string name;
  const void* sender = nullptr;  ///< Identity only; posters and observers must use the same static type.
  UserInfo userInfo = {};

  /// The entry under `key`, or null when it is missing or of another type.
  template <typename T>
  const T* find(std::string_view key) const {
    const auto entry = userInfo.find(key);
    return entry == userInfo.end() ? nullptr : std::any_cast<T>(&entry->second);
  }
};

/// Delivers named notifications on the posting thread, in the order the observers were added. Observers may post,
/// observe and end observations while they are called. Thread-safe.
class NotificationCenter {
 public:
  using Callback = std::function<void(const Notification&)>;

  NotificationCenter();
  static NotificationCenter& defaultCenter();

  /// Observes `name` from any sender.
  Observation observe(std::string_view name, Callback callback) { return observe(name, nullptr, std::move(callback)); }
  /// Observes `name` from `sender`; null stands for any.
  Observation observe(std::string_view name, const void* sender, Callback callback);

  void post(const Notification& notification) const;
  void post(std::string_view name, const void* sender = nullptr, Notification::UserInfo userInfo = {}) const {
    post(Notification{std::string(name), sender, std::move(userInfo)});
  }

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace foundation
