#include "map_framework/components/buttons/floating_button.h"
#include "map_framework/components/ink/ink_touch_controller.h"
#include "map_framework/components/shadows/shadow_layer.h"
#include "map_framework/components/support/icons.h"
#include "map_framework/components/support/keyboard_watcher.h"
#include "map_framework/components/support/kit_resources.h"
#include "map_framework/components/support/right_to_left.h"
#include "map_framework/components/support/text_measuring.h"
#include "map_framework/components/theming/contrast.h"
#include "map_framework/components/theming/typography.h"
#include "map_framework/resources/resources.h"
#include "platform/graphics/bitmap.h"
#include "platform/views/controls/label.h"
#include "platform/views/scrolling/scroll_view.h"
#include "platform/views/scrolling/text_view.h"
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

TEST_F(ComponentsTest, MirroringMovesEachSubviewAndRightAlignsOnlyLeftAlignedText) {
  const auto box = MakeView(CGRect(0, 0, 200, 100));
  const auto left = MakeView<UILabel>(CGRect(10, 0, 50, 20));
  left->setTextAlignment(NSTextAlignment::kLeft);
  const auto centred = MakeView<UILabel>(CGRect(100, 0, 60, 20));
  centred->setTextAlignment(NSTextAlignment::kCenter);
  const auto text = MakeView<UITextView>(CGRect(10, 40, 80, 40));
  text->setTextAlignment(NSTextAlignment::kLeft);
  for (const auto& view : std::initializer_list<std::shared_ptr<UIView>>{left, centred, text}) box->addSubview(view);
  MirrorSubviews(*box);
  EXPECT_EQ(left->frame(), CGRect(140, 0, 50, 20));
  EXPECT_EQ(left->textAlignment(), NSTextAlignment::kRight);
  EXPECT_EQ(centred->frame(), CGRect(40, 0, 60, 20));
  EXPECT_EQ(centred->textAlignment(), NSTextAlignment::kCenter);
  EXPECT_EQ(text->textAlignment(), NSTextAlignment::kRight);

  // Right to left, a view mirrors what it holds unless it declines.
  struct Declining : UIView, XUBRightToLeftOptOut {
    using UIView::UIView;
    bool shouldLayoutForRTL() const override { return false; }
  };
  const auto declining = MakeView<Declining>();
  for (const auto& view : std::initializer_list<std::shared_ptr<UIView>>{declining, box})
    screen.show(MakeView())->addSubview(view);
  screen.setRightToLeft(true);
  EXPECT_TRUE(TKVx_xub_shouldRelayoutSubviewsForRTL(*box));
  EXPECT_FALSE(TKVx_xub_shouldRelayoutSubviewsForRTL(*declining));
  screen.setRightToLeft(false);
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
  int adjusted = 0;
  Observation handling = TKVx_xub_startHandlingKeyboardEvents(list, [&](const UIKeyboardChange&) { ++adjusted; });
  UIScreen::main().setKeyboardHeight(300);
  UIScreen::main().setKeyboardHeight(250);
  EXPECT_EQ(list->contentInset().bottom, 160);
  EXPECT_EQ(adjusted, 2);
  handling.reset();
  UIScreen::main().setKeyboardHeight(400);
  EXPECT_EQ(list->contentInset().bottom, 10);
}

TEST_F(ComponentsTest, EachKeyboardNoticeIsHeardForItsOwnChanges) {
  const struct {
    unsigned notice;
    int heard;
  } cases[] = {{TKVx_FLXKeyboardWatcherKeyboardWillShowNotification, 2},
               {TKVx_FLXKeyboardWatcherKeyboardWillHideNotification, 1},
               {TKVx_FLXKeyboardWatcherKeyboardWillChangeFrameNotification, 3}};
  for (const auto& [notice, heard] : cases) {
    int calls = 0;
    const Observation watching = TKVx_FLXKeyboardWatcher::observe(notice, [&](const UIKeyboardChange&) { ++calls; });
    UIScreen::main().setKeyboardHeight(300);  // Shown,
    UIScreen::main().setKeyboardHeight(250);  // moved,
    UIScreen::main().setKeyboardHeight(0);    // and hidden.
    EXPECT_EQ(calls, heard) << notice;
  }
}

