#include "platform/foundation/notification_center.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace foundation {
namespace {

struct Observer {
  Observer(const void* sender, NotificationCenter::Callback callback) : sender(sender), callback(std::move(callback)) {}

  const void* const sender;
  const NotificationCenter::Callback callback;
  std::atomic<bool> active = true;
};

}  // namespace

struct NotificationCenter::State {
  std::mutex mutex;
  std::map<std::string, std::vector<std::shared_ptr<Observer>>> observersByName;
};

NotificationCenter::NotificationCenter() : state_(std::make_shared<State>()) {}

NotificationCenter& NotificationCenter::defaultCenter() {
  static auto* const center = new NotificationCenter;
  return *center;
}

Observation NotificationCenter::observe(std::string_view name, const void* sender, Callback callback) {
  auto observer = std::make_shared<Observer>(sender, std::move(callback));
  std::lock_guard lock(state_->mutex);
  state_->observersByName[std::string(name)].push_back(observer);
  return Observation([state = state_, name = std::string(name), observer] {
    observer->active = false;
    std::lock_guard lock(state->mutex);
    std::erase(state->observersByName[name], observer);
  });
}

void NotificationCenter::post(const Notification& notification) const {
  std::vector<std::shared_ptr<Observer>> observers;
  {
    std::lock_guard lock(state_->mutex);
    const auto entry = state_->observersByName.find(notification.name);
    if (entry != state_->observersByName.end()) observers = entry->second;
  }
  for (const auto& observer : observers) {
    const bool wanted = !observer->sender || observer->sender == notification.sender;
    if (wanted && observer->active) observer->callback(notification);
  }
}

}  // namespace foundation
