#include "kits/navcontroller/action_sheets/action_sheet_controller.h"

#include "support/views/test_window.h"

namespace {

using dispatch::RunFor;
using testing::ElementsAre;

class EventLog : public XUBActionSheetControllerDelegate {
 public:
  std::vector<std::string> events;
  void actionSheetDidDisappear(TKVx_XUBActionSheetController&) override { events.emplace_back("did disappear"); }
  void actionSheetDidDisappear(TKVx_XUBActionSheetController&, bool cancel) override {
    events.push_back(cancel ? "cancelled" : "not cancelled");
  }
};

class ActionSheetControllerTest : public ViewTest {
 protected:
  std::shared_ptr<EventLog> log = std::make_shared<EventLog>();

  std::shared_ptr<TKVx_XUBActionSheetController> makeSheet() {
    auto sheet = TKVx_XUBActionSheetController::actionSheetController("Share your arrival time");
    for (const auto& [title, style] :
         {std::pair{"Message", XUBActionStyle::kDefault}, std::pair{"Copy link", XUBActionStyle::kDefault},
          std::pair{"Stop sharing", XUBActionStyle::kDestructive}}) {
      auto action = TKVx_XUBAction::actionWithTitle(title, style, [this](TKVx_XUBAction& tapped) {
        log->events.push_back("handler " + tapped.title + (presented() ? " while shown" : ""));
      });
      action->automationIdentifier = title;
      sheet->addAction(action);
    }
    sheet->setDelegate(log);
    return sheet;
  }
  bool presented() const { return screen.rootController().presentedViewController() != nullptr; }
  UIButton& row(const TKVx_XUBActionSheetController& sheet, std::string_view identifier) const {
    for (const auto& action : sheet.actionsController()->actionSheetView()->actions()) {
      if (action.button->accessibilityIdentifier() == identifier) return *action.button;
    }
    throw std::logic_error("no row " + std::string(identifier));
  }
  void usePad() {
    UIScreen::main().setGeometry({.size = {1024, 768}});
    UIScreen::main().setTraits(
        {.horizontalSizeClass = UIUserInterfaceSizeClass::kRegular, .userInterfaceIdiom = UIUserInterfaceIdiom::kPad});
  }
};

TEST_F(ActionSheetControllerTest, OnAPhoneItIsABottomSheetWhoseRowRunsItsHandlerAfterTheSheetHasGone) {
  std::weak_ptr<TKVx_XUBActionSheetController> alive;
  {
    const auto sheet = makeSheet();
    alive = sheet;
    ASSERT_NE(sheet->bottomSheetController(), nullptr);
    EXPECT_DOUBLE_EQ(sheet->presentationTransitionDuration(), 0.225);
    sheet->presentFromViewController(screen.rootController(), true);
  }
  RunFor(2);
  screen.savePNG(std::filesystem::path(testing::TempDir()) / "action_sheet_controller.png");
  const auto sheet = alive.lock();
  ASSERT_NE(sheet, nullptr);  // The container keeps it while it shows.
  const auto& rows = sheet->actionsController()->actionSheetView()->actions();
  ASSERT_EQ(rows.size(), 3u);
  for (const auto& action : rows) EXPECT_GE(action.button->frame().height(), TKVx_kXUBActionSheetDefaultButtonHeight);
  // The sheet rests at the height of its content, from the bottom edge.
  const CGFloat contentHeight = sheet->actionsController()->actionSheetView()->frame().height();
  const auto& container = *sheet->bottomSheetController()->sheetContainer();
  EXPECT_NEAR(container.visibleHeight(), contentHeight, 0.5);

  const UIButton& stop = row(*sheet, "Stop sharing");
  screen.tap(stop);
  EXPECT_TRUE(log->events.empty());
  RunFor(1);
  EXPECT_THAT(log->events, ElementsAre("handler Stop sharing", "did disappear", "not cancelled"));
  EXPECT_FALSE(presented());
  EXPECT_EQ(TKVx_xub_presentingSheetController(*sheet->containerViewController()), nullptr);
}

TEST_F(ActionSheetControllerTest, DraggedAwayItCancelsOnceAndCanBePresentedAgain) {
  auto sheet = makeSheet();
  std::weak_ptr<TKVx_XUBActionSheetController> alive = sheet;
  sheet->presentFromViewController(screen.rootController(), true);
  RunFor(2);
  const CGRect first = screen.frameOf(row(*sheet, "Message"));
  screen.drag(first.center(), {first.midX(), 840});
  screen.tap({195, 100});  // A second cancel while the sheet leaves is not reported.
  RunFor(2);
  EXPECT_THAT(log->events, ElementsAre("did disappear", "cancelled"));
  EXPECT_FALSE(presented());

  log->events.clear();
  sheet->presentFromViewController(screen.rootController(), true);
  RunFor(2);
  EXPECT_TRUE(presented());
  EXPECT_FLOAT_EQ(sheet->containerViewController()->view()->alpha(), 1);
  sheet.reset();
  EXPECT_FALSE(alive.expired());
  screen.tap({195, 100});
  RunFor(2);
  EXPECT_THAT(log->events, ElementsAre("did disappear", "cancelled"));
  EXPECT_TRUE(alive.expired());  // Dismissal broke the hold of the container.
}

TEST_F(ActionSheetControllerTest, AContainerDismissedByItsPresenterLetsTheControllerGo) {
  for (const bool pad : {false, true}) {
    if (pad) usePad();
    std::weak_ptr<TKVx_XUBActionSheetController> alive;
    {
      const auto sheet = makeSheet();
      alive = sheet;
      sheet->sourceView = screen.show(MakeView<UIView>(), {600, 300, 120, 44});
      sheet->presentFromViewController(screen.rootController(), true);
    }
    RunFor(1);
    ASSERT_FALSE(alive.expired()) << pad;
    screen.rootController().dismissViewController(true);
    RunFor(1);
    EXPECT_FALSE(presented()) << pad;
    EXPECT_TRUE(alive.expired()) << pad;
  }
}

TEST_F(ActionSheetControllerTest, OnARegularPadItIsAPopoverThatATapOutsideCancels) {
  usePad();
  auto source = screen.show(MakeView<UIView>(), {600, 300, 120, 44});
  const auto sheet = makeSheet();
  ASSERT_NE(sheet->popoverViewController(), nullptr);
  EXPECT_DOUBLE_EQ(sheet->presentationTransitionDuration(), 0.2);
  sheet->sourceView = source;
  sheet->presentFromViewController(screen.rootController(), true);
  RunFor(1);
  const auto popover = sheet->popoverViewController()->popoverPresentationController()->popoverView();
  ASSERT_NE(popover, nullptr);
  EXPECT_NE(popover->window(), nullptr);
  EXPECT_EQ(popover->arrowEdge() == XUBPopoverArrowEdge::kNone, false);
  // The dialog keeps to its content's width on a regular pad.
  EXPECT_TRUE(sheet->actionsController()->actionSheetView()->fitDialogToContents());

  screen.tap(row(*sheet, "Message").convertPointToView(CGPoint{4, 4}, nullptr));
  screen.tap(screen.frameOf(*popover).center());
  EXPECT_TRUE(presented());
  screen.tap({20, 700});
  RunFor(1);
  EXPECT_THAT(log->events, ElementsAre("handler Message", "did disappear", "not cancelled"));
  log->events.clear();

  sheet->presentFromViewController(screen.rootController(), true);
  RunFor(1);
  screen.tap({20, 700});
  RunFor(1);
  EXPECT_THAT(log->events, ElementsAre("did disappear", "cancelled"));
}

TEST_F(ActionSheetControllerTest, ACornerFourMenuGrowsFromHalfSizeAtItsBottomRight) {
  usePad();
  auto source = screen.show(MakeView<UIView>(), {600, 500, 200, 100});
  const auto sheet = makeSheet();
  sheet->sourceView = source;
  sheet->anchorCorner = XUBPopoverMenuAnchorCorner::kBottomRight;
  sheet->presentFromViewController(screen.rootController(), true);
  const auto popover = sheet->popoverViewController()->popoverPresentationController()->popoverView();
  ASSERT_NE(dynamic_cast<TKVx_XUBPopoverMenuView*>(popover.get()), nullptr);
  EXPECT_EQ(popover->layer().anchorPoint(), (CGPoint{1, 1}));
  const CGRect placed = popover->frame();
  EXPECT_NEAR(placed.maxX(), 800, 0.5);
  EXPECT_NEAR(placed.maxY(), 600, 0.5);
  RunFor(0.001);
  const CGRect growing = popover->layer().presentation().frame();
  EXPECT_NEAR(growing.width(), placed.width() / 2, 1);
  EXPECT_NEAR(growing.maxX(), placed.maxX(), 0.5);
  EXPECT_NEAR(growing.maxY(), placed.maxY(), 0.5);
  RunFor(0.05);
  screen.savePNG(std::filesystem::path(testing::TempDir()) / "popover_menu_growing.png");
  RunFor(1);
  screen.savePNG(std::filesystem::path(testing::TempDir()) / "popover_menu.png");
  EXPECT_EQ(popover->layer().anchorPoint(), (CGPoint{0.5, 0.5}));
  EXPECT_EQ(popover->frame(), placed);
  EXPECT_FALSE(popover->shouldDisplayArrow());
}

TEST_F(ActionSheetControllerTest, RowsTakeTheDialogStyleOfTheirActionAndCopiesKeepTheEssentials) {
  const auto sheet = TKVx_XUBActionSheetController::actionSheetController();
  for (const auto style : {XUBActionStyle::kDestructive, XUBActionStyle::kCancel, XUBActionStyle::kDefault}) {
    sheet->addAction(TKVx_XUBAction::actionWithTitle("Row", style, {}));
  }
  const auto& rows = sheet->actionsController()->actionSheetView()->actions();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].style, XUBDialogActionStyle::kDestructive);
  EXPECT_EQ(rows[1].style, XUBDialogActionStyle::kCancel);
  EXPECT_EQ(static_cast<int>(rows[2].style), 3);

  int handled = 0;
  auto original =
      TKVx_XUBAction::actionWithTitle("Share", UIImage(), XUBActionStyle::kCancel, [&](TKVx_XUBAction&) { ++handled; });
  original->automationIdentifier = "share";
  original->showDivider = true;
  original->accessibilityTraits = UIAccessibilityTraitButton;
  const auto copied = original->copy();
  EXPECT_EQ(copied->title, "Share");
  EXPECT_EQ(copied->style, XUBActionStyle::kCancel);
  EXPECT_EQ(copied->automationIdentifier, "share");
  EXPECT_FALSE(copied->showDivider);
  EXPECT_EQ(copied->accessibilityTraits, UIAccessibilityTraitNone);
  copied->handler(*copied);
  EXPECT_EQ(handled, 1);
}

