#include <array>
#include <iostream>
#include <optional>

#include <absl/strings/str_cat.h>
#include <gmock/gmock.h>

#include "kits/style/appearance/style.h"
#include "kits/style/rtl/layout_direction.h"
#include "kits/style/strings/app_string_ids.h"
#include "kits/style/strings/localized_strings.h"
#include "kits/style/text/accessibility_text.h"
#include "kits/style/views/background_layer_manager.h"
#include "kits/style/views/buttons/buttons.h"
#include "kits/style/views/buttons/left_right_image_button.h"
#include "kits/style/views/buttons/private_override_button.h"
#include "kits/style/views/element_accessibility.h"
#include "kits/style/views/network_image_view.h"
#include "kits/style/views/view_helpers.h"
#include "kits/style/views/view_layout.h"
#include "kits/tokens/design_system.h"
#include "map_framework/appearance/colors.h"
#include "map_framework/appearance/palettes.h"
#include "map_framework/components/support/text_measuring.h"
#include "map_framework/components/support/view_helpers.h"
#include "platform/foundation/notification_center.h"
#include "platform/views/scrolling/text_view.h"
#include "support/platform/scripted_network.h"
#include "support/views/test_window.h"

namespace {

using dispatch::RunFor;
using StyleViewsTest = ViewTest;

UIImage RedSquare(CGFloat side) {
  const auto view = MakeView(CGRect(0, 0, side, side));
  view->setBackgroundColor(UIColor::redColor());
  return view->snapshot();
}

TEST(Rect, EdgesMoveItOrStretchItButNeverBelowNothing) {
  const struct {
    void (TKVx_XEJRect::*set)(CGFloat, bool);
    CGFloat value;
    bool resize;
    CGRect expected;
  } cases[] = {
      {&TKVx_XEJRect::setLeft, 25, true, {25, 10, 5, 20}},   {&TKVx_XEJRect::setLeft, 40, true, {40, 10, 0, 20}},
      {&TKVx_XEJRect::setTop, 40, false, {10, 40, 20, 20}},  {&TKVx_XEJRect::setRight, 50, false, {30, 10, 20, 20}},
      {&TKVx_XEJRect::setRight, 50, true, {10, 10, 40, 20}}, {&TKVx_XEJRect::setBottom, 5, true, {10, 10, 20, 0}},
      {&TKVx_XEJRect::setLeft, 40, false, {40, 10, 20, 20}}, {&TKVx_XEJRect::setTop, 40, true, {10, 40, 20, 0}},
      {&TKVx_XEJRect::setTop, 5, true, {10, 5, 20, 25}},     {&TKVx_XEJRect::setBottom, 50, false, {10, 30, 20, 20}},
      {&TKVx_XEJRect::setRight, 5, true, {10, 10, 0, 20}}};
  for (const auto& c : cases) {
    TKVx_XEJRect rect({10, 10, 20, 20});
    (rect.*c.set)(c.value, c.resize);
    EXPECT_EQ(rect.CGRect(), c.expected);
  }
  TKVx_XEJRect tall({0, 0, 10, 30});
  tall.setBottom(100);
  EXPECT_EQ(tall.CGRect(), CGRect(0, 70, 10, 30));
  tall.setRight(100);
  EXPECT_EQ(tall.CGRect(), CGRect(90, 70, 10, 30));
}

TEST(Rect, RoundsEachFieldItIsToldTo) {
  const struct {
    void (TKVx_XEJRect::*round)();
    CGRect expected;
  } cases[] = {
      {&TKVx_XEJRect::floor, {1, -2, 2, -1}},
      {&TKVx_XEJRect::ceil, {2, -1, 3, 0}},
      {&TKVx_XEJRect::floorOrigin, {1, -2, 2.5, -0.5}},
      {&TKVx_XEJRect::ceilSize, {1.5, -1.5, 3, 0}},
  };
  for (const auto& c : cases) {
    TKVx_XEJRect rect({1.5, -1.5, 2.5, -0.5});
    (rect.*c.round)();
    EXPECT_EQ(rect.CGRect(), c.expected);
  }
  const TKVx_XEJRect rect({10, 20, 30, 40});
  EXPECT_EQ(rect.center(), (CGPoint{25, 40}));
  EXPECT_EQ(rect.description(),
            "TKVx_XEJRect {x=10, y=20, width=30, height=40 (left=10, top=20, right=40, bottom=60)}");
}

TEST(Rect, RoundsHalvesAwayFromZeroAndInsetsByEachSide) {
  TKVx_XEJRect rect({2.5, -2.5, 1.5, -0.5});
  const TKVx_XEJRect copy = rect;
  rect.round();
  EXPECT_EQ(rect.CGRect(), CGRect(3, -3, 2, -1));
  EXPECT_EQ(copy.CGRect(), CGRect(2.5, -2.5, 1.5, -0.5));

  TKVx_XEJRect square({0, 0, 10, 10});
  square.inset({1, 2, 3, 4});
  EXPECT_EQ(square.CGRect(), CGRect(2, 1, 4, 6));
  square.setCenter({10, 10});
  EXPECT_EQ(square.CGRect(), CGRect(8, 7, 4, 6));

  const auto view = MakeView<UIView>(CGRect(0, 0, 30, 10));
  ViewLayout(*view).setRight(100);
  EXPECT_EQ(view->frame(), CGRect(70, 0, 30, 10));
  TKVx_xej_setFrameWithBlock(*view, [](TKVx_XEJRect& frame) { frame.setBottom(50, /*resize=*/true); });
  EXPECT_EQ(view->frame(), CGRect(70, 0, 30, 50));
  TKVx_xej_setFrameWithBlock(*view, nullptr);
  EXPECT_EQ(view->frame(), CGRect(70, 0, 30, 50));
  // The edited frame is set once, with nothing in between for the view to lay out.
  struct FrameCounter : UIView {
    int frames = 0;
    void setFrame(const CGRect& frame) override {
      ++frames;
      UIView::setFrame(frame);
    }
  };
  const auto counted = MakeView<FrameCounter>();
  counted->frames = 0;
  TKVx_xej_setFrameWithBlock(*counted, [](TKVx_XEJRect& frame) { frame.setSize({5, 5}); });
  EXPECT_EQ(counted->frames, 1);
  const ViewLayout layout(*view);
  layout.setBottom(80);
  EXPECT_EQ(view->frame(), CGRect(70, 30, 30, 50));
  EXPECT_EQ(layout.bottom(), 80);
  EXPECT_EQ(layout.right(), 100);
  layout.setHeight(20);
  layout.setWidth(10);
  EXPECT_EQ(view->frame(), CGRect(70, 30, 10, 20));
  TKVx_xej_setFrame(*view, TKVx_XEJRect({1, 2, 3, 4}));
  EXPECT_EQ(TKVx_xej_frame(*view).CGRect(), CGRect(1, 2, 3, 4));
}

TEST_F(StyleViewsTest, MirrorsSubviewsOnlyInARightToLeftView) {
  const auto view = screen.show(MakeView(), {0, 0, 320, 100});
  const auto label = MakeView<UILabel>(CGRect(10, 5, 50, 20));
  label->setTextAlignment(NSTextAlignment::kLeft);
  view->addSubview(label);
  TKVx_xej_relayoutSubviewsForRTL(*view);
  screen.setRightToLeft(true);
  TKVx_xej_relayoutSubviewsForRTL(*view);
  EXPECT_EQ(label->frame(), CGRect(260, 5, 50, 20));
  EXPECT_EQ(label->textAlignment(), NSTextAlignment::kRight);

  for (const NSTextAlignment alignment : {NSTextAlignment::kLeft, NSTextAlignment::kCenter}) {
    const auto alone = MakeView<UILabel>(CGRect(0, 0, 50, 20));
    alone->setTextAlignment(alignment);
    TKVx_XEJAlignTextForRTLInView(*alone);
    EXPECT_EQ(alone->textAlignment(),
              alignment == NSTextAlignment::kLeft ? NSTextAlignment::kRight : NSTextAlignment::kCenter);
  }
  const auto textView = MakeView<UITextView>(CGRect(0, 0, 50, 20));
  textView->setTextAlignment(NSTextAlignment::kLeft);
  TKVx_XEJAlignTextForRTLInView(*textView);
  EXPECT_EQ(textView->textAlignment(), NSTextAlignment::kRight);
}

TEST_F(StyleViewsTest, AShadowStripStaysWithItsEdge) {
  const auto view = MakeView(CGRect(0, 0, 100, 60));
  const auto strip = TKVx_XEJCAttachShadowToView(*view, XEJCShadowEdge::kBelowBottom);
  view->setFrame({0, 0, 200, 90});
  ASSERT_TRUE(strip->image());
  EXPECT_EQ(strip->frame(), CGRect(0, 90, 200, strip->image().size().height));
  EXPECT_EQ(strip->superview(), view.get());
  EXPECT_FALSE(strip->isUserInteractionEnabled());

  // Above the top and inside it, a strip keeps its place as the view grows.
  for (const auto edge : {XEJCShadowEdge::kAboveTop, XEJCShadowEdge::kInsideTop}) {
    const auto top = MakeView(CGRect(0, 0, 100, 60));
    const CGRect before = TKVx_XEJCAttachShadowToView(*top, edge)->frame();
    top->setFrame({0, 0, 200, 90});
    EXPECT_EQ(top->subviews()[0]->frame(), CGRect(0, before.minY(), 200, before.height())) << static_cast<int>(edge);
  }
}

TEST_F(StyleViewsTest, TheFirstKeyWindowDecidesWhetherTheDeviceHasSafeAreas) {
  UIScreen::main().setGeometry({.safeAreaInsets = {47, 0, 34, 0}});
  EXPECT_EQ(TKVx_FLXDeviceTopSafeAreaInset(), 47);
  UIScreen::main().setGeometry({});
  EXPECT_EQ(TKVx_FLXDeviceTopSafeAreaInset(), 0);
  platform.restart();
  EXPECT_EQ(TKVx_FLXDeviceTopSafeAreaInset(), 20);

  // A plain status bar alone is no safe area; any other inset is. Once decided, only the top inset counts.
  const std::pair<UIEdgeInsets, bool> firstInsets[] = {
      {{20, 0, 0, 0}, false}, {{20, 5, 0, 0}, true}, {{20, 0, 34, 0}, true}, {{20, 0, 0, 5}, true}};
  for (const auto& [insets, hardware] : firstInsets) {
    platform.restart();
    const TestWindow window;
    UIScreen::main().setGeometry({.safeAreaInsets = insets});
    EXPECT_EQ(TKVx_FLXDeviceTopSafeAreaInset(), 20) << insets;
    UIScreen::main().setGeometry({.safeAreaInsets = {10, 0, 0, 0}});
    EXPECT_EQ(TKVx_FLXDeviceTopSafeAreaInset(), hardware ? 10 : 20) << insets;
  }
}

TEST_F(StyleViewsTest, ElementsAreNamedHintedAndValuedForTheScreenReader) {
  const auto view = MakeView();
  constexpr uint32_t kId = app_strings::kTravelModeWalking;
  TKVx_SetAccessibilityForElement(*view, kId);
  EXPECT_EQ(view->accessibilityIdentifier(), "TravelModeWalking");
  EXPECT_EQ(view->accessibilityLabel(), TKVx_XEJLocalizedString(kId));
  EXPECT_TRUE(view->isAccessibilityElement());
  TKVx_XEJSetAccessibilityHintForElement(*view, kId);
  EXPECT_EQ(view->accessibilityHint(), TKVx_XEJAccessibilityString(kId));
  TKVx_SetAccessibilityForElement(*view, 0);
  TKVx_XEJSetAccessibilityHintForElement(*view, 0);
  EXPECT_EQ(view->accessibilityIdentifier(), "");
  EXPECT_EQ(view->accessibilityLabel(), "");
  EXPECT_EQ(view->accessibilityHint(), "");

  const auto valued = MakeView();
  TKVx_SetAccessibilityValueForElement(*valued, "3 of 5");
  EXPECT_EQ(valued->accessibilityValue(), "3 of 5");
  EXPECT_TRUE(valued->isAccessibilityElement());

  const auto label = MakeView<UILabel>();
  label->setText("12 min \u00B7 4 km");
  TKVx_XEJSetAccessibilityLabelForLabel(*label);
  EXPECT_EQ(label->accessibilityLabel(), XEJCAccessibilityStringByReplacingUnreadableCharacters("12 min \u00B7 4 km"));
  EXPECT_NE(label->accessibilityLabel(), label->text());
  TKVx_XEJSetAccessibilityLabelForLabelAndString(*label, "Arrive in 12 minutes");
  EXPECT_EQ(label->accessibilityLabel(), "Arrive in 12 minutes");

  const auto row = MakeView();
  const auto parts = std::array{MakeView(), MakeView()};
  for (const auto& part : parts) {
    part->setIsAccessibilityElement(true);
    row->addSubview(part);
  }
  TKVx_XEJDisableSubviewAccessibilityForView(*row);
  for (const auto& part : parts) EXPECT_FALSE(part->isAccessibilityElement());
}

TEST_F(StyleViewsTest, ATravelModeNamesAnElementUnlessItHasNoName) {
  const auto view = MakeView();
  TKVx_SetAccessibilityForTravelModeElement(*view, XEJTravelMode::kWalking);
  TKVx_SetAccessibilityForTravelModeElement(*view, XEJTravelMode::kMixed);
  EXPECT_EQ(view->accessibilityIdentifier(), "TravelModeWalking");
  EXPECT_TRUE(view->isAccessibilityElement());
}

TEST_F(StyleViewsTest, ACardCastsAShadowOnlyFromTheChosenEdgesAndFollowsTheAppearance) {
  constexpr uint32_t kWhite = 0xFFFFFFFF;
  const auto card = screen.show(MakeView(), {50, 50, 300, 100});
  TKVx_XEJCBackgroundLayerManager manager(card);
  manager.layout();
  CGPath edges;
  for (const CGRect& rect : {CGRect(10, 0, 280, 50), {150, 10, 150, 90}, {0, 50, 300, 50}, {0, 10, 150, 90}})
    edges.addRect(rect);
  EXPECT_TRUE(manager.shadowPathForEdges() == edges);
  EXPECT_NE(screen.pixel({200, 49}), kWhite);

  manager.setShadowEdges(UIRectEdgeBottom);
  EXPECT_EQ(screen.pixel({200, 49}), kWhite);
  EXPECT_NE(screen.pixel({200, 151}), kWhite);
  manager.setShadowEdges(0);
  manager.setShadowCorners(0);
  EXPECT_EQ(screen.pixel({200, 151}), kWhite);

  const UITraitCollection light = card->traitCollection();
  screen.setDark(true);
  manager.traitCollectionDidChange(light);
  EXPECT_LT(screen.pixel({51, 148}) & 0xFF, 64);
  EXPECT_EQ(screen.pixel({51, 51}), kWhite);
}

TEST_F(StyleViewsTest, ACardTakesItsFillAndShadowFromItsScheme) {
  const auto card = screen.show(MakeView(), {0, 0, 300, 100});
  auto manager = std::make_unique<TKVx_XEJCBackgroundLayerManager>(card);
  manager->layout();
  ASSERT_EQ(card->layer().sublayers().size(), 2u);
  const auto shadow = std::dynamic_pointer_cast<TKVx_FLXShadowLayer>(card->layer().sublayers()[0]);
  const auto background = std::dynamic_pointer_cast<CAShapeLayer>(card->layer().sublayers()[1]);
  ASSERT_TRUE(shadow && background);
  EXPECT_EQ(shadow->frame(), card->bounds());

  const UIColor surface = TKVx_InjectWEFColor()->surface();
  const auto& palette = TKVx_DRUXNonDynamicPalette::sharedInstance();
  const struct {
    XEJColorScheme scheme;
    UIColor fill, shadowColor;
    CGFloat radius;
    float opacity;
  } cases[] = {
      {XEJColorScheme::kLight, TKVLightModeColor(surface), palette.grey800(), 3, 0.2f},
      {XEJColorScheme::kNight, TKVx_XEJStyleCore::backgroundColorForColorScheme(XEJColorScheme::kNight),
       palette.white(), 6, 0.3f},
      {XEJColorScheme::kDynamic, TKVResolveColor(surface, card->traitCollection()),
       UIColor::withLightAndDark(TKVx_NIRQNonDynamicColorPaletteGrey800V052(), UIColor::blackColor()), 3, 0.2f},
  };
  for (const auto& [scheme, fill, shadowColor, radius, opacity] : cases) {
    SCOPED_TRACE(static_cast<int>(scheme));
    shadow->setShadowColor(UIColor::redColor());
    manager->setColorScheme(scheme);
    manager->setNeedsUpdate();
    manager->updateIfNeeded();
    EXPECT_EQ(background->fillColor(), fill);
    EXPECT_EQ(shadow->shadowColor(), shadowColor);
    EXPECT_EQ(shadow->shadowRadius(), radius);
    EXPECT_FLOAT_EQ(shadow->shadowOpacity(), opacity);
  }
  // A scheme it does not know casts no shadow and keeps the fill.
  manager->setColorScheme(static_cast<XEJColorScheme>(3));
  manager->updateIfNeeded();
  EXPECT_EQ(shadow->shadowOpacity(), 0);
  EXPECT_EQ(background->fillColor(), cases[2].fill);

  // A new colour or spec for the scheme in use is shown; one for another scheme waits.
  manager->setColorScheme(XEJColorScheme::kNight);
  manager->updateIfNeeded();
  manager->setShadowSpecForNightMode({UIColor::redColor(), 9, 0.5f});
  manager->updateIfNeeded();
  EXPECT_EQ(shadow->shadowRadius(), 9);
  manager->setBackgroundColor(UIColor::greenColor(), XEJColorScheme::kNight);
  manager->updateIfNeeded();
  EXPECT_EQ(background->fillColor(), UIColor::greenColor());
  manager->setShadowOffset({0, 2});
  manager->updateIfNeeded();
  EXPECT_EQ(shadow->shadowOffset(), CGSize(0, 2));
  manager->setBackgroundColor(UIColor::blueColor(), XEJColorScheme::kLight);
  manager->updateIfNeeded();
  EXPECT_EQ(background->fillColor(), UIColor::greenColor());
  EXPECT_EQ(manager->backgroundColorForColorScheme(XEJColorScheme::kLight), UIColor::blueColor());

  manager.reset();
  EXPECT_TRUE(card->layer().sublayers().empty());
}

TEST_F(StyleViewsTest, ACardFollowsTheAppearanceAtOnceOnlyInTheDynamicScheme) {
  const auto card = screen.show(MakeView(), {0, 0, 300, 100});
  TKVx_XEJCBackgroundLayerManager manager(card);
  manager.layout();
  manager.updateIfNeeded();
  const auto shadow = std::dynamic_pointer_cast<TKVx_FLXShadowLayer>(card->layer().sublayers()[0]);
  const auto background = std::dynamic_pointer_cast<CAShapeLayer>(card->layer().sublayers()[1]);
  const UIColor surface = TKVx_InjectWEFColor()->surface();

  const UITraitCollection light = card->traitCollection();
  shadow->setShadowOpacity(0.9f);
  manager.traitCollectionDidChange(light);  // Nothing changed.
  EXPECT_FLOAT_EQ(shadow->shadowOpacity(), 0.9f);
  screen.setDark(true);
  manager.traitCollectionDidChange(light);
  EXPECT_EQ(background->fillColor(), TKVResolveColor(surface, card->traitCollection()));
  EXPECT_NE(background->fillColor(), TKVLightModeColor(surface));

  manager.setColorScheme(XEJColorScheme::kLight);
  manager.updateIfNeeded();
  shadow->setShadowOpacity(0.9f);
  const UITraitCollection dark = card->traitCollection();
  screen.setDark(false);
  manager.traitCollectionDidChange(dark);
  EXPECT_FLOAT_EQ(shadow->shadowOpacity(), 0.9f);
}

TEST_F(StyleViewsTest, ACardsCornersReachItsShadowAndTheLayersItManages) {
  const auto card = screen.show(MakeView(), {0, 0, 301, 101});
  TKVx_XEJCBackgroundLayerManager manager(card);
  manager.layout();
  const auto managed = std::make_shared<CALayer>();
  manager.beginManagingCorners(managed);
  manager.setRoundedCorners(kCALayerAllCorners | 16);
  manager.updateIfNeeded();
  const auto shadow = std::dynamic_pointer_cast<TKVx_FLXShadowLayer>(card->layer().sublayers()[0]);

  EXPECT_EQ(manager.cornerMaskForRoundedCorners(), kCALayerAllCorners);
  for (const CALayer* layer : {static_cast<const CALayer*>(shadow.get()), static_cast<const CALayer*>(managed.get())}) {
    EXPECT_EQ(layer->cornerRadius(), 10);
    EXPECT_EQ(layer->maskedCorners(), kCALayerAllCorners);
  }
  // Each edge covers the half nearer to it, the odd point going to the far side.
  CGPath edges;
  for (const CGRect& rect : {CGRect(10, 0, 281, 50), {151, 10, 150, 81}, {10, 51, 281, 50}, {0, 10, 150, 81}})
    edges.addRect(rect);
  EXPECT_TRUE(manager.shadowPathForEdges() == edges);
  CGPath corners;
  for (const auto& [initial, curveTo, control, lineTo] :
       {std::tuple<CGPoint, CGPoint, CGPoint, CGPoint>{{0, 10}, {10, 0}, {0, 0}, {10, 10}},
        {{291, 0}, {301, 10}, {301, 0}, {291, 10}},
        {{301, 91}, {291, 101}, {301, 101}, {291, 91}},
        {{10, 101}, {0, 91}, {0, 101}, {10, 91}}}) {
    CGPath quadrant;
    quadrant.moveTo(initial);
    quadrant.addQuadCurveTo(control, curveTo);
    quadrant.addLineTo(lineTo);
    quadrant.closeSubpath();
    EXPECT_TRUE(TKVx_XEJCBackgroundLayerManager::quadrantBezierPath(initial, curveTo, control, lineTo) == quadrant);
    corners.addPath(quadrant);
  }
  EXPECT_TRUE(manager.shadowPathForCorners() == corners);
  CGPath both = edges;
  both.addPath(corners);
  EXPECT_TRUE(shadow->shadowPath() == both);

  manager.setShadowEdges(UIRectEdgeRight);
  EXPECT_TRUE(manager.shadowPathForEdges() == CGPath::withRect({151, 10, 150, 81}));
  manager.clearManagedCorners();
  manager.setCornerRadius(4);
  manager.updateIfNeeded();
  EXPECT_EQ(managed->cornerRadius(), 10);
  card->setBounds(CGRectZero);
  EXPECT_TRUE(manager.shadowPathForCorners().isEmpty());
}

TEST_F(StyleViewsTest, ACardsShadowFadesAndIsUpdatedOnlyWhenSomethingChanged) {
  const auto card = screen.show(MakeView(), {0, 0, 300, 100});
  TKVx_XEJCBackgroundLayerManager manager(card);
  manager.layout();
  const auto shadow = std::dynamic_pointer_cast<TKVx_FLXShadowLayer>(card->layer().sublayers().front());
  ASSERT_TRUE(shadow);

  manager.setColorScheme(XEJColorScheme::kNight);
  manager.setShadowVisibilityProgress(0.5);
  manager.updateIfNeeded();
  EXPECT_FLOAT_EQ(shadow->shadowOpacity(), 0.15f);
  EXPECT_EQ(shadow->shadowRadius(), 6);

  shadow->setShadowOpacity(0.9);
  manager.setCornerRadius(10);
  manager.setShadowSpecForDayMode({UIColor::redColor(), 1, 1});  // Kept for the light scheme.
  manager.updateIfNeeded();
  EXPECT_FLOAT_EQ(shadow->shadowOpacity(), 0.9f);
  manager.setShadowEnabled(false);
  manager.updateIfNeeded();
  EXPECT_EQ(shadow->shadowOpacity(), 0);
  manager.setColorScheme(XEJColorScheme::kLight);
  manager.setShadowEnabled(true);
  manager.updateIfNeeded();
  EXPECT_EQ(shadow->shadowRadius(), 1);
  EXPECT_FLOAT_EQ(shadow->shadowOpacity(), 0.5f);

  CGPath topCorners = TKVx_XEJCBackgroundLayerManager::quadrantBezierPath({0, 10}, {10, 0}, {0, 0}, {10, 10});
  topCorners.addPath(TKVx_XEJCBackgroundLayerManager::quadrantBezierPath({290, 0}, {300, 10}, {300, 0}, {290, 10}));
  EXPECT_TRUE(manager.shadowPathForCorners() == topCorners);
  manager.setCornerRadius(0);
  EXPECT_TRUE(manager.shadowPathForCorners().isEmpty());
  manager.setCornerRadius(10);
  manager.setCornerRadius(1e-17);  // Kept, but too small a rounding to cast a corner of its own.
  EXPECT_EQ(manager.cornerRadius(), 1e-17);
  EXPECT_TRUE(manager.shadowPathForCorners().isEmpty());
  manager.setCornerRadius(10);
  manager.setShadowEdges(UIRectEdgeBottom);
  manager.setRoundedCorners(0);
  EXPECT_TRUE(manager.shadowPathForCorners().isEmpty());
  EXPECT_TRUE(manager.shadowPathForEdges() == CGPath::withRect({0, 50, 300, 50}));

  card->setBounds(CGRectZero);
  EXPECT_TRUE(manager.shadowPathForEdges().isEmpty());
}

TEST_F(StyleViewsTest, ANetworkImageThatFailsAtOnceStopsSpinningAndShowsTheDefault) {
  const auto view = screen.show(MakeView<TKVx_OBRNetworkImageView>(), {0, 0, 40, 40});
  view->setDefaultImage(RedSquare(40));
  const auto withoutURL = std::make_shared<TKVx_OBRNetworkImage>();
  withoutURL->options().loadImageImmediately = true;
  view->setNetworkImage(withoutURL);
  RunFor(0.2);
  EXPECT_NE(screen.pixel({20, 20}), 0xFFFF0000);  // The default fades in as a fetched picture would.
  RunFor(0.8);
  EXPECT_FALSE(FindViews<UIActivityIndicatorView>(*view).at(0)->isAnimating());
  EXPECT_EQ(screen.pixel({20, 20}), 0xFFFF0000);

  // And it goes through the image filter like any picture shown.
  struct Shrink : TKVx_OBRImageFilter {
    UIImage filterImage(const UIImage& image) override { return image.resized({10, 10}); }
  };
  const auto shrink = std::make_shared<Shrink>();
  view->options().imageFilter = shrink;
  const auto failing = std::make_shared<TKVx_OBRNetworkImage>();
  failing->options().loadImageImmediately = true;
  view->setNetworkImage(failing);
  RunFor(1);
  EXPECT_EQ(FindViews<UIImageView>(*view).at(0)->image().size(), CGSize(10, 10));
}

TEST_F(StyleViewsTest, ANetworkImageViewHidesTheDefaultWhileFetchingAndTellsOfEveryChange) {
  const auto http = ScriptedHTTPClient::install();
  http->responses = {{200, RedSquare(8).bitmap()->encodePNG()}};
  http->delaySeconds = 5;
  std::vector<bool> shown;
  const Observation changes = foundation::NotificationCenter::defaultCenter().observe(
      TKVx_kOBRNetworkImageViewImageDidChange, [&](const foundation::Notification& note) {
        shown.push_back(note.find<UIImage>(TKVx_kOBRNetworkImageViewCurrentImageKey) != nullptr);
      });
  const auto view = screen.show(MakeView<TKVx_OBRNetworkImageView>(), {0, 0, 40, 40});
  view->setDefaultImage(RedSquare(40));
  const auto image = TKVx_XEJCreateOBRNetworkImageForThumbnail("https://h/a.png", nullptr, 0, false, true);
  image->options().maxThumbnailSize = {20, 20};
  view->setNetworkImage(image);
  view->setNetworkImage(image);  // The same picture: no second fetch.
  RunFor(1);
  const auto spinner = FindViews<UIActivityIndicatorView>(*view).at(0);
  const auto imageView = FindViews<UIImageView>(*view).at(0);
  EXPECT_TRUE(spinner->isAnimating());
  EXPECT_EQ(imageView->alpha(), 0);
  view->setShowDefaultImageWhileLoading(true);
  EXPECT_EQ(imageView->alpha(), 1);
  view->setShowDefaultImageWhileLoading(false);
  EXPECT_EQ(view->sizeThatFits({}), CGSize(40, 40));

  RunFor(10);
  EXPECT_EQ(http->requests.size(), 1u);
  EXPECT_FALSE(spinner->isAnimating());
  EXPECT_EQ(imageView->image().size(), CGSize(8, 8));
  EXPECT_EQ(imageView->alpha(), 1);
  view->setShowDefaultImageWhileLoading(false);  // No longer loading.
  EXPECT_EQ(imageView->alpha(), 1);
  view->setDefaultImage({});
  view->setNetworkImage(nullptr);
  EXPECT_FALSE(imageView->image());
  EXPECT_EQ(imageView->alpha(), 0);
  // Each change of picture is told, the last one being to none.
  EXPECT_THAT(shown, testing::ElementsAre(false, true, true, true, false));
}

TEST_F(StyleViewsTest, ANetworkImageTakesTapsOnlyWithAPictureAndATarget) {
  struct Delegate : OBRNetworkImageViewDelegate {
    void networkImageViewDidSelect(TKVx_OBRNetworkImageView&) override { ++taps; }
    int taps = 0;
  };
  const auto delegate = std::make_shared<Delegate>();
  const auto view = screen.show(MakeView<TKVx_OBRNetworkImageView>(), {0, 0, 40, 40});
  view->setDelegate(delegate);
  screen.tap(*view);
  view->setNetworkImage(std::make_shared<TKVx_OBRPreloadedNetworkImage>(UIImage(), RedSquare(30)));
  RunFor(1);
  screen.tap(*view);
  EXPECT_EQ(delegate->taps, 1);
  EXPECT_EQ(view->sizeThatFits({}), CGSize(30, 30));
  view->setDelegate({});
  EXPECT_FALSE(view->isUserInteractionEnabled());
}

UIImage RedBar() {  // 40 x 20 points.
  const auto view = MakeView(CGRect(0, 0, 40, 20));
  view->setBackgroundColor(UIColor::redColor());
  return view->snapshot();
}

TEST_F(StyleViewsTest, ANetworkImageViewFitsItsPictureInsideABorderAndDarkensItOnlyWhenItTakesTouches) {
  constexpr uint32_t kWhite = 0xFFFFFFFF;
  constexpr uint32_t kRed = 0xFFFF0000;
  const auto view = screen.show(MakeView<TKVx_OBRNetworkImageView>(), {0, 0, 40, 40});
  view->options().animated = false;
  view->setNetworkImage(std::make_shared<TKVx_OBRPreloadedNetworkImage>(UIImage(), RedBar()));
  EXPECT_TRUE(view->clipsToBounds());
  EXPECT_EQ(screen.pixel({20, 20}), kRed);
  EXPECT_EQ(screen.pixel({20, 5}), kWhite);      // Fitted, not stretched.
  EXPECT_EQ(screen.pixel({0, 5}) >> 24, 0xFFu);  // The border is drawn...
  EXPECT_NE(screen.pixel({0, 5}), kWhite);       // ...in a faint black.
  EXPECT_EQ(screen.pixel({1, 5}), kWhite);

  view->setHighlighted(true);  // No target: it takes no touches.
  EXPECT_EQ(screen.pixel({20, 20}), kRed);
  const Observation target = view->addTarget([] {});
  view->setHighlighted(true);
  EXPECT_EQ(screen.pixel({20, 20}), 0xFFB30000);  // Under black at 0.3.
  view->setHighlighted(false);
  view->setFrame({0, 0, 60, 60});
  view->layoutIfNeeded();
  view->setHighlighted(true);
  EXPECT_EQ(screen.pixel({50, 30}), 0xFFB30000);
  view->setHighlighted(false);
  view->options().showHighlightOverlayDuringUserInteraction = false;
  view->setHighlighted(true);
  EXPECT_EQ(screen.pixel({50, 30}), kRed);

  view->setFrame({0, 0, 41, 41});
  view->layoutIfNeeded();
  const CGRect spinner = FindViews<UIActivityIndicatorView>(*view).at(0)->frame();
  EXPECT_EQ(spinner, spinner.integral());
}

TEST_F(StyleViewsTest, ANetworkImageViewFadesInWhatItFetchedAndWhatWasAtHandOnlyWhenAskedTo) {
  const auto view = screen.show(MakeView<TKVx_OBRNetworkImageView>(), {0, 0, 40, 40});
  const auto red = [&] { return screen.pixel({20, 20}) == 0xFFFF0000; };
  view->setNetworkImage(std::make_shared<TKVx_OBRPreloadedNetworkImage>(UIImage(), RedSquare(40)));
  EXPECT_FALSE(red());
  RunFor(0.2);
  EXPECT_FALSE(red());  // Still coming in.
  RunFor(0.4);
  EXPECT_TRUE(red());
  view->options().animatedWhenCached = false;
  view->setNetworkImage(std::make_shared<TKVx_OBRPreloadedNetworkImage>(UIImage(), RedSquare(40)));
  EXPECT_TRUE(red());
  view->setNetworkImage(nullptr);
  view->setDefaultImage(RedSquare(40));  // Shown without a fade, as the same flags say.
  EXPECT_TRUE(red());
  view->options().animatedWhenCached = true;
  view->setDefaultImage({});
  EXPECT_FALSE(red());
  view->setDefaultImage(RedSquare(40));
  RunFor(0.2);
  EXPECT_FALSE(red());

  // A fetched picture fades in whatever the second flag says.
  const auto http = ScriptedHTTPClient::install();
  http->responses = {{200, RedSquare(40).bitmap()->encodePNG()}};
  view->setDefaultImage({});
  view->setNetworkImage(TKVx_XEJCreateOBRNetworkImageForThumbnail("https://h/a.png", nullptr, 0, false, true));
  RunFor(0.01);
  EXPECT_FALSE(red());
  RunFor(0.19);
  EXPECT_FALSE(red());
  RunFor(0.4);
  EXPECT_TRUE(red());
}

TEST_F(StyleViewsTest, ANetworkImageViewSpinsOnlyWhileItFetchesAndAsksNoMoreOfAPictureAtHand) {
  const auto http = ScriptedHTTPClient::install();
  http->delaySeconds = 5;
  http->responses = {{200, RedSquare(8).bitmap()->encodePNG()}};
  const auto view = screen.show(MakeView<TKVx_OBRNetworkImageView>(), {0, 0, 40, 40});
  const auto spinner = FindViews<UIActivityIndicatorView>(*view).at(0);
  const auto imageView = FindViews<UIImageView>(*view).at(0);
  std::vector<bool> changes;
  const Observation told = foundation::NotificationCenter::defaultCenter().observe(
      TKVx_kOBRNetworkImageViewImageDidChange, [&](const foundation::Notification&) { changes.push_back(true); });

  view->options().showActivityIndicatorWhileLoading = false;
  const auto image = TKVx_XEJCreateOBRNetworkImageForThumbnail("https://h/a.png", nullptr, 0, false, true);
  image->options().maxThumbnailSize = {20, 30};
  view->setNetworkImage(image);
  EXPECT_FALSE(spinner->isAnimating());
  EXPECT_EQ(view->sizeThatFits({}), CGSize(20, 30));
  image->options().maxThumbnailSize = {20, 0};
  EXPECT_EQ(view->sizeThatFits({}), CGSize(40, 40));

  // Another picture in the meantime: the first one's answer is not shown or told.
  struct Blue : TKVx_OBRImageFilter {
    UIImage filterImage(const UIImage&) override {
      const auto view = MakeView(CGRect(0, 0, 10, 10));
      view->setBackgroundColor(UIColor::blueColor());
      return view->snapshot();
    }
  };
  const auto blue = std::make_shared<Blue>();
  view->options().imageFilter = blue;
  view->superview()->layoutIfNeeded();
  view->setNetworkImage(std::make_shared<TKVx_OBRPreloadedNetworkImage>(UIImage(), RedSquare(30)));
  EXPECT_FALSE(spinner->isAnimating());           // The picture is at hand.
  EXPECT_TRUE(view->superview()->needsLayout());  // It fits another size now.
  RunFor(10);
  EXPECT_EQ(http->requests.size(), 1u);
  EXPECT_EQ(changes.size(), 2u);
  EXPECT_EQ(imageView->image().size(), CGSize(10, 10));  // Passed through the filter.
  view->setShowDefaultImageWhileLoading(false);
  EXPECT_EQ(imageView->alpha(), 1);

  view->options().shouldAutoAdjustUserInteraction = false;
  view->setUserInteractionEnabled(true);
  {
    const Observation passing = view->addTarget([] {});
  }
  EXPECT_TRUE(view->isUserInteractionEnabled());
}

TEST_F(StyleViewsTest, AButtonPutsItsImageWhereItIsToldWithThePadding) {
  const auto button = screen.show(MakeView<TKVx_XEJPrivateOverrideButton>(), {0, 0, 200, 80});
  button->setTitle("Stop");
  button->setImage(RedSquare(20));
  button->setPaddingBetweenImageAndText(8);
  button->setTitleEdgeInsets({0, 50, 0, 0});  // Ignored: there is a padding.
  const auto place = [&](XEJButtonImagePlacement placement) {
    button->setImagePlacement(placement);
    button->layoutIfNeeded();
    return std::pair(button->imageView()->frame(), button->titleLabel()->frame());
  };
  auto [image, title] = place(XEJButtonImagePlacement::kLeading);
  EXPECT_NEAR(title.minX() - image.maxX(), 8, 0.5);
  std::tie(image, title) = place(XEJButtonImagePlacement::kTrailing);
  EXPECT_NEAR(image.minX() - title.maxX(), 8, 0.5);
  std::tie(image, title) = place(XEJButtonImagePlacement::kTop);
  EXPECT_NEAR(image.midX(), title.midX(), 0.5);
  EXPECT_LT(image.midY() + 10, title.midY());
}

TEST_F(StyleViewsTest, AButtonWorksOutItsInsetsFromThePlacementAndAddsTheCallersOnes) {
  const auto button = MakeView<TKVx_XEJPrivateOverrideButton>();
  button->setTitle("Stop");
  button->setImage(RedSquare(20));
  button->setPaddingBetweenImageAndText(8);
  button->setContentEdgeInsets({1, 2, 3, 4});
  const CGFloat title =
      TKVx_drux_sizeWithFont(button->titleForState(UIControlStateNormal), button->titleLabel()->font()).width;
  button->setImagePlacement(XEJButtonImagePlacement::kTrailing);
  EXPECT_EQ(button->imageEdgeInsets(), (UIEdgeInsets{0, 8 + title, 0, -(8 + title)}));
  EXPECT_EQ(button->titleEdgeInsets(), (UIEdgeInsets{0, -20, 0, 20}));
  EXPECT_EQ(button->contentEdgeInsets(), (UIEdgeInsets{1, 2, 3, 4}));
  button->setImagePlacement(XEJButtonImagePlacement::kLeading);
  EXPECT_EQ(button->imageEdgeInsets(), (UIEdgeInsets{0, -4, 0, 4}));
  EXPECT_EQ(button->titleEdgeInsets(), (UIEdgeInsets{0, 4, 0, -4}));
  EXPECT_EQ(button->contentEdgeInsets(), (UIEdgeInsets{1, 6, 3, 8}));

  // Title or image insets and a padding exclude each other: the first one set wins; zero insets are always taken.
  button->setTitleEdgeInsets({0, 2, 0, 0});
  EXPECT_EQ(button->titleEdgeInsets(), (UIEdgeInsets{0, 4, 0, -4}));
  const auto fresh = MakeView<TKVx_XEJPrivateOverrideButton>();
  fresh->setTitle("Stop");
  fresh->setImage(RedSquare(20));
  fresh->setImageEdgeInsets({0, 2, 0, 0});
  fresh->setPaddingBetweenImageAndText(4);
  EXPECT_EQ(fresh->paddingBetweenImageAndText(), 0);
  EXPECT_EQ(fresh->imageEdgeInsets(), (UIEdgeInsets{0, 2, 0, 0}));
  fresh->setImageEdgeInsets({});
  fresh->setPaddingBetweenImageAndText(4);
  EXPECT_EQ(fresh->paddingBetweenImageAndText(), 4);

  // A title equal to the normal one changes nothing, whatever the state.
  button->setTitle("Go", UIControlStateHighlighted);
  const std::string highlighted = button->titleForState(UIControlStateHighlighted);
  EXPECT_NE(highlighted, button->titleForState(UIControlStateNormal));
  button->setTitle(button->titleForState(UIControlStateNormal), UIControlStateHighlighted);
  EXPECT_EQ(button->titleForState(UIControlStateHighlighted), highlighted);

  button->setFullyRoundCorners(true);
  button->setFullyRoundCorners(false);
  EXPECT_EQ(button->cornerRadius(), 2);
  button->setVeType(12);
  EXPECT_TRUE(button->description().ends_with("; veType = 12>")) << button->description();
}

/// What a button with a 20-point image (when it has one) and the title "Stop" (when it has one) is given as insets,
/// set up in this order: placement, padding, the caller's insets, title, image.
struct OverrideButtonInsets {
  XEJButtonImagePlacement placement;
  bool hasTitle = true, hasImage = true;
  std::optional<CGFloat> padding = 8;
  UIEdgeInsets extraImage = {}, extraTitle = {}, extraContent = {};
};

std::array<UIEdgeInsets, 3> InsetsOf(const OverrideButtonInsets& setup) {
  const auto button = MakeView<TKVx_XEJPrivateOverrideButton>();
  button->setImagePlacement(setup.placement);
  if (setup.padding) button->setPaddingBetweenImageAndText(*setup.padding);
  button->setImageEdgeInsets(setup.extraImage);
  button->setTitleEdgeInsets(setup.extraTitle);
  button->setContentEdgeInsets(setup.extraContent);
  if (setup.hasTitle) button->setTitle("Stop");
  if (setup.hasImage) button->setImage(RedSquare(20));
  return {button->imageEdgeInsets(), button->titleEdgeInsets(), button->contentEdgeInsets()};
}

/// The width of the title "Stop" as the button shows it.
CGFloat StopWidth() {
  const auto button = MakeView<TKVx_XEJPrivateOverrideButton>();
  button->setTitle("Stop");
  return TKVx_drux_sizeWithFont(button->titleForState(UIControlStateNormal), button->titleLabel()->font()).width;
}

TEST_F(StyleViewsTest, AButtonsInsetsFollowItsPlacementAndWhatItHas) {
  using enum XEJButtonImagePlacement;
  const CGFloat tw = StopWidth();
  const struct {
    OverrideButtonInsets setup;
    UIEdgeInsets image, title, content;
  } cases[] = {
      // On the right without a padding of its own; any unknown placement is the left.
      {{kRight}, {0, tw, 0, -tw}, {0, -20, 0, 20}, {}},
      {{kLeft}, {0, -4, 0, 4}, {0, 4, 0, -4}, {0, 4, 0, 4}},
      {{.placement = static_cast<XEJButtonImagePlacement>(7)}, {0, -4, 0, 4}, {0, 4, 0, -4}, {0, 4, 0, 4}},
      {{.placement = kTrailing, .padding = 0}, {0, tw, 0, -tw}, {0, -20, 0, 20}, {}},
      // Without an image or a title only the caller's insets count, and only for what is there.
      {{.placement = kTrailing, .hasImage = false, .extraContent = {1, 2, 3, 4}}, {}, {}, {1, 2, 3, 4}},
      {{.placement = kTrailing, .hasTitle = false}, {}, {}, {}},
      {{.placement = kLeading, .padding = {}, .extraImage = {0, 0, 0, 3}, .extraTitle = {0, 2, 0, 0}},
       {0, 0, 0, 3},
       {0, 2, 0, 0},
       {}},
      {{.placement = kLeading,
        .hasImage = false,
        .padding = {},
        .extraImage = {0, 2, 0, 0},
        .extraTitle = {0, 1, 0, 0}},
       {},
       {0, 1, 0, 0},
       {}},
      {{.placement = kLeading,
        .hasTitle = false,
        .padding = {},
        .extraImage = {0, 2, 0, 0},
        .extraTitle = {0, 1, 0, 0}},
       {0, 2, 0, 0},
       {},
       {}},
  };
  for (const auto& [setup, image, title, content] : cases) {
    const auto [givenImage, givenTitle, givenContent] = InsetsOf(setup);
    const std::string row = absl::StrCat(static_cast<int>(setup.placement), " title ", setup.hasTitle, " image ",
                                         setup.hasImage, " padding ", setup.padding.value_or(-1));
    EXPECT_EQ(givenImage, image) << row;
    EXPECT_EQ(givenTitle, title) << row;
    EXPECT_EQ(givenContent, content) << row;
  }

  // An attributed title is measured as it is drawn.
  const auto button = MakeView<TKVx_XEJPrivateOverrideButton>();
  const NSAttributedString large("Stop", {.font = UIFont::systemFontOfSize(30)});
  button->setAttributedTitle(large);
  button->setImage(RedSquare(20));
  button->setImagePlacement(kRight);
  const CGFloat width = TKVx_drux_sizeConstrainedToSize(button->attributedTitleForState(UIControlStateNormal), {},
                                                        false, button->titleLabel()->font())
                            .width;
  EXPECT_GT(width, tw + 10);
  EXPECT_EQ(button->imageEdgeInsets(), (UIEdgeInsets{0, width, 0, -width}));
}

TEST_F(StyleViewsTest, AButtonTakesInsetsOrAPaddingWhicheverCameFirstAndRoundsItsCornersWhenAsked) {
  const auto padded = MakeView<TKVx_XEJPrivateOverrideButton>();
  padded->setTitle("Stop");
  padded->setImage(RedSquare(20));
  padded->setPaddingBetweenImageAndText(8);
  const UIEdgeInsets image = padded->imageEdgeInsets();
  padded->setImageEdgeInsets({0, 50, 0, 0});
  EXPECT_EQ(padded->imageEdgeInsets(), image);

  // A padding of 0 counts as one, so insets are refused afterwards, but taking them back is always allowed.
  const auto button = MakeView<TKVx_XEJPrivateOverrideButton>();
  button->setTitle("Stop");
  button->setImage(RedSquare(20));
  const UIEdgeInsets title = button->titleEdgeInsets();
  button->setTitleEdgeInsets({0, 2, 0, 0});
  button->setImageEdgeInsets({0, 3, 0, 0});
  button->setPaddingBetweenImageAndText(0);
  button->setTitleEdgeInsets({});
  button->setImageEdgeInsets({});
  EXPECT_EQ(button->titleEdgeInsets(), title);
  EXPECT_EQ(button->imageEdgeInsets(), title.mirrored());
  button->setTitleEdgeInsets({0, 2, 0, 0});
  EXPECT_EQ(button->titleEdgeInsets(), title);

  // An image equal to the normal one changes nothing, whatever the state.
  const UIImage square = button->imageForState(UIControlStateNormal);
  button->setImage(RedSquare(10), UIControlStateHighlighted);
  const UIImage highlighted = button->imageForState(UIControlStateHighlighted);
  button->setImage(square, UIControlStateHighlighted);
  EXPECT_EQ(button->imageForState(UIControlStateHighlighted), highlighted);

  EXPECT_EQ(button->titleLabel()->lineBreakMode(), NSLineBreakMode::kTruncatingTail);
  EXPECT_EQ(button->cornerRadius(), 2);
  screen.show(button, {0, 0, 100, 40});
  button->setFullyRoundCorners(true);
  button->layoutIfNeeded();
  EXPECT_EQ(button->cornerRadius(), 20);
  EXPECT_EQ(button->layer().cornerRadius(), 20);
  button->setFullyRoundCorners(false);
  EXPECT_EQ(button->cornerRadius(), 2);
  button->setFullyRoundCorners(true);
  button->setCornerRadius(6);
  button->layoutIfNeeded();
  EXPECT_FALSE(button->fullyRoundCorners());
  EXPECT_EQ(button->cornerRadius(), 6);
}

/// In a right-to-left interface, the rows whose insets come out wrong, written to standard error.
int WrongRightToLeftInsets() {
  using enum XEJButtonImagePlacement;
  const CGFloat tw = StopWidth();
  const CGFloat ascender = MakeView<TKVx_XEJPrivateOverrideButton>()->titleLabel()->font().ascender();
  const struct {
    OverrideButtonInsets setup;
    UIEdgeInsets image, title, content;
  } cases[] = {
      // The platform already puts a leading image on the right: only the padding is mirrored.
      {{.placement = kLeading, .extraContent = {1, 2, 3, 4}}, {0, 4, 0, -4}, {0, -4, 0, 4}, {1, 8, 3, 6}},
      {{.placement = kTrailing}, {0, -(8 + tw), 0, 8 + tw}, {0, 20, 0, -20}, {}},
      {{.placement = kTop, .padding = {}}, {0, -tw, ascender, 0}, {20, 0, 0, -20}, {}},
      {{.placement = kLeading, .padding = {}, .extraImage = {0, 3, 0, 0}, .extraTitle = {0, 0, 0, 2}},
       {0, 0, 0, 3},
       {0, 2, 0, 0},
       {}},
  };
  int wrong = 0;
  for (const auto& [setup, image, title, content] : cases) {
    const auto given = InsetsOf(setup);
    if (given == std::array{image, title, content}) continue;
    ++wrong;
    std::cerr << "placement " << static_cast<int>(setup.placement) << ": " << given[0] << " " << given[1] << " "
              << given[2] << "\n";
  }
  // A button with an image on either side mirrors its subviews and images, but a kind of its own lays itself out.
  struct Subclass : TKVx_XEJLeftRightImageButton {};
  for (const bool exactly : {true, false}) {
    const std::shared_ptr<TKVx_XEJLeftRightImageButton> button =
        exactly ? MakeView<TKVx_XEJLeftRightImageButton>() : MakeView<Subclass>();
    const UIImage left = RedSquare(10), right = RedSquare(20);
    button->setLeftImage(left);
    button->setRightImage(right);
    button->setFrame({0, 0, 200, 40});
    button->layoutIfNeeded();
    const auto images = FindViews<UIImageView>(*button);
    const bool flipped =
        std::ranges::none_of(images, [&](const auto& view) { return view->image() == left || view->image() == right; });
    const bool mirrored = std::ranges::any_of(images, [](const auto& view) { return view->frame().minX() == 184; });
    if (!flipped || mirrored != exactly) {
      ++wrong;
      std::cerr << "two images, exactly " << exactly << ": flipped " << flipped << " mirrored " << mirrored << "\n";
    }
  }
  return wrong;
}

// The interface's direction is decided once per process, so this runs in a process of its own.
TEST(StyleViewsDeathTest, InARightToLeftInterfaceAButtonMirrorsAllButTheSwappedInsets) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const TestPlatform platform;
        UITraitCollection::setSystem(
            UITraitCollection::system().overriddenBy({.layoutDirection = UITraitLayoutDirection::kRightToLeft}));
        const int wrong = WrongRightToLeftInsets();
        std::cerr << "right to left " << TKVx_XEJUseRTL() << ", rows wrong: " << wrong << ".\n";
        std::exit(0);
      },
      testing::ExitedWithCode(0), "right to left 1, rows wrong: 0\\.");
}

