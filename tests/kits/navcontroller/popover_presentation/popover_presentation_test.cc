#include "kits/navcontroller/popover_presentation/popover_presentation_controller.h"
#include "platform/foundation/application.h"
#include "platform/views/controls/button.h"
#include "support/views/test_window.h"

namespace {

using dispatch::RunFor;

class CancelCounter : public TKVx_XUBPopoverViewControllerDelegate {
 public:
  int cancels = 0;
  void popoverViewControllerDidCancel(TKVx_XUBPopoverViewController&) override { ++cancels; }
};

class PopoverPresentationTest : public ViewTest {
 protected:
  std::shared_ptr<UIViewController> content = MakeController();
  std::shared_ptr<TKVx_XUBPopoverViewController> popover = MakeController<TKVx_XUBPopoverViewController>(content);
  std::shared_ptr<CancelCounter> delegate = std::make_shared<CancelCounter>();
  std::shared_ptr<UIView> source = screen.show(MakeView<UIView>(), {150, 200, 90, 40});

  void SetUp() override {
    content->view()->setFrame({0, 0, 200, 120});
    popover->setDelegate(delegate);
    popover->sourceView = source;
    popover->permittedArrowDirections = UIPopoverArrowDirectionUp;
  }
  void present() {
    screen.rootController().presentViewController(popover, true);
    RunFor(1);
  }
  TKVx_XUBPopoverPresentationController& presentation() const { return *popover->popoverPresentationController(); }
  TKVx_XUBPopoverView& bubble() const { return *presentation().popoverView(); }
};

TEST_F(PopoverPresentationTest, PointsBelowTheWholeSourceInWhiteAtTheContentsOwnSize) {
  present();
  EXPECT_EQ(bubble().backgroundColor(), UIColor::whiteColor());
  EXPECT_EQ(bubble().arrowDirection(), static_cast<unsigned>(UIPopoverArrowDirectionUp));
  EXPECT_NEAR(bubble().point().x, 195, 1);  // The middle of the source's bounds.
  EXPECT_NEAR(bubble().point().y, 240, 1);
  // A preferred size with no height falls back on the content's bounds.
  EXPECT_EQ(content->view()->bounds().size, (CGSize{200, 120}));
  EXPECT_TRUE(bubble().frame().contains(screen.frameOf(*content->view())));

  content->setPreferredContentSize({200, 5000});
  EXPECT_EQ(bubble().frame().height(), 844);  // No taller than the container.
}

TEST_F(PopoverPresentationTest, AMenuAnchorMakesAnArrowlessMenuInTheColourAskedFor) {
  popover->menuAnchor = XUBPopoverMenuAnchorCorner::kTopLeft;
  popover->backgroundColor = UIColor(0.9, 0.9, 1, 1);
  present();
  const auto* menu = dynamic_cast<TKVx_XUBPopoverMenuView*>(&bubble());
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->arrowDirection(), 0u);  // The permitted upward arrow is not drawn.
  EXPECT_EQ(menu->backgroundColor(), UIColor(0.9, 0.9, 1, 1));
  EXPECT_EQ(screen.frameOf(*menu).origin, (CGPoint{150, 200}));  // On the source's top-left corner.
}

TEST_F(PopoverPresentationTest, TapsAndSwipesOutsideCancelAndTheOwnerDismisses) {
  popover->enableSwipeToDismiss = true;
  present();
  screen.tap(screen.centerOf(bubble()));
  EXPECT_EQ(delegate->cancels, 0);
  screen.tap({20, 700});
  EXPECT_EQ(delegate->cancels, 1);
  screen.pan({300, 700}, {100, 700}, 0.1);
  EXPECT_EQ(delegate->cancels, 2);
  screen.pan({300, 500}, {300, 800}, 0.1);
  EXPECT_EQ(delegate->cancels, 3);
  EXPECT_TRUE(popover->accessibilityPerformEscape());
  EXPECT_EQ(delegate->cancels, 4);
  EXPECT_NE(screen.rootController().presentedViewController(), nullptr);  // Never by itself.
  popover->dismissViewController(true);
  RunFor(1);
  EXPECT_EQ(screen.rootController().presentedViewController(), nullptr);
  EXPECT_EQ(bubble().superview(), nullptr);
}

TEST_F(PopoverPresentationTest, TouchesOverThePopoverCanGoToAPassthroughView) {
  auto button = screen.show(MakeView<UIButton>(), {100, 250, 200, 60});
  int taps = 0;
  Observation tapped = button->tapped.observe([&] { ++taps; });
  popover->passesThroughTouchesOnPopoverView = true;
  popover->passthroughViews = {button};
  present();
  const CGPoint over = {200, 280};
  ASSERT_TRUE(screen.frameOf(bubble()).contains(over));
  screen.tap(over);
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(presentation().backgroundView()->hitTest(
                presentation().backgroundView()->convertPointFromView({20, 700}, nullptr)),
            presentation().backgroundView().get());
}

TEST_F(PopoverPresentationTest, AResizeRepointsThePopoverUnlessTheApplicationIsInTheBackground) {
  present();
  source->setFrame({150, 100, 90, 40});
  foundation::Application::shared().setState(foundation::ApplicationState::kBackground);
  UIScreen::main().setGeometry({.size = {390, 844}, .safeAreaInsets = {1, 0, 0, 0}}, 0.2);
  RunFor(1);
  EXPECT_NEAR(bubble().point().y, 240, 1);
  EXPECT_FALSE(bubble().isHidden());
  foundation::Application::shared().setState(foundation::ApplicationState::kActive);
  UIScreen::main().setGeometry({.size = {844, 390}}, 0.2);
  RunFor(1);
  EXPECT_NEAR(bubble().point().y, 140, 1);
}

}  // namespace
