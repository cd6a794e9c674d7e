#include "kits/components/dialogs/alert_controller_view.h"

#include <gmock/gmock.h>

#include "map_framework/components/theming/typography.h"
#include "platform/graphics/context.h"
#include "support/views/test_window.h"
#include "util/logging.h"

namespace {

using AlertControllerViewTest = ViewTest;

UIImage Icon(CGSize size) {
  CGContext context(size);
  context.setFillColor(UIColor::redColor());
  context.fillPath(CGPath::withRect({{}, size}));
  return context.makeImage();
}

TEST_F(AlertControllerViewTest, TheMessageKeepsItsDistanceFromWhateverHeadsIt) {
  struct Case {
    std::string title;
    CGSize icon;
    NSTextAlignment alignment;
    CGRect iconFrame;
    CGFloat titleTop;
  };
  const Case cases[] = {
      {"Title", {24, 24}, NSTextAlignment::kLeft, {24, 24, 24, 24}, 60},
      {"", {24, 24}, NSTextAlignment::kRight, {232, 24, 24, 24}, 48},
      {"Title", {24, 24}, NSTextAlignment::kCenter, {128, 24, 24, 24}, 60},
      // Too wide to fit: scaled down whole, and the title follows right below it.
      {"Title", {464, 48}, NSTextAlignment::kJustified, {24, 24, 232, 24}, 60},
      {"Title", {}, NSTextAlignment::kLeft, {}, 24},
  };
  for (const Case& c : cases) {
    const auto view = MakeView<TKVx_FLXAlertControllerView>();
    view->setTitle(c.title);
    if (c.icon.width > 0) view->setTitleIcon(Icon(c.icon));
    view->setTitleIconAlignment(c.alignment);
    view->setMessage(NSAttributedString("Hello"));
    screen.show(view, {0, 0, 280, 300});
    const CGRect title = screen.frameOf(view->titleLabel());
    if (const auto& icon = view->titleIconImageView()) {
      EXPECT_EQ(icon->frame(), c.iconFrame) << c.icon.width;
    }
    EXPECT_EQ(title.minY(), c.titleTop) << c.icon.width;
    EXPECT_EQ(screen.frameOf(view->messageTextView()).minY(), title.maxY() + 20) << c.icon.width;
    view->removeFromSuperview();
  }

  // A natural icon starts at the leading edge; its top inset is its own; a custom one too wide keeps its height.
  screen.setRightToLeft(true);
  const auto natural = MakeView<TKVx_FLXAlertControllerView>();
  natural->setTitle("Title");
  natural->setTitleIcon(Icon({24, 24}));
  natural->setTitleIconAlignment(NSTextAlignment::kNatural);
  natural->metrics().titleIconInsets.top = 10;
  screen.show(natural, {0, 0, 280, 300});
  EXPECT_EQ(natural->titleIconImageView()->frame(), CGRect(232, 10, 24, 24));
  screen.setRightToLeft(false);
  natural->setTitleIconView(MakeView(CGRect(0, 0, 400, 30)));
  natural->setTitleIconAlignment(NSTextAlignment::kJustified);
  natural->layoutIfNeeded();
  EXPECT_EQ(natural->titleIconView()->frame(), CGRect(24, 10, 232, 30));
  natural->removeFromSuperview();

  const auto bare = screen.show(MakeView<TKVx_FLXAlertControllerView>(), {0, 0, 280, 300});
  bare->setMessage(NSAttributedString("Hello"));
  bare->layoutIfNeeded();
  EXPECT_EQ(screen.frameOf(bare->messageTextView()).minY(), 24);
}

TEST_F(AlertControllerViewTest, AnUnpinnedTitleScrollsAndTheAccessoryMayLeadTheMessage) {
  const auto view = MakeView<TKVx_FLXAlertControllerView>();
  view->setTitle("Title");
  view->setMessage(NSAttributedString("Hello"));
  const auto accessory = MakeView<UILabel>();
  accessory->setNumberOfLines(0);
  accessory->setText("Keep your eyes on the road and obey the signs, whatever the voice says.");
  view->setAccessoryView(accessory);
  view->metrics().accessoryViewHorizontalInset = 20;
  view->setTitlePinsToTop(false);
  view->setShouldPlaceAccessoryViewAboveMessage(true);
  screen.show(view, {0, 0, 280, 400});

  EXPECT_EQ(view->titleLabel().superview()->superview(), &view->contentScrollView());
  EXPECT_EQ(view->contentScrollView().frame().minY(), 0);
  const CGRect title = view->titleLabel().frame();
  EXPECT_EQ(accessory->frame().minY(), title.maxY() + 20);
  EXPECT_EQ(accessory->frame().minX(), 24 + 20);
  EXPECT_EQ(accessory->frame().width(), 280 - 48 - 40);
  // Measured as wide as the message, though placed narrower.
  EXPECT_EQ(accessory->frame().height(), accessory->sizeThatFits({280 - 48, kCGFloatMax}).height);
  EXPECT_EQ(view->messageTextView().frame().minY(), accessory->frame().maxY() + 20);

  view->setTitlePinsToTop(true);
  view->layoutIfNeeded();
  EXPECT_EQ(view->titleLabel().superview()->superview(), view.get());
  EXPECT_EQ(view->contentScrollView().frame().minY(), title.maxY() + 20);
}

TEST_F(AlertControllerViewTest, ACustomIconViewOrAGrowingIconHeadsTheTitle) {
  const auto view = MakeView<TKVx_FLXAlertControllerView>();
  view->setTitle("Title");
  view->setTitleIcon(Icon({24, 24}));
  const auto custom = MakeView(CGRect(0, 0, 40, 30));
  std::vector<std::string> warnings;
  const util::LogSink previous = util::SetLogSink([&](const util::LogEntry& entry) {
    if (entry.severity == util::LogSeverity::kWarning) warnings.emplace_back(entry.text);
  });
  view->setTitleIconView(custom);  // Takes the place of the image, with a warning.
  view->setTitleIconView(MakeView(CGRect(0, 0, 40, 30)));
  view->setTitleIconView(custom);  // No image to warn of any more.
  util::SetLogSink(previous);
  EXPECT_THAT(warnings,
              testing::ElementsAre("Warning: unintended use of the API. The following APIs are not expected to be "
                                   "usedtogether: 'setTitleIconView:' and `setTitleIcon:` API. Please set either, but "
                                   "not both at the same time. If 'titleIconView' is set, 'titleIcon' is ignored."));
  screen.show(view, {0, 0, 280, 300});
  EXPECT_EQ(view->titleIconImageView(), nullptr);
  EXPECT_FALSE(view->titleIcon());
  EXPECT_EQ(view->titleIconView(), custom);
  EXPECT_EQ(custom->superview(), view->titleLabel().superview());
  EXPECT_EQ(custom->frame(), CGRect(24, 24, 40, 30));
  EXPECT_EQ(view->titleLabel().frame().minY(), 24 + 30 + 12);

  view->setTitleIconView(nullptr);
  view->setTitleIcon(Icon({24, 24}));
  UIScreen::main().setTraits(UITraitCollection::system().overriddenBy(
      {.preferredContentSizeCategory = UIContentSizeCategory::kAccessibilityLarge}));
  view->setNeedsLayout();
  view->layoutIfNeeded();
  EXPECT_GT(view->titleIconImageView()->frame().height(), 24);
}

TEST_F(AlertControllerViewTest, OnlyARealChangeOfCornerRadiusLaysOutAgain) {
  const auto view = screen.show(MakeView<TKVx_FLXAlertControllerView>(), {0, 0, 280, 300});
  view->setCornerRadius(8);
  EXPECT_TRUE(view->needsLayout());
  view->layoutIfNeeded();
  view->setCornerRadius(8 + 1e-15);
  EXPECT_FALSE(view->needsLayout());
  EXPECT_EQ(view->layer().cornerRadius(), 8);
  view->setCornerRadius(8.05);
  EXPECT_TRUE(view->needsLayout());
  EXPECT_EQ(view->cornerRadius(), 8.05);
}

TEST_F(AlertControllerViewTest,
       TheDialogIsMeasuredBetweenItsLeastAndGreatestWidthAndActionsTakeNoRoomWhenThereAreNone) {
  const auto view = MakeView<TKVx_FLXAlertControllerView>();
  view->setTitle("OK");
  const struct {
    CGSize bounds;
    CGFloat width;
  } cases[] = {{{100, 600}, 280}, {{300, 600}, 280}, {CGRectInfinite.size, 280}};
  for (const auto& test : cases) {
    EXPECT_EQ(view->calculatePreferredContentSizeForBounds(test.bounds).width, test.width) << test.bounds;
    EXPECT_TRUE(view->isVerticalActionsLayout());
  }
  EXPECT_EQ(view->calculateActionsSizeThatFitsWidth(280), CGSize(0, 0));
  EXPECT_EQ(view->calculateContentSizeThatFitsWidth(280).height, 0);  // No message and no accessory.
  EXPECT_EQ(view->calculateTitleViewSizeThatFitsWidth(280),
            CGSize(std::ceil(view->titleLabel().sizeThatFits({232, kCGFloatMax}).width + 48),
                   24 + std::ceil(view->titleLabel().sizeThatFits({232, kCGFloatMax}).height) + 20));
  EXPECT_EQ(view->buttonHeight(), 48);
  view->setPYXButtonEnabled(true);
  EXPECT_EQ(view->buttonHeight(), 44);
  view->setPYXButtonEnabled(false);

  // Asked for less than the least width, it is measured at the least width.
  view->setMessage(NSAttributedString("Keep your eyes on the road and obey the signs, whatever the voice says."));
  EXPECT_EQ(view->calculatePreferredContentSizeForBounds({100, 600}),
            view->calculatePreferredContentSizeForBounds({280, 600}));
  view->setMessage({});

  // A long title wraps at the greatest width, which an unbounded query measures at.
  view->setTitle(std::string(400, 'W'));
  const CGFloat unbounded = view->calculatePreferredContentSizeForBounds(CGRectInfinite.size).width;
  EXPECT_LE(unbounded, 560);
  EXPECT_GT(unbounded, 520);
  const CGFloat narrower = view->calculatePreferredContentSizeForBounds({400, 600}).width;
  EXPECT_LE(narrower, 400);
  EXPECT_GT(narrower, 360);
}

TEST_F(AlertControllerViewTest, ABareViewReadsAsAHeadedCardWithItsOwnTextLook) {
  const auto view = MakeView<TKVx_FLXAlertControllerView>();
  view->setTitle("Title");
  std::string text;
  for (int i = 0; i < 20; ++i) text += "Keep your eyes on the road. ";
  view->setMessage(NSAttributedString(text));  // More than there is room for.
  view->setBackgroundColor(UIColor::redColor());
  view->setCornerRadius(16);
  screen.show(view, {0, 100, 280, 300});
  UIScreen::main().setGeometry({.safeAreaInsets = {250, 0, 34, 0}});  // Reaching into the content.
  screen.window().layoutIfNeeded();

  EXPECT_TRUE(view->titleLabel().accessibilityTraits() & UIAccessibilityTraitHeader);
  EXPECT_EQ(view->titleLabel().font(), TKVx_flx_standardFontForFabrineTextStyle(FLXFontTextStyle::kTitle));
  view->setTitleFont(UIFont::systemFontOfSize(30));
  view->setTitleFont({});
  EXPECT_EQ(view->titleLabel().font(), TKVx_FLXAlertControllerView::titleFontDefault()) << "unset, the default";
  EXPECT_EQ(view->messageTextView().textColor(), UIColor::withWhite(0, 0.54f));
  EXPECT_EQ(view->messageColor(), UIColor()) << "no colour given yet";
  EXPECT_EQ(view->titleColor(), UIColor());
  view->setTitleColor(UIColor::blueColor());
  EXPECT_EQ(view->titleColor(), UIColor::blueColor());
  EXPECT_EQ(view->titleLabel().textColor(), UIColor::blueColor());
  EXPECT_EQ(screen.pixel({1, 101}), 0xFFFFFFFF) << "its corners are cut, whatever lies inside";
  EXPECT_EQ(screen.pixel({140, 103}), 0xFFFF0000);
  // The text starts right at the message's corner, and nothing shifts the content for the safe area.
  const TKVx_FLXNonselectableTextView& message = view->messageTextView();
  const CGRect glyph = message.boundingRectForRange({0, 1});
  EXPECT_NEAR(glyph.minX(), 0, 1);
  EXPECT_NEAR(glyph.minY(), 0, 1);
  EXPECT_EQ(view->contentScrollView().contentOffset(), CGPointZero);
  EXPECT_EQ(view->contentScrollView().adjustedContentInset(), UIEdgeInsets());
}

TEST_F(AlertControllerViewTest, TheContentMeasuresItsTextsAccessoryAndTheGapsThatApply) {
  const auto probe = MakeView<TKVx_FLXAlertControllerView>();
  probe->setMessage(NSAttributedString("Hello"));
  const CGFloat message = probe->messageTextView().sizeThatFits({232, kCGFloatMax}).height;
  EXPECT_LT(message, probe->messageTextView().font().lineHeight() + 1) << "one line, with nothing added below it";
  const struct {
    bool title, message;
    CGFloat accessory;  // Its height; below zero for none.
    bool above;
    CGFloat height;
  } cases[] = {
      {true, true, -1, false, message + 24},   // The title block gives the space above.
      {false, true, -1, false, message + 48},  // Without it, the content's own top inset.
      {false, true, 40, false, message + 40 + 20 + 48},
      {false, false, 40, false, 40 + 48},      // No gap without a message next to it...
      {false, false, 40, true, 40 + 20 + 48},  // ...unless it leads.
      {false, true, 0, false, message + 48},   // An accessory of no height is none.
      {false, false, -1, false, 0},
  };
  for (const auto& c : cases) {
    const auto view = MakeView<TKVx_FLXAlertControllerView>();
    if (c.title) view->setTitle("Title");
    if (c.message) view->setMessage(NSAttributedString("Hello"));
    if (c.accessory >= 0) view->setAccessoryView(MakeView(CGRect(0, 0, 100, c.accessory)));
    view->setShouldPlaceAccessoryViewAboveMessage(c.above);
    EXPECT_EQ(view->calculateContentSizeThatFitsWidth(280).height, std::ceil(c.height))
        << c.title << c.message << " " << c.accessory << " " << c.above;
  }

  // An accessory inset from the sides is measured that much narrower.
  const auto view = MakeView<TKVx_FLXAlertControllerView>();
  const auto terms = MakeView<UILabel>();
  terms->setNumberOfLines(0);
  terms->setText("Keep your eyes on the road and obey the signs, whatever the voice says, and stop often.");
  view->setAccessoryView(terms);
  view->metrics().accessoryViewHorizontalInset = 30;
  EXPECT_EQ(view->calculateContentSizeThatFitsWidth(280).height,
            std::ceil(terms->sizeThatFits({280 - 48 - 60, kCGFloatMax}).height + 48));
  EXPECT_NE(terms->sizeThatFits({280 - 48 - 60, kCGFloatMax}).height,
            terms->sizeThatFits({280 - 48 - 30, kCGFloatMax}).height);
}

TEST_F(AlertControllerViewTest, APinnedTitleCountsWhenTheContentHasToScroll) {
  const auto manager = std::make_shared<TKVx_FLXAlertActionManager>();
  const auto action = TKVx_FLXAlertAction::actionWithTitle("OK");
  manager->addAction(action);
  const auto view = MakeView<TKVx_FLXAlertControllerView>();
  view->setActionManager(manager);
  view->addActionButton(manager->createButtonForAction(action, [](UIButton&) {}));
  view->setTitle("Title");
  view->setMessage(NSAttributedString("Keep your eyes on the road and obey the signs, whatever the voice says."));
  const CGFloat height = view->calculatePreferredContentSizeForBounds({280, kCGFloatMax}).height;
  screen.show(view, {0, 0, 280, height - 10});  // Room for the content and actions, not for the title as well.
  EXPECT_EQ(view->contentScrollView().frame().maxY(), view->actionsScrollView().frame().minY());
  EXPECT_EQ(view->actionsScrollView().frame().maxY(), height - 10);
}

TEST_F(AlertControllerViewTest, ReplacedIconsAndAccessoriesLeaveAndTheIconKeepsItsShapeAndTint) {
  const auto view = MakeView<TKVx_FLXAlertControllerView>();
  view->setTitle("Title");
  view->setTitleIconTintColor(UIColor::blueColor());
  view->setTitleIcon(Icon({24, 24}).withRenderingMode(UIImageRenderingMode::kAlwaysTemplate));
  view->setTitleIconAlignment(NSTextAlignment::kJustified);  // As wide as the room, the image left its own size.
  screen.show(view, {0, 0, 280, 300});
  const CGRect icon = view->titleIconImageView()->frame();
  ASSERT_EQ(icon, CGRect(24, 24, 232, 24));
  EXPECT_EQ(screen.pixel(icon.center()), 0xFF0000FF);
  EXPECT_EQ(screen.pixel({icon.minX() + 4, icon.midY()}), 0xFFFFFFFF);
  view->setTitleIconTintColor(UIColor::greenColor());
  EXPECT_EQ(screen.pixel(icon.center()), 0xFF00FF00);

  const auto first = MakeView(CGRect(0, 0, 40, 30)), second = MakeView(CGRect(0, 0, 40, 30));
  view->setTitleIconView(first);
  view->setTitleIconView(second);
  EXPECT_EQ(first->superview(), nullptr);

  const auto kept = MakeView<UILabel>(), dropped = MakeView<UILabel>(), moved = MakeView<UILabel>();
  view->setAccessoryView(dropped);
  view->setAccessoryView(moved);
  EXPECT_EQ(dropped->superview(), nullptr);
  screen.rootView().addSubview(moved);  // The caller took it elsewhere.
  view->setAccessoryView(kept);
  EXPECT_EQ(moved->superview(), &screen.rootView());
  EXPECT_EQ(kept->superview(), &view->contentScrollView());

  view->setMessage(NSAttributedString("Red", {.foregroundColor = UIColor::redColor()}));
  view->setMessageColor(UIColor::blueColor());
  EXPECT_EQ(view->messageTextView().attributedText().attributesAt(0).foregroundColor, UIColor());
  EXPECT_EQ(view->messageColor(), UIColor::blueColor());
}

TEST_F(AlertControllerViewTest, ItStylesOnlyTheClassicButtonsItTakesAndRestylesThemLater) {
  const auto manager = std::make_shared<TKVx_FLXAlertActionManager>();
  const auto view = MakeView<TKVx_FLXAlertControllerView>();
  view->setActionManager(manager);
  view->setAdjustsFontForContentSizeCategory(true);
  const auto action = TKVx_FLXAlertAction::actionWithTitle("OK");
  manager->addAction(action);
  const auto button =
      std::dynamic_pointer_cast<TKVx_FLXButton>(manager->createButtonForAction(action, [](UIButton&) {}));
  view->addActionButton(button);
  EXPECT_TRUE(button->titleLabel()->adjustsFontForContentSizeCategory());
  view->setAdjustsFontForContentSizeCategory(false);
  EXPECT_FALSE(button->titleLabel()->adjustsFontForContentSizeCategory());
  view->setButtonColor(UIColor::redColor());
  view->setButtonInkColor(UIColor::greenColor());
  view->setEnableRippleBehavior(true);
  EXPECT_EQ(button->titleColorForState(UIControlStateNormal), UIColor::redColor());
  EXPECT_EQ(button->inkColor(), UIColor::greenColor());
  EXPECT_TRUE(button->enableRippleBehavior());

  // One in a view already is left where and as it is.
  const auto elsewhere = MakeView<TKVx_FLXButton>();
  screen.rootView().addSubview(elsewhere);
  view->addActionButton(elsewhere);
  EXPECT_EQ(elsewhere->superview(), &screen.rootView());
  EXPECT_EQ(elsewhere->minimumSize(), CGSizeZero);

  // With third-generation buttons, no button is styled.
  const auto pyxView = MakeView<TKVx_FLXAlertControllerView>();
  pyxView->setPYXButtonEnabled(true);
  pyxView->setButtonColor(UIColor::redColor());
  const auto classic = MakeView<TKVx_FLXButton>();
  pyxView->addActionButton(classic);
  EXPECT_EQ(classic->superview(), &pyxView->actionsScrollView());
  EXPECT_NE(classic->titleColorForState(UIControlStateNormal), UIColor::redColor());
  EXPECT_EQ(classic->minimumSize(), CGSizeZero);
  const auto pyxManager = std::make_shared<TKVx_FLXAlertActionManager>();
  pyxManager->addAction(action);
  pyxManager->createButtonForAction(action, [](UIButton&) {});
  pyxView->setActionManager(pyxManager);
  pyxView->setButtonColor(UIColor::blueColor());
  EXPECT_NE(pyxManager->buttonForAction(action)->titleColorForState(UIControlStateNormal), UIColor::blueColor());
}

TEST_F(AlertControllerViewTest, ItsTitleAndMessageFollowTheTextSizeOnlyWhenAskedTo) {
  const auto view = MakeView<TKVx_FLXAlertControllerView>();
  view->setTitle("Title");
  view->setMessage(NSAttributedString("Hello"));
  screen.show(view, {0, 0, 280, 300});
  const CGFloat title = view->titleLabel().frame().height();
  const CGFloat message = view->messageTextView().frame().height();
  UIScreen::main().setTraits(UITraitCollection::system().overriddenBy(
      {.preferredContentSizeCategory = UIContentSizeCategory::kAccessibilityLarge}));
  view->setNeedsLayout();
  view->layoutIfNeeded();
  EXPECT_EQ(view->titleLabel().frame().height(), title);
  EXPECT_EQ(view->messageTextView().frame().height(), message);

  view->setAdjustsFontForContentSizeCategory(true);
  view->layoutIfNeeded();
  EXPECT_GT(view->titleLabel().frame().height(), title);
  EXPECT_GT(view->messageTextView().frame().height(), message);

  // Told to stop, both go back to their own size at once.
  view->setAdjustsFontForContentSizeCategory(false);
  view->layoutIfNeeded();
  EXPECT_EQ(view->titleLabel().frame().height(), title);
  EXPECT_EQ(view->messageTextView().frame().height(), message);
}

}  // namespace