TEST_F(StyleViewsTest, AButtonWithTwoImagesSetsThemBesideItsTitleCentredUpAndDown) {
  const auto button = MakeView<TKVx_XEJLeftRightImageButton>();
  EXPECT_EQ(button->cornerRadius(), 0);
  EXPECT_EQ(button->titleLabel()->lineBreakMode(), NSLineBreakMode::kTruncatingTail);
  button->setTitle("Go");
  button->setLeftImage(RedSquare(10));
  button->setRightImage(RedSquare(20));
  button->setRightImageEdgeInsets({0, 3, 0, 4});
  screen.show(button, {0, 0, 200, 41});
  const CGSize title = button->titleLabel()->sizeThatFits({kCGFloatMax, kCGFloatMax});
  const auto images = FindViews<UIImageView>(*button);
  const auto imageSized = [&](CGFloat side) {
    return *std::ranges::find_if(images, [&](const auto& view) { return view->image().size().width == side; });
  };
  EXPECT_EQ(imageSized(10)->frame(), CGRect(6, 16, 10, 10));
  EXPECT_EQ(button->titleLabel()->frame(), CGRect({25, std::ceil((41 - title.height) / 2)}, title));
  EXPECT_EQ(imageSized(20)->frame(), CGRect(25 + title.width + 3, 11, 20, 20));
  EXPECT_EQ(button->sizeThatFits({kCGFloatMax, kCGFloatMax}),
            CGSize(6 + 10 + 9 + title.width + 3 + 20 + 4, title.height));
  EXPECT_EQ(button->extraPadding(), 27);

  button->setRightImagePlacement(XEJRightImagePlacement::kAtEdge);
  button->layoutIfNeeded();
  EXPECT_EQ(imageSized(20)->frame().minX(), 200 - 4 - 20 - 3);
}