TEST_F(ActionSheetControllerTest, OnlyNoActionOrACancelActionCountsAsACancel) {
  const auto sheet = makeSheet();
  EXPECT_EQ(sheet->delegate(), log);
  sheet->addAction(TKVx_XUBAction::actionWithTitle("Close", XUBActionStyle::kCancel, {}));
  struct Case {
    std::shared_ptr<TKVx_XUBAction> action;
    std::string reported;
  };
  for (const auto& [action, reported] : std::vector<Case>{{nullptr, "cancelled"},
                                                          {sheet->actions()[3], "cancelled"},
                                                          {sheet->actions()[0], "not cancelled"},
                                                          {sheet->actions()[2], "not cancelled"}}) {
    log->events.clear();
    sheet->presentFromViewController(screen.rootController(), false);
    sheet->dismissWithAction(action, false);
    RunFor(1);
    ASSERT_FALSE(log->events.empty());
    EXPECT_EQ(log->events.back(), reported) << (action ? action->title : "no action");
  }
}

TEST_F(ActionSheetControllerTest, AnOffsetMovesThePopoversSourceRectangle) {
  usePad();
  auto source = screen.show(MakeView<UIView>(), {600, 300, 120, 44});
  const auto sheet = makeSheet();
  sheet->sourceView = source;
  sheet->presentFromViewController(screen.rootController(), false);
  EXPECT_EQ(sheet->popoverViewController()->sourceRect, CGRect());
  sheet->dismissViewController(false);
  sheet->offset = {10, -5};
  sheet->presentFromViewController(screen.rootController(), false);
  EXPECT_EQ(sheet->popoverViewController()->sourceRect, (CGRect{10, -5, 120, 44}));
  sheet->dismissViewController(false);
  RunFor(1);
  EXPECT_EQ(TKVx_xub_presentingSheetController(*sheet->containerViewController()), nullptr);
}

