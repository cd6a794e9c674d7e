#include "kits/navcontroller/dialogs/dialog_view.h"

#include <cmath>

#include <gmock/gmock.h>

#include "kits/navcontroller/dialogs/dialog_link_text_view.h"
#include "kits/navcontroller/resources/dialog_resources.h"
#include "map_framework/components/support/kit_resources.h"
#include "platform/views/controls/label.h"
#include "platform/views/input/link_actions.h"
#include "platform/views/scrolling/scroll_view.h"
#include "support/views/test_window.h"

namespace {

using Style = XUBDialogActionStyle;
using testing::Contains;
using testing::ElementsAre;

class DialogViewTest : public ViewTest {
 protected:
  std::shared_ptr<TKVx_XUBDialogView> dialog = MakeView<TKVx_XUBDialogView>();

  /// Fails the test when there is none.
  UIButton& button(const std::string& identifier) const {
    for (const auto& action : dialog->actions()) {
      if (action.button->accessibilityIdentifier() == identifier) return *action.button;
    }
    throw std::logic_error("no button " + identifier);
  }
  void showDialog() {
    dialog->sizeToFit();
    screen.show(dialog, {{20, 100}, dialog->frame().size});
  }
  /// Shows a dialog whose message links "the terms" and returns the middle of that link on the screen.
  CGPoint showDialogWithLink() {
    dialog->setActionLayoutStyle(XUBDialogActionLayoutStyle::kDialog);
    dialog->titleLabel()->setText("Before you drive");
    dialog->attributedTextLabel()->setAttributedText(NSAttributedString("Read the terms before you set off."));
    dialog->applyLink(kTerms, TextRange{5, 9});
    dialog->applyLink("https://example.com/elsewhere", std::nullopt);
    dialog->addTitle("OK", Style::kDefault, "ok", [] {});
    showDialog();
    screen.render();
    const UITextView& text = *dialog->attributedTextLabel();
    return text.convertPointToView(text.boundingRectForRange({5, 9}).center(), nullptr);
  }

