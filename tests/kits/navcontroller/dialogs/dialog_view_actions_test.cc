#include <cmath>

#include <gmock/gmock.h>

#include "kits/navcontroller/dialogs/dialog_view.h"
#include "kits/navcontroller/resources/dialog_resources.h"
#include "map_framework/appearance/palettes.h"
#include "map_framework/components/support/kit_resources.h"
#include "map_framework/components/theming/typography.h"
#include "platform/views/controls/image_view.h"
#include "platform/views/controls/label.h"
#include "platform/views/scrolling/scroll_view.h"
#include "support/views/test_window.h"

namespace {

using Style = XUBDialogActionStyle;
using Layout = XUBDialogActionLayoutStyle;

class DialogViewActionsTest : public ViewTest {
 protected:
  std::shared_ptr<TKVx_XUBDialogView> dialog = MakeView<TKVx_XUBDialogView>();

  UIButton& button(size_t index) const { return *dialog->actions().at(index).button; }
  void showDialog() {
    dialog->sizeToFit();
    screen.show(dialog, {{0, 100}, dialog->frame().size});
    dialog->layoutIfNeeded();
  }
};

TEST_F(DialogViewActionsTest, AButtonWithABlockReportsOneTapOnly) {
  int taps = 0;
  dialog->addTitle("Retry", Style::kDefault, TKVx_kXUBDialogViewTryAgainButtonAutomationIdentifier, [&] { ++taps; });
  dialog->addTitle("Later", Style::kDefault, "later", nullptr);
  showDialog();
  screen.tap(button(0));
  screen.tap(button(0));
  EXPECT_EQ(taps, 1);
  screen.tap(button(1));                              // Nothing to run.
  dialog->actionButtonDidTap(*MakeView<UIButton>());  // A button of no action.
  EXPECT_EQ(taps, 1);

  // A tap may clear the dialog it came from.
  dialog->clearActions();
  dialog->addTitle("Done", Style::kDefault, "done", [&] { dialog->clearActions(); });
  dialog->layoutIfNeeded();
  screen.tap(*dialog->actions().front().button);
  EXPECT_TRUE(dialog->actions().empty());
}

TEST_F(DialogViewActionsTest, ANewButtonTakesTheDialogsSettings) {
  struct Case {
    Layout layout;
    bool disableUppercase, uppercase;
  };
  const UIFont own = UIFont::systemFontOfSize(13);
  for (const Case& c :
       {Case{Layout::kDialog, false, true}, Case{Layout::kDialog, true, false}, Case{Layout::kMenu, false, false}}) {
    dialog = MakeView<TKVx_XUBDialogView>();
    dialog->setActionLayoutStyle(c.layout);
    dialog->setDisableUppercaseDialogTitle(c.disableUppercase);
    dialog->setActionButtonOpacity(0.5);
    dialog->setActionButtonTitleFont(own);
    dialog->addTitle("Share", UIImage(), Style::kDefault, "share", UIAccessibilityTraitLink, {}, false, [] {});
    auto& made = dynamic_cast<TKVx_XUBDialogActionFLXButton&>(button(0));
    const auto label = testing::Message() << static_cast<int>(c.layout) << (c.disableUppercase ? " own case" : "");
    EXPECT_EQ(made.isUppercaseTitle(), c.uppercase) << label;
    EXPECT_EQ(made.alpha(), 0.5) << label;
    EXPECT_EQ(made.titleLabel()->textAlignment(), NSTextAlignment::kCenter) << label;
    EXPECT_EQ(made.accessibilityIdentifier(), "share") << label;
    EXPECT_EQ(made.accessibilityTraits(), UIAccessibilityTraitButton | UIAccessibilityTraitLink) << label;
    EXPECT_TRUE(made.isAccessibilityElement()) << label;
    const UIView* holder =
        dialog->shouldLayoutButtonsHorizontally() ? static_cast<UIView*>(dialog.get()) : dialog->scrollView().get();
    EXPECT_EQ(made.superview(), holder) << label << ": placed before any layout";
    EXPECT_EQ(made.titleLabel()->font(), own) << label;
    made.setTitleFont(UIFont::systemFontOfSize(30), UIControlStateHighlighted);
    made.setHighlighted(true);
    EXPECT_EQ(made.titleLabel()->font(), own) << label << ": kept in every state";
  }
}

TEST_F(DialogViewActionsTest, AskingForTheCheckboxLaterReachesTheButtonsAlreadyThere) {
  dialog->addTitle("Accept", Style::kDefault, "accept", [] {});
  dialog->addTitle("Cancel", Style::kCancel, "cancel", [] {});
  dialog->setRequireCheckboxForNonCancelActions(true);
  EXPECT_FALSE(button(0).isEnabled());
  EXPECT_TRUE(button(1).isEnabled());
  dialog->setRequireCheckboxForNonCancelActions(false);
  EXPECT_TRUE(button(0).isEnabled());
}

TEST_F(DialogViewActionsTest, TitlesAreColouredByStyleUnlessTheDialogColoursThem) {
  const UIColor blue = TKVx_NIRQNonDynamicColorPaletteBlue500V052();
  dialog->addTitle("Keep", Style::kDefault, "keep", [] {});
  dialog->addTitle("Delete", Style::kDestructive, "delete", [] {});
  EXPECT_EQ(button(0).titleColorForState(UIControlStateNormal), UIColor::withWhite(0, 0.87));
  EXPECT_EQ(button(1).titleColorForState(UIControlStateNormal), TKVx_NIRQNonDynamicColorPaletteRed500V052());
  dialog->setActionButtonTitleColor(UIColor::greenColor());
  EXPECT_EQ(button(0).titleColorForState(UIControlStateNormal), UIColor::withWhite(0, 0.87)) << "not coloured";

  dialog->setActionLayoutStyle(Layout::kDialog);  // Colours its buttons.
  dialog->setActionButtonTitleColor(blue);
  dialog->addTitle("Share", Style::kDestructive, "share", [] {});
  EXPECT_EQ(button(2).titleColorForState(UIControlStateNormal), blue);
  EXPECT_TRUE(dynamic_cast<TKVx_XUBDialogActionFLXButton&>(button(2)).isUppercaseTitle());

  // Only the dialog's own buttons that do not opt out take a new colour.
  auto& optOut = dynamic_cast<TKVx_XUBDialogActionFLXButton&>(button(0));
  optOut.setDisableAutomaticButtonColor(true);
  const auto own = MakeView<UIButton>();
  own->setTitleColor(UIColor::blackColor());
  dialog->addButton(own, Style::kButton, [] {});
  dialog->setActionButtonTitleColor(UIColor::redColor());
  EXPECT_EQ(button(2).titleColorForState(UIControlStateNormal), UIColor::redColor());
  dialog->setActionButtonIconColor(UIColor::greenColor());
  EXPECT_EQ(button(0).titleColorForState(UIControlStateNormal), blue);
  EXPECT_EQ(button(2).titleColorForState(UIControlStateNormal), UIColor::redColor());
  EXPECT_EQ(button(2).imageView()->tintColor(), UIColor::greenColor());
  EXPECT_EQ(own->titleColorForState(UIControlStateNormal), UIColor::blackColor());

  dialog->setActionButtonOpacity(0.5);
  for (const auto& action : dialog->actions()) EXPECT_EQ(action.button->alpha(), 0.5);
}

TEST_F(DialogViewActionsTest, MenuButtonsTakeTheSubheadFont) {
  EXPECT_EQ(TKVx_XUBDialogView::buttonFontForLayoutStyle(Layout::kMenu), TKVx_FLXTypography::subheadFont());
  EXPECT_EQ(TKVx_XUBDialogView::buttonFontForLayoutStyle(Layout::kDialog), TKVx_XUBDialogView::dialogButtonFont());
  EXPECT_NE(TKVx_FLXTypography::subheadFont(), TKVx_XUBDialogView::dialogButtonFont());
}

TEST_F(DialogViewActionsTest, ButtonStylesSpaceTheTitleByLayoutStyle) {
  struct Case {
    Layout layout;
    bool wraps;
    CGFloat vertical, horizontal;
  };
  for (const Case& c :
       {Case{Layout::kDialog, true, 0, 8}, Case{Layout::kMenu, true, 8, 16}, Case{static_cast<Layout>(2), true, 10, 16},
        Case{Layout::kMenu, false, 8, 16}, Case{Layout::kDialog, false, 0, 8}}) {
    const auto made = MakeView<TKVx_XUBDialogActionFLXButton>();
    UIButton& styled = *made;
    TKVx_XUBDialogView::applyDialogButtonStyle(Style::kDefault, styled, c.wraps, {1, 2, 3, 4}, 48,
                                               UIColor::whiteColor(), c.layout);
    const UILabel& title = *styled.titleLabel();
    const auto label = testing::Message() << static_cast<int>(c.layout) << (c.wraps ? " wrapping" : "");
    EXPECT_EQ(title.numberOfLines(), c.wraps ? 0 : 1) << label;
    EXPECT_EQ(title.lineBreakMode(), c.wraps ? NSLineBreakMode::kWordWrapping : NSLineBreakMode::kTruncatingTail)
        << label;
    EXPECT_EQ(title.font(), TKVx_XUBDialogView::buttonFontForLayoutStyle(c.layout)) << label;
    EXPECT_EQ(styled.backgroundColor(), UIColor::whiteColor()) << label;
    // A single line is centred in the least height when that leaves more than the spacing above and below.
    const CGFloat free = 48 - title.font().lineHeight();
    const bool centred = !c.wraps && free > 2 * c.vertical;
    const CGFloat top = centred ? std::floor(free / 2) : c.vertical;
    const CGFloat bottom = centred ? std::ceil(free / 2) : c.vertical;
    EXPECT_EQ(styled.contentEdgeInsets(), UIEdgeInsets(1 + top, 2 + c.horizontal, 3 + bottom, 4 + c.horizontal))
        << label;
    EXPECT_EQ(made->calculatedContentEdgeInsets(), styled.contentEdgeInsets()) << label;
  }
}

TEST_F(DialogViewActionsTest, ADividerIsALineOfTheDividerImageThatStretchesAlongItself) {
  const UIImage image = TKVx_XUBResources::cellDividerImage();
  for (const auto disposition :
       {TKVx_XUBDialogView::DividerDisposition::kHorizontal, TKVx_XUBDialogView::DividerDisposition::kVertical}) {
    const auto divider = TKVx_XUBDialogView::dividerWithDisposition(disposition, UIColor::greenColor());
    const bool horizontal = disposition == TKVx_XUBDialogView::DividerDisposition::kHorizontal;
    EXPECT_EQ(divider->frame(), CGRect({}, image.size())) << horizontal;
    EXPECT_EQ(divider->backgroundColor(), UIColor::greenColor()) << horizontal;
    ASSERT_EQ(divider->subviews().size(), 1u);
    const UIView& line = *divider->subviews().front();
    EXPECT_EQ(line.frame(), divider->bounds()) << horizontal;
    EXPECT_TRUE(line.backgroundColor().isPattern()) << horizontal;
    EXPECT_EQ(line.backgroundColor().patternImage().size(), image.size()) << horizontal;
    EXPECT_EQ(line.autoresizingMask(), horizontal ? UIViewAutoresizingFlexibleWidth : UIViewAutoresizingFlexibleHeight);
  }
}

TEST_F(DialogViewActionsTest, PreparesACallersButtonForTheDialog) {
  const UIImage icon = XUBDialogResources::dialogDoneIconImage();
  dialog->setActionButtonsContentHorizontalAlignment(UIControlContentHorizontalAlignment::kLeft);
  const auto own = MakeView<TKVx_XUBDialogActionFLXButton>();
  own->setImage(icon, UIControlStateNormal);
  dialog->prepareButtonInterface(*own);
  EXPECT_EQ(own->contentHorizontalAlignment(), UIControlContentHorizontalAlignment::kLeft);
  EXPECT_EQ(own->minimumWidth(), 64) << "in dialog style";
  // Its icon stays as bright while it is pressed or disabled.
  own->setHighlighted(true);
  EXPECT_EQ(own->imageView()->alpha(), 1);
  own->setHighlighted(false);
  own->setEnabled(false);
  EXPECT_EQ(own->imageView()->alpha(), 1);

  // The instance style takes the dialog's least height and background.
  dialog->setActionLayoutStyle(Layout::kMenu);
  dialog->setMinimumActionButtonHeight(60);
  dialog->setBackgroundColor(UIColor::greenColor());
  const auto menuButton = MakeView<TKVx_XUBDialogActionFLXButton>();
  dialog->prepareButtonInterface(*menuButton);
  EXPECT_EQ(menuButton->minimumWidth(), 0) << "in menu style";
  dialog->applyDialogButtonStyle(Style::kDefault, *menuButton, false);
  const auto styled = MakeView<TKVx_XUBDialogActionFLXButton>();
  TKVx_XUBDialogView::applyDialogButtonStyle(Style::kDefault, *styled, false, {}, 60, UIColor(), Layout::kMenu);
  EXPECT_EQ(menuButton->contentEdgeInsets(), styled->contentEdgeInsets());
  EXPECT_EQ(menuButton->backgroundColor(), UIColor::greenColor());
}

TEST_F(DialogViewActionsTest, DividersFollowTheArrangementAndLeaveWithTheirActions) {
  dialog->setShouldDrawButtonDividers(true);
  dialog->addTitle("Open in maps", Style::kDefault, "open", [] {});
  dialog->addTitle("Cancel", Style::kCancel, "cancel", [] {});
  showDialog();
  const auto inScrollView = [&](const std::shared_ptr<UIView>& view) {
    return view && view->superview() == dialog->scrollView().get();
  };
  const auto& actions = dialog->actions();
  // Stacked: a line above every button with a divider; the cancel action's goes with it to the end.
  ASSERT_FALSE(dialog->shouldLayoutButtonsHorizontally());
  ASSERT_EQ(actions.back().style, Style::kCancel);
  EXPECT_FALSE(actions.front().horizontalDivider) << "asked for none";
  ASSERT_TRUE(inScrollView(actions.back().horizontalDivider));
  EXPECT_EQ(actions.back().horizontalDivider->frame().maxY(), actions.back().button->frame().minY());
  EXPECT_FALSE(inScrollView(actions.front().verticalDivider));

  // In a row, with the buttons below the scroll view: a line above the row and one between the two buttons.
  dialog->titleLabel()->setText("Open the route?");
  dialog->setActionLayoutStyle(Layout::kDialog);  // Prefers a row.
  showDialog();
  ASSERT_TRUE(dialog->shouldLayoutButtonsHorizontally());
  ASSERT_EQ(actions.front().style, Style::kCancel);
  const UIButton& cancel = *actions.front().button;
  const UIButton& open = *actions.back().button;
  const UIView& above = *actions.front().horizontalDivider;
  const UIView& between = *actions.back().verticalDivider;
  EXPECT_EQ(above.superview(), dialog.get());
  EXPECT_EQ(above.backgroundColor(), dialog->backgroundColor());
  EXPECT_EQ(between.backgroundColor(), dialog->backgroundColor());
  EXPECT_EQ(above.frame().maxY(), cancel.frame().minY());
  EXPECT_EQ(above.frame().width(), dialog->bounds().width());
  EXPECT_EQ(between.superview(), dialog.get());
  EXPECT_GE(between.frame().minX(), cancel.frame().maxX());
  EXPECT_LE(between.frame().maxX(), open.frame().minX());
  EXPECT_EQ(between.frame().minY(), open.frame().minY());
  EXPECT_EQ(between.frame().height(), open.frame().height());
  EXPECT_FALSE(actions.front().verticalDivider->superview()) << "the first button has none before it";
  EXPECT_LE(dialog->scrollView()->contentSize().height, dialog->scrollView()->bounds().height());
  screen.render();
  screen.savePNG(testing::TempDir() + "dialog_dividers.png");

  const auto divider = actions.front().horizontalDivider;
  const auto cleared = actions.front().button;
  dialog->clearActions();
  dialog->layoutIfNeeded();
  EXPECT_FALSE(divider->superview()) << "no line is left of a cleared action";
  EXPECT_FALSE(cleared->superview()) << "nor its button";
}

TEST_F(DialogViewActionsTest, ReplacesAnActionsButtonInPlace) {
  int taps = 0;
  dialog->setRequireCheckboxForNonCancelActions(true);
  dialog->addTitle("Accept", Style::kDefault, "accept", [&] { ++taps; });
  dialog->addTitle("Cancel", Style::kCancel, "cancel", [] {});
  const auto old = dialog->actions().front().button;
  const auto replacement = MakeView<UIButton>();
  replacement->setTitle("Agree");
  dialog->replaceButton(replacement, 0);
  showDialog();
  EXPECT_EQ(dialog->actions().front().button, replacement);
  EXPECT_FALSE(old->superview());
  EXPECT_EQ(replacement->superview(), dialog->scrollView().get());
  EXPECT_FALSE(replacement->isEnabled()) << "waits for the checkbox as the old one did";
  dialog->setChecked(true);
  screen.tap(*replacement);
  EXPECT_EQ(taps, 1);
  EXPECT_THROW(dialog->replaceButton(MakeView<UIButton>(), 2), std::out_of_range);
}

TEST_F(DialogViewActionsTest, ANullButtonIsNeitherAddedNorSwappedIn) {
  dialog->addTitle("Accept", Style::kDefault, "accept", [] {});
  const auto kept = dialog->actions().front().button;
  dialog->addButton(nullptr, Style::kButton, [] {});
  dialog->replaceButton(nullptr, 0);
  showDialog();
  ASSERT_EQ(dialog->actions().size(), 1u);
  EXPECT_EQ(dialog->actions().front().button, kept);
  EXPECT_TRUE(kept->superview()) << "the old button stays in place";
}

TEST_F(DialogViewActionsTest, StacksNarrowButtonsAtTheRightWithTheChosenSpacing) {
  for (const CGFloat bottomMargin : {20, 0}) {
    dialog = MakeView<TKVx_XUBDialogView>();
    dialog->setUseFullWidthButtons(false);
    dialog->setButtonVerticalSpacing(12);
    dialog->setButtonBottomMargin(bottomMargin);
    dialog->addTitle("Send feedback", Style::kDefault, "feedback", [] {});
    dialog->addTitle("Report a problem", Style::kDefault, "report", [] {});
    showDialog();
    for (size_t index : {0u, 1u}) {
      EXPECT_EQ(button(index).frame().maxX(), dialog->bounds().width() - 16) << index;
      EXPECT_LT(button(index).frame().width(), dialog->bounds().width() - 32) << index;
    }
    EXPECT_EQ(button(1).frame().minY() - button(0).frame().maxY(), 12);
    EXPECT_EQ(dialog->scrollView()->contentSize().height + (bottomMargin != 0 ? bottomMargin : 8),
              dialog->bounds().height());
  }
}

TEST_F(DialogViewActionsTest, ButtonsStandInARowWhenTheyFitBetweenTheMarginsWithTheirGaps) {
  // Buttons of these widths, asked for a row in a dialog of 288 points: 16-point margins and 8-point gaps.
  struct FixedButton : UIButton {
    CGFloat width = 0;
    CGSize sizeThatFits(CGSize) const override { return {width, 36}; }
  };
  struct Case {
    std::vector<CGFloat> widths;
    bool sideBySide;
  };
  for (const Case& c : {Case{{}, true}, Case{{256}, true}, Case{{257}, false}, Case{{120, 128}, true},
                        Case{{120, 129}, false}, Case{{80, 80, 80}, true}, Case{{80, 80, 81}, false}}) {
    dialog = MakeView<TKVx_XUBDialogView>();
    dialog->setPreferHorizontallyAlignedButtons(true);
    ASSERT_EQ(dialog->dialogWidth(), 288);
    for (const CGFloat width : c.widths) {
      const auto fixed = MakeView<FixedButton>();
      fixed->width = width;
      dialog->addButton(fixed, Style::kButton, [] {});
    }
    EXPECT_EQ(dialog->shouldLayoutButtonsHorizontally(), c.sideBySide) << testing::PrintToString(c.widths);
  }
}

TEST_F(DialogViewActionsTest, TheImageIsReadFirstOnlyWhenItIsAnElement) {
  dialog->titleLabel()->setText("Road closed ahead");
  dialog->imageView()->setImage(XUBDialogResources::dialogDoneIconImage());
  dialog->addTitle("OK", Style::kDefault, "ok", [] {});
  EXPECT_THAT(dialog->accessibilityElements(), testing::ElementsAre(dialog->titleLabel(), dialog->scrollView()));
  dialog->imageView()->setIsAccessibilityElement(true);
  dialog->rearrangeButtonsInViewHierarchyIfNeeded();
  EXPECT_THAT(dialog->accessibilityElements(),
              testing::ElementsAre(dialog->imageView(), dialog->titleLabel(), dialog->scrollView()));
}

TEST_F(DialogViewActionsTest, ButtonsAlignTheirContentByArrangement) {
  using enum UIControlContentHorizontalAlignment;
  constexpr char kLong[] = "Keep the route for later and leave navigation";
  struct Case {
    Layout layout;
    std::string title;
    bool rightToLeft;
    UIControlContentHorizontalAlignment alignment;
    NSTextAlignment text;
  };
  for (const Case& c : {Case{Layout::kMenu, "Share", false, kLeft, NSTextAlignment::kCenter},
                        Case{Layout::kDialog, "Share", false, kCenter, NSTextAlignment::kCenter},
                        Case{Layout::kDialog, kLong, false, kRight, NSTextAlignment::kRight},
                        Case{Layout::kDialog, kLong, true, kRight, NSTextAlignment::kLeft}}) {
    screen.setRightToLeft(c.rightToLeft);
    dialog = MakeView<TKVx_XUBDialogView>();
    dialog->setActionLayoutStyle(c.layout);
    dialog->setShouldWrapButtonsLabels(true);
    dialog->setActionButtonsContentHorizontalAlignment(kFill);
    dialog->addTitle(c.title, Style::kDefault, "only", [] {});
    showDialog();
    const auto label = testing::Message() << c.title << (c.rightToLeft ? " right to left" : "");
    const auto& made = dynamic_cast<const TKVx_XUBDialogActionFLXButton&>(button(0));
    EXPECT_EQ(made.contentHorizontalAlignment(), c.alignment) << label;
    EXPECT_EQ(made.titleLabel()->textAlignment(), c.text) << label;
    EXPECT_EQ(made.disableRTLTextAlignmentForTitle(), c.rightToLeft) << label;
    if (c.alignment == kLeft) {
      EXPECT_EQ(made.titleLabel()->frame().minX(), made.contentEdgeInsets().left) << "a full-width row";
      EXPECT_EQ(made.frame().maxY(), dialog->bounds().height()) << "a menu leaves no margin below";
      EXPECT_EQ(made.frame().minY(), 0) << "nor above";
    }
  }
  screen.setRightToLeft(false);
}

TEST_F(DialogViewActionsTest, AMenuThatHugsItsContentKeepsTheMarginsOfItsRow) {
  dialog->setActionLayoutStyle(Layout::kMenu);
  dialog->setPreferHorizontallyAlignedButtons(true);
  dialog->addTitle("OK", Style::kDefault, "ok", [] {});
  showDialog();
  ASSERT_TRUE(dialog->shouldLayoutButtonsHorizontally());
  EXPECT_EQ(button(0).frame().minX(), 16);
  EXPECT_EQ(dialog->bounds().width() - button(0).frame().maxX(), 16);
}

TEST_F(DialogViewActionsTest, ARowShowsOnlyTheFirstLineAboveIt) {
  dialog->setActionLayoutStyle(Layout::kDialog);
  dialog->setShouldDrawButtonDividers(true);
  dialog->addTitle("OK", UIImage(), Style::kDefault, "ok", {}, true, [] {});
  dialog->addTitle("No", UIImage(), Style::kDefault, "no", {}, true, [] {});
  dialog->setPreferHorizontallyAlignedButtons(false);
  showDialog();
  ASSERT_EQ(dialog->actions()[1].horizontalDivider->superview(), dialog->scrollView().get()) << "stacked first";
  dialog->setPreferHorizontallyAlignedButtons(true);
  showDialog();
  ASSERT_TRUE(dialog->shouldLayoutButtonsHorizontally());
  EXPECT_EQ(dialog->actions()[0].horizontalDivider->superview(), dialog.get());
  EXPECT_EQ(dialog->actions()[0].horizontalDivider->frame().maxY(), button(0).frame().minY());
  EXPECT_FALSE(dialog->actions()[1].horizontalDivider->superview());
}

TEST_F(DialogViewActionsTest, StackedButtonsSpanTheDialogUnlessAskedOtherwise) {
  dialog->addTitle("Send feedback", Style::kDefault, "feedback", [] {});
  dialog->addTitle("Cancel", Style::kCancel, "cancel", [] {});
  showDialog();
  ASSERT_FALSE(dialog->shouldLayoutButtonsHorizontally());
  for (size_t index : {0u, 1u}) {
    EXPECT_EQ(button(index).frame().minX(), 0) << index;
    EXPECT_EQ(button(index).frame().width(), dialog->bounds().width()) << index;
  }
}

TEST_F(DialogViewActionsTest, ButtonsAreAtLeastTheLeastHeightAndInDialogStyleTheLeastWidth) {
  struct Case {
    Layout layout;
    bool wraps;
    CGFloat leastHeight, leastWidth;
  };
  for (const Case& c : {Case{Layout::kMenu, true, 48, 0}, Case{Layout::kMenu, false, 60, 0},
                        Case{Layout::kDialog, true, 36, 64}, Case{Layout::kDialog, false, 36, 64}}) {
    dialog = MakeView<TKVx_XUBDialogView>();
    dialog->setActionLayoutStyle(c.layout);
    dialog->setMinimumActionButtonHeight(c.leastHeight);
    dialog->setShouldWrapButtonsLabels(c.wraps);
    dialog->addTitle("I", UIImage(), Style::kDefault, "i", {1, 2, 3, 4}, false, [] {});
    const auto& made = dynamic_cast<const TKVx_XUBDialogActionFLXButton&>(button(0));
    const auto label = testing::Message() << static_cast<int>(c.layout) << (c.wraps ? " wrapping" : "");
    // The action's insets and the dialog's least height go into the style.
    const auto styled = MakeView<TKVx_XUBDialogActionFLXButton>();
    TKVx_XUBDialogView::applyDialogButtonStyle(Style::kDefault, *styled, c.wraps, {1, 2, 3, 4}, c.leastHeight,
                                               UIColor(), c.layout);
    EXPECT_EQ(made.contentEdgeInsets(), styled->contentEdgeInsets()) << label;
    // The least height counts the content insets in.
    EXPECT_EQ(made.minimumContentHeight(), c.leastHeight - made.contentEdgeInsets().vertical()) << label;
    const CGSize fitted = made.sizeThatFits({288, kCGFloatMax});
    // A wrapping title is held to the least height; a single line is centred in it, and the action's insets come on
    // top.
    EXPECT_EQ(fitted.height, c.wraps ? c.leastHeight : c.leastHeight + 4) << label;
    EXPECT_EQ(made.minimumWidth(), c.leastWidth) << label;
    if (c.leastWidth > 0) {
      EXPECT_EQ(fitted.width, c.leastWidth) << label;
    }
  }
}

TEST_F(DialogViewActionsTest, ColouredButtonsDrawTheirIconsInTheIconColour) {
  const UIImage icon = XUBDialogResources::dialogDoneIconImage();
  ASSERT_NE(icon.renderingMode(), UIImageRenderingMode::kAlwaysTemplate);
  dialog->addTitle("Keep", icon, Style::kDefault, "keep", {}, false, [] {});
  dialog->setColorizeActionButtons(true);
  dialog->setActionButtonIconColor(UIColor::greenColor());
  dialog->addTitle("Share", icon, Style::kDefault, "share", {}, false, [] {});
  EXPECT_EQ(button(0).imageForState(UIControlStateNormal).renderingMode(), icon.renderingMode());
  EXPECT_EQ(button(1).imageForState(UIControlStateNormal).renderingMode(), UIImageRenderingMode::kAlwaysTemplate);
  EXPECT_EQ(button(1).imageView()->tintColor(), UIColor::greenColor());
}

TEST_F(DialogViewActionsTest, InsetsTheContentAndButtonsToTheSafeAreaWhenAsked) {
  dialog->addTitle("OK", Style::kDefault, TKVx_kXUBDialogViewAcknowledgeButtonAutomationIdentifier, [] {});
  const UIEdgeInsets styled = dynamic_cast<TKVx_XUBDialogActionFLXButton&>(button(0)).calculatedContentEdgeInsets();
  screen.rootController().setAdditionalSafeAreaInsets({0, 40, 0, 0});
  showDialog();
  EXPECT_EQ(dialog->contentInsets().left, 24) << "only when asked";
  EXPECT_EQ(button(0).contentEdgeInsets(), styled);

  dialog->setInsetsContentViewsToSafeArea(true);
  screen.rootController().setAdditionalSafeAreaInsets({0, 44, 0, 0});
  dialog->layoutIfNeeded();
  EXPECT_EQ(dialog->buttonSafeAreaInsets(), UIEdgeInsets(0, 44, 0, 0));
  EXPECT_EQ(dialog->contentInsets(), UIEdgeInsets(24, 44, 16, 24));
  EXPECT_EQ(button(0).contentEdgeInsets(), UIEdgeInsets(styled.top, 44, styled.bottom, styled.right));
  // Against the right edge, the same on the right.
  screen.rootController().setAdditionalSafeAreaInsets({0, 0, 0, 30});
  dialog->setFrame(dialog->frame().offsetBy(UIScreen::main().bounds().width() - dialog->frame().maxX(), 0));
  dialog->layoutIfNeeded();
  EXPECT_EQ(button(0).contentEdgeInsets(), UIEdgeInsets(styled.top, styled.left, styled.bottom, 30));
  EXPECT_EQ(dialog->contentInsets(), UIEdgeInsets(24, 24, 16, 30));
}

TEST_F(DialogViewActionsTest, ADialogIsTallEnoughForTheSpaceUnderItsRow) {
  // The space under a row is the row's own margin, whatever is asked for under stacked buttons, and the dialog sized
  // to fit leaves its message the whole scroll view.
  struct Case {
    CGFloat rowMargin;
    CGFloat bottomMargin;
    bool message = true;
  };
  for (const Case& c : {Case{8, 0}, Case{20, 0}, Case{20, 30}, Case{4, 12}, Case{20, 0, false}}) {
    dialog = MakeView<TKVx_XUBDialogView>();
    dialog->setPreferHorizontallyAlignedButtons(true);
    dialog->setActionButtonsBottomMarginForHorizontalLayout(c.rowMargin);
    dialog->setButtonBottomMargin(c.bottomMargin);
    dialog->titleLabel()->setText("Road closed ahead");
    if (c.message) dialog->subtitleLabel()->setText("The route goes round it.");
    dialog->addTitle("OK", Style::kDefault, "ok", [] {});
    showDialog();
    const auto label = testing::Message() << c.rowMargin << " under a row, " << c.bottomMargin << " under buttons"
                                          << (c.message ? "" : ", no message");
    ASSERT_TRUE(dialog->shouldLayoutButtonsHorizontally()) << label;
    EXPECT_EQ(dialog->bounds().height() - button(0).frame().maxY(), c.rowMargin) << label;
    EXPECT_EQ(button(0).frame().minY() - dialog->scrollView()->frame().maxY(), 8) << label;
    if (!c.message) continue;
    // The message and the bottom inset under it fill the scroll view exactly.
    EXPECT_GT(dialog->scrollView()->contentSize().height, 0) << label;
    EXPECT_EQ(dialog->scrollView()->frame().height(),
              dialog->scrollView()->contentSize().height + dialog->contentInsets().bottom)
        << label;
  }
}

}  // namespace
