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

}  // namespace