TEST_F(ComponentsTest, LightnessAndLegibleTextFollowTheBackground) {
  const struct {
    UIColor color;
    CGFloat luminance;
  } colours[] = {{UIColor::whiteColor(), 1},
                 {UIColor::blackColor(), 0},
                 {UIColor(1, 0, 0, 1), 0.2126},
                 {UIColor(0, 0, 1, 1), 0.0722},
                 {UIColor(0.5, 0.5, 0.5, 1), 0.5}};
  for (const auto& [color, luminance] : colours) EXPECT_NEAR(TKVx_XUBLuminanceOfColor(color), luminance, 1e-9);

  // This grey has a contrast of 3.7 with white: enough for large text only.
  const UIColor grey(0.52, 0.52, 0.52, 1);
  const struct {
    UIColor background;
    bool largeText;
    CGFloat white;
  } texts[] = {{UIColor::blackColor(), false, 1},
               {UIColor::whiteColor(), true, 0},
               {grey, true, 1},
               {grey, false, 0},
               // These two blues have a contrast of exactly 4.5 and exactly 3 with white: just enough.
               {UIColor(0.380859375, 0.380859375, 0.99963296030424365, 1), false, 1},
               {UIColor(0.53271484375, 0.53271484375, 0.99969738587418766, 1), true, 1}};
  for (const auto& [background, largeText, white] : texts) {
    const ColorComponents text = TKVx_XUBTextColorOnColorWithTextAlpha(background, largeText, 0.87).components();
    EXPECT_EQ(text.red, white) << background.components().red << " " << largeText;
    EXPECT_EQ(text.alpha, 0.87);
  }

  const struct {
    UIFont font;
    bool large;
  } fonts[] = {{UIFont::systemFontOfSize(18), true},
               {UIFont::systemFontOfSize(17), false},
               {UIFont::boldSystemFontOfSize(14), true},
               {UIFont::boldSystemFontOfSize(13), false}};
  for (const auto& [font, large] : fonts) {
    EXPECT_EQ(TKVx_FLXTypography::isLargeForContrastRatios(font), large) << font.pointSize() << font.isBold();
  }
}

TEST_F(ComponentsTest, AHigherElevationCastsALongerAndSofterShadow) {
  const auto low = TKVx_FLXShadowMetrics::metricsWithElevation(2);
  const auto high = TKVx_FLXShadowMetrics::metricsWithElevation(12);
  EXPECT_GT(low.topShadowOffset.height, 0) << "it falls downwards";
  EXPECT_GT(high.topShadowOffset.height, low.topShadowOffset.height);
  EXPECT_GT(high.topShadowRadius, low.topShadowRadius);
  const auto layer = std::make_shared<TKVx_FLXShadowLayer>();
  layer->setElevation(12);
  EXPECT_EQ(layer->shadowOffset(), high.topShadowOffset);
  EXPECT_EQ(layer->shadowRadius(), high.topShadowRadius);
  EXPECT_EQ(layer->shadowOpacity(), high.topShadowOpacity);

  // A shadow given as values is grown by its spread all round.
  const auto card = MakeView(CGRect(0, 0, 100, 40));
  TKVx_FLXConfigureShadowForView(*card, {.opacity = 0.2, .radius = 6, .spread = 4});
  EXPECT_EQ(card->layer().shadowPath().boundingBox(), CGRect(-4, -4, 108, 48));
}

/// The pixel at a point of a 24-point icon, whatever the scale it was drawn at.
uint32_t IconPixel(const UIImage& image, int x, int y) {
  const int scale = image.bitmap()->width() / 24;
  return image.bitmap()->argbAt(x * scale, y * scale);
}

