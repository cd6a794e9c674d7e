#include "kits/navcontroller/dialogs/dialog_view.h"
#include "kits/navcontroller/sheets/bottom_sheet_controller.h"
#include "support/views/test_window.h"

namespace {

using dispatch::RunFor;

class CancelCounter : public TKVx_XUBBottomSheetControllerDelegate {
 public:
  int cancels = 0;
  bool dismisses = true;
  void bottomSheetControllerDidCancel(TKVx_XUBBottomSheetController& controller) override {
    ++cancels;
    if (dismisses) controller.dismissViewController(true);
  }
};

/// A screen that lets its child speak for the status bar.
class StatusBarScreen : public UIViewController {
 public:
  std::shared_ptr<UIViewController> speaker;
  UIStatusBarStyle style = UIStatusBarStyle::kDefault;
  bool hidden = false;
  UIStatusBarStyle preferredStatusBarStyle() const override { return style; }
  bool prefersStatusBarHidden() const override { return hidden; }
  UIViewController* childViewControllerForStatusBarStyle() const override { return speaker.get(); }
  UIViewController* childViewControllerForStatusBarHidden() const override { return speaker.get(); }
};

class BottomSheetTest : public ViewTest {
 protected:
  std::shared_ptr<UIViewController> content = MakeController();
  std::shared_ptr<TKVx_XUBBottomSheetController> sheet = MakeController<TKVx_XUBBottomSheetController>(content);
  std::shared_ptr<CancelCounter> delegate = std::make_shared<CancelCounter>();

