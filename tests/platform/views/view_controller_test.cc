#include <absl/strings/str_format.h>
#include <gmock/gmock.h>

#include "platform/location/device.h"
#include "platform/views/controllers/presentation_controller.h"
#include "platform/views/scenes/scene.h"
#include "support/views/test_window.h"

namespace {

using testing::ElementsAre;
using Log = std::vector<std::string>;

class Logging : public UIViewController {
 public:
  /// `flags` adds whether each call is animated.
  Logging(std::string name, Log& log, bool flags = false) : name_(std::move(name)), log_(log), flags_(flags) {}

  void viewWillAppear(bool animated) override { note("will appear", animated); }
  void viewDidAppear(bool animated) override { note("appeared", animated); }
  void viewWillDisappear(bool animated) override { note("will go", animated); }
  void viewDidDisappear(bool animated) override { note("gone", animated); }
  std::vector<UIKeyCommand> keyCommands() override {
    return {{UIKeyInputEscape, [this] { dismissViewController(false); }}};
  }

 private:
  void note(const std::string& event, bool animated) {
    log_.push_back(name_ + " " + event + (flags_ && animated ? " animated" : ""));
  }

  std::string name_;
  Log& log_;
  bool flags_;
};

class ViewControllerTest : public PlatformTest {
 protected:
  Log log;
  TestWindow screen;
  UIViewController& root = screen.rootController();
};

TEST_F(ViewControllerTest, ChildrenAppearWithTheirParentAndAFullScreenPresentationHidesThem) {
  auto child = MakeController<Logging>("child", log);
  root.addChildViewController(child);
  screen.show(child->view());
  EXPECT_THAT(std::exchange(log, {}), ElementsAre("child will appear", "child appeared"));

  auto modal = MakeController<Logging>("modal", log);
  child->presentViewController(modal, true);
  EXPECT_THAT(std::exchange(log, {}), ElementsAre("child will go", "modal will appear"));
  EXPECT_EQ(modal->presentingViewController(), &root);
  dispatch::RunFor(1);
  EXPECT_THAT(std::exchange(log, {}), ElementsAre("modal appeared", "child gone"));

  EXPECT_TRUE(screen.window().sendKey(UIKeyInputEscape));
  EXPECT_THAT(log, ElementsAre("child will appear", "modal will go", "modal gone", "child appeared"));
  EXPECT_EQ(screen.window().subviews().size(), 1u);
  dispatch::RunUntilIdle();
  EXPECT_EQ(modal.use_count(), 1);
}

TEST_F(ViewControllerTest, ChildrenThatTakeTurnsHearOfItAsTheAnimationStartsAndEnds) {
  const auto first = MakeController<Logging>("first", log, true);
  const auto second = MakeController<Logging>("second", log, true);
  root.addChildViewController(first);
  root.addChildViewController(second);
  screen.show(first->view());
  log.clear();
  second->view()->setAlpha(0);

  root.transitionFromViewController(
      first, second, {.duration = 0.4}, [&] { second->view()->setAlpha(1); }, [&](bool) { log.push_back("done"); });
  EXPECT_THAT(std::exchange(log, {}), ElementsAre("first will go animated", "second will appear animated"));
  EXPECT_EQ(second->view()->superview(), first->view()->superview());
  dispatch::RunFor(0.2);
  EXPECT_NEAR(second->view()->layer().presentation().opacity, 0.5, 0.1);
  EXPECT_THAT(log, testing::IsEmpty());
  dispatch::RunFor(0.3);
  EXPECT_THAT(std::exchange(log, {}), ElementsAre("first gone animated", "second appeared animated", "done"));
  EXPECT_EQ(first->view()->superview(), nullptr);

  // Without time, or out of a window, as the views would have it.
  root.transitionFromViewController(second, first, {.duration = 0}, [] {});
  dispatch::RunUntilIdle();
  EXPECT_THAT(std::exchange(log, {}),
              ElementsAre("second will go", "first will appear", "second gone", "first appeared"));
  const auto hidden = MakeController();
  hidden->addChildViewController(first);
  hidden->addChildViewController(second);
  hidden->view()->addSubview(first->view());
  log.clear();
  hidden->transitionFromViewController(first, second, {.duration = 0.4}, [] {}, [&](bool) { log.push_back("done"); });
  dispatch::RunFor(0.5);
  EXPECT_THAT(log, ElementsAre("done"));
  EXPECT_EQ(second->view()->superview(), hidden->view().get());
}

TEST_F(ViewControllerTest, RequestsDuringATransitionWaitTheirTurn) {
  auto first = MakeController(), second = MakeController();
  root.presentViewController(first, true, [&] { log.push_back("first shown"); });
  first->dismissViewController(true, [&] { log.push_back("first dismissed"); });
  root.presentViewController(second, true, [&] { log.push_back("second shown"); });
  dispatch::RunFor(2);
  EXPECT_THAT(log, ElementsAre("first shown", "first dismissed", "second shown"));
  EXPECT_EQ(root.presentedViewController(), second);
}

TEST_F(ViewControllerTest, ACustomPresentationPlacesItsViewAndAnimatesAlongside) {
  struct Sheet : UIPresentationController {
    using UIPresentationController::UIPresentationController;
    CGRect frameOfPresentedViewInContainerView() override { return containerView()->bounds().insetBy(20, 100); }
    void presentationTransitionWillBegin() override {
      presentedViewController()->transitionCoordinator()->animateAlongsideTransition(
          [this] { containerView()->setBackgroundColor(UIColor::blackColor()); });
    }
  };
  struct Delegate : UIViewControllerTransitioningDelegate {
    std::shared_ptr<UIPresentationController> presentationControllerForPresentedViewController(
        UIViewController& presented) override {
      return MakePresentationController<Sheet>(presented);
    }
  };
  const auto delegate = std::make_shared<Delegate>();
  auto modal = MakeController();
  modal->setModalPresentationStyle(UIModalPresentationStyle::kCustom);
  modal->setTransitioningDelegate(delegate);
  root.presentViewController(modal, true);
  dispatch::RunFor(0.175);
  EXPECT_NEAR(screen.pixel({5, 5}) & 0xFF, 128, 2);
  dispatch::RunFor(1);
  UIScreen::main().setGeometry({.size = {844, 390}}, 0.3);
  EXPECT_EQ(modal->view()->frame(), CGRect(20, 100, 804, 190));
}

TEST_F(ViewControllerTest, ATurnOfTheScreenIsToldBeforeDuringAndAfterItsAnimation) {
  struct Turning : UIViewController {
    explicit Turning(Log& log) : log(log) {}
    void willRotateToInterfaceOrientation(UIInterfaceOrientation orientation, double duration) override {
      log.push_back(absl::StrFormat("will %d %.1f at %.0f", orientation, duration, view()->bounds().width()));
    }
    void willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation orientation, double /*duration*/) override {
      log.push_back(absl::StrFormat("animate %d at %.0f", orientation, view()->bounds().width()));
    }
    void didRotateFromInterfaceOrientation(UIInterfaceOrientation from) override {
      log.push_back(absl::StrFormat("did from %d", from));
    }
    Log& log;
  };
  const auto child = MakeController<Turning>(log);
  root.addChildViewController(child);
  root.view()->addSubview(child->view());
  child->view()->setFrame(root.view()->bounds());
  child->view()->setAutoresizingMask(UIViewAutoresizingFlexibleSize);
  child->didMoveToParentViewController(&root);