TEST_F(ComponentsTest, IconsComeInTheirColourOrAsTemplatesAndSayWhatTheyAre) {
  const auto inkAt = IconPixel;
  const UIImage red = TKVx_HWQIcon::imageWithType(HWQIconType::kClose, UIColor::redColor());
  EXPECT_EQ(inkAt(red, 12, 12) & 0xFFFFFF, 0xFF0000u) << "where the two strokes cross";
  EXPECT_EQ(TKVx_HWQIcon::templateImageWithType(HWQIconType::kClose).renderingMode(),
            UIImageRenderingMode::kAlwaysTemplate);
  EXPECT_EQ(TKVx_HWQIcon::identifierForType(HWQIconType::kEdit), "IconEdit");
  EXPECT_EQ(TKVx_HWQIcon::accessibilityLabelForType(HWQIconType::kEdit), "Edit");
  const auto unknown = static_cast<HWQIconType>(99);
  EXPECT_FALSE(TKVx_HWQIcon::imageWithType(unknown, UIColor::redColor()));
  EXPECT_EQ(TKVx_HWQIcon::accessibilityLabelForType(unknown), "");
}

TEST_F(ComponentsTest, TheKitsImagesShowTheirStateAndTakeTheirTint) {
  const auto box = MakeView<UIButton>();
  TKVx_XUBResources::applyImages(&TKVx_XUBResources::checkboxImageForState, *box);
  const auto alphaAt = [&](UIControlState state, int x, int y) {
    return static_cast<int>(IconPixel(box->imageForState(state), x, y) >> 24);
  };
  // The tick's middle, and the top edge of the box.
  EXPECT_EQ(alphaAt(UIControlStateNormal, 11, 15), 0);
  EXPECT_GT(alphaAt(UIControlStateSelected, 11, 15), 200);
  EXPECT_GT(alphaAt(UIControlStateSelected | UIControlStateDisabled, 11, 15), 0);
  const int shown = alphaAt(UIControlStateNormal, 12, 4);
  ASSERT_GT(shown, 200);
  EXPECT_NEAR(alphaAt(UIControlStateDisabled, 12, 4), 0.4 * shown, 2);

  // A bundled picture, drawn white here, comes in the tint asked for.
  TKVResources::setVectorImageRenderer([](std::string_view, CGSize, CGFloat) {
    const std::shared_ptr<Bitmap> white = Bitmap::create(4, 4);
    std::ranges::fill(white->bytes(), 0xFF);
    return UIImage(white, 1);
  });
  const UIImage arrow =
      TKVx_XUBResources::imageWithResourceName("arrow_right", "VorbelkitDialogsArrows.bundle", UIColor::blueColor());
  TKVResources::setVectorImageRenderer({});
  ASSERT_TRUE(arrow);
  EXPECT_EQ(arrow.bitmap()->argbAt(1, 1), 0xFF0000FFu);
}

TEST_F(ComponentsTest, AButtonsTitleStandsInsideItsInsetsAndTheButtonDimsWhileDisabled) {
  const auto button = MakeView<TKVx_FLXButton>();
  const auto bare = MakeView<TKVx_FLXButton>();
  bare->setContentEdgeInsets({});
  for (const auto& each : {button, bare}) each->setTitle("Route");
  EXPECT_EQ(button->sizeThatFits({}).width - bare->sizeThatFits({}).width, 32);
  EXPECT_EQ(button->sizeThatFits({}).height - bare->sizeThatFits({}).height, 16);
  button->setEnabled(false);
  EXPECT_EQ(button->alpha(), 0.4);
  button->setEnabled(true);
  EXPECT_EQ(button->alpha(), 1);
}

TEST_F(ComponentsTest, TextShrinksUntilItFits) {
  const UIFont font = UIFont::systemFontOfSize(30);
  const CGSize at20 = TKVx_drux_sizeWithFont("High Street", font.withSize(20));
  EXPECT_EQ(TKVx_drux_fontSizeWithFont("High Street", font, {at20.width + 1, at20.height + 5}, 10), 20);
  EXPECT_EQ(TKVx_drux_fontSizeWithFont("High Street", font, {5, 5}, 10), 10);
}

}  // namespace