TEST_F(StyleViewsTest, TheKitsButtonsTakeTheirShapeAndKeepTheirBorderColourOnTheLayer) {
  const auto mini = TKVx_XEJButton::floatingButtonWithMiniSize(true);
  const auto full = TKVx_XEJButton::floatingButtonWithMiniSize(false);
  const auto raised = TKVx_XEJButton::raisedButton();
  EXPECT_EQ(mini->sizeThatFits({}),
            CGSize(TKVx_HWQButton::floatingButtonMiniDimension(), TKVx_HWQButton::floatingButtonMiniDimension()));
  EXPECT_GT(full->sizeThatFits({}).width, TKVx_HWQButton::floatingButtonMiniDimension());
  raised->setFrame({0, 0, 100, 40});
  EXPECT_EQ(raised->cornerRadius(), 2) << "rectangular";
  raised->setBorderColor(UIColor::redColor());
  EXPECT_EQ(raised->layer().borderColor(), UIColor::redColor());
}

TEST_F(StyleViewsTest, ALongTitleStopsShortOfAnImageAtTheEdge) {
  const auto button = MakeView<TKVx_XEJLeftRightImageButton>();
  button->setTitle("A title that is far too long");
  button->setLeftImage(RedSquare(10));
  button->setRightImage(RedSquare(20));
  button->setRightImagePlacement(XEJRightImagePlacement::kAtEdge);
  screen.show(button, {0, 0, 100, 40});
  EXPECT_EQ(button->titleLabel()->frame().minX(), 25);
  EXPECT_EQ(button->titleLabel()->frame().maxX(), 76);
  EXPECT_EQ(screen.pixel({95, 20}), 0xFFFF0000);
}