  UIScreen::main().setGeometry({.size = {844, 390}}, 0.3);
  EXPECT_THAT(log, ElementsAre("will 3 0.3 at 390", "animate 3 at 844"));
  dispatch::RunFor(1);
  EXPECT_THAT(log, ElementsAre("will 3 0.3 at 390", "animate 3 at 844", "did from 1"));
  log.clear();
  // A change of size that keeps the orientation turns nothing.
  UIScreen::main().setGeometry({.size = {800, 390}}, 0.3);
  dispatch::RunFor(1);
  EXPECT_THAT(log, ElementsAre());
}

TEST_F(ViewControllerTest, TheInterfaceTurnsToTheDeviceWhenTheFrontControllerAgrees) {
  struct Choosy : UIViewController {
    bool shouldAutorotate() const override { return autorotates; }
    UIInterfaceOrientationMask supportedInterfaceOrientations() const override { return supported; }
    bool autorotates = true;
    UIInterfaceOrientationMask supported = UIInterfaceOrientationMaskAllButUpsideDown;
  };
  using enum CLDeviceOrientation;
  const struct {
    CLDeviceOrientation device;
    UIInterfaceOrientationMask supported;
    bool autorotates;
    bool turns;
  } cases[] = {
      {kLandscapeLeft, UIInterfaceOrientationMaskAllButUpsideDown, true, true},
      {kLandscapeRight, UIInterfaceOrientationMaskLandscape, true, true},
      {kLandscapeLeft, UIInterfaceOrientationMaskPortrait, true, false},
      {kLandscapeLeft, UIInterfaceOrientationMaskAllButUpsideDown, false, false},
      {kPortraitUpsideDown, UIInterfaceOrientationMaskAll, true, false},  // It is upright already.
      {kFaceUp, UIInterfaceOrientationMaskAll, true, false},              // Flat, it has no way up.
      {kUnknown, UIInterfaceOrientationMaskAll, true, false},             // The host has not said.
  };
  const UIScreenGeometry kUpright{.safeAreaInsets = {47, 0, 34, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(absl::StrFormat("device %d, supported %d, autorotates %d", c.device, c.supported, c.autorotates));
    UIScreen::main().setGeometry(kUpright);
    const auto front = MakeController<Choosy>();
    front->supported = c.supported;
    front->autorotates = c.autorotates;
    screen.window().setRootViewController(front);
    UIDevice::currentDevice()->setOrientation(c.device);
    UIViewController::attemptRotationToDeviceOrientation();
    dispatch::RunFor(1);
    EXPECT_EQ(UIScreen::main().bounds().size, c.turns ? CGSize(844, 390) : CGSize(390, 844));
    EXPECT_EQ(front->view()->bounds().size, UIScreen::main().bounds().size);
  }

  // The controller presented over the root decides, and the safe area turns with the screen and back.
  UIScreen::main().setGeometry(kUpright);
  const auto root = MakeController<Choosy>();
  screen.window().setRootViewController(root);
  const auto upright = MakeController<Choosy>();
  upright->supported = UIInterfaceOrientationMaskPortrait;
  root->presentViewController(upright, false);
  UIDevice::currentDevice()->setOrientation(kLandscapeLeft);
  UIViewController::attemptRotationToDeviceOrientation();
  EXPECT_EQ(UIScreen::main().bounds().size, CGSize(390, 844));
  root->dismissViewController(false);
  // A key window on another display has no say.
  const auto external = UIScreen::create();
  const auto scene = std::make_shared<UIWindowScene>(*external);
  const auto elsewhere = MakeView<UIWindow>(*scene);
  elsewhere->setRootViewController(MakeController<Choosy>());
  elsewhere->makeKeyWindow();
  UIViewController::attemptRotationToDeviceOrientation();
  EXPECT_EQ(UIScreen::main().bounds().size, CGSize(390, 844));
  screen.window().makeKeyWindow();
  UIViewController::attemptRotationToDeviceOrientation();
  EXPECT_EQ(UIScreen::main().geometry().safeAreaInsets, UIEdgeInsets(0, 47, 0, 34));
  UIDevice::currentDevice()->setOrientation(kPortrait);
  UIViewController::attemptRotationToDeviceOrientation();
  EXPECT_EQ(UIScreen::main().geometry(), kUpright);
  // Turned the other way, the safe area comes back upright as well.
  UIDevice::currentDevice()->setOrientation(kLandscapeRight);
  UIViewController::attemptRotationToDeviceOrientation();
  EXPECT_EQ(UIScreen::main().geometry().safeAreaInsets, UIEdgeInsets(0, 34, 0, 47));
  UIDevice::currentDevice()->setOrientation(kPortrait);
  UIViewController::attemptRotationToDeviceOrientation();
  EXPECT_EQ(UIScreen::main().geometry(), kUpright);

  // A host whose interface stays upright is not turned, whatever its controllers allow.
  UIDevice::currentDevice()->setSupportedInterfaceOrientations(UIInterfaceOrientationMaskPortrait);
  UIDevice::currentDevice()->setOrientation(kLandscapeLeft);
  UIViewController::attemptRotationToDeviceOrientation();
  EXPECT_EQ(UIScreen::main().geometry(), kUpright);
}

}  // namespace
