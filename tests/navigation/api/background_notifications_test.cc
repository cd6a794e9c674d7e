#include "navigation/api/navigator/background_notifications.h"

#include <algorithm>

#include <gmock/gmock.h>

#include "map_framework/services/registry.h"
#include "support/platform/test_platform.h"

namespace {

using testing::ElementsAre;

/// The bodies of the notifications that are up.
struct NotificationArea : LocalNotificationPresenter {
  std::vector<std::string> up;

  void presentLocalNotificationNow(const UILocalNotification& notification) override {
    up.push_back(notification.alertBody);
  }
  void cancelLocalNotification(const UILocalNotification& notification) override {
    std::erase(up, notification.alertBody);
  }
};

TEST(BackgroundNotifications, KeepAtMostOneUpOnlyWhileEnabledAndTheApplicationIsInactive) {
  TestPlatform platform;
  const auto area = std::make_shared<NotificationArea>();
  TKVx_QNVRegistry::shared().install<LocalNotificationPresenter>(area);
  BackgroundNotifications notifications;

  notifications.setApplicationActive(true);
  notifications.show({.alertBody = "Turn left"});
  EXPECT_THAT(area->up, ElementsAre()) << "the driver sees the application";
  notifications.setApplicationActive(false);
  notifications.show({.alertBody = ""});
  EXPECT_THAT(area->up, ElementsAre());
  notifications.show({.alertBody = "Turn left"});
  notifications.show({.alertBody = "Turn right"});
  EXPECT_THAT(area->up, ElementsAre("Turn right"));
  notifications.setApplicationActive(true);
  EXPECT_THAT(area->up, ElementsAre());

  notifications.setApplicationActive(false);
  notifications.show({.alertBody = "Keep left"});
  notifications.setEnabled(false);
  EXPECT_THAT(area->up, ElementsAre());
  notifications.show({.alertBody = "Keep right"});
  EXPECT_THAT(area->up, ElementsAre());
  notifications.setEnabled(true);
  notifications.show({.alertBody = "Arrive"});
  notifications.clear();
  EXPECT_THAT(area->up, ElementsAre());
  TKVx_QNVRegistry::shared().install<LocalNotificationPresenter>(nullptr);
}

}  // namespace