TEST_F(StyleViewsTest, AFloatingButtonFillsItsOutlineThroughALayerOfItsOwn) {
  screen.setDark(true);
  const auto button = screen.show(MakeView<TKVx_XEJFloatingButton>(), {100, 100, 56, 56});
  screen.window().layoutIfNeeded();
  EXPECT_FALSE(button->layer().backgroundColor());
  const auto surface = screen.show(MakeView(), {0, 0, 10, 10});
  surface->setBackgroundColor(TKVx_InjectWEFColor()->surface());
  EXPECT_EQ(screen.pixel({128, 128}), screen.pixel({5, 5}));
  // The outline is round: its corners are not filled, and the shadow follows the same outline.
  EXPECT_NE(screen.pixel({101, 101}), screen.pixel({5, 5}));
  const CGPath& shadow = button->layer().shadowPath();
  EXPECT_EQ(shadow.boundingBox(), button->bounds());
  EXPECT_TRUE(shadow.contains({28, 28}));
  EXPECT_TRUE(shadow.contains({28, 1}));
  EXPECT_FALSE(shadow.contains({2, 2}));
  EXPECT_FALSE(shadow.contains({54, 54}));
}

TEST_F(StyleViewsTest, LoadingShowsOneSpinnerAndPutsEverythingBack) {
  const auto button = TKVx_XEJButton::raisedButton();
  button->setTitleColor(UIColor::redColor(), UIControlStateDisabled);
  button->setImage(RedSquare(10));
  button->setLoading(true, UIColor::greenColor());
  button->setLoading(true);
  ASSERT_EQ(FindViews<TKVx_FLXActivityIndicator>(*button).size(), 1u);
  const auto spinner = FindViews<TKVx_FLXActivityIndicator>(*button).at(0);
  EXPECT_TRUE(spinner->isAnimating());
  EXPECT_THAT(spinner->cycleColors(), testing::ElementsAre(UIColor::greenColor()));
  EXPECT_TRUE(button->imageView()->isHidden());
  screen.show(button, {10, 10, 120, 40});  // Laid out only after loading began.
  EXPECT_EQ(spinner->center(), CGPoint(60, 20));
  EXPECT_EQ(button->currentTitleColor().alpha(), 0);
  button->setLoading(false);
  EXPECT_TRUE(button->isEnabled());
  EXPECT_FALSE(button->imageView()->isHidden());
  EXPECT_EQ(button->titleColorForState(UIControlStateDisabled), UIColor::redColor());
  button->setLoading(true);  // Already laid out, and without a colour of its own.
  EXPECT_EQ(FindViews<TKVx_FLXActivityIndicator>(*button).at(0)->center(), CGPoint(60, 20));
  EXPECT_EQ(FindViews<TKVx_FLXActivityIndicator>(*button).at(0)->cycleColors(),
            TKVx_FLXActivityIndicator::drux_activityIndicator()->cycleColors());
  button->setLoading(false);

  const auto classic = TKVx_XEJFLXButton::raisedButton();
  classic->setTitle("Send");
  classic->setLoading(true, "Sending");
  EXPECT_EQ(classic->currentTitle(), "SENDING");
  classic->setLoading(false);
  EXPECT_EQ(classic->currentTitle(), "SEND");
  EXPECT_TRUE(FindViews<TKVx_FLXActivityIndicator>(*classic).empty());
}