TEST_F(ActionSheetControllerTest, TheContainerIsChosenOnceFromTheIdiomAndTheRootsWidthAtCreation) {
  struct Case {
    UIUserInterfaceIdiom idiom;
    UIUserInterfaceSizeClass width;
    bool popover;
  };
  for (const Case& c : std::vector<Case>{
           {UIUserInterfaceIdiom::kPhone, UIUserInterfaceSizeClass::kCompact, false},
           {UIUserInterfaceIdiom::kPhone, UIUserInterfaceSizeClass::kRegular, false},
           {UIUserInterfaceIdiom::kPad, UIUserInterfaceSizeClass::kCompact, false},
           {UIUserInterfaceIdiom::kPad, UIUserInterfaceSizeClass::kRegular, true},
       }) {
    UIScreen::main().setTraits({.horizontalSizeClass = c.width, .userInterfaceIdiom = c.idiom});
    const auto sheet = makeSheet();
    const auto container = sheet->containerViewController();
    EXPECT_EQ(sheet->popoverViewController() != nullptr, c.popover) << static_cast<int>(c.idiom);
    EXPECT_EQ(sheet->bottomSheetController() != nullptr, !c.popover) << static_cast<int>(c.idiom);
    // Only a bottom sheet keeps its rows clear of the safe area.
    EXPECT_EQ(sheet->actionsController()->actionSheetView()->insetsContentViewsToSafeArea(), !c.popover);
    // A later change of width keeps the container.
    UIScreen::main().setTraits({.horizontalSizeClass = c.width == UIUserInterfaceSizeClass::kRegular
                                                           ? UIUserInterfaceSizeClass::kCompact
                                                           : UIUserInterfaceSizeClass::kRegular,
                                .userInterfaceIdiom = c.idiom});
    EXPECT_EQ(sheet->containerViewController(), container);
  }
}

TEST_F(ActionSheetControllerTest, AfterTheSheetHasGoneTheCompletionRunsLastAndThenTheContainerLetsGo) {
  const auto sheet = makeSheet();
  sheet->setCornerRoundingBehavior(XUBSheetCornerRounding::kAlways);
  EXPECT_EQ(sheet->bottomSheetController()->cornerRoundingBehavior(), XUBSheetCornerRounding::kAlways);
  sheet->presentFromViewController(screen.rootController(), false);
  ASSERT_EQ(TKVx_xub_presentingSheetController(*sheet->containerViewController()), sheet);
  bool heldAtCompletion = false;
  sheet->dismissWithAction(sheet->actions()[2], false, [&] {
    log->events.emplace_back("completion");
    heldAtCompletion = TKVx_xub_presentingSheetController(*sheet->containerViewController()) == sheet;
  });
  RunFor(1);
  EXPECT_THAT(log->events, ElementsAre("handler Stop sharing", "did disappear", "not cancelled", "completion"));
  EXPECT_TRUE(heldAtCompletion);
  EXPECT_EQ(TKVx_xub_presentingSheetController(*sheet->containerViewController()), nullptr);
}

}  // namespace