  static constexpr char kTerms[] = "https://example.com/terms";
  UILinkActionSheet& sheet = UILinkActionSheet::shared();
};

TEST_F(DialogViewTest, AFreshDialogSetsUpItsTextsAndCheckbox) {
  EXPECT_EQ(dialog->backgroundColor(), UIColor::whiteColor());
  const UILabel& title = *dialog->titleLabel();
  EXPECT_EQ(title.numberOfLines(), 5);
  EXPECT_EQ(title.textColor(), TKVx_XUBDialogView::dialogTitleColor());
  EXPECT_TRUE(title.accessibilityTraits() & UIAccessibilityTraitHeader);
  EXPECT_EQ(dialog->subtitleLabel()->numberOfLines(), 0);
  EXPECT_EQ(dialog->subtitleLabel()->textColor(), TKVx_XUBDialogView::dialogBodyColor());
  const TKVx_XUBCheckboxButton& checkbox = *dialog->checkboxButton();
  EXPECT_EQ(checkbox.titleColorForState(UIControlStateNormal), UIColor::withWhite(97 / 255.0));
  EXPECT_EQ(checkbox.contentEdgeInsets(), UIEdgeInsets(0, 0, 0, 20));
  EXPECT_EQ(checkbox.titleEdgeInsets(), UIEdgeInsets(0, 10, 0, -10));
  EXPECT_EQ(checkbox.accessibilityIdentifier(), TKVx_kXUBDialogViewCheckboxAutomationIdentifier);
  EXPECT_TRUE(checkbox.isAccessibilityElement());
  dialog->setCheckboxTitleLineBreakMode(NSLineBreakMode::kClipping);
  EXPECT_EQ(checkbox.titleLabel()->lineBreakMode(), NSLineBreakMode::kClipping);
  EXPECT_EQ(dialog->checkboxTitleLineBreakMode(), NSLineBreakMode::kClipping);

  // New justified views take the place of the earlier ones.
  const auto first = MakeView<UIView>();
  const auto second = MakeView<UIView>();
  dialog->setJustifiedViews({first});
  EXPECT_EQ(first->superview(), dialog->scrollView().get());
  dialog->setJustifiedViews({second});
  EXPECT_FALSE(first->superview());
  EXPECT_EQ(second->superview(), dialog->scrollView().get());

  // Made right to left, the checkbox's box goes to the other side.
  screen.setRightToLeft(true);
  dialog = MakeView<TKVx_XUBDialogView>();
  EXPECT_EQ(dialog->checkboxButton()->contentEdgeInsets(), UIEdgeInsets(0, 20, 0, 0));
  EXPECT_EQ(dialog->checkboxButton()->titleEdgeInsets(), UIEdgeInsets(0, -10, 0, 10));
  screen.setRightToLeft(false);
}

TEST_F(DialogViewTest, AnActionSheetLayoutStaysAtTheBottomAsItsSuperviewGrows) {
  const auto holder = MakeView<UIView>(CGRect{0, 0, 300, 400});
  dialog->applyActionSheetLayout(56);
  holder->addSubview(dialog);
  dialog->setFrame({20, 300, 260, 100});
  holder->setFrame({0, 0, 340, 500});
  EXPECT_EQ(dialog->frame(), CGRect(40, 400, 260, 100));
}

TEST_F(DialogViewTest, ATitleBackgroundImageStandsWhereItsAlignmentSays) {
  using enum UIControlContentHorizontalAlignment;
  for (const auto alignment : {kLeft, kCenter, kRight}) {
    dialog = MakeView<TKVx_XUBDialogView>();
    dialog->titleBackgroundImageView()->setImage(XUBDialogResources::dialogDoneIconImage());
    dialog->setTitleBackgroundImageViewHorizontalAlignment(alignment);
    showDialog();
    const CGRect image = dialog->titleBackgroundImageView()->frame();
    const CGFloat width = dialog->bounds().width();
    const auto label = static_cast<int>(alignment);
    const CGFloat expected = alignment == kLeft    ? 24
                             : alignment == kRight ? width - 24 - image.width()
                                                   : (width - image.width()) / 2;
    EXPECT_EQ(image.minX(), expected) << label;
    EXPECT_EQ(image.width(), XUBDialogResources::dialogDoneIconImage().size().width) << label;
  }
}

TEST_F(DialogViewTest, ExtraContentAloneStandsBelowTheTopInset) {
  dialog->extraContentView()->addSubview(MakeView<UIView>(CGRect{0, 0, 100, 40}));
  showDialog();
  EXPECT_EQ(dialog->extraContentView()->frame().minY(), dialog->contentInsets().top);
}

TEST_F(DialogViewTest, PutsShortActionsInOneRowWithCancelFirst) {
  dialog->setActionLayoutStyle(XUBDialogActionLayoutStyle::kDialog);
  dialog->titleLabel()->setText("Delete the route?");
  dialog->subtitleLabel()->setText("It cannot be brought back.");
  dialog->addTitle("OK", Style::kDefault, "ok", [] {});
  dialog->addTitle("Cancel", Style::kCancel, TKVx_kXUBDialogViewCancelButtonAutomationIdentifier, [] {});
  showDialog();

  const UIButton& ok = button("ok");
  const UIButton& cancel = button(TKVx_kXUBDialogViewCancelButtonAutomationIdentifier);
  EXPECT_EQ(dialog->frame().width(), TKVx_XUBDialogView::kCompactWidth);
  EXPECT_EQ(dialog->actions().front().style, Style::kCancel);
  EXPECT_EQ(ok.superview(), dialog.get());
  EXPECT_EQ(cancel.frame().minY(), ok.frame().minY());
  EXPECT_EQ(ok.frame().minX() - cancel.frame().maxX(), 8);
  EXPECT_EQ(dialog->bounds().width() - ok.frame().maxX(), 16);
  EXPECT_GE(ok.frame().width(), 64);
  EXPECT_EQ(ok.frame().minY(), dialog->scrollView()->frame().maxY() + 8);
  EXPECT_EQ(dialog->bounds().height() - ok.frame().maxY(), 8);
  EXPECT_EQ(ok.titleLabel()->text(), "OK");
  // A row is read after the content, in its own order.
  EXPECT_THAT(dialog->accessibilityElements(), ElementsAre(dialog->titleLabel(), dialog->scrollView(),
                                                           dialog->actions()[0].button, dialog->actions()[1].button));
  EXPECT_EQ(dialog->accessibilityElementForFirstAction().get(), &cancel);
  screen.savePNG(testing::TempDir() + "dialog_row.png");
}

TEST_F(DialogViewTest, ButtonsInARowKeepTheirOwnWidthsWhereStackedOnesWouldSpanTheDialog) {
  // A fresh dialog spans stacked buttons over its width; asked for a row, its buttons still stand side by side.
  const std::vector<std::function<void(TKVx_XUBDialogView&)>> setUps = {
      [](TKVx_XUBDialogView& view) { view.setPreferHorizontallyAlignedButtons(true); },
      [](TKVx_XUBDialogView& view) {
        view.setActionLayoutStyle(XUBDialogActionLayoutStyle::kDialog);
        view.setUseFullWidthButtons(true);
      },
  };
  for (const auto& setUp : setUps) {
    dialog = MakeView<TKVx_XUBDialogView>();
    setUp(*dialog);
    dialog->titleLabel()->setText("Delete the route?");
    dialog->addTitle("OK", Style::kDefault, "ok", [] {});
    dialog->addTitle("Cancel", Style::kCancel, TKVx_kXUBDialogViewCancelButtonAutomationIdentifier, [] {});
    showDialog();
    ASSERT_TRUE(dialog->shouldLayoutButtonsHorizontally());

    const UIButton& ok = button("ok");
    const UIButton& cancel = button(TKVx_kXUBDialogViewCancelButtonAutomationIdentifier);
    EXPECT_EQ(ok.frame().minX() - cancel.frame().maxX(), 8);
    EXPECT_EQ(dialog->bounds().width() - ok.frame().maxX(), 16);
    EXPECT_EQ(ok.frame().width(), ok.sizeThatFits({dialog->bounds().width(), kCGFloatMax}).width);
  }
  screen.savePNG(testing::TempDir() + "dialog_row_full_width.png");
}

TEST_F(DialogViewTest, MirrorsTheTextAndTheRowOfActionsRightToLeft) {
  screen.setRightToLeft(true);
  dialog = MakeView<TKVx_XUBDialogView>();  // Made in the direction it is shown in.
  dialog->setActionLayoutStyle(XUBDialogActionLayoutStyle::kDialog);
  dialog->titleLabel()->setText("Delete the route?");
  dialog->subtitleLabel()->setText("It cannot be brought back.");
  dialog->checkboxButton()->setTitle("Ask every time");
  dialog->addTitle("OK", Style::kDefault, "ok", [] {});
  dialog->addTitle("Cancel", Style::kCancel, TKVx_kXUBDialogViewCancelButtonAutomationIdentifier, [] {});
  showDialog();
  screen.render();
  screen.savePNG(testing::TempDir() + "dialog_row_rtl.png");

  const UIButton& ok = button("ok");
  const UIButton& cancel = button(TKVx_kXUBDialogViewCancelButtonAutomationIdentifier);
  const CGFloat width = dialog->bounds().width();
  EXPECT_EQ(ok.frame().minX(), 16);  // The row sits at the left, Cancel still first to read.
  EXPECT_EQ(cancel.frame().minX() - ok.frame().maxX(), 8);
  EXPECT_EQ(dialog->titleLabel()->frame().maxX(), width - 24);
  EXPECT_EQ(dialog->titleLabel()->textAlignment(), NSTextAlignment::kRight);
  const CGRect message = dialog->subtitleLabel()->convertRectToView(dialog->subtitleLabel()->bounds(), dialog.get());
  EXPECT_EQ(message.maxX(), width - 24);
  const CGRect checkbox = dialog->checkboxButton()->convertRectToView(dialog->checkboxButton()->bounds(), dialog.get());
  EXPECT_EQ(checkbox.maxX(), width - 24);
  // The checkbox's box stands on the right of its title.
  EXPECT_GT(dialog->checkboxButton()->imageView()->frame().minX(),
            dialog->checkboxButton()->titleLabel()->frame().minX());
  screen.setRightToLeft(false);
}

TEST_F(DialogViewTest, StacksActionsThatDoNotFitWithCancelLast) {
  dialog->setActionLayoutStyle(XUBDialogActionLayoutStyle::kDialog);
  dialog->titleLabel()->setText("Leave navigation?");
  dialog->addTitle("Cancel", Style::kCancel, TKVx_kXUBDialogViewCancelButtonAutomationIdentifier, [] {});
  dialog->addTitle("Keep the route for later and leave", Style::kDefault, "keep", [] {});
  showDialog();

  const UIButton& keep = button("keep");
  const UIButton& cancel = button(TKVx_kXUBDialogViewCancelButtonAutomationIdentifier);
  EXPECT_FALSE(dialog->shouldLayoutButtonsHorizontally());
  EXPECT_EQ(dialog->actions().back().style, Style::kCancel);
  EXPECT_EQ(cancel.superview(), dialog->scrollView().get());
  EXPECT_GT(cancel.frame().minY(), keep.frame().maxY() - 1);
  EXPECT_EQ(cancel.frame().maxX(), dialog->bounds().width() - 16);  // Dialog buttons stack at the right.
  EXPECT_EQ(keep.frame().maxX(), cancel.frame().maxX());
  // Stacked buttons are read inside the scroll view.
  EXPECT_THAT(dialog->accessibilityElements(), ElementsAre(dialog->titleLabel(), dialog->scrollView()));
  screen.savePNG(testing::TempDir() + "dialog_stack.png");
}

TEST_F(DialogViewTest, KeepsTheTitleInAHeaderAboveTheScrollingMessage) {
  dialog->titleLabel()->setText("Road closed ahead");
  dialog->subtitleLabel()->setText("The route goes round it.");
  showDialog();
  const CGRect title = dialog->titleLabel()->frame();
  EXPECT_EQ(title.minY(), 24);  // The first line stands below the top inset.
  EXPECT_EQ(dialog->scrollView()->frame().minY(), title.maxY() + 8);
  const CGRect message = dialog->subtitleLabel()->convertRectToView(dialog->subtitleLabel()->bounds(), dialog.get());
  EXPECT_EQ(message.minY() - title.maxY(), 16);  // Two spacings between title and message.

  dialog->headerBackgroundView()->setBackgroundColor(UIColor::withWhite(0.95));
  dialog->setNeedsLayout();
  dialog->layoutIfNeeded();
  EXPECT_EQ(dialog->headerBackgroundView()->frame().height(), dialog->titleLabel()->frame().maxY() + 24);
  EXPECT_EQ(dialog->scrollView()->frame().minY(), dialog->headerBackgroundView()->frame().maxY());
  const CGRect banded = dialog->subtitleLabel()->convertRectToView(dialog->subtitleLabel()->bounds(), dialog.get());
  EXPECT_EQ(banded.minY() - dialog->titleLabel()->frame().maxY(), 8 + 24 + 8 + 8);

  const auto untitled = MakeView<TKVx_XUBDialogView>();
  untitled->subtitleLabel()->setText("No title here.");
  untitled->sizeToFit();
  screen.show(untitled, {{20, 500}, untitled->frame().size});
  EXPECT_EQ(untitled->headerHeight(), 0);
  EXPECT_EQ(untitled->scrollView()->frame().minY(), 0);
}

TEST_F(DialogViewTest, AMessageThatDoesNotScrollStaysInTheHeader) {
  dialog->titleLabel()->setText("Road closed ahead");
  dialog->subtitleLabel()->setText("The route goes round it.");
  dialog->setSubtitleScrollable(false);
  showDialog();
  const UILabel& message = *dialog->subtitleLabel();
  EXPECT_EQ(message.superview(), dialog.get());
  EXPECT_EQ(message.frame().minY() - dialog->titleLabel()->frame().maxY(), 16);
  EXPECT_EQ(dialog->scrollView()->frame().minY(), message.frame().maxY() + 8);
  EXPECT_THAT(dialog->accessibilityElements(),
              ElementsAre(dialog->titleLabel(), dialog->subtitleLabel(), dialog->scrollView()));

  dialog->setSubtitleScrollable(true);
  dialog->layoutIfNeeded();
  EXPECT_EQ(message.superview(), dialog->scrollView().get());
  EXPECT_EQ(dialog->scrollView()->frame().minY(), dialog->titleLabel()->frame().maxY() + 8);
}

TEST_F(DialogViewTest, ATitleImageStandsFirstBelowItsOwnTopInset) {
  dialog->titleBackgroundImageView()->setImage(XUBDialogResources::dialogErrorImage());
  dialog->imageView()->setImage(XUBDialogResources::dialogDoneIconImage());  // Not shown beside a title image.
  dialog->setTitleBackgroundImageViewInsets({40, 24, 16, 24});
  dialog->setTitleBackgroundImageViewHorizontalAlignment(UIControlContentHorizontalAlignment::kLeft);
  dialog->titleLabel()->setText("Something went wrong");
  showDialog();
  const CGRect image = dialog->titleBackgroundImageView()->frame();
  EXPECT_EQ(image.minY(), 40);
  EXPECT_EQ(image.minX(), 24);
  EXPECT_EQ(dialog->titleLabel()->frame().minY(), image.maxY() + 16);  // One spacing more after the image.
  EXPECT_EQ(dialog->imageView()->frame(), CGRect());
}

TEST_F(DialogViewTest, PutsTheExtraContentUnderTheBodyAndTheCheckboxAboveOrBelowIt) {
  dialog->subtitleLabel()->setText("Choose how to go on.");
  dialog->checkboxButton()->setTitle("Remember my choice");
  const auto content = MakeView<UIView>(CGRect(0, 0, 100, 60));
  dialog->extraContentView()->addSubview(content);
  showDialog();
  const auto inDialog = [&](const UIView& view) { return view.convertRectToView(view.bounds(), dialog.get()); };
  // Below the body's bottom inset lies the extra content's own top inset.
  EXPECT_EQ(inDialog(*dialog->extraContentView()).minY(), inDialog(*dialog->checkboxButton()).maxY() + 16 + 8);

  dialog->setShouldPositionCheckboxAtBottom(true);
  dialog->setExtraContentViewInsets({20, 24, 10, 24});
  dialog->sizeToFit();
  dialog->layoutIfNeeded();
  EXPECT_EQ(inDialog(*dialog->extraContentView()).minY(), inDialog(*dialog->subtitleLabel()).maxY() + 16 + 20);
  EXPECT_EQ(inDialog(*dialog->checkboxButton()).minY(), inDialog(*dialog->extraContentView()).maxY() + 10 + 8);
}

TEST_F(DialogViewTest, TakesItsWidthFromTheSizeClassOrFromItsSuperview) {
  const auto superview = MakeView<UIView>(CGRect(0, 0, 350, 600));
  struct Case {
    const char* name;
    bool fits;
    CGFloat minimumWidth;
    UIUserInterfaceSizeClass sizeClass;
    CGSize screenSize;
    bool inSuperview;
    CGFloat width;
    UIUserInterfaceIdiom idiom = UIUserInterfaceIdiom::kPhone;
  };
  using Size = UIUserInterfaceSizeClass;
  for (const Case& c : {
           Case{"compact phone", true, 0, Size::kCompact, {390, 844}, false, 288},
           Case{"regular size class", true, 0, Size::kRegular, {390, 844}, false, 416},
           Case{"phone held sideways", true, 0, Size::kCompact, {844, 390}, false, 416},
           Case{"car screen, wide but compact",
                true,
                0,
                Size::kCompact,
                {844, 390},
                false,
                288,
                UIUserInterfaceIdiom::kCarPlay},
           Case{"wider least width", true, 320, Size::kCompact, {390, 844}, false, 320},
           Case{"the superview's width", false, 0, Size::kCompact, {390, 844}, true, 350},
           Case{"least width over the superview's", false, 400, Size::kCompact, {390, 844}, true, 400},
           Case{"no superview", false, 0, Size::kCompact, {390, 844}, false, 0},
       }) {
    UIScreen::main().setGeometry({.size = c.screenSize});
    UIScreen::main().setTraits({.horizontalSizeClass = c.sizeClass, .userInterfaceIdiom = c.idiom});
    const auto view = MakeView<TKVx_XUBDialogView>();
    view->setFitDialogToContents(c.fits);
    view->setMinimumWidth(c.minimumWidth);
    if (c.inSuperview) superview->addSubview(view);
    view->titleLabel()->setText("Hi");
    EXPECT_EQ(view->dialogWidth(), c.width) << c.name;
    // Without a width of its own a dialog is as wide as its content.
    if (c.width > 0) {
      EXPECT_EQ(view->sizeThatFits({}).width, c.width) << c.name;
    }
  }
}

TEST_F(DialogViewTest, AMenuThatFitsItsContentsHugsItsNaturalWidth) {
  dialog->setActionLayoutStyle(XUBDialogActionLayoutStyle::kMenu);
  dialog->addTitle("Share", Style::kDefault, "share", [] {});
  dialog->setUseFullWidthButtons(false);
  const CGSize menu = dialog->sizeThatFits({});
  EXPECT_LT(menu.width, TKVx_XUBDialogView::kCompactWidth);
  EXPECT_GT(menu.width, 0);
  dialog->setActionLayoutStyle(XUBDialogActionLayoutStyle::kDialog);
  EXPECT_EQ(dialog->sizeThatFits({}).width, TKVx_XUBDialogView::kCompactWidth);
}

TEST_F(DialogViewTest, ALayoutStyleSetsTheButtonsTheTitleAndTheInsets) {
  struct Case {
    XUBDialogActionLayoutStyle style;
    bool fullWidth, colorizes, prefersRow;
    CGFloat buttonHeight;
    UIColor titleColor;
    UIFont titleFont;
    UIEdgeInsets insets;
  };
  for (const Case& c : {
           Case{XUBDialogActionLayoutStyle::kMenu, true, false, false, 48, TKVx_XUBDialogView::menuTitleColor(),
                TKVx_XUBDialogView::menuTitleFont(), TKVx_XUBDialogView::kMenuContentInsets},
           Case{XUBDialogActionLayoutStyle::kDialog, false, true, true, 36, TKVx_XUBDialogView::dialogTitleColor(),
                TKVx_XUBDialogView::dialogTitleFont(), TKVx_XUBDialogView::kDialogContentInsets},
           Case{static_cast<XUBDialogActionLayoutStyle>(7),
                true,
                false,
                false,
                48,
                TKVx_XUBDialogView::menuTitleColor(),
                TKVx_XUBDialogView::menuTitleFont(),
                {}},
       }) {
    dialog->setActionLayoutStyle(c.style);
    const auto label = static_cast<int>(c.style);
    EXPECT_EQ(dialog->useFullWidthButtons(), c.fullWidth) << label;
    EXPECT_EQ(dialog->colorizeActionButtons(), c.colorizes) << label;
    EXPECT_EQ(dialog->preferHorizontallyAlignedButtons(), c.prefersRow) << label;
    EXPECT_EQ(dialog->minimumActionButtonHeight(), c.buttonHeight) << label;
    EXPECT_EQ(dialog->titleLabel()->textColor(), c.titleColor) << label;
    EXPECT_EQ(dialog->titleLabel()->font(), c.titleFont) << label;
    EXPECT_EQ(dialog->contentInsets(), c.insets) << label;
  }
}

TEST_F(DialogViewTest, FollowsTheUsersTextSizeOnlyWhenAskedTo) {
  dialog->setActionLayoutStyle(XUBDialogActionLayoutStyle::kDialog);
  dialog->titleLabel()->setText("Leave navigation?");
  dialog->addTitle("Leave", Style::kDefault, "leave", [] {});
  dialog->addTitle("Stay", Style::kDefault, "stay", [] {});
  const UIFont fixedButton = button("stay").titleLabel()->font();
  const auto setTextSize = [](UIContentSizeCategory category) {
    UIScreen::main().setTraits({.preferredContentSizeCategory = category});
  };
  setTextSize(UIContentSizeCategory::kAccessibilityExtraLarge);
  EXPECT_EQ(dialog->titleLabel()->font(), TKVx_XUBDialogView::dialogTitleFont());

  dialog->xub_setAdjustsFontForContentSizeCategory(true);
  const CGFloat larger = dialog->titleLabel()->font().pointSize();
  EXPECT_GT(larger, TKVx_XUBDialogView::dialogTitleFont().pointSize());
  EXPECT_GT(dialog->subtitleLabel()->font().pointSize(), TKVx_XUBDialogView::dialogBodyFont().pointSize());
  EXPECT_EQ(dialog->checkboxButton()->titleLabel()->font(), dialog->subtitleLabel()->font());
  EXPECT_GT(button("leave").titleLabel()->font().pointSize(), fixedButton.pointSize());

  // A font of the caller's own stays on the buttons.
  const UIFont own = UIFont::systemFontOfSize(11);
  dialog->setActionButtonTitleFont(own);
  setTextSize(UIContentSizeCategory::kSmall);
  EXPECT_LT(dialog->titleLabel()->font().pointSize(), larger) << "follows a later change";
  EXPECT_EQ(button("leave").titleLabel()->font(), own);
  dialog->setActionButtonTitleFont(UIFont());
  EXPECT_EQ(button("leave").titleLabel()->font(), dialog->dynamicButtonFontForLayoutStyle(dialog->actionLayoutStyle()));

  dialog->xub_setAdjustsFontForContentSizeCategory(false);
  EXPECT_EQ(dialog->titleLabel()->font(), TKVx_XUBDialogView::dialogTitleFont());
  setTextSize(UIContentSizeCategory::kAccessibilityExtraLarge);
  EXPECT_EQ(dialog->titleLabel()->font(), TKVx_XUBDialogView::dialogTitleFont());
}

TEST_F(DialogViewTest, EnablesActionsByTheCheckboxAndShowsIconsForAllOrNone) {
  dialog->checkboxButton()->setTitle("I have read the terms");
  dialog->setRequireCheckboxForNonCancelActions(true);
  dialog->addTitle("Accept", XUBDialogResources::dialogDoneIconImage(), Style::kDefault, "accept",
                   UIAccessibilityTraitNone, {}, false, [] {});
  dialog->addTitle("Cancel", Style::kCancel, TKVx_kXUBDialogViewCancelButtonAutomationIdentifier, [] {});
  EXPECT_FALSE(button("accept").isEnabled());
  EXPECT_TRUE(button(TKVx_kXUBDialogViewCancelButtonAutomationIdentifier).isEnabled());
  showDialog();
  screen.render();
  screen.savePNG(testing::TempDir() + "dialog_checkbox.png");
  screen.tap(*dialog->checkboxButton());
  EXPECT_TRUE(dialog->isChecked());
  EXPECT_TRUE(button("accept").isEnabled());
  dialog->setChecked(false);
  EXPECT_FALSE(button("accept").isEnabled());

  // The cancel action came without an icon, so no action shows one.
  EXPECT_FALSE(button("accept").currentImage());
  dialog->addTitle("Later", XUBDialogResources::dialogEditIconImage(), Style::kDefault, "later",
                   UIAccessibilityTraitNone, {}, false, [] {});
  EXPECT_FALSE(button("later").currentImage());
}

TEST_F(DialogViewTest, WithoutABlockATappedOrHeldLinkOffersItsOwnActions) {
  const CGPoint link = showDialogWithLink();
  TKVx_XUBDialogLinkTextView& text = *dialog->attributedTextLabel();
  EXPECT_THAT(text.links(), ElementsAre(UITextView::Link{kTerms, {5, 9}}));  // A range not found adds none.
  // Away from the link the touch is the scroll view's, so the message can be dragged.
  EXPECT_FALSE(text.pointInside(text.convertPointFromView({link.x, link.y + 40}, nullptr)));
  EXPECT_THAT(screen.spokenLabels(), Contains("Read the terms before you set off."));
  screen.savePNG(testing::TempDir() + "dialog_link.png");

  screen.tap(link);
  ASSERT_TRUE(sheet.isVisible());
  EXPECT_EQ(sheet.url(), kTerms);
  EXPECT_TRUE(sheet.targetRect().contains(link));
  // "Open" has nobody to open the link for; it must not bring the sheet straight back.
  ASSERT_EQ(sheet.actions().front().title, "Open");
  sheet.chooseAction(0);
  EXPECT_FALSE(sheet.isVisible());

  screen.press(link, 0.6);
  ASSERT_TRUE(sheet.isVisible());
  EXPECT_EQ(sheet.url(), kTerms);
  sheet.dismiss();
  // A screen reader's action for the link offers the same.
  text.accessibilityCustomActions().at(0).handler();
  EXPECT_EQ(sheet.url(), kTerms);
}

TEST_F(DialogViewTest, ABlockGetsEachSelectedLinkAndNoActionsAreOffered) {
  std::vector<std::string> tapped;
  dialog->attributedTextLinkDidTapBlock = [&](const std::string& url) { tapped.push_back(url); };
  const CGPoint link = showDialogWithLink();

  screen.tap(link);
  EXPECT_THAT(tapped, ElementsAre(kTerms));
  EXPECT_FALSE(sheet.isVisible());
  screen.press(link, 0.6);
  EXPECT_FALSE(sheet.isVisible());
  EXPECT_THAT(tapped, ElementsAre(kTerms));  // A hold is no tap.
  // A screen reader selects the link by its action.
  const auto actions = dialog->attributedTextLabel()->accessibilityCustomActions();
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0].name, "the terms");
  actions[0].handler();
  EXPECT_THAT(tapped, ElementsAre(kTerms, kTerms));
}