TEST_F(StyleViewsTest, AClassicButtonsSpinnerTakesTheImagesPlaceWhenGivenATextEvenAnEmptyOne) {
  const auto classic = screen.show(TKVx_XEJFLXButton::raisedButton(), {0, 0, 160, 48});
  EXPECT_FALSE(classic->backgroundColorForState(UIControlStateNormal));
  classic->setTitle("Send");
  classic->setImage(RedSquare(24));
  classic->setImageEdgeInsets({3, 5, 0, 0});
  classic->layoutIfNeeded();
  const CGPoint imageCentre = classic->imageView()->center();
  const UIColor disabled = classic->titleColorForState(UIControlStateDisabled);
  const auto spinner = [&] { return FindViews<TKVx_FLXActivityIndicator>(*classic).at(0); };

  classic->setLoading(true, "");
  EXPECT_EQ(classic->currentTitle(), "SEND");
  EXPECT_EQ(classic->titleColorForState(UIControlStateDisabled), TKVx_InjectWEFColor()->transparentSurface());
  EXPECT_EQ(spinner()->center(), (imageCentre - CGPoint{5, 3}));
  EXPECT_EQ(spinner()->radius(), TKVx_FLXActivityIndicator::drux_activityIndicator()->radius());
  classic->setLoading(false);

  classic->setLoading(true, "Sending");
  EXPECT_EQ(classic->titleColorForState(UIControlStateDisabled), disabled);
  EXPECT_EQ(spinner()->radius(), classic->imageView()->frame().width() / 3);
  classic->setLoading(false);

  classic->setLoading(true);
  EXPECT_EQ(spinner()->center(), classic->bounds().center());
}

