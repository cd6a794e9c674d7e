#include "kits/components/dialogs/alert_controller_view.h"

#include "platform/graphics/context.h"
#include "support/views/test_window.h"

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
  view->setTitleIconView(custom);  // Takes the place of the image.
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
  EXPECT_EQ(view->calculateTitleViewSizeThatFitsWidth(280).height,
            24 + std::ceil(view->titleLabel().sizeThatFits({232, kCGFloatMax}).height) + 20);
  EXPECT_EQ(view->buttonHeight(), 48);
  view->setPYXButtonEnabled(true);
  EXPECT_EQ(view->buttonHeight(), 44);
  view->setPYXButtonEnabled(false);

  // A long title wraps at the greatest width, which an unbounded query measures at.
  view->setTitle(std::string(400, 'W'));
  const CGFloat unbounded = view->calculatePreferredContentSizeForBounds(CGRectInfinite.size).width;
  EXPECT_LE(unbounded, 560);
  EXPECT_GT(unbounded, 520);
  const CGFloat narrower = view->calculatePreferredContentSizeForBounds({400, 600}).width;
  EXPECT_LE(narrower, 400);
  EXPECT_GT(narrower, 360);
}

}  // namespace