  void SetUp() override {
    UIScreen::main().setGeometry({.size = {390, 800}});
    content->view()->setBackgroundColor(UIColor(0.2, 0.5, 0.9, 1));
    sheet->setDelegate(delegate);
  }
  void present() {
    screen.rootController().presentViewController(sheet, true);
    RunFor(2);
  }
  TKVx_XUBSheetContainerView& container() const { return *sheet->sheetContainer(); }
  /// How much of the sheet shows, as drawn.
  CGFloat shownHeight() const {
    return container().bounds().maxY() - container().sheet()->layer().presentation().frame().minY();
  }
};

TEST_F(BottomSheetTest, RisesToNineSixteenthsOverHalfDimming) {
  screen.rootController().presentViewController(sheet, true);
  const auto dimming = sheet->dimmingView();
  ASSERT_NE(dimming, nullptr);
  EXPECT_EQ(dimming->referenceCount(), 1u);
  RunFor(0.1);
  EXPECT_GT(dimming->layer().presentation().opacity, 0.05);
  EXPECT_LT(dimming->layer().presentation().opacity, 0.5);
  RunFor(0.125);
  EXPECT_FLOAT_EQ(dimming->layer().presentation().opacity, TKVx_XUBDimmingBackgroundDefaultAlpha);
  sheet->setCornerRoundingBehavior(XUBSheetCornerRounding::kAlways);
  RunFor(2);
  screen.savePNG(std::filesystem::path(testing::TempDir()) / "bottom_sheet.png");
  EXPECT_EQ(container().frame().height(), 800);
  EXPECT_EQ(container().preferredSheetHeight(), 450);
  EXPECT_NEAR(shownHeight(), 450, 0.5);
  EXPECT_FALSE(container().animator()->isRunning());
  // The cancel button covers the dimmed band above the sheet.
  EXPECT_FALSE(sheet->cancelButton()->isHidden());
  EXPECT_NEAR(sheet->cancelButton()->frame().height(), 350, 0.5);
}

TEST_F(BottomSheetTest, ASheetAsTallAsTheScreenHidesItsCancelButtonAndAnEscapeOnlyReports) {
  content->setPreferredContentSize({390, 900});
  sheet->setUsePreferredHeight(true);
  sheet->dimmingBackgroundColor = UIColor(0.2, 0, 0, 1);
  delegate->dismisses = false;
  present();
  EXPECT_EQ(sheet->dimmingView()->backgroundColor(), UIColor(0.2, 0, 0, 1));
  EXPECT_NEAR(shownHeight(), 800, 0.5);
  EXPECT_TRUE(sheet->cancelButton()->isHidden());
  EXPECT_TRUE(sheet->accessibilityPerformEscape());
  EXPECT_EQ(delegate->cancels, 1);
  EXPECT_EQ(screen.rootController().presentedViewController(), sheet);
}

TEST_F(BottomSheetTest, ThePreferredHeightIsUsedOnlyWhenAskedForAndFollowsTheContent) {
  content->setPreferredContentSize({390, 300});
  present();
  EXPECT_EQ(container().preferredSheetHeight(), 450);
  sheet->setUsePreferredHeight(true);
  EXPECT_EQ(container().preferredSheetHeight(), 300);
  content->setPreferredContentSize({390, 320});
  EXPECT_EQ(container().preferredSheetHeight(), 320);
  RunFor(2);
  EXPECT_NEAR(shownHeight(), 320, 0.5);
  content->setPreferredContentSize({390, 0});
  EXPECT_EQ(container().preferredSheetHeight(), 450);
}

TEST_F(BottomSheetTest, DraggedAboveItsMaximumTheSheetFollowsOneSixthOfTheFinger) {
  present();
  const CGFloat top = container().sheet()->frame().minY();
  screen.touch(UITouchPhase::kBegan, {200, 600});
  screen.touch(UITouchPhase::kMoved, {200, 580});
  screen.touch(UITouchPhase::kMoved, {200, 560});
  ASSERT_TRUE(container().isDragging());
  const CGFloat above = container().sheet()->frame().minY();
  ASSERT_LT(above, top);  // Already above its maximum height of 450.
  screen.touch(UITouchPhase::kMoved, {200, 500});
  EXPECT_NEAR(container().sheet()->frame().minY(), above - 10, 0.01);
  // With only two rests, a still release sends the sheet away.
  screen.touch(UITouchPhase::kEnded, {200, 500});
  EXPECT_FALSE(container().isDragging());
  EXPECT_EQ(container().sheetState(), XUBSheetState::kHidden);
  RunFor(2);
  EXPECT_EQ(delegate->cancels, 1);
}

TEST_F(BottomSheetTest, ADownwardReleaseBelowRestCancelsOnceAndTheSheetShowsAgain) {
  present();
  screen.drag({200, 500}, {200, 650});
  RunFor(2);
  EXPECT_EQ(delegate->cancels, 1);
  EXPECT_EQ(container().sheetState(), XUBSheetState::kPreferred);
  EXPECT_EQ(screen.rootController().presentedViewController(), nullptr);
  RunFor(1);
  EXPECT_EQ(sheet->dimmingView(), nullptr);

  // Dismissal slid and faded the sheet out; it must come back whole.
  present();
  EXPECT_EQ(delegate->cancels, 1);
  EXPECT_FLOAT_EQ(sheet->view()->alpha(), 1);
  EXPECT_TRUE(sheet->view()->transform().isIdentity());
  EXPECT_NEAR(shownHeight(), 450, 0.5);
  EXPECT_EQ(screen.pixel({200, 700}), 0xFF3380E6u);
}

TEST_F(BottomSheetTest, ACancelledDragEndsAndTheSheetSettles) {
  // Scrolling content 700 high gives the sheet a maximum above its preferred height.
  auto scrolling = MakeView<UIScrollView>();
  scrolling->setContentSize({390, 700});
  content->setView(scrolling);
  present();
  EXPECT_EQ(container().maximumSheetHeight(), 700);
  screen.touch(UITouchPhase::kBegan, {200, 500});
  screen.touch(UITouchPhase::kMoved, {200, 470});
  screen.touch(UITouchPhase::kMoved, {200, 440});
  ASSERT_TRUE(container().isDragging());
  TKVx_xub_cancel(*container().sheet()->dragRecognizer());
  EXPECT_FALSE(container().isDragging());
  RunFor(2);
  EXPECT_NEAR(shownHeight(), 450, 0.5);
  EXPECT_EQ(delegate->cancels, 0);
}

TEST_F(BottomSheetTest, ATapOnTheDimmedAreaCancelsAndATapOnTheContentDoesNot) {
  delegate->dismisses = false;
  present();
  screen.tap({200, 600});
  EXPECT_EQ(delegate->cancels, 0);
  screen.tap({200, 100});
  EXPECT_EQ(delegate->cancels, 1);
  EXPECT_TRUE(sheet->cancelButton()->accessibilityActivate());
  EXPECT_EQ(delegate->cancels, 2);
  EXPECT_EQ(screen.rootController().presentedViewController(), sheet);
  EXPECT_TRUE(sheet->accessibilityPerformEscape());
  EXPECT_EQ(delegate->cancels, 3);
}

TEST_F(BottomSheetTest, PresentedWithoutAnimationItIsDimmedAtOnceAndATapOutsideCancels) {
  delegate->dismisses = false;
  screen.rootController().presentViewController(sheet, false);
  const auto dimming = sheet->dimmingView();
  ASSERT_NE(dimming, nullptr);
  EXPECT_FLOAT_EQ(dimming->layer().presentation().opacity, TKVx_XUBDimmingBackgroundDefaultAlpha);
  EXPECT_TRUE(sheet->view()->transform().isIdentity());
  RunFor(2);
  EXPECT_NEAR(shownHeight(), 450, 0.5);
  screen.tap({200, 100});
  EXPECT_EQ(delegate->cancels, 1);
  sheet->dismissViewController(false);
  EXPECT_EQ(dimming->referenceCount(), 0u);
  EXPECT_EQ(dimming->superview(), nullptr);
}

TEST_F(BottomSheetTest, TwoSheetsShareOneDimmingViewThatStaysHalfDark) {
  present();
  const auto dimming = sheet->dimmingView();
  auto upperContent = MakeController();
  auto upper = MakeController<TKVx_XUBBottomSheetController>(upperContent);
  // Offered before the upper sheet has a transition, the view waits for it.
  upper->setDimmingView(dimming);
  EXPECT_EQ(dimming->referenceCount(), 1u);
  screen.rootController().presentViewController(upper, true);
  ASSERT_NE(upper->transitionController(), nullptr);
  EXPECT_EQ(upper->dimmingView(), dimming);
  EXPECT_EQ(dimming->referenceCount(), 2u);
  RunFor(0.1);
  EXPECT_FLOAT_EQ(dimming->layer().presentation().opacity, 0.5);
  upper->dismissViewController(true);
  RunFor(0.1);
  EXPECT_FLOAT_EQ(dimming->layer().presentation().opacity, 0.5);
  RunFor(1);
  EXPECT_EQ(dimming->referenceCount(), 1u);
  EXPECT_NE(dimming->superview(), nullptr);
}

TEST_F(BottomSheetTest, TheTransitionsTakeTheDurationsSetAndTheSheetFadesOnlyInTheSecondHalfOfItsExit) {
  sheet->setPresentationTransitionDuration(1);
  screen.rootController().presentViewController(sheet, true);
  const auto dimming = sheet->dimmingView();
  RunFor(0.5);
  EXPECT_GT(dimming->layer().presentation().opacity, 0.1);
  EXPECT_LT(dimming->layer().presentation().opacity, 0.49);
  RunFor(2);
  // Set while shown, it reaches the transition that will take the sheet away.
  sheet->setDismissalTransitionDuration(1);
  sheet->dismissViewController(true);
  const CALayer& layer = sheet->view()->layer();
  RunFor(0.4);
  EXPECT_FLOAT_EQ(layer.presentation().opacity, 1);
  EXPECT_GT(layer.presentation().transform.ty, 0);
  RunFor(0.35);
  EXPECT_NEAR(layer.presentation().opacity, 0.5, 0.1);
  EXPECT_GT(dimming->layer().presentation().opacity, 0);
  EXPECT_LT(dimming->layer().presentation().opacity, 0.5);
  RunFor(1);
  EXPECT_EQ(screen.rootController().presentedViewController(), nullptr);
  EXPECT_EQ(dimming->superview(), nullptr);
}

TEST_F(BottomSheetTest, ItsSettingsReachTheSheetBeforeAndAfterTheViewIsMadeAndAReaderFindsContentThenCancel) {
  sheet->setCanCancelContentTouches(false);
  sheet->setCornerRoundingBehavior(XUBSheetCornerRounding::kBelowMaximumHeight);
  present();
  EXPECT_FALSE(container().canCancelContentTouches());
  EXPECT_EQ(container().cornerRoundingBehavior(), XUBSheetCornerRounding::kBelowMaximumHeight);
  sheet->setCanCancelContentTouches(true);
  sheet->setCornerRoundingBehavior(XUBSheetCornerRounding::kAlways);
  EXPECT_TRUE(container().canCancelContentTouches());
  EXPECT_EQ(container().cornerRoundingBehavior(), XUBSheetCornerRounding::kAlways);

  const auto& cancel = *sheet->cancelButton();
  EXPECT_EQ(cancel.accessibilityIdentifier(), TKVx_kXUBDialogViewCancelButtonAutomationIdentifier);
  EXPECT_FALSE(cancel.accessibilityLabel().empty());
  EXPECT_FALSE(cancel.accessibilityHint().empty());
  const auto elements = sheet->view()->accessibilityElements();
  ASSERT_EQ(elements.size(), 2u);
  EXPECT_EQ(elements[0].get(), content->view().get());
  EXPECT_EQ(elements[1].get(), &cancel);
}

TEST_F(BottomSheetTest, ASheetWithoutContentShowsAnEmptyOne) {
  const auto empty = MakeController<TKVx_XUBBottomSheetController>(nullptr);
  empty->setDelegate(delegate);
  screen.rootController().presentViewController(empty, true);
  RunFor(2);
  ASSERT_NE(empty->contentViewController(), nullptr);
  EXPECT_EQ(empty->sheetContainer()->preferredSheetHeight(), 450);
  screen.tap({200, 100});
  EXPECT_EQ(delegate->cancels, 1);
  RunFor(1);
  EXPECT_EQ(screen.rootController().presentedViewController(), nullptr);
}

TEST_F(BottomSheetTest, TheStatusBarKeepsTheWishesOfWhatThePresenterShows) {
  const auto presenter = MakeController<StatusBarScreen>();
  const auto shown = MakeController<StatusBarScreen>();
  shown->style = UIStatusBarStyle::kLightContent;
  shown->hidden = true;
  presenter->speaker = shown;
  presenter->addChildViewController(shown);
  screen.rootController().presentViewController(presenter, false);
  presenter->presentViewController(sheet, false);
  RunFor(1);
  EXPECT_EQ(sheet->preferredStatusBarStyle(), UIStatusBarStyle::kLightContent);
  EXPECT_TRUE(sheet->prefersStatusBarHidden());
}

}  // namespace