TEST_F(StyleViewsTest, ButtonsFollowTheKitsDirectionAndRiseByTheirCategory) {
  const bool rightToLeft = TKVx_XEJUseRTL();
  const UITraitCollection system = UITraitCollection::system();
  UITraitCollection::setSystem(system.overriddenBy(
      {.layoutDirection = rightToLeft ? UITraitLayoutDirection::kLeftToRight : UITraitLayoutDirection::kRightToLeft}));
  const auto kit = TKVx_XEJButton::raisedButton();
  const auto floating = MakeView<TKVx_XEJFloatingButton>();
  EXPECT_EQ(kit->isRightToLeft(), rightToLeft);
  EXPECT_EQ(floating->isRightToLeft(), rightToLeft);
  UITraitCollection::setSystem(system);

  const auto classic = TKVx_XEJFLXButton::raisedButton();
  const std::pair<CGFloat, CGFloat> rises[] = {
      {kit->elevationForState(UIControlStateNormal), kit->elevationForState(UIControlStateHighlighted)},
      {classic->elevationForState(UIControlStateNormal), classic->elevationForState(UIControlStateHighlighted)},
      {floating->elevationForState(UIControlStateNormal), floating->elevationForState(UIControlStateHighlighted)},
  };
  for (const auto& [normal, highlighted] : rises) {
    EXPECT_EQ(normal, TKVx_XEJElevationForCategory(XEJElevationCategory::kLow, UIControlStateNormal));
    EXPECT_EQ(highlighted, TKVx_XEJElevationForCategory(XEJElevationCategory::kLow, UIControlStateHighlighted));
  }
}

