#pragma once

#include <string>

/// A message for a user who is not looking at the application.
struct UILocalNotification {
  std::string alertTitle = {};
  std::string alertBody = {};

  bool operator==(const UILocalNotification&) const = default;
};

/// The system's notification area, which a host that has one installs in the registry. Called on the main thread.
class LocalNotificationPresenter {
 public:
  virtual ~LocalNotificationPresenter() = default;

  /// Shows it at once. Cancelling takes away one shown before.
  virtual void presentLocalNotificationNow(const UILocalNotification& notification) = 0;
  virtual void cancelLocalNotification(const UILocalNotification& notification) = 0;
};
