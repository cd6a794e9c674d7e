#include "kits/navcontroller/modal/action_sheet.h"

#include <fstream>

#include "kits/navcontroller/modal/modal_window_controller.h"
#include "kits/navcontroller/popover/popover_view.h"
#include "kits/navcontroller/resources/dialog_resources.h"
#include "map_framework/components/shadows/shadow_layer.h"
#include "platform/views/controls/label.h"
#include "platform/views/scrolling/scroll_view.h"
#include "support/views/test_window.h"

namespace {

using dispatch::RunFor;
using testing::ElementsAre;

class ActionSheetTest : public ViewTest {
 protected:
  TKVx_XUBModalWindowController& stack = TKVx_XUBModalWindowController::sharedController();
  std::shared_ptr<TKVx_XUBActionSheet> sheet = TKVx_XUBActionSheet::actionSheet();
  std::vector<std::string> posted;
  std::vector<Observation> observations;

  void SetUp() override {
    for (const char* name :
         {TKVx_kXUBModalWindowControllerWillAddModalNotification, TKVx_kXUBModalWindowControllerDidAddModalNotification,
          TKVx_kXUBModalWindowControllerWillRemoveModalNotification,
          TKVx_kXUBModalWindowControllerDidRemoveModalNotification}) {
      observations.push_back(foundation::NotificationCenter::defaultCenter().observe(
          name, [this](const foundation::Notification& note) { posted.push_back(note.name); }));
    }
  }
  UIButton& button(std::string_view identifier) const {
    for (const auto& action : sheet->dialogView()->actions()) {
      if (action.button->accessibilityIdentifier() == identifier) return *action.button;
    }
    throw std::logic_error("no button " + std::string(identifier));
  }
  UIWindow& modalWindow() { return *stack.window(); }
  /// The application's window with the modal window over it.
  void savePicture(const std::string& name) {
    CGContext context(UIScreen::main().bounds().size, 2);
    screen.window().render(context);
    modalWindow().render(context);
    std::ofstream(std::filesystem::path(testing::TempDir()) / name, std::ios::binary)
        << context.makeCGImage()->encodePNG();
  }
  void tapInModalWindow(const UIView& view) {
    modalWindow().layoutIfNeeded();
    const CGPoint point = view.convertPointToView(view.bounds().center(), &modalWindow());
    modalWindow().sendTouch(UITouchPhase::kBegan, point);
    modalWindow().sendTouch(UITouchPhase::kEnded, point);
  }
  CGRect shownDialogFrame() const { return sheet->dialogView()->layer().presentation().frame(); }
};

TEST_F(ActionSheetTest, SlidesUpOverDimmingAndCancelGivesTheKeyWindowBack) {
  bool shared = false;
  sheet->addMessage("Share the arrival time");
  sheet->addTitle("Message", XUBDialogResources::dialogMessageImage(), XUBDialogActionStyle::kDefault, "message",
                  [&] { shared = true; });
  sheet->addTitle("Copy link", XUBDialogResources::dialogCopyLinkIconImage(), XUBDialogActionStyle::kDefault, "copy",
                  [] {});
  sheet->show();
  ASSERT_TRUE(modalWindow().isKeyWindow());
  const CGRect onscreen = sheet->frameForOnscreenDialog();
  EXPECT_EQ(onscreen.maxY(), modalWindow().bounds().height());
  EXPECT_EQ(onscreen.width(), modalWindow().bounds().width());

  RunFor(0.1);
  EXPECT_GT(shownDialogFrame().minY(), onscreen.minY() + 1);
  EXPECT_LT(shownDialogFrame().minY(), modalWindow().bounds().height());
  RunFor(0.11);
  EXPECT_EQ(shownDialogFrame(), onscreen);
  EXPECT_EQ(stack.modalViewController()->dimmingBackgroundView()->alpha(), 0.5);
  EXPECT_THAT(posted, ElementsAre(TKVx_kXUBModalWindowControllerWillAddModalNotification,
                                  TKVx_kXUBModalWindowControllerDidAddModalNotification));

  // The last action waits for the cancel row; the first has the margin above it.
  const auto& actions = sheet->dialogView()->actions();
  ASSERT_EQ(actions.size(), 3u);
  EXPECT_EQ(actions[0].insets.top, 8);
  EXPECT_EQ(actions[1].insets.top, 0);
  EXPECT_EQ(actions[2].style, XUBDialogActionStyle::kCancel);
  for (const auto& action : actions) EXPECT_GE(action.button->frame().height(), 56);
  EXPECT_EQ(button(TKVx_kXUBDialogViewCancelButtonAutomationIdentifier).titleLabel()->text(), "Cancel");
  modalWindow().layoutIfNeeded();
  savePicture("action_sheet.png");

  posted.clear();
  tapInModalWindow(button(TKVx_kXUBDialogViewCancelButtonAutomationIdentifier));
  RunFor(0.2);
  EXPECT_FALSE(shared);
  EXPECT_THAT(posted, ElementsAre(TKVx_kXUBModalWindowControllerWillRemoveModalNotification,
                                  TKVx_kXUBModalWindowControllerDidRemoveModalNotification));
  EXPECT_TRUE(screen.window().isKeyWindow());
  EXPECT_FALSE(stack.hasWindow());
  EXPECT_FALSE(sheet->dialogView());
}

/// Writes down what a sheet tells it as it goes.
class SheetWatcher : public XUBActionSheetDelegate {
 public:
  void actionSheetWillDisappear(TKVx_XUBActionSheet& sheet) override {
    heard.push_back(sheet.isPresenting() ? "will disappear, still presenting" : "will disappear");
  }
  void actionSheetDidDisappear(TKVx_XUBActionSheet& sheet) override {
    heard.push_back(sheet.dialogView() ? "did disappear, dialog kept" : "did disappear");
  }
  void actionSheetDidDisappear(TKVx_XUBActionSheet& /*sheet*/, bool cancelAction) override {
    heard.push_back(cancelAction ? "did disappear by cancel" : "did disappear by action");
  }
  std::vector<std::string> heard;
};

TEST_F(ActionSheetTest, TellsItsDelegateHowItWentAfterItHasSlidOut) {
  struct Case {
    std::function<void(TKVx_XUBActionSheet&)> end;
    const char* how;
  };
  const Case cases[] = {
      {[](auto& s) { s.dismiss(); }, "did disappear by action"},
      {[](auto& s) { s.accessibilityPerformEscape(); }, "did disappear by cancel"},
      {[](auto& s) { s.dialogView()->actions()[0].button->tapped.emit(); }, "did disappear by action"},
      {[](auto& s) { s.dialogView()->actions()[1].button->tapped.emit(); }, "did disappear by cancel"},
  };
  for (const Case& c : cases) {
    const auto watcher = std::make_shared<SheetWatcher>();
    const auto shown = TKVx_XUBActionSheet::actionSheet();
    shown->setDelegate(watcher);
    EXPECT_EQ(shown->delegate(), watcher);
    shown->addTitle("Copy link", [] {});
    shown->show();
    RunFor(0.3);
    // A single action waits for `show` and so has no margin above it, like the cancel row.
    ASSERT_EQ(shown->dialogView()->actions().size(), 2u);
    EXPECT_EQ(shown->dialogView()->actions()[0].insets, UIEdgeInsets());
    EXPECT_EQ(shown->dialogView()->actions()[1].insets, UIEdgeInsets());
    c.end(*shown);
    EXPECT_THAT(watcher->heard, ElementsAre("will disappear")) << c.how;
    RunFor(0.2);
    EXPECT_THAT(watcher->heard, ElementsAre("will disappear", "did disappear", c.how));
    EXPECT_FALSE(shown->superview());
  }
}

TEST_F(ActionSheetTest, OnceGoneItTakesFurtherCallsQuietly) {
  sheet->addTitle("Copy link", [] {});
  sheet->show();
  RunFor(0.3);
  sheet->dismiss();
  RunFor(0.2);
  ASSERT_FALSE(sheet->dialogView());

  sheet->addMessage("Again");
  sheet->setMessageColor(UIColor::redColor());
  sheet->setColorizeActionButtons(true);
  sheet->addTitle("Share", [] {});
  sheet->addTitleWithCancelAction("Close", [] {});
  sheet->addButton(MakeView<UIButton>(), [] {});
  sheet->revealDialog();
  sheet->show();
  EXPECT_FALSE(stack.hasWindow());
  EXPECT_FALSE(sheet->colorizeActionButtons());
  EXPECT_EQ(sheet->frameForOnscreenDialog().height(), 0);
  EXPECT_EQ(sheet->accessibilityElementForVoiceOverPresentation(), sheet->backgroundCancelButton());
}

TEST_F(ActionSheetTest, ShownPointingAtAViewItHasNoCancelRow) {
  const auto anchor = MakeView<UIView>(CGRect(10, 10, 40, 40));
  screen.window().addSubview(anchor);
  sheet->addTitle("Copy link", [] {});
  sheet->showPointingAtView(anchor, UIPopoverArrowDirectionAny);
  RunFor(0.3);
  ASSERT_EQ(sheet->dialogView()->actions().size(), 1u);
  EXPECT_EQ(sheet->dialogView()->frame(), sheet->frameForOnscreenDialog());
  sheet->dismiss();
  RunFor(0.2);
}

TEST_F(ActionSheetTest, ATurnHidesTheDialogShadowAndAPictureOfTheDialogStandsInTheSheet) {
  sheet->addTitle("Copy link", XUBDialogResources::dialogCopyLinkIconImage(), XUBDialogActionStyle::kDefault, "copy",
                  [] {});
  sheet->show();
  RunFor(1);
  const double shadow = sheet->dialogView()->layer().shadowOpacity();
  ASSERT_GT(shadow, 0);
  UISnapshotRotation rotation(*sheet);
  rotation.willRotateToInterfaceOrientation(UIInterfaceOrientation::kLandscapeRight, 0.3);
  ASSERT_TRUE(rotation.snapshotView());
  EXPECT_EQ(rotation.snapshotView()->superview(), sheet.get());
  EXPECT_EQ(rotation.frameBeforeRotation(), sheet->dialogView()->frame());
  rotation.didRotateFromInterfaceOrientation(UIInterfaceOrientation::kPortrait);
  EXPECT_FALSE(rotation.snapshotView());

  // The screen's turn reaches the sheet through the modal window.
  UIScreen::main().setGeometry({.size = {844, 390}}, 0.3);
  EXPECT_EQ(sheet->dialogView()->layer().shadowOpacity(), 0);
  RunFor(1);
  EXPECT_FLOAT_EQ(sheet->dialogView()->layer().shadowOpacity(), shadow);
  EXPECT_EQ(shownDialogFrame().width(), 844);
  sheet->dismiss();
  RunFor(1);
}

TEST_F(ActionSheetTest, PutsIconsAndTitlesOnTheRightInRightToLeft) {
  screen.setRightToLeft(true);
  sheet->addMessage("Share the arrival time");
  sheet->addTitle("Message", XUBDialogResources::dialogMessageImage(), XUBDialogActionStyle::kDefault, "message",
                  [] {});
  sheet->addTitleWithDestructiveAction("Delete the trip", [] {});
  sheet->show();
  RunFor(0.3);
  modalWindow().layoutIfNeeded();
  savePicture("action_sheet_rtl.png");
  const CGFloat width = sheet->dialogView()->bounds().width();
  for (const auto& action : sheet->dialogView()->actions()) {
    const UIButton& row = *action.button;
    EXPECT_GT(row.imageView()->frame().minX(), row.titleLabel()->frame().maxX()) << row.currentTitle();
    EXPECT_GT(row.convertRectToView(row.imageView()->frame(), sheet->dialogView().get()).maxX(), width - 40);
  }
  EXPECT_EQ(sheet->dialogView()->subtitleLabel()->textAlignment(), NSTextAlignment::kRight);
  sheet->dismiss();
  RunFor(0.2);
  screen.setRightToLeft(false);
}

TEST_F(ActionSheetTest, WithoutAMarginHandsEachActionOverAtOnceAndFollowsTheKeyboardOnlyWhileShown) {
  sheet->setActionButtonsVerticalMargin(0);
  sheet->addTitle("Report a problem", [] {});
  EXPECT_EQ(sheet->dialogView()->actions().size(), 1u);
  EXPECT_FALSE(sheet->lastAddedAction());

  const CGRect before = sheet->dialogView()->frame();
  UIScreen::main().setKeyboardHeight(300, 0);
  RunFor(0.1);
  EXPECT_EQ(sheet->dialogView()->frame(), before);  // Not shown yet.

  sheet->showWithCancelButton(false);
  RunFor(0.3);
  EXPECT_EQ(sheet->dialogView()->frame().maxY(), modalWindow().bounds().height() - 300);
  UIScreen::main().setKeyboardHeight(0, 0.25);
  RunFor(0.3);
  EXPECT_EQ(sheet->dialogView()->frame().maxY(), modalWindow().bounds().height());
  EXPECT_EQ(sheet->dialogView()->actions().size(), 1u);  // No cancel row.

  EXPECT_TRUE(sheet->accessibilityPerformEscape());
  RunFor(0.2);
  EXPECT_FALSE(stack.hasWindow());
}

/// The pixel at a point of a 24-point icon, whatever the scale it was drawn at.
uint32_t IconPixel(const UIImage& image, int x, int y) {
  if (!image) return 0;
  const int scale = image.bitmap()->width() / 24;
  return image.bitmap()->argbAt(x * scale, y * scale);
}
/// Whether the icon is the cross of a cancel row, which the bin of a delete row is not.
bool IsCross(const UIImage& image) { return IconPixel(image, 12, 12) >> 24 > 200; }

TEST_F(ActionSheetTest, EachRowHasItsStyleAndIconAndOnlyTheFirstTheMarginAbove) {
  sheet->setActionButtonsVerticalMargin(12);
  sheet->dialogView()->setShouldDrawButtonDividers(true);  // Off for a sheet; on, they show which rows asked for one.
  sheet->addTitle("Share", XUBDialogResources::dialogCopyLinkIconImage(), XUBDialogActionStyle::kDefault, "share",
                  [] {});
  sheet->addTitleWithDestructiveAction("Delete the trip", [] {});
  sheet->addTitleWithDestructiveSelector("Forget the place", [](TKVx_XUBModalView&, const std::any&) {});
  sheet->addTitleWithCancelSelector("Not now", [](TKVx_XUBModalView&, const std::any&) {});
  sheet->addTitleWithCancelAction("Close", [] {});
  bool cancelled = false;
  sheet->showWithCancelButton(true, [&] { cancelled = true; });
  EXPECT_FALSE(sheet->lastAddedAction()) << "nothing waits once shown";
  using enum XUBDialogActionStyle;
  const struct {
    CGFloat top;
    XUBDialogActionStyle style;
    bool cross;
  } rows[] = {{12, kDefault, false}, {0, kDestructive, false}, {0, kDestructive, false},
              {0, kCancel, true},    {0, kCancel, true},       {0, kCancel, true}};
  const auto& actions = sheet->dialogView()->actions();
  ASSERT_EQ(actions.size(), std::size(rows));
  for (size_t i = 0; i < actions.size(); ++i) {
    EXPECT_EQ(actions[i].insets.top, rows[i].top) << i;
    EXPECT_EQ(actions[i].style, rows[i].style) << i;
    EXPECT_EQ(static_cast<bool>(actions[i].horizontalDivider), rows[i].style == kCancel) << "a line above cancel " << i;
    if (i > 0) {
      const UIImage icon = actions[i].button->imageForState(UIControlStateNormal);
      EXPECT_TRUE(icon) << i;
      EXPECT_EQ(IsCross(icon), rows[i].cross) << i;
    }
  }
  actions.back().button->tapped.emit();
  EXPECT_TRUE(cancelled);
  RunFor(0.2);
}

TEST_F(ActionSheetTest, ColouredButtonsGiveTheCancelRowACrossInTheirIconColour) {
  EXPECT_EQ(IconPixel(sheet->cancelButtonIconImage(), 12, 12), 0xFF000000) << "black at first";
  sheet->setColorizeActionButtons(true);
  sheet->setActionButtonIconColor(UIColor::redColor());
  EXPECT_EQ(IconPixel(sheet->cancelButtonIconImage(), 12, 12), 0xFFFF0000);
}

TEST_F(ActionSheetTest, ItsDialogIsALeftAlignedListOfRowsWithTheContainersShadow) {
  const TKVx_XUBDialogView& dialog = *sheet->dialogView();
  EXPECT_EQ(dialog.actionButtonsContentHorizontalAlignment(), UIControlContentHorizontalAlignment::kLeft);
  EXPECT_FALSE(dialog.shouldDrawButtonDividers());
  EXPECT_FALSE(dialog.fitDialogToContents());
  EXPECT_EQ(static_cast<const TKVx_FLXShadowLayer&>(dialog.layer()).elevation(), 24);
}

TEST_F(ActionSheetTest, SitsInTheSafeAreaOnTheKeyboardAndWaitsBelowItShadowAndAll) {
  UIScreen::main().setGeometry(
      {.safeAreaInsets = {.top = 20, .left = 10, .bottom = 34, .right = 30}, .statusBarHeight = 44});
  for (int i = 0; i < 30; ++i) sheet->addTitle("Row " + std::to_string(i), [] {});
  sheet->show();
  RunFor(0.3);
  const CGFloat width = modalWindow().bounds().width(), height = modalWindow().bounds().height();
  const CGRect container = sheet->boundsForContainerWithInsets(sheet->xub_safeAreaInsets());
  EXPECT_EQ(container, CGRect(10, 44, width - 40, height - 44 - 34)) << "under the status bar, in the safe area";
  const CGRect onscreen = sheet->frameForOnscreenDialog();
  EXPECT_EQ(onscreen, CGRect(10, 44, width - 40, container.height() + 34)) << "too long: as tall as it may be";
  EXPECT_EQ(sheet->dialogView()->frame(), onscreen);
  modalWindow().layoutIfNeeded();
  EXPECT_EQ(sheet->dialogView()->layer().shadowPath().boundingBox(), sheet->dialogView()->bounds()) << "cast by a box";
  bool flashed = false;
  for (const auto& layer : sheet->dialogView()->scrollView()->layer().sublayers()) {
    // The scroll indicator, which stands above all else.
    if (layer->zPosition() == kCGFloatMax) flashed |= layer->presentation().opacity > 0.5;
  }
  EXPECT_TRUE(flashed) << "a long list shows that it scrolls";
  UIScreen::main().setKeyboardHeight(300, 0.25);
  RunFor(0.1);
  EXPECT_GT(shownDialogFrame().maxY(), height - 300) << "along with the keyboard";
  RunFor(0.2);
  EXPECT_EQ(sheet->dialogView()->frame().maxY(), height - 300);
  const CGFloat shadow = sheet->dialogView()->layer().shadowRadius();
  ASSERT_GT(shadow, 0);
  EXPECT_EQ(sheet->frameForOffscreenDialog(), CGRect(10, height + shadow - 300, width - 40, container.height() + 34));
  UIScreen::main().setKeyboardHeight(0, 0);
  RunFor(0.1);
  sheet->dismiss();
  RunFor(0.07);
  EXPECT_GT(shownDialogFrame().minY(), onscreen.minY() + 1) << "on its way down";
  RunFor(0.2);
}

TEST_F(ActionSheetTest, CarriesItsMessageAndTellsTheReaderWhenItComesAndGoes) {
  sheet->addMessage("Share the arrival time");
  sheet->setMessageColor(UIColor::redColor());
  EXPECT_EQ(sheet->dialogView()->subtitleLabel()->text(), "Share the arrival time");
  EXPECT_EQ(sheet->dialogView()->subtitleLabel()->textColor(), UIColor::redColor());
  sheet->addTitle("Copy link", [] {});
  sheet->show();
  EXPECT_TRUE(sheet->isFirstResponder());
  ASSERT_FALSE(screen.accessibilityNotifications().empty());
  const UIAccessibilityNotification shown = screen.accessibilityNotifications().back();
  EXPECT_EQ(shown.kind, UIAccessibilityNotification::Kind::kScreenChanged);
  EXPECT_EQ(shown.element.lock(), sheet->accessibilityElementForVoiceOverPresentation());
  RunFor(0.3);
  sheet->dismiss();
  RunFor(0.2);
  const UIAccessibilityNotification gone = screen.accessibilityNotifications().back();
  EXPECT_EQ(gone.kind, UIAccessibilityNotification::Kind::kScreenChanged);
  EXPECT_FALSE(gone.element.lock());
}

}  // namespace