TEST_F(StyleViewsTest, ANewKindOfSplashDropsTheInkAndTheSameKeepsIt) {
  const auto kit = MakeView<TKVx_XEJButton>();
  const auto classic = MakeView<TKVx_XEJFLXButton>();
  for (InkButton* const button : {static_cast<InkButton*>(kit.get()), static_cast<InkButton*>(classic.get())}) {
    const auto ink = MakeView<TKVx_FLXInkView>();
    button->addSubview(ink);
    button->setInkView(ink);
    const auto setSplash = [&](uint64_t type) {
      kit.get() == button ? kit->setSplashType(type) : classic->setSplashType(type);
    };
    setSplash(0);
    EXPECT_EQ(button->inkView(), ink);
    setSplash(1);
    EXPECT_EQ(button->inkView(), nullptr);
    EXPECT_EQ(ink->superview() == nullptr, button == classic.get()) << "only the classic button removes it";
  }
}

TEST_F(StyleViewsTest, SmallButtonsAreTouchedOverTheLeastTappableSizeAndOverlaysAreOutlinedOnlyInTheDark) {
  const auto button = MakeView<TKVx_XEJButton>(CGRect(0, 0, 20, 30));
  TKVx_XEJConfigureHitAreaInsetsForMinimumTappability(button.get());
  EXPECT_EQ(button->hitAreaInsets(), TKVx_DRUXFrameInsetsForMinimumTappability(*button));
  EXPECT_NE(button->hitAreaInsets(), UIEdgeInsetsZero);
  TKVx_XEJConfigureHitAreaInsetsForMinimumTappability(nullptr);

  const auto overlay = MakeView<TKVx_FLXButton>();
  for (const bool dark : {true, false}) {
    XEJConfigureMapOverlayElementForDynamicColorScheme(*overlay,
                                                       dark ? UITraitCollection::dark() : UITraitCollection::light());
    for (const UIControlState state : {UIControlStateNormal, UIControlStateHighlighted}) {
      EXPECT_EQ(overlay->borderColorForState(state), TKVx_DRUXDynamicPalette::sharedInstance().grey950());
      EXPECT_EQ(overlay->borderWidthForState(state), dark ? 1 : 0) << dark;
    }
  }
}

}  // namespace
