#include <gmock/gmock.h>

#include "platform/foundation/application.h"
#include "platform/foundation/exceptions.h"
#include "platform/foundation/notification_center.h"
#include "support/platform/test_platform.h"

namespace foundation {
namespace {

using testing::ElementsAre;

TEST(NotificationCenter, FiltersBySenderAndSkipsObserversEndedMidway) {
  NotificationCenter center;
  const int alice = 0, bob = 0;
  std::vector<std::string> heard;
  Observation last;
  const Observation any = center.observe("news", [&](const Notification& news) {
    heard.push_back("any");
    if (news.find<bool>("final")) last.reset();
  });
  const Observation fromAlice = center.observe("news", &alice, [&](auto&) { heard.push_back("alice"); });
  last = center.observe("news", [&](auto&) { heard.push_back("last"); });

  center.post("other", &alice);
  center.post("news", &bob);
  center.post("news", &alice, {{"final", true}});
  EXPECT_THAT(heard, ElementsAre("any", "last", "any", "alice"));
}

TEST(Application, PassesThroughTheInactiveState) {
  const TestPlatform platform;
  std::vector<std::string> heard;
  std::vector<Observation> observations;
  const auto names = {UIApplicationWillResignActiveNotification, UIApplicationDidEnterBackgroundNotification,
                      UIApplicationWillEnterForegroundNotification, UIApplicationDidBecomeActiveNotification};
  for (const char* name : names) {
    observations.push_back(
        NotificationCenter::defaultCenter().observe(name, [&](auto& n) { heard.push_back(n.name); }));
  }
  Application::shared().setState(ApplicationState::kBackground);
  Application::shared().setState(ApplicationState::kActive);
  Application::shared().setState(ApplicationState::kActive);
  EXPECT_THAT(heard, testing::ElementsAreArray(names));
}

TEST(MainThreadCheck, ThrowsOnAnyOtherQueue) {
  EXPECT_NO_THROW(TKVCheckMainThread());
  dispatch::GlobalQueue().sync([] { EXPECT_THROW(TKVCheckMainThread(), TKVThreadException); });
}

}  // namespace
}  // namespace foundation