TEST_F(DialogViewTest, OnlyADialogThatScrollsMakesATouchOnItsContentWait) {
  dialog->titleLabel()->setText("Leave navigation?");
  dialog->checkboxButton()->setTitle("Ask every time");
  dialog->addTitle("Leave", Style::kDefault, "leave", [] {});
  const UIButton& checkbox = *dialog->checkboxButton();
  const auto touchDown = [&] {
    screen.touch(UITouchPhase::kBegan, screen.centerOf(checkbox));
    return checkbox.isHighlighted();
  };

  showDialog();
  ASSERT_LE(dialog->scrollView()->contentSize().height, dialog->scrollView()->bounds().height());
  EXPECT_FALSE(dialog->scrollView()->delaysContentTouches());
  EXPECT_TRUE(touchDown()) << "a short dialog's content is pressed at once";
  screen.touch(UITouchPhase::kEnded, screen.centerOf(checkbox));
  EXPECT_TRUE(dialog->isChecked());

  // Content taller than the dialog.
  dialog->setJustifiedViews({MakeView<UIView>(CGRect(0, 0, 10, 1000))});
  dialog->setFrame({dialog->frame().origin, {dialog->frame().width(), 400}});
  dialog->layoutIfNeeded();
  ASSERT_GT(dialog->scrollView()->contentSize().height, dialog->scrollView()->bounds().height());
  EXPECT_TRUE(dialog->scrollView()->delaysContentTouches());
  screen.tap(checkbox);
  EXPECT_FALSE(dialog->isChecked()) << "a tap still reaches the content";
  const CGPoint start = screen.centerOf(checkbox);
  EXPECT_FALSE(touchDown()) << "held while it may be a scroll";
  for (CGFloat step : {10, 30, 50}) {
    dispatch::RunFor(0.03);
    screen.touch(UITouchPhase::kMoved, start - CGPoint{0, step});
    EXPECT_FALSE(checkbox.isHighlighted());
  }
  screen.touch(UITouchPhase::kEnded, start - CGPoint{0, 50});
  EXPECT_EQ(dialog->scrollView()->contentOffset().y, 50);
  EXPECT_FALSE(dialog->isChecked()) << "the drag pressed nothing";
  screen.savePNG(testing::TempDir() + "dialog_scrolled.png");
}

TEST_F(DialogViewTest, CentresASingleTitleLineInTheLeastHeight) {
  const auto made = MakeView<TKVx_XUBDialogActionFLXButton>();
  UIButton& action = *made;
  // Menu style, no wrapping: the title's line height decides the spacing above and below it.
  TKVx_XUBDialogView::applyDefaultDialogButtonStyle(Style::kDefault, action, /*shouldWrapButtonLabels=*/false);
  const CGFloat free = 48 - action.titleLabel()->font().lineHeight();
  EXPECT_EQ(action.contentEdgeInsets(), UIEdgeInsets(std::floor(free / 2), 16, std::ceil(free / 2), 16));
  EXPECT_EQ(made->calculatedContentEdgeInsets(), action.contentEdgeInsets());
  EXPECT_EQ(action.imageEdgeInsets(), UIEdgeInsets(0, 0, 0, 16));
  EXPECT_EQ(action.backgroundColor(), UIColor::whiteColor());
}

}  // namespace
