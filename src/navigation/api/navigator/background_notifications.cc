#include "navigation/api/navigator/background_notifications.h"

#include <utility>

#include "map_framework/services/registry.h"

namespace {
auto Presenter() { return TKVx_QNVRegistry::shared().service<LocalNotificationPresenter>(); }
}  // namespace

void BackgroundNotifications::setEnabled(bool enabled) {
  enabled_ = enabled;
  if (!enabled) clear();
}

void BackgroundNotifications::setApplicationActive(bool active) {
  applicationActive_ = active;
  if (active) clear();
}

void BackgroundNotifications::show(UILocalNotification notification) {
  if (!enabled_ || applicationActive_ || notification.alertBody.empty()) return;
  clear();
  current_ = notification;
  if (const auto presenter = Presenter()) presenter->presentLocalNotificationNow(notification);
}

void BackgroundNotifications::clear() {
  const auto shown = std::exchange(current_, std::nullopt);
  if (const auto presenter = shown ? Presenter() : nullptr) presenter->cancelLocalNotification(*shown);
}
