#include "map_framework/components/buttons/floating_button.h"
#include "map_framework/components/ink/ink_touch_controller.h"
#include "map_framework/components/support/icons.h"
#include "map_framework/components/support/keyboard_watcher.h"
#include "map_framework/components/support/right_to_left.h"
#include "map_framework/components/support/text_measuring.h"
#include "platform/views/scrolling/scroll_view.h"
#include "support/views/test_window.h"

namespace {

using dispatch::RunFor;
using ComponentsTest = ViewTest;

constexpr uint32_t kWhite = 0xFFFFFFFF, kRed = 0xFFFF0000;

TEST_F(ComponentsTest, AShadowFallsAroundATransparentLayerButNotThroughIt) {
  const auto layer = std::make_shared<TKVx_FLXShadowLayer>();
  screen.show(MakeView(CGRect(50, 50, 100, 100), layer));
  layer->setElevation(8);
  EXPECT_NE(screen.pixel({100, 152}), kWhite);
  EXPECT_EQ(screen.pixel({100, 100}), kWhite);
  layer->setShadowMaskEnabled(false);
  EXPECT_NE(screen.pixel({100, 100}), kWhite);
}

TEST_F(ComponentsTest, InkFillsTheVisibleAreaOfAButtonWhileItIsHeld) {
  const auto button = MakeView<TKVx_FLXButton>();
  button->setBackgroundColor(UIColor::blueColor());
  button->setInkColor(UIColor::redColor());
  button->setMinimumSize({60, 36});
  button->setCenterVisibleArea(true);
  screen.show(button, {0, 0, 60, 48});

  screen.touch(UITouchPhase::kBegan, {30, 2});
  RunFor(0.5);
  EXPECT_EQ(screen.pixel({5, 40}), kRed);
  EXPECT_EQ(screen.pixel({30, 2}), kWhite);
  screen.touch(UITouchPhase::kEnded, {30, 2});
  RunFor(0.5);
  EXPECT_EQ(screen.pixel({5, 40}), 0xFF0000FF);
  EXPECT_FALSE(button->layer().isAnimating());
}

TEST_F(ComponentsTest, AnUnboundedRippleSpreadsPastTheOutlineUpToItsRadius) {
  const auto button = MakeView<TKVx_FLXButton>();
  button->setBackgroundColor(UIColor::blueColor());
  button->setRippleColor(UIColor::redColor());
  button->setMinimumSize({60, 36});
  button->setCenterVisibleArea(true);
  button->setEnableRippleBehavior(true);
  button->setRippleStyle(FLXRippleStyle::kUnbounded);
  button->setRippleMaximumRadius(40);
  screen.show(button, {0, 100, 60, 48});

  screen.touch(UITouchPhase::kBegan, {30, 124});
  RunFor(0.5);
  EXPECT_EQ(screen.pixel({30, 102}), kRed);    // Outside the outline.
  EXPECT_EQ(screen.pixel({30, 158}), kRed);    // Outside the button.
  EXPECT_EQ(screen.pixel({30, 168}), kWhite);  // Past the radius.
  screen.touch(UITouchPhase::kEnded, {30, 124});
}

TEST_F(ComponentsTest, AnExpandedFloatingButtonSpacesItsImageAndTitleInEitherDirection) {
  const auto button = screen.show(MakeView<TKVx_FLXFloatingButton>());
  button->setImage(TKVx_HWQIcon::templateImageWithType(HWQIconType::kEdit));
  button->setTitle("Write");
  EXPECT_EQ(button->sizeThatFits({}), CGSize(56, 56));

  button->setMode(FLXFloatingButtonMode::kExpanded);
  button->sizeToFit();
  button->layoutIfNeeded();
  EXPECT_EQ(button->titleLabel()->frame().minX() - button->imageView()->frame().maxX(), 8);
  EXPECT_EQ(button->titleLabel()->frame().size, button->titleLabel()->intrinsicContentSize());
  screen.setRightToLeft(true);
  button->layoutIfNeeded();
  EXPECT_EQ(button->imageView()->frame().minX() - button->titleLabel()->frame().maxX(), 8);
}

TEST_F(ComponentsTest, AnImageIsMirroredForRightToLeftOnlyWhileTheScreenLaysOutThatWay) {
  const UIImage arrow = TKVx_HWQIcon::imageWithType(HWQIconType::kEdit, UIColor::blackColor());
  EXPECT_EQ(TKVx_XUBFlippedImageForRTL(arrow).imageOrientation(), UIImageOrientation::kUp);
  screen.setRightToLeft(true);
  EXPECT_EQ(TKVx_XUBFlippedImageForRTL(arrow).imageOrientation(), UIImageOrientation::kUpMirrored);
}

TEST_F(ComponentsTest, ATouchControllerInksAPressButNotAScroll) {
  const auto list = screen.show(MakeView<UIScrollView>(), {0, 0, 200, 200});
  list->setContentSize({200, 1000});
  TKVx_FLXInkTouchController controller(list);
  controller.addInkView();
  controller.setDelaysInkSpread(true);
  const auto ink = FindViews<TKVx_FLXInkView>(*list).at(0);

  screen.touch(UITouchPhase::kBegan, {50, 50});
  RunFor(0.2);
  EXPECT_TRUE(ink->isInked());
  screen.touch(UITouchPhase::kCancelled, {50, 50});
  EXPECT_FALSE(ink->isInked());

  screen.touch(UITouchPhase::kBegan, {50, 150});
  screen.touch(UITouchPhase::kMoved, {50, 120});
  screen.touch(UITouchPhase::kMoved, {50, 90});
  RunFor(0.2);
  EXPECT_FALSE(ink->isInked());
  EXPECT_GT(list->contentOffset().y, 0);
}

TEST_F(ComponentsTest, AScrollViewIsInsetByWhatTheKeyboardCovers) {
  const auto list = screen.show(MakeView<UIScrollView>(), {0, 0, 390, 744});
  list->setContentInset({.bottom = 10});
  Observation handling = TKVx_xub_startHandlingKeyboardEvents(list);
  UIScreen::main().setKeyboardHeight(300);
  UIScreen::main().setKeyboardHeight(250);
  EXPECT_EQ(list->contentInset().bottom, 160);
  handling.reset();
  UIScreen::main().setKeyboardHeight(400);
  EXPECT_EQ(list->contentInset().bottom, 10);
}

TEST_F(ComponentsTest, TextShrinksUntilItFits) {
  const UIFont font = UIFont::systemFontOfSize(30);
  const CGSize at20 = TKVx_drux_sizeWithFont("High Street", font.withSize(20));
  EXPECT_EQ(TKVx_drux_fontSizeWithFont("High Street", font, {at20.width + 1, at20.height + 5}, 10), 20);
  EXPECT_EQ(TKVx_drux_fontSizeWithFont("High Street", font, {5, 5}, 10), 10);
}

}  // namespace
