#include "kits/navcontroller/sheets/sheet_container_view.h"
#include "platform/views/accessibility.h"
#include "support/views/test_window.h"

namespace {

using dispatch::RunFor;

class HideCounter : public TKVx_XUBSheetContainerViewDelegate {
 public:
  int hides = 0;
  std::optional<XUBSheetState> stateWhenTold;
  void sheetContainerViewDidHide(TKVx_XUBSheetContainerView& container) override {
    ++hides;
    stateWhenTold = container.sheetState();
  }
};

/// A container of 800 points whose content scrolls over `contentHeight`.
class SheetContainerTest : public ViewTest {
 protected:
  std::shared_ptr<UIScrollView> scroll = MakeView<UIScrollView>();
  std::shared_ptr<HideCounter> delegate = std::make_shared<HideCounter>();
  std::shared_ptr<TKVx_XUBSheetContainerView> container;

  void make(CGFloat contentHeight, CGFloat preferred = 300) {
    scroll->setContentSize({390, contentHeight});
    container = MakeView<TKVx_XUBSheetContainerView>(CGRect{0, 0, 390, 800}, scroll, scroll);
    container->setDelegate(delegate);
    screen.show(container, {0, 0, 390, 800});
    container->setPreferredSheetHeight(preferred);
    RunFor(2);
  }
  /// Puts the sheet's top where `visible` points of it show, and releases it there.
  void releaseAt(CGFloat visible, CGFloat velocity) {
    TKVx_XUBDraggableView& sheet = *container->sheet();
    container->draggableViewBeganDragging(sheet);
    sheet.setCenter({0, 800 - visible});
    container->draggableViewDraggingEnded(sheet, {0, velocity});
  }
};

TEST_F(SheetContainerTest, TheReleaseVelocityAndPlaceChooseTheNextRest) {
  struct Case {
    CGFloat contentHeight, visible, velocity;
    XUBSheetState state;
  };
  const Case cases[] = {
      {600, 400, -500, XUBSheetState::kMaximum},    // Up, above the preferred height.
      {600, 400, 0, XUBSheetState::kPreferred},     // Still, above it.
      {600, 200, -500, XUBSheetState::kPreferred},  // Up, below it.
      {600, 200, 0, XUBSheetState::kHidden},        // Still, below it.
      {600, 200, 300, XUBSheetState::kHidden},
      {300, 350, 0, XUBSheetState::kHidden},  // Only two rests: preferred is the maximum.
      {300, 200, -10, XUBSheetState::kPreferred},
  };
  for (const Case& c : cases) {
    make(c.contentHeight);
    releaseAt(c.visible, c.velocity);
    EXPECT_EQ(container->sheetState(), c.state) << c.contentHeight << " " << c.visible << " " << c.velocity;
    EXPECT_FALSE(container->isDragging());
    container->removeFromSuperview();
  }
}

TEST_F(SheetContainerTest, AHiddenSheetTellsItsDelegateOnceAndRestsAtPreferredAfterwards) {
  make(600);
  releaseAt(200, 0);
  RunFor(3);
  EXPECT_EQ(delegate->hides, 1);
  EXPECT_EQ(delegate->stateWhenTold, XUBSheetState::kHidden);
  EXPECT_EQ(container->sheetState(), XUBSheetState::kPreferred);
  EXPECT_FALSE(container->animator()->isRunning());
}

TEST_F(SheetContainerTest, AHidingSheetThatComesToRestOnTheBottomEdgeStillHides) {
  make(600);
  // A sheet already resting at the hidden target never swings past it.
  releaseAt(0, 0);
  RunFor(1);
  EXPECT_EQ(delegate->hides, 1);
}

TEST_F(SheetContainerTest, ScreenReadersGetTheMaximumHeightAndCornersFollowTheRest) {
  make(600);
  EXPECT_NEAR(container->visibleHeight(), 300, 0.5);
  container->setCornerRoundingBehavior(XUBSheetCornerRounding::kBelowMaximumHeight);
  EXPECT_EQ(container->sheet()->cornerRadius(), 8);

  UIAccessibility::shared().setVoiceOverRunning(true);
  RunFor(2);
  EXPECT_NEAR(container->visibleHeight(), 600, 0.5);
  container->updateCorners();
  EXPECT_EQ(container->sheet()->cornerRadius(), 0);
  UIAccessibility::shared().setVoiceOverRunning(false);

  container->setCornerRoundingBehavior(XUBSheetCornerRounding::kAlways);
  EXPECT_EQ(container->sheet()->cornerRadius(), 8);
  container->setCornerRoundingBehavior(XUBSheetCornerRounding::kNever);
  EXPECT_EQ(container->sheet()->cornerRadius(), 0);
}

TEST_F(SheetContainerTest, AtItsMaximumTheSheetLetsScrolledContentScrollAndCanBeBarredAtRest) {
  make(1200);
  releaseAt(800, -500);
  RunFor(2);
  ASSERT_EQ(container->sheetState(), XUBSheetState::kMaximum);
  TKVx_XUBDraggableView& sheet = *container->sheet();
  EXPECT_TRUE(container->draggableViewShouldBeginDragging(sheet, {0, 100}));  // Content at its top, moving down.
  scroll->setContentOffset({0, 100});
  EXPECT_FALSE(container->draggableViewShouldBeginDragging(sheet, {0, 100}));
  EXPECT_FALSE(container->draggableViewShouldBeginDragging(sheet, {0, -100}));

  make(600);
  container->setCanCancelContentTouches(false);
  EXPECT_FALSE(container->draggableViewShouldBeginDragging(*container->sheet(), {0, 100}));
}

TEST_F(SheetContainerTest, OnlyOneFingerDragsTheSheet) {
  make(600);
  const CGFloat rest = container->visibleHeight();
  using enum UITouchPhase;
  screen.touch(kBegan, {100, 700});
  screen.touch(kBegan, {300, 700}, 1);
  for (CGFloat y = 690; y >= 600; y -= 10) screen.touch(kMoved, {100, y});
  EXPECT_FALSE(container->isDragging());
  screen.touch(kEnded, {300, 700}, 1);
  screen.touch(kEnded, {100, 600});
  EXPECT_NEAR(container->visibleHeight(), rest, 0.5);

  screen.pan({100, 700}, {100, 600});
  EXPECT_GT(container->visibleHeight(), rest + 50);
}

TEST_F(SheetContainerTest, AContentSizeChangeMovesTheSheetUnlessTheUserDrags) {
  make(300);
  scroll->setContentSize({390, 200});
  RunFor(2);
  EXPECT_NEAR(container->visibleHeight(), 200, 0.5);
  container->draggableViewBeganDragging(*container->sheet());
  scroll->setContentSize({390, 100});
  RunFor(1);
  EXPECT_NEAR(container->visibleHeight(), 200, 0.5);
}

TEST_F(SheetContainerTest, TheSamePreferredHeightAgainLeavesTheSheetWhereItIs) {
  make(600);
  TKVx_XUBDraggableView& sheet = *container->sheet();
  container->draggableViewBeganDragging(sheet);
  sheet.setCenter({0, 300});
  container->setPreferredSheetHeight(300);
  RunFor(1);
  EXPECT_NEAR(container->visibleHeight(), 500, 0.5);
  container->setPreferredSheetHeight(320);
  RunFor(2);
  EXPECT_NEAR(container->visibleHeight(), 320, 0.5);
}

TEST(SheetCancelling, ADisabledRecogniserStaysDisabled) {
  UIPanGestureRecognizer pan;
  pan.setEnabled(false);
  TKVx_xub_cancel(pan);
  EXPECT_FALSE(pan.isEnabled());
  pan.setEnabled(true);
  TKVx_xub_cancel(pan);
  EXPECT_TRUE(pan.isEnabled());
}

}  // namespace
