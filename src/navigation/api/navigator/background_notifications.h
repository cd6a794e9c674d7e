#pragma once

#include <optional>

#include "platform/foundation/local_notification.h"

/// Keeps at most one local notification up, and only while the application is not active.
class BackgroundNotifications {
 public:
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);
  void setApplicationActive(bool active);

  /// One without a body is ignored.
  void show(UILocalNotification notification);
  void clear();

 private:
  bool enabled_ = true;
  bool applicationActive_ = false;
  std::optional<UILocalNotification> current_;
};
