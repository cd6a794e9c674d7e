#include "kits/navcontroller/action_sheets/popover_action_sheet.h"

#include <fstream>

#include "kits/navcontroller/modal/modal_window_controller.h"
#include "support/views/test_window.h"

namespace {

using dispatch::RunFor;
using testing::ElementsAre;

class EventLog : public XUBActionSheetDelegate {
 public:
  std::vector<std::string> events;
  void actionSheetDidDisappear(TKVx_XUBActionSheet&) override { events.emplace_back("did disappear"); }
  void actionSheetDidDisappear(TKVx_XUBActionSheet&, bool cancel) override {
    events.push_back(cancel ? "cancelled" : "not cancelled");
  }
};

class PopoverActionSheetTest : public ViewTest {
 protected:
  TKVx_XUBModalWindowController& stack = TKVx_XUBModalWindowController::sharedController();
  std::shared_ptr<EventLog> log = std::make_shared<EventLog>();
  std::shared_ptr<UIView> source = screen.show(MakeView<UIView>(), {250, 600, 120, 44});
  std::shared_ptr<TKVx_XUBPopoverActionSheet> sheet = MakeView<TKVx_XUBPopoverActionSheet>();

  void SetUp() override {
    sheet->addTitle("Avoid tolls", [] {});
    sheet->addTitle("Avoid ferries", [] {});
    sheet->setDelegate(log);
  }
  void TearDown() override {
    for (const auto& modal : stack.modalViewStack()) modal->dismiss();
    RunFor(1);
  }
  void tapInModalWindow(CGPoint point) {
    UIWindow& window = *stack.window();
    window.layoutIfNeeded();
    window.sendTouch(UITouchPhase::kBegan, point);
    window.sendTouch(UITouchPhase::kEnded, point);
  }
};

TEST_F(PopoverActionSheetTest, PointsWithAnArrowWithoutDimmingOrACancelRowAndATapBesideItCancels) {
  sheet->showPointingAtView(source, UIPopoverArrowDirectionAny);
  RunFor(1);
  const auto popover = sheet->popoverView();
  ASSERT_NE(popover, nullptr);
  EXPECT_NE(popover->arrowDirection(), 0u);
  EXPECT_TRUE(popover->shouldDisplayArrow());
  const auto& rows = sheet->dialogView()->actions();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows.back().insets.bottom, TKVx_XUBActionSheet::kDefaultVerticalMargin);
  EXPECT_EQ(rows.back().horizontalDivider, nullptr);
  EXPECT_EQ(stack.modalViewController()->dimmingBackgroundView()->alpha(), 0);
  // Above the view it points at, which sits low on the screen, with room for the arrow around the rows.
  EXPECT_LE(popover->frame().maxY(), 600 + TKVx_XUBPopoverView::kArrowLength);
  EXPECT_EQ(sheet->dialogView()->frame().origin, (CGPoint{21, 21}));

  CGContext context(UIScreen::main().bounds().size, 2);
  screen.window().render(context);
  stack.window()->render(context);
  std::ofstream(std::filesystem::path(testing::TempDir()) / "popover_action_sheet.png", std::ios::binary)
      << context.makeCGImage()->encodePNG();

  sheet->setPopoverBackgroundColor(UIColor(1, 1, 0.9, 1));
  EXPECT_EQ(sheet->popoverBackgroundColor(), UIColor(1, 1, 0.9, 1));
  tapInModalWindow({20, 100});
  RunFor(1);
  EXPECT_THAT(log->events, ElementsAre("cancelled", "did disappear"));
  EXPECT_EQ(sheet->superview(), nullptr);
  EXPECT_EQ(sheet->dialogView(), nullptr);
  EXPECT_EQ(sheet->pointingAtView(), nullptr);
  EXPECT_FALSE(sheet->popoverBackgroundColor());
}

TEST_F(PopoverActionSheetTest, AsACornerMenuItHasNoArrowAndGrowsOutOfItsCorner) {
  sheet->showPointingAtView(source, CGSize{}, XUBPopoverMenuAnchorCorner::kBottomRight);
  const auto popover = sheet->popoverView();
  EXPECT_FALSE(popover->shouldDisplayArrow());
  EXPECT_EQ(popover->layer().anchorPoint(), (CGPoint{1, 1}));
  const CGRect placed = popover->frame();
  EXPECT_NEAR(placed.maxX(), 370, 0.5);
  EXPECT_NEAR(placed.maxY(), 644, 0.5);
  RunFor(1);
  EXPECT_EQ(popover->layer().anchorPoint(), (CGPoint{0.5, 0.5}));
  EXPECT_EQ(popover->frame(), placed);
}

TEST_F(PopoverActionSheetTest, ARotationHidesAndRepointsThePopoverOrCancelsIt) {
  sheet->showPointingAtView(source, CGRect{0, 0, 20, 20}, UIPopoverArrowDirectionDown);
  RunFor(1);
  const auto popover = sheet->popoverView();
  sheet->willRotateToInterfaceOrientation(UIInterfaceOrientation::kLandscapeRight, 0.3);
  EXPECT_TRUE(popover->isHidden());
  source->setFrame({40, 500, 120, 44});
  sheet->didRotateFromInterfaceOrientation(UIInterfaceOrientation::kPortrait);
  RunFor(0.05);
  EXPECT_TRUE(popover->isHidden());
  RunFor(0.1);
  EXPECT_FALSE(popover->isHidden());
  EXPECT_NEAR(popover->point().x, 50, 1);  // The middle of the inner rectangle, where the view now is.

  sheet->setShouldDismissOnRotate(true);
  sheet->willRotateToInterfaceOrientation(UIInterfaceOrientation::kLandscapeRight, 0.3);
  RunFor(1);
  EXPECT_THAT(log->events, ElementsAre("cancelled", "did disappear"));
}

}  // namespace
