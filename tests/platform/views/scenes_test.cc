#include <gmock/gmock.h>

#include "platform/views/scenes/application.h"
#include "support/views/test_window.h"

namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::Not;

using ScenesTest = ViewTest;

TEST_F(ScenesTest, AWindowOnASceneFillsThatScenesScreenAndFollowsIt) {
  const auto external = UIScreen::create();
  external->setGeometry({.size = {1920, 1080}, .safeAreaInsets = UIEdgeInsets::all(20)});
  const auto scene = std::make_shared<UIWindowScene>(*external);
  const auto window = MakeView<UIWindow>(*scene);

  EXPECT_EQ(window->frame(), CGRect(0, 0, 1920, 1080));
  EXPECT_EQ(&window->screen(), external.get());
  EXPECT_EQ(window->windowScene(), scene);
  EXPECT_EQ(window->safeAreaInsets(), UIEdgeInsets::all(20));
  EXPECT_THAT(scene->windows(), ElementsAre(window));
  EXPECT_THAT(external->windows(), ElementsAre(window));
  EXPECT_THAT(UIScreen::main().windows(), Not(Contains(window)));
  EXPECT_THAT(UIApplication::shared().windows(), Contains(window));

  external->setGeometry({.size = {1280, 720}});
  EXPECT_EQ(window->frame(), CGRect(0, 0, 1280, 720));
  EXPECT_EQ(screen.window().frame(), CGRect(0, 0, 390, 844));
}

TEST_F(ScenesTest, TheApplicationListsWindowScenesInTheOrderTheyCame) {
  auto& application = UIApplication::shared();
  const auto other = std::make_shared<UIScene>();
  const auto second = std::make_shared<UIWindowScene>(UIScreen::main());
  application.connectScene(other);
  application.connectScene(second);
  application.connectScene(screen.scene());  // Already connected: keeps its place.

  EXPECT_THAT(application.connectedScenes(), ElementsAre(screen.scene(), other, second));
  EXPECT_THAT(application.connectedWindowScenes(), ElementsAre(screen.scene(), second));

  second->setActivationState(UISceneActivationState::kForegroundInactive);
  application.disconnectScene(second);
  application.disconnectScene(other);
  EXPECT_EQ(second->activationState(), UISceneActivationState::kUnattached);
  EXPECT_THAT(application.connectedScenes(), ElementsAre(screen.scene()));
}

TEST_F(ScenesTest, AHiddenOrDestroyedKeyWindowPassesKeyToTheFrontmostWindowShownOnItsScreen) {
  const auto external = UIScreen::create();
  const auto scene = std::make_shared<UIWindowScene>(*external);
  const auto elsewhere = MakeView<UIWindow>(*scene);  // Shown and above, but on another screen.
  elsewhere->setWindowLevel(UIWindowLevelAlert);
  elsewhere->setHidden(false);
  const auto unshown = MakeView<UIWindow>();
  unshown->setWindowLevel(UIWindowLevelAlert);
  auto dialog = MakeView<UIWindow>();
  dialog->setWindowLevel(UIWindowLevelNormal + 1);
  dialog->makeKeyAndVisible();
  int changes = 0;
  const Observation observation = UIScreen::main().keyWindowDidChange.observe([&] { ++changes; });

  dialog->setHidden(true);
  EXPECT_TRUE(screen.window().isKeyWindow());
  EXPECT_EQ(changes, 1);
  dialog->setHidden(true);  // Hidden already, and no longer key: nothing to pass on.
  EXPECT_EQ(changes, 1);

  dialog->makeKeyAndVisible();
  dialog.reset();
  EXPECT_TRUE(screen.window().isKeyWindow());
  EXPECT_EQ(changes, 3);

  // A window that goes while another is key leaves the key where it is, though windows are shown in front of it.
  unshown->setHidden(false);
  MakeView<UIWindow>()->setHidden(false);
  EXPECT_TRUE(screen.window().isKeyWindow());
  EXPECT_EQ(changes, 3);
  unshown->setHidden(true);

  // With nothing else shown on the main screen, no window is key.
  screen.window().setHidden(true);
  EXPECT_EQ(UIScreen::main().keyWindow(), nullptr);
  EXPECT_EQ(changes, 4);
}

TEST_F(ScenesTest, WhoeverHearsOfTheNewKeyWindowMayHideItOrLetItGo) {
  auto lower = MakeView<UIWindow>();
  lower->setWindowLevel(UIWindowLevelNormal + 1);
  lower->setHidden(false);
  const auto upper = MakeView<UIWindow>();
  upper->setWindowLevel(UIWindowLevelNormal + 2);
  upper->setHidden(false);
  const auto top = MakeView<UIWindow>();
  top->setWindowLevel(UIWindowLevelNormal + 3);
  top->makeKeyAndVisible();
  const UIWindow* const lowerSeen = lower.get();
  std::vector<const UIWindow*> keys;
  const Observation observation = UIScreen::main().keyWindowDidChange.observe([&] {
    const auto key = UIScreen::main().keyWindow();
    keys.push_back(key.get());
    if (key == upper) upper->setHidden(true);
    if (key && key == lower) lower.reset();  // It goes once the news is out, and hands the key on in turn.
  });

  top->setHidden(true);
  EXPECT_THAT(keys, ElementsAre(upper.get(), lowerSeen, &screen.window()));
  EXPECT_TRUE(screen.window().isKeyWindow());
}

}  // namespace
