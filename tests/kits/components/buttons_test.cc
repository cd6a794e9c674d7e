#include <absl/strings/str_cat.h>

#include "kits/components/dialogs/alert_controller.h"
#include "kits/components/theming/button_themers.h"
#include "kits/components/theming/elevation_overlay.h"
#include "kits/components/theming/fabrine_theming.h"
#include "kits/components/theming/house_theming.h"
#include "support/views/test_window.h"

namespace {

using dispatch::RunFor;
using PYXButtonTest = ViewTest;
using ThemingTest = ViewTest;

TEST_F(PYXButtonTest, IsACapsuleThatIsNeverNarrowerThanHigh) {
  const auto button = MakeView<TKVx_PYXButton>();
  button->setIsCapsuleShape(true);
  EXPECT_EQ(button->sizeThatFits({}), CGSize(44, 44));
  EXPECT_EQ(button->layer().cornerRadius(), 22);
  button->setContentEdgeInsets({30, 15, 30, 15});
  EXPECT_EQ(button->sizeThatFits({}), CGSize(60, 60));

  const struct {
    UIEdgeInsets insets;  // With nothing in it, the button's own size is that of its insets.
    CGSize size;
  } cases[] = {
      {{5, 10, 5, 10}, {44, 44}},
      {{25, 50, 25, 50}, {100, 50}},
      {{30, 15, 30, 15}, {60, 60}},
  };
  for (const auto& test : cases) {
    const auto plain = MakeView<TKVx_PYXButton>();
    plain->setContentEdgeInsets(test.insets);
    EXPECT_EQ(plain->intrinsicContentSize(), test.size) << test.insets;
    EXPECT_EQ(plain->sizeThatFits({}), test.size) << test.insets;
  }

  const auto low = MakeView<TKVx_PYXButton>();
  low->setMinimumHeight(20);
  low->setContentEdgeInsets(UIEdgeInsets::all(5));
  EXPECT_EQ(low->sizeThatFits({}), CGSize(44, 20)) << "still the least width";
  EXPECT_EQ(low->layer().cornerRadius(), 0) << "only a capsule is rounded";

  const auto laidOut = screen.show(MakeView<TKVx_PYXButton>(), {0, 0, 100, 30});
  laidOut->setIsCapsuleShape(true);
  laidOut->setNeedsLayout();
  laidOut->layoutIfNeeded();
  EXPECT_EQ(laidOut->layer().cornerRadius(), 15);
}

TEST_F(PYXButtonTest, ItsTintBorderAndShadowFollowTheState) {
  const auto button = screen.show(MakeView<TKVx_PYXButton>(), {0, 0, 60, 60});
  CGContext context({24, 24});
  context.setFillColor(UIColor::blackColor());
  context.fillRect({0, 0, 24, 24});
  button->setImage(context.makeImage().withRenderingMode(UIImageRenderingMode::kAlwaysTemplate));
  button->setTintColor(UIColor::redColor(), UIControlStateNormal);
  button->setTintColor(UIColor::blueColor(), UIControlStateHighlighted);
  button->setBorderColor(UIColor::greenColor(), UIControlStateHighlighted);
  button->setShadow(TKVx_FLXShadow{.color = UIColor::blackColor(), .opacity = 0.2, .radius = 2}, UIControlStateNormal);
  EXPECT_DOUBLE_EQ(button->layer().shadowOpacity(), 0.2) << "at once";
  button->setShadow(TKVx_FLXShadow{.color = UIColor::blackColor(), .opacity = 0.5, .radius = 8},
                    UIControlStateHighlighted);
  screen.window().layoutIfNeeded();
  EXPECT_EQ(screen.pixel({30, 30}), 0xFFFF0000);

  button->setHighlighted(true);
  screen.window().layoutIfNeeded();
  EXPECT_EQ(button->tintColor(), UIColor::blueColor());
  const uint32_t pressed = screen.pixel({30, 30});
  EXPECT_GT(pressed & 0xFF, (pressed >> 16) & 0xFF) << "the image is drawn in the pressed tint";
  EXPECT_EQ(button->layer().borderColor(), UIColor::greenColor());
  EXPECT_DOUBLE_EQ(button->layer().shadowOpacity(), 0.5);
  EXPECT_EQ(button->layer().shadowRadius(), 8);
  button->setHighlighted(false);
  RunFor(1);
  screen.window().layoutIfNeeded();
  EXPECT_EQ(screen.pixel({30, 30}), 0xFFFF0000);
  EXPECT_DOUBLE_EQ(button->layer().shadowOpacity(), 0.2);

  button->setBackgroundColor(UIColor::greenColor(), UIControlStateNormal);
  EXPECT_EQ(screen.pixel({2, 2}), 0xFF00FF00) << "a colour set while shown shows at once";
}

TEST_F(PYXButtonTest, HeldDownItKeepsOtherFingersAway) {
  const auto held = screen.show(MakeView<TKVx_PYXButton>(), {0, 0, 100, 50});
  const auto other = screen.show(MakeView<UIButton>(), {200, 0, 100, 50});
  int taps = 0;
  const Observation tapped = other->tapped.observe([&] { ++taps; });
  using enum UITouchPhase;
  screen.touch(kBegan, screen.centerOf(*held));
  screen.touch(kBegan, screen.centerOf(*other), 1);
  screen.touch(kEnded, screen.centerOf(*other), 1);
  screen.touch(kEnded, screen.centerOf(*held));
  EXPECT_EQ(taps, 0);
}

TEST_F(PYXButtonTest, AWrappingTitleSizesItWithinItsWidth) {
  const auto button = screen.show(MakeView<TKVx_PYXButton>(), {0, 0, 120, 44});
  button->setEdgeInsetsWithTitleOnly({10, 8, 10, 8});
  button->setTitle("Continue without the voice guidance");
  const CGSize oneLine = button->sizeThatFits({});
  EXPECT_GT(oneLine.width, 120);
  EXPECT_EQ(button->titleLabel()->numberOfLines(), 1);
  EXPECT_EQ(button->titleLabel()->lineBreakMode(), NSLineBreakMode::kTruncatingMiddle);

  button->setTextCanWrap(true);
  EXPECT_EQ(button->titleLabel()->numberOfLines(), 0);
  EXPECT_EQ(button->titleLabel()->lineBreakMode(), NSLineBreakMode::kWordWrapping);
  const CGSize wrapped = button->sizeThatFits({1000, 1000});
  const CGSize label = button->titleLabel()->sizeThatFits({104, 0});
  EXPECT_EQ(wrapped, CGSize(label.width + 16, label.height + 20));
  EXPECT_GT(label.height, 2 * button->titleLabel()->font().lineHeight());
  EXPECT_EQ(button->intrinsicContentSize(), wrapped);
  EXPECT_EQ(button->titleLabel()->preferredMaxLayoutWidth(), 0);

  button->titleLabel()->setPreferredMaxLayoutWidth(60);
  const CGSize narrow = button->titleLabel()->sizeThatFits({60, 0});
  EXPECT_EQ(button->sizeThatFits({}), CGSize(std::max(narrow.width + 16, narrow.height + 20), narrow.height + 20));
  EXPECT_EQ(button->titleLabel()->preferredMaxLayoutWidth(), 60);

  // An image takes its width from the title's room.
  button->titleLabel()->setPreferredMaxLayoutWidth(0);
  button->setEdgeInsetsWithImageAndTitle({10, 8, 10, 8});
  CGContext context({24, 24});
  button->setImage(context.makeImage());
  button->layoutIfNeeded();
  const CGFloat image = button->imageView()->frame().width();
  ASSERT_GT(image, 0);
  const CGSize beside = button->titleLabel()->sizeThatFits({104 - image, 0});
  EXPECT_EQ(button->sizeThatFits({}), CGSize(beside.width + 16 + image, beside.height + 20));

  button->setTextCanWrap(false);
  EXPECT_EQ(button->titleLabel()->numberOfLines(), 1);
  EXPECT_EQ(button->titleLabel()->lineBreakMode(), NSLineBreakMode::kTruncatingMiddle);

  // Not wrapping, it is measured as a plain button, image and all, before any layout.
  const auto plain = MakeView<TKVx_PYXButton>();
  plain->setTitle("Continue");
  plain->setImage(context.makeImage());
  EXPECT_GE(plain->sizeThatFits({}).width, plain->titleLabel()->sizeThatFits({}).width + 24);
}

TEST_F(PYXButtonTest, AStateWithoutItsOwnColoursShowsThoseOfTheNormalState) {
  const auto button = screen.show(MakeView<TKVx_PYXButton>(), {0, 0, 50, 50});
  button->setBackgroundColor(UIColor::blackColor(), UIControlStateNormal);
  button->setBorderColor(UIColor::redColor(), UIControlStateNormal);
  button->setEnabled(false);
  EXPECT_EQ(button->backgroundColor(), UIColor::blackColor());
  EXPECT_EQ(button->layer().borderColor(), UIColor::redColor());
  button->setBackgroundColor(UIColor::blueColor(), UIControlStateDisabled);
  EXPECT_EQ(button->backgroundColor(), UIColor::blueColor());
  button->setBackgroundColor({}, UIControlStateDisabled);
  EXPECT_EQ(button->backgroundColor(), UIColor::blackColor());
  EXPECT_EQ(button->tintColorForState(UIControlStateSelected), UIColor());
}

TEST_F(PYXButtonTest, InsetsFollowItsContentUntilTheCallerSetsThem) {
  const auto button = screen.show(MakeView<TKVx_PYXButton>(), {0, 0, 100, 50});
  button->setEdgeInsetsWithTitleOnly(UIEdgeInsets::all(1));
  button->setEdgeInsetsWithImageAndTitle(UIEdgeInsets::all(2));
  button->setTitle("Go");
  EXPECT_EQ(button->contentEdgeInsets().top, 1);
  button->setImage(BrandedCreateIcon());
  EXPECT_EQ(button->contentEdgeInsets().top, 2);

  button->setContentEdgeInsets({10, 12, 10, 12});
  button->setImage({});
  button->setLayoutTitleWithConstraints(true);
  button->layoutIfNeeded();
  EXPECT_EQ(button->titleLabel()->frame(), CGRect(12, 10, 76, 30));
  button->setContentEdgeInsets({4, 6, 8, 20});
  button->layoutIfNeeded();
  EXPECT_EQ(button->titleLabel()->frame(), CGRect(6, 4, 74, 38));
  EXPECT_EQ(button->titleTopConstraint()->constant(), 4);
  EXPECT_EQ(button->titleBottomConstraint()->constant(), -8);
  EXPECT_EQ(button->titleLeadingConstraint()->constant(), 6);
  EXPECT_EQ(button->titleTrailingConstraint()->constant(), -20);
  button->setLayoutTitleWithConstraints(false);
  EXPECT_EQ(button->titleTopConstraint(), nullptr);
  button->setContentEdgeInsets({});
  button->layoutIfNeeded();
  EXPECT_NE(button->titleLabel()->frame(), CGRect(6, 4, 74, 38)) << "no longer pinned";

  // A content inset of its own goes back to following the content.
  button->setEdgeInsetsWithTitleOnly(UIEdgeInsets::all(3));
  EXPECT_EQ(button->contentEdgeInsets(), UIEdgeInsets::all(3));
}

TEST_F(PYXButtonTest, EachKindOfContentHasItsInsets) {
  const auto button = screen.show(MakeView<TKVx_PYXButton>(), {0, 0, 100, 50});
  button->setEdgeInsetsWithTitleOnly(UIEdgeInsets::all(1));
  EXPECT_EQ(button->contentEdgeInsets(), UIEdgeInsets()) << "nothing shown, nothing changed";
  button->setEdgeInsetsWithImageOnly(UIEdgeInsets::all(2));
  button->setEdgeInsetsWithImageAndTitle(UIEdgeInsets::all(3));
  button->setImageEdgeInsetsWithImageAndTitle({0, -4, 0, 4});

  CGContext context({24, 24});
  button->setImage(context.makeImage());
  EXPECT_EQ(button->contentEdgeInsets(), UIEdgeInsets::all(2));
  button->setTitle("On", UIControlStateSelected);
  EXPECT_EQ(button->contentEdgeInsets(), UIEdgeInsets::all(2));
  button->setSelected(true);
  EXPECT_EQ(button->contentEdgeInsets(), UIEdgeInsets::all(3));
  EXPECT_EQ(button->imageEdgeInsets(), UIEdgeInsets(0, -4, 0, 4));
  button->setSelected(false);
  button->setImage({});
  button->setAttributedTitle(NSAttributedString("Go"));
  EXPECT_EQ(button->contentEdgeInsets(), UIEdgeInsets::all(1));
  EXPECT_EQ(button->imageEdgeInsets(), UIEdgeInsets());
}

TEST_F(PYXButtonTest, APressShowsAtOnceAndFadesBack) {
  const auto button = screen.show(MakeView<TKVx_PYXButton>(), {0, 0, 50, 50});
  button->setBackgroundColor(UIColor::blackColor(), UIControlStateNormal);
  button->setBackgroundColor(UIColor::blueColor(), UIControlStateHighlighted);
  for (int round = 0; round < 2; ++round) {
    screen.touch(UITouchPhase::kBegan, {25, 25});
    EXPECT_EQ(screen.pixel({25, 25}), 0xFF0000FF);
    screen.touch(UITouchPhase::kEnded, {25, 25});
    RunFor(0.15);
    EXPECT_NEAR(screen.pixel({25, 25}) & 0xFF, 128, 2);
  }
}

TEST_F(ThemingTest, EmphasisChoosesTheLookOfAnAlertsButtons) {
  const auto alert = TKVx_FLXAlertController::alertControllerWithTitle("Title");
  for (const auto emphasis : {FLXActionEmphasis::kHigh, FLXActionEmphasis::kMedium, FLXActionEmphasis::kLow})
    alert->addAction(TKVx_FLXAlertAction::actionWithTitle("A", emphasis, {}));
  applyThemeWithScheme(*alert, {.colorScheme = TKVx_FLXSemanticColorScheme{.primaryColor = UIColor::redColor()}});
  screen.rootController().presentViewController(alert, false);

  const auto button = [&](int index) { return alert->buttonForAction(alert->actions()[index]); };
  const auto colorInside = [&](int index, CGFloat dy) {
    return screen.pixel(screen.centerOf(*button(index)) + CGPoint{0, dy});
  };
  EXPECT_EQ(colorInside(0, -16), 0xFFFF0000);
  EXPECT_EQ(TKVx_flx_absoluteElevation(*button(0)), 24 + 2);
  EXPECT_NE(colorInside(1, -18), 0xFFFFFFFF);
  EXPECT_EQ(colorInside(1, -16), 0xFFFFFFFF);
  EXPECT_EQ(colorInside(2, -18), 0xFFFFFFFF);
  EXPECT_EQ(button(2)->currentTitleColor(), UIColor::redColor());
}

TEST_F(ThemingTest, AnAlertTakesItsCardTextsAndFontsFromTheSchemeOrItsDefaults) {
  const TKVx_FLXSemanticColorScheme colors{.primaryColor = UIColor::redColor(),
                                           .surfaceColor = UIColor::greenColor(),
                                           .onSurfaceColor = UIColor::blueColor()};
  const TKVx_FLXTypographyScheme fonts{.headline6 = UIFont::systemFontOfSize(30),
                                       .body1 = UIFont::systemFontOfSize(11)};
  for (const TKVx_FLXContainerScheme& scheme :
       {TKVx_FLXContainerScheme{.colorScheme = colors, .typographyScheme = fonts}, TKVx_FLXContainerScheme{}}) {
    const TKVx_FLXSemanticColorScheme expected = scheme.colorScheme.value_or(TKVx_FLXSemanticColorScheme());
    const TKVx_FLXTypographyScheme expectedFonts = scheme.typographyScheme.value_or(TKVx_FLXTypographyScheme());
    SCOPED_TRACE(scheme.colorScheme.has_value());
    const auto alert = TKVx_FLXAlertController::alertControllerWithTitle("Title", "Message");
    const auto presentation = TKVx_flx_dialogPresentationController(*alert);
    applyThemeWithScheme(*alert, scheme);
    EXPECT_TRUE(alert->isViewLoaded());
    EXPECT_EQ(alert->titleColor(), expected.onSurfaceColor.withAlphaComponent(0.87));
    EXPECT_EQ(alert->messageColor(), expected.onSurfaceColor.withAlphaComponent(0.6));
    EXPECT_EQ(alert->attributedLinkColor(), expected.primaryColor);
    EXPECT_EQ(alert->titleIconTintColor(), expected.primaryColor);
    EXPECT_EQ(alert->backgroundColor(), expected.surfaceColor);
    EXPECT_EQ(alert->titleFont(), expectedFonts.headline6);
    EXPECT_EQ(alert->messageFont(), expectedFonts.body1);
    EXPECT_EQ(presentation->scrimColor(), expected.onSurfaceColor.withAlphaComponent(0.32));
    EXPECT_EQ(presentation->dialogCornerRadius(), 4);
    EXPECT_EQ(alert->cornerRadius(), 4);
    EXPECT_EQ(presentation->dialogElevation(), 24);
    EXPECT_EQ(alert->elevation(), 24);

    presentation->setScrimColor(UIColor::redColor());
    presentation->setDialogCornerRadius(9);
    presentation->setDialogElevation(3);
    applyThemeWithScheme(*presentation, scheme);
    EXPECT_EQ(presentation->scrimColor(), expected.onSurfaceColor.withAlphaComponent(0.32));
    EXPECT_EQ(presentation->dialogCornerRadius(), 4);
    EXPECT_EQ(presentation->dialogElevation(), 24);
  }

  // Third-generation buttons are left as they were made.
  const auto later = TKVx_FLXAlertController::alertControllerWithTitle("Title");
  later->setPYXButtonEnabled(true);
  later->addAction(TKVx_FLXAlertAction::actionWithTitle("A", FLXActionEmphasis::kHigh, {}));
  const auto made = later->PYXButtonForAction(later->actions()[0]);
  const UIColor background = made->backgroundColorForState(UIControlStateNormal);
  applyThemeWithScheme(*later, {.colorScheme = colors});
  EXPECT_EQ(made->backgroundColorForState(UIControlStateNormal), background);
}

TEST_F(ThemingTest, EachButtonThemeSetsItsColoursElevationsAndShape) {
  const TKVx_FLXSemanticColorScheme colors{.primaryColor = UIColor::redColor(),
                                           .onPrimaryColor = UIColor::greenColor()};
  const UIColor onSurface = colors.onSurfaceColor;
  using Theme = void (*)(TKVx_FLXButton&, const TKVx_FLXContainerScheme&);
  const struct {
    Theme theme;
    UIColor normalBackground, disabledBackground, normalTitle, ink, normalBorder;
    CGFloat border, normalElevation, highlightedElevation;
    bool clearsTintsAndBorders;  // Of the states it does not set; every theme clears backgrounds and titles.
    CGFloat selectedBorder, selectedElevation;  // Set to 3 and 5 beforehand.
  } cases[] = {
      {applyContainedThemeWithScheme,
       UIColor::redColor(),
       onSurface.withAlphaComponent(0.12),
       UIColor::greenColor(),
       UIColor::greenColor().withAlphaComponent(0.32),
       {},
       0,
       2,
       8,
       true,
       3,
       5},
      {applyOutlinedThemeWithScheme, UIColor::clearColor(), UIColor::clearColor(), UIColor::redColor(),
       UIColor::redColor().withAlphaComponent(0.12), onSurface.withAlphaComponent(0.12), 1, 0, 0, true, 1, 5},
      {applyTextThemeWithScheme,
       UIColor::clearColor(),
       UIColor::clearColor(),
       UIColor::redColor(),
       UIColor::redColor().withAlphaComponent(0.16),
       {},
       0,
       0,
       0,
       false,
       3,
       0},
  };
  for (const auto& test : cases) {
    const auto button = MakeView<TKVx_FLXButton>();
    for (const UIControlState state : {UIControlStateHighlighted, UIControlStateSelected}) {
      button->setBackgroundColor(UIColor::blueColor(), state);
      button->setTitleColor(UIColor::blueColor(), state);
      button->setImageTintColor(UIColor::blueColor(), state);
      button->setBorderColor(UIColor::blueColor(), state);
    }
    button->setBorderWidth(3, UIControlStateSelected);
    button->setElevation(5, UIControlStateSelected);
    button->setDisabledAlpha(0.5);
    test.theme(*button, {.colorScheme = colors});
    EXPECT_EQ(button->backgroundColorForState(UIControlStateNormal), test.normalBackground);
    EXPECT_EQ(button->backgroundColorForState(UIControlStateDisabled), test.disabledBackground);
    EXPECT_EQ(button->titleColorForState(UIControlStateNormal), test.normalTitle);
    EXPECT_EQ(button->imageTintColorForState(UIControlStateNormal), test.normalTitle);
    EXPECT_EQ(button->titleColorForState(UIControlStateDisabled), onSurface.withAlphaComponent(0.38));
    EXPECT_EQ(button->inkColor(), test.ink);
    EXPECT_EQ(button->borderColorForState(UIControlStateNormal), test.normalBorder);
    EXPECT_EQ(button->imageTintColorForState(UIControlStateDisabled), onSurface.withAlphaComponent(0.38));
    EXPECT_EQ(button->backgroundColorForState(UIControlStateHighlighted), test.normalBackground);
    EXPECT_EQ(button->titleColorForState(UIControlStateHighlighted), test.normalTitle);
    EXPECT_EQ(button->imageTintColorForState(UIControlStateHighlighted),
              test.clearsTintsAndBorders ? test.normalTitle : UIColor::blueColor());
    EXPECT_EQ(button->borderColorForState(UIControlStateHighlighted),
              test.clearsTintsAndBorders ? test.normalBorder : UIColor::blueColor());
    EXPECT_EQ(button->borderWidthForState(UIControlStateNormal), test.border);
    EXPECT_EQ(button->borderWidthForState(UIControlStateSelected), test.selectedBorder);
    EXPECT_EQ(button->elevationForState(UIControlStateSelected), test.selectedElevation);
    EXPECT_EQ(button->elevationForState(UIControlStateNormal), test.normalElevation);
    EXPECT_EQ(button->elevationForState(UIControlStateHighlighted), test.highlightedElevation);
    EXPECT_EQ(button->elevationForState(UIControlStateDisabled), 0);
    EXPECT_EQ(button->disabledAlpha(), 1);
    EXPECT_EQ(button->minimumSize(), CGSize(0, 36));
    EXPECT_EQ(button->layer().cornerRadius(), 4);  // No shape scheme.
    EXPECT_FALSE(button->shapeGenerator());
  }

  const auto shaped = MakeView<TKVx_FLXButton>();
  const TKVx_FLXShapeScheme shapes{.smallComponentShape = TKVx_FLXRectangleShapeGenerator::withCorners({.radius = 9})};
  applyTextThemeWithScheme(*shaped, {.shapeScheme = shapes});
  EXPECT_EQ(shaped->shapeGenerator(), shapes.smallComponentShape);

  // The button font, for the normal state only where the button keeps fonts by state.
  const TKVx_FLXTypographyScheme fonts{.button = UIFont::systemFontOfSize(13)};
  for (const bool byState : {false, true}) {
    const auto lettered = MakeView<TKVx_FLXButton>();
    lettered->setEnableTitleFontForState(byState);
    lettered->setTitleFont(UIFont::systemFontOfSize(30), UIControlStateHighlighted);
    applyOutlinedThemeWithScheme(*lettered, {.typographyScheme = fonts});
    EXPECT_EQ(lettered->titleLabel()->font(), fonts.button) << byState;
    if (byState) {
      EXPECT_EQ(lettered->titleFontForState(UIControlStateHighlighted), fonts.button);
    }
  }

  const auto floating = MakeView<TKVx_FLXFloatingButton>();
  floating->setBackgroundColor(UIColor::blueColor(), UIControlStateHighlighted);
  floating->setTitleColor(UIColor::blueColor(), UIControlStateHighlighted);
  floating->setTitleFont(UIFont::systemFontOfSize(30), UIControlStateHighlighted);
  floating->setDisabledAlpha(0.5);
  applySecondaryThemeWithScheme(*floating, {.typographyScheme = fonts, .shapeScheme = shapes});
  const TKVx_FLXSemanticColorScheme defaults;
  EXPECT_EQ(floating->backgroundColorForState(UIControlStateHighlighted), defaults.secondaryColor);
  EXPECT_EQ(floating->titleColorForState(UIControlStateHighlighted), defaults.onSecondaryColor);
  EXPECT_EQ(floating->imageTintColorForState(UIControlStateNormal), defaults.onSecondaryColor);
  EXPECT_EQ(floating->disabledAlpha(), 1);
  EXPECT_EQ(floating->titleFontForState(UIControlStateHighlighted), fonts.button);
  EXPECT_EQ(floating->elevationForState(UIControlStateNormal), 6);
  EXPECT_EQ(floating->elevationForState(UIControlStateDisabled), 0);
  EXPECT_EQ(floating->shapeGenerator(),
            TKVx_FLXRectangleShapeGenerator::withCorners({0.5, TKVx_FLXCornerTreatment::ValueType::kFractionOfHeight}));
  EXPECT_EQ(floating->contentEdgeInsets(), UIEdgeInsets::all(16));
  EXPECT_EQ(floating->backgroundColorForState(UIControlStateNormal), TKVx_FLXSemanticColorScheme().secondaryColor);
  EXPECT_EQ(floating->elevationForState(UIControlStateHighlighted), 12);
}

TEST_F(ThemingTest, AThemesFontAndOutlineCanBeGivenAlone) {
  const TKVx_FLXTypographyScheme fonts{.button = UIFont::systemFontOfSize(13)};
  const TKVx_FLXShapeScheme shapes{.smallComponentShape = TKVx_FLXRectangleShapeGenerator::withCorners({.radius = 9})};
  using Fonts = void (*)(TKVx_FLXButton&, const TKVx_FLXTypographyScheme&);
  using Shapes = void (*)(TKVx_FLXButton&, const TKVx_FLXShapeScheme&);
  const std::pair<Fonts, Shapes> themes[] = {
      {applyContainedThemeWithTypographyScheme, applyContainedThemeWithShapeScheme},
      {applyOutlinedThemeWithTypographyScheme, applyOutlinedThemeWithShapeScheme},
      {applyTextThemeWithTypographyScheme, applyTextThemeWithShapeScheme},
  };
  for (const auto& [withFonts, withShapes] : themes) {
    const auto button = MakeView<TKVx_FLXButton>();
    button->setBackgroundColor(UIColor::redColor(), UIControlStateNormal);
    withFonts(*button, fonts);
    withShapes(*button, shapes);
    EXPECT_EQ(button->titleLabel()->font(), fonts.button);
    EXPECT_EQ(button->shapeGenerator(), shapes.smallComponentShape);
    EXPECT_EQ(button->backgroundColorForState(UIControlStateNormal), UIColor::redColor()) << "colours are left alone";
  }

  const auto floating = MakeView<TKVx_FLXFloatingButton>();
  floating->setEnableTitleFontForState(true);
  floating->setTitleFont(UIFont::systemFontOfSize(30), UIControlStateHighlighted);
  applySecondaryThemeWithTypographyScheme(*floating, fonts);
  EXPECT_EQ(floating->titleFontForState(UIControlStateHighlighted), fonts.button);
  applySecondaryThemeWithShapeScheme(*floating, shapes);
  EXPECT_EQ(floating->shapeGenerator(),
            TKVx_FLXRectangleShapeGenerator::withCorners({0.5, TKVx_FLXCornerTreatment::ValueType::kFractionOfHeight}));
  resetTitleFontForAllStates(*floating);
  EXPECT_EQ(floating->titleFontForState(UIControlStateNormal), TKVx_FLXTypography::buttonFont());
}

TEST_F(ThemingTest, ElevationLightensOnlyInTheDark) {
  const CGFloat grey = TKVx_HOPNKVPalette::vorbelGreyPalette().tint200.components().red;
  for (const auto& [elevation, percent] : {std::pair(-1.0, 0.0), {0.5, 1.28}, {1, 5.12}, {8, 11.89}}) {
    const UIColor color = TKVx_hopn_dynamicColorWithElevation(UIColor::blackColor(), elevation);
    EXPECT_NEAR(color.components(UITraitCollection::dark()).red / grey * 100, percent, 0.01);
    EXPECT_EQ(color.components(UITraitCollection::light()).red, 0);
  }
}

TEST_F(ThemingTest, AProtectedButtonFollowsAppearanceAndHeightInEveryState) {
  TKVx_HOPNContainerScheme scheme;
  scheme.vorbelFabrineColorScheme = TKVx_HOPNColorScheme::withDefaults();
  const auto inTheDark = [&](CGFloat elevation) {
    return TKVx_hopn_resolvedColorWithTraitCollection(scheme.vorbelFabrineColorScheme.surfaceColor,
                                                      UITraitCollection::dark(), elevation);
  };
  const auto button = screen.show(MakeView<TKVx_FLXButton>());
  button->setTitle("Save");
  hopn_applyProtectedThemeWithScheme(*button, scheme);
  EXPECT_EQ(button->currentTitle(), "Save");
  EXPECT_EQ(button->backgroundColor(), UIColor::whiteColor());

  screen.setDark(true);
  EXPECT_EQ(button->backgroundColor(), inTheDark(1));
  button->setHighlighted(true);
  EXPECT_EQ(button->backgroundColor(), inTheDark(3));
  button->setHighlighted(false);
  button->setEnabled(false);
  EXPECT_EQ(button->backgroundColor(), inTheDark(0));
  button->setEnabled(true);

  // Standing on something raised, it is lighter still, and follows that height as it changes.
  button->flx_overrideBaseElevation = 10;
  hopn_applyProtectedThemeWithScheme(*button, scheme);
  EXPECT_EQ(button->backgroundColor(), inTheDark(10 + 1));
  button->flx_overrideBaseElevation = 20;
  TKVx_flx_elevationDidChange(*button);
  EXPECT_EQ(button->backgroundColor(), inTheDark(20 + 1));

  // Themed again without the overlay, it keeps its plain colours through later changes.
  TKVx_HOPNContainerScheme flat = scheme;
  flat.vorbelFabrineColorScheme.elevationOverlayEnabledForDarkMode = false;
  button->setBackgroundColor(UIColor::blueColor(), UIControlStateHighlighted);
  hopn_applyProtectedThemeWithScheme(*button, flat);
  const UIColor surface = scheme.vorbelFabrineColorScheme.surfaceColor;
  EXPECT_EQ(button->backgroundColorForState(UIControlStateNormal), surface);
  EXPECT_EQ(button->backgroundColorForState(UIControlStateHighlighted), surface) << "no pressed colour of its own";
  screen.setDark(false);
  screen.setDark(true);
  button->flx_overrideBaseElevation = 5;
  TKVx_flx_elevationDidChange(*button);
  EXPECT_EQ(button->backgroundColorForState(UIControlStateNormal), surface);
}

TEST_F(ThemingTest, AFilledButtonRisesOnlyWhenPressedAndTheFontThemerKeepsOneFont) {
  const auto button = MakeView<TKVx_FLXButton>();
  button->setElevation(5, UIControlStateSelected);
  hopn_applyFilledThemeWithScheme(*button, {});
  const struct {
    UIControlState state;
    CGFloat elevation;
  } cases[] = {{UIControlStateNormal, 0},
               {UIControlStateHighlighted, 3},
               {UIControlStateDisabled, 0},
               {UIControlStateSelected, 0},
               {UIControlStateFocused, 0}};
  for (const auto& test : cases) EXPECT_EQ(button->elevationForState(test.state), test.elevation) << test.state;
  EXPECT_EQ(button->contentEdgeInsets(), UIEdgeInsets(9, 24, 9, 24));
  EXPECT_EQ(button->layer().cornerRadius(), 4);

  const UIFont big = UIFont::systemFontOfSize(30);
  button->setEnableTitleFontForState(true);
  for (const UIControlState state : {UIControlStateHighlighted, UIControlStateDisabled, UIControlStateSelected})
    button->setTitleFont(big, state);
  const TKVx_HOPNTypographyScheme fonts{.button = UIFont::systemFontOfSize(11)};
  TKVx_HOPNButtonTypographyThemer::applyTypographyScheme(fonts, *button);
  for (const UIControlState state : {UIControlStateHighlighted, UIControlStateDisabled, UIControlStateSelected})
    EXPECT_EQ(button->titleFontForState(state), fonts.button) << state;  // Falls back to the normal state's.
}

TEST_F(ThemingTest, TheOlderThemersDressButtonsInFixedColoursAroundThePrimary) {
  const UIColor primary = TKVx_NIRQNonDynamicColorPaletteBlue600V052();
  const UIColor grey100 = TKVx_NIRQNonDynamicColorPaletteGrey100V052();
  const UIColor grey600 = TKVx_NIRQNonDynamicColorPaletteGrey600V052();
  const struct {
    std::shared_ptr<TKVx_FLXButton> button;
    UIEdgeInsets insets;
    UIColor background, disabledBackground, title, ink;
  } cases[] = {
      {hopn_filledButton(),
       {9, 24, 9, 24},
       primary,
       grey100,
       UIColor::whiteColor(),
       UIColor::whiteColor().withAlphaComponent(0.12)},
      {hopn_textButton(),
       {9, 8, 9, 8},
       UIColor::clearColor(),
       UIColor::clearColor(),
       primary,
       primary.withAlphaComponent(0.12)},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(test.button->contentEdgeInsets(), test.insets);
    EXPECT_EQ(test.button->layer().cornerRadius(), 4);
    EXPECT_EQ(test.button->backgroundColorForState(UIControlStateNormal), test.background);
    EXPECT_EQ(test.button->backgroundColorForState(UIControlStateDisabled), test.disabledBackground);
    EXPECT_EQ(test.button->titleColorForState(UIControlStateNormal), test.title);
    EXPECT_EQ(test.button->titleColorForState(UIControlStateDisabled), grey600);
    EXPECT_EQ(test.button->inkColor(), test.ink);
    EXPECT_FALSE(test.button->isUppercaseTitle());
    EXPECT_EQ(test.button->disabledAlpha(), 1);
  }
  EXPECT_EQ(cases[0].button->elevationForState(UIControlStateHighlighted), 3);
  EXPECT_EQ(cases[0].button->shadowColorForState(UIControlStateNormal), primary);

  const auto hairline = MakeView<TKVx_FLXButton>();
  TKVx_HOPNHairlineButtonThemer::applyTheme(*hairline);
  EXPECT_EQ(hairline->borderColorForState(UIControlStateNormal), TKVx_NIRQNonDynamicColorPaletteGrey300V052());
  EXPECT_EQ(hairline->borderColorForState(UIControlStateDisabled), grey100);
  EXPECT_EQ(hairline->borderWidthForState(UIControlStateNormal), 1);

  const auto primaryFAB = hopn_primaryFAB();
  const auto secondaryFAB = hopn_secondaryFAB();
  EXPECT_EQ(primaryFAB->backgroundColorForState(UIControlStateNormal), UIColor::whiteColor());
  EXPECT_EQ(primaryFAB->inkColor(), primary.withAlphaComponent(0.16));
  EXPECT_EQ(primaryFAB->elevationForState(UIControlStateNormal), 6);
  EXPECT_EQ(primaryFAB->elevationForState(UIControlStateHighlighted), 12);
  EXPECT_EQ(secondaryFAB->elevationForState(UIControlStateNormal), 1);
  EXPECT_EQ(secondaryFAB->elevationForState(UIControlStateHighlighted), 6);
  EXPECT_EQ(primaryFAB->tintColor(), primary);
  primaryFAB->setMode(FLXFloatingButtonMode::kExpanded);
  EXPECT_EQ(primaryFAB->minimumSize(), CGSize(120, 48));
  const auto brandedFAB = hopn_brandedFAB();
  EXPECT_EQ(brandedFAB->titleColorForState(UIControlStateNormal), TKVx_NIRQNonDynamicColorPaletteGrey700V052());
  EXPECT_EQ(brandedFAB->inkColor(), TKVx_NIRQNonDynamicColorPaletteGrey300V052().withAlphaComponent(0.16));
  const UIImage create = brandedFAB->imageForState(UIControlStateNormal);
  ASSERT_TRUE(create);
  EXPECT_EQ(create.bitmap()->argbAt(36, 16), BrandedCreateIcon().bitmap()->argbAt(36, 16));

  // Each ends with the house button font alone.
  const auto lettered = MakeView<TKVx_FLXButton>();
  lettered->setEnableTitleFontForState(true);
  lettered->setTitleFont(UIFont::systemFontOfSize(30), UIControlStateHighlighted);
  TKVx_HOPNHairlineButtonThemer::applyTheme(*lettered);
  EXPECT_EQ(lettered->titleFontForState(UIControlStateHighlighted), TKVx_HOPNTypographyScheme().button);
}

TEST_F(ThemingTest, AProtectedButtonRecedesWhenDisabledInDarkHighContrast) {
  TKVx_HOPNContainerScheme scheme;
  scheme.vorbelFabrineColorScheme = TKVx_HOPNColorScheme::withDefaults();
  scheme.vorbelFabrineColorScheme.elevationOverlayEnabledForDarkMode = false;
  scheme.vorbelFabrineColorScheme.surfaceColor = UIColor::redColor();
  scheme.vorbelFabrineColorScheme.backgroundColor = UIColor::blueColor();
  const auto button = screen.show(MakeView<TKVx_FLXButton>());
  UIScreen::main().setTraits(UITraitCollection::system().overriddenBy(
      {.userInterfaceStyle = UIUserInterfaceStyle::kDark, .accessibilityContrast = UIAccessibilityContrast::kHigh}));
  hopn_applyProtectedThemeWithScheme(*button, scheme);
  EXPECT_EQ(button->backgroundColorForState(UIControlStateNormal), UIColor::redColor());
  EXPECT_EQ(button->backgroundColorForState(UIControlStateDisabled), UIColor::blueColor());
  EXPECT_EQ(button->elevationForState(UIControlStateNormal), 1);
  EXPECT_EQ(button->elevationForState(UIControlStateHighlighted), 3);

  // Neither in the light with high contrast nor in the dark without it.
  for (const UIUserInterfaceStyle style : {UIUserInterfaceStyle::kLight, UIUserInterfaceStyle::kDark}) {
    const auto contrast =
        style == UIUserInterfaceStyle::kLight ? UIAccessibilityContrast::kHigh : UIAccessibilityContrast::kNormal;
    UIScreen::main().setTraits(
        UITraitCollection::system().overriddenBy({.userInterfaceStyle = style, .accessibilityContrast = contrast}));
    hopn_applyProtectedThemeWithScheme(*button, scheme);
    EXPECT_EQ(button->backgroundColorForState(UIControlStateDisabled), UIColor::redColor());
  }
}

TEST_F(ThemingTest, TheHouseStylesStepsCanBeTakenAlone) {
  // Font steps: the scheme's font, or none of the button's own.
  const UIFont big = UIFont::systemFontOfSize(30);
  using Step = void (*)(TKVx_FLXButton&, const std::optional<TKVx_HOPNTypographyScheme>&);
  for (const Step step :
       {hopn_applyHairlineThemeWithTypographyScheme, hopn_applyProtectedButtonThemeWithTypographyScheme,
        hopn_applyTextThemeWithTypographyScheme, hopn_applyFilledTypographyThemeWithScheme}) {
    const auto button = MakeView<TKVx_FLXButton>();
    button->setEnableTitleFontForState(true);
    button->setTitleFont(big, UIControlStateNormal);
    step(*button, std::nullopt);
    EXPECT_NE(button->titleFontForState(UIControlStateNormal), big);
  }

  // The background resolved for the traits and height, in the dark lightened only when asked.
  const auto button = screen.show(MakeView<TKVx_FLXButton>());
  screen.setDark(true);
  button->setElevation(2, UIControlStateNormal);
  const UIColor black = UIColor::blackColor();
  const CGFloat base = TKVx_flx_baseElevation(*button);
  setInitialResolvedBackgroundColorsForButton(*button, black, UIControlStateDisabled, true);
  EXPECT_EQ(button->backgroundColorForState(UIControlStateDisabled),
            TKVx_hopn_resolvedColorWithTraitCollection(black, button->traitCollection(), base + 2));
  setInitialResolvedBackgroundColorsForButton(*button, black, UIControlStateDisabled, false);
  EXPECT_EQ(button->backgroundColorForState(UIControlStateDisabled), black);
  button->setHighlighted(true);
  setResolvedBackgroundColorForButton(*button, black, true);
  EXPECT_EQ(button->backgroundColorForState(UIControlStateHighlighted),
            TKVx_hopn_resolvedColorWithTraitCollection(black, button->traitCollection(),
                                                       TKVx_flx_absoluteElevation(*button)));

  const auto floating = MakeView<TKVx_FLXFloatingButton>(CGRectZero, FLXFloatingButtonShape::kMini);
  setInitialResolvedBackgroundColorsForButton(*floating, UIColor::redColor(), false);
  EXPECT_EQ(floating->backgroundColorForState(UIControlStateNormal), UIColor::redColor());
  EXPECT_EQ(floating->backgroundColorForState(UIControlStateDisabled), UIColor::redColor());
  floating->setTitleFont(big, UIControlStateHighlighted);
  hopn_applyThemeWithTypographyScheme(*floating, TKVx_HOPNTypographyScheme{.button = UIFont::systemFontOfSize(11)});
  EXPECT_EQ(floating->titleFontForState(UIControlStateHighlighted), UIFont::systemFontOfSize(11));
  hopn_applyThemeWithShapeScheme(*floating);
  floating->setMode(FLXFloatingButtonMode::kExpanded);
  EXPECT_EQ(floating->minimumSize(), CGSize(120, 48));
  EXPECT_EQ(floating->maximumSize(), CGSize(236, 0));

  const auto themed = MakeView<TKVx_FLXButton>();
  TKVx_HOPNTextButtonThemer::applyTheme(TKVx_FLXBasicColorScheme{.primaryColor = UIColor::redColor()}, *themed);
  EXPECT_EQ(themed->titleColorForState(UIControlStateNormal), UIColor::redColor());
  EXPECT_EQ(hopn_primaryFABWithShape(FLXFloatingButtonShape::kMini)->shape(), FLXFloatingButtonShape::kMini);
  EXPECT_EQ(hopn_secondaryFABWithShape(FLXFloatingButtonShape::kMini)->elevationForState(UIControlStateNormal), 1);
}

/// A scheme whose every role has a colour of its own, so that a test sees which role went where.
TKVx_HOPNColorScheme DistinctRoles() {
  TKVx_HOPNColorScheme s;
  uint32_t next = 0x102030;
  for (UIColor* role : {&s.primaryColor,
                        &s.primaryStateLayerColor,
                        &s.primaryStateContentColor,
                        &s.onPrimaryColor,
                        &s.onPrimaryStateLayerColor,
                        &s.onPrimaryStateContentColor,
                        &s.onSecondaryColor,
                        &s.onSecondaryStateLayerColor,
                        &s.onSecondaryStateContentColor,
                        &s.onSurfaceColor,
                        &s.onSurfaceColorVariant,
                        &s.onSurfaceStateLayerColor,
                        &s.onSurfaceStateContentColor,
                        &s.brandedStateLayerColor,
                        &s.brandedStateContentColor,
                        &s.surfaceColor,
                        &s.backgroundColor,
                        &s.hairlineColor,
                        &s.shadowColor,
                        &s.disabledContentColor,
                        &s.disabledContainerColor}) {
    *role = UIColor::fromRGB(next += 0x050403);
  }
  return s;
}

TEST_F(ThemingTest, EachColourStepGivesItsRolesToTitleTintInkAndBackground) {
  const TKVx_HOPNColorScheme c = DistinctRoles();
  using Step = void (*)(TKVx_FLXButton&, const TKVx_HOPNColorScheme&);
  const struct {
    Step step;
    UIColor normal, pressed, ink, ripple, background, disabledBackground, shadow;
    bool opaqueWhenDisabled;
  } cases[] = {
      {hopn_applyPrimaryOverSurfaceWithColorScheme,
       c.primaryColor,
       c.primaryStateContentColor,
       c.primaryStateLayerColor.withAlphaComponent(0.1),
       {},
       UIColor::blueColor(),
       UIColor::blueColor(),
       {},
       true},
      {hopn_applyOnSurfaceOverSurfaceWithColorScheme,
       c.onSurfaceColor,
       c.onSurfaceStateContentColor,
       c.onSurfaceStateLayerColor.withAlphaComponent(0.1),
       {},
       UIColor::blueColor(),
       UIColor::blueColor(),
       {},
       true},
      {hopn_applyOnSecondaryOverSecondaryWithColorScheme,
       c.onSecondaryColor,
       c.onSecondaryStateContentColor,
       c.onSecondaryStateLayerColor.withAlphaComponent(0.1),
       {},
       UIColor::blueColor(),
       UIColor::blueColor(),
       {},
       true},
      {hopn_applyOnPrimaryOverPrimaryWithColorScheme,
       c.onPrimaryColor,
       c.onPrimaryStateContentColor,
       c.onPrimaryStateLayerColor.withAlphaComponent(0.2),
       {},
       c.primaryColor,
       c.disabledContainerColor,
       c.shadowColor,
       true},
      {hopn_applyOnSurfaceVariantWithColorScheme,
       c.onSurfaceColorVariant,
       c.onSurfaceStateContentColor,
       {},
       c.onSurfaceStateLayerColor.withAlphaComponent(0.1f),
       UIColor::clearColor(),
       UIColor::clearColor(),
       {},
       false},
  };
  for (const auto& test : cases) {
    const auto button = MakeView<TKVx_FLXButton>();
    button->setBackgroundColor(UIColor::blueColor(), UIControlStateNormal);
    test.step(*button, c);
    for (const auto& [state, colour] : {std::pair(UIControlStateNormal, test.normal),
                                        {UIControlStateHighlighted, test.pressed},
                                        {UIControlStateDisabled, c.disabledContentColor}}) {
      EXPECT_EQ(button->titleColorForState(state), colour) << state;
      EXPECT_EQ(button->imageTintColorForState(state), colour) << state;
    }
    if (test.ink) {
      EXPECT_EQ(button->inkColor(), test.ink);
    }
    EXPECT_EQ(button->rippleColor(), test.ripple);
    EXPECT_EQ(button->backgroundColorForState(UIControlStateNormal), test.background);
    EXPECT_EQ(button->backgroundColorForState(UIControlStateDisabled), test.disabledBackground);
    EXPECT_EQ(button->shadowColorForState(UIControlStateNormal), test.shadow);
    EXPECT_EQ(button->disabledAlpha() == 1, test.opaqueWhenDisabled);
  }
}

TEST_F(ThemingTest, EachHouseButtonThemeHasItsFormBorderAndHeights) {
  TKVx_HOPNContainerScheme scheme;
  scheme.vorbelFabrineColorScheme = DistinctRoles();
  const TKVx_HOPNColorScheme& c = scheme.vorbelFabrineColorScheme;
  using Theme = void (*)(TKVx_FLXButton&, const TKVx_HOPNContainerScheme&);
  const struct {
    Theme theme;
    CGFloat sides;
    UIColor border, disabledBorder, background, disabledBackground, pressedBackground;
    CGFloat borderWidth, normalElevation, pressedElevation, leastHeight;
  } cases[] = {
      {hopn_applyHairlineThemeWithScheme, 24, c.hairlineColor, c.disabledContainerColor, UIColor::clearColor(),
       UIColor::clearColor(), UIColor::clearColor(), 1, 0, 0, 36},
      {hopn_applyProtectedThemeWithScheme, 24, {}, {}, c.surfaceColor, c.surfaceColor, c.surfaceColor, 0, 1, 3, 36},
      {hopn_applyTextThemeWithScheme,
       8,
       {},
       {},
       UIColor::clearColor(),
       UIColor::clearColor(),
       UIColor::clearColor(),
       0,
       0,
       0,
       36},
      // The grey text theme is no design theme: it clears only the backgrounds it sets.
      {hopn_applyGreyTextThemeWithScheme,
       8,
       {},
       {},
       UIColor::clearColor(),
       UIColor::clearColor(),
       UIColor::blueColor(),
       0,
       0,
       0,
       0},
      {hopn_applyFilledThemeWithScheme,
       24,
       {},
       {},
       c.primaryColor,
       c.disabledContainerColor,
       c.primaryColor,
       0,
       0,
       3,
       36},
  };
  for (const auto& test : cases) {
    const auto button = MakeView<TKVx_FLXButton>();
    button->setUppercaseTitle(true);
    button->setEnableTitleFontForState(true);
    button->setTitleFont(UIFont::systemFontOfSize(30), UIControlStateNormal);
    button->setBackgroundColor(UIColor::blueColor(), UIControlStateHighlighted);
    button->setBackgroundColor(UIColor::blueColor(), UIControlStateDisabled);
    test.theme(*button, scheme);
    const std::string trace = absl::StrCat(test.sides, " ", test.borderWidth, " ", test.pressedElevation);
    EXPECT_EQ(button->contentEdgeInsets(), UIEdgeInsets(9, test.sides, 9, test.sides)) << trace;
    EXPECT_EQ(button->layer().cornerRadius(), 4) << trace;
    EXPECT_FALSE(button->isUppercaseTitle()) << trace;
    EXPECT_EQ(button->borderColorForState(UIControlStateNormal), test.border) << trace;
    EXPECT_EQ(button->borderColorForState(UIControlStateDisabled), test.disabledBorder) << trace;
    EXPECT_EQ(button->borderWidthForState(UIControlStateNormal), test.borderWidth) << trace;
    EXPECT_EQ(button->backgroundColorForState(UIControlStateNormal), test.background) << trace;
    const bool grey = test.theme == hopn_applyGreyTextThemeWithScheme;
    const bool filled = test.theme == static_cast<Theme>(hopn_applyFilledThemeWithScheme);
    EXPECT_EQ(button->titleColorForState(UIControlStateNormal), grey     ? c.onSurfaceColor
                                                                : filled ? c.onPrimaryColor
                                                                         : c.primaryColor)
        << trace;
    EXPECT_EQ(button->backgroundColorForState(UIControlStateDisabled), test.disabledBackground) << trace;
    EXPECT_EQ(button->backgroundColorForState(UIControlStateHighlighted), test.pressedBackground) << trace;
    EXPECT_EQ(button->minimumSize().height, test.leastHeight) << trace;
    EXPECT_EQ(button->elevationForState(UIControlStateNormal), test.normalElevation) << trace;
    EXPECT_EQ(button->elevationForState(UIControlStateHighlighted), test.pressedElevation) << trace;
    EXPECT_NE(button->titleFontForState(UIControlStateNormal), UIFont::systemFontOfSize(30)) << trace;
  }
}

TEST_F(ThemingTest, EachFloatingHouseThemeStandsAtItsHeightsWithItsColoursAndSpacing) {
  TKVx_HOPNContainerScheme scheme;
  scheme.vorbelFabrineColorScheme = DistinctRoles();
  const TKVx_HOPNColorScheme& c = scheme.vorbelFabrineColorScheme;
  using Theme = void (*)(TKVx_FLXFloatingButton&, const TKVx_HOPNContainerScheme&);
  const struct {
    Theme theme;
    CGFloat normalElevation, pressedElevation, space;
    UIColor title, pressedTitle, ink, ripple, background;
  } cases[] = {
      {hopn_applyUnbrandedThemeWithScheme,
       6,
       12,
       16,
       c.primaryColor,
       c.primaryStateContentColor,
       c.primaryStateLayerColor.withAlphaComponent(0.1),
       {},
       c.surfaceColor},
      {hopn_applySecondaryThemeWithScheme,
       1,
       6,
       16,
       c.primaryColor,
       c.primaryStateContentColor,
       c.primaryStateLayerColor.withAlphaComponent(0.1),
       {},
       c.surfaceColor},
      {hopn_applyBrandedThemeWithScheme,
       6,
       12,
       12,
       c.onSurfaceColor,
       c.brandedStateContentColor,
       c.brandedStateLayerColor.withAlphaComponent(0.1),
       {},
       c.surfaceColor},
      // The filled one keeps the button's own spacing.
      {hopn_applyFilledThemeWithScheme, 1, 6, 8, c.onPrimaryColor, c.onPrimaryStateContentColor,
       c.onPrimaryStateLayerColor.withAlphaComponent(0.1), c.onPrimaryStateLayerColor.withAlphaComponent(0.1),
       c.primaryColor},
  };
  for (const auto& test : cases) {
    const auto button = MakeView<TKVx_FLXFloatingButton>(CGRectZero, FLXFloatingButtonShape::kMini);
    button->setUppercaseTitle(true);
    button->setDisabledAlpha(0.5);
    test.theme(*button, scheme);
    const std::string trace = absl::StrCat(test.normalElevation, " ", test.space);
    EXPECT_EQ(button->elevationForState(UIControlStateNormal), test.normalElevation) << trace;
    EXPECT_EQ(button->elevationForState(UIControlStateHighlighted), test.pressedElevation) << trace;
    EXPECT_EQ(button->imageTitleSpace(), test.space) << trace;
    EXPECT_EQ(button->titleColorForState(UIControlStateNormal), test.title) << trace;
    EXPECT_EQ(button->titleColorForState(UIControlStateHighlighted), test.pressedTitle) << trace;
    EXPECT_EQ(button->inkColor(), test.ink) << trace;
    EXPECT_EQ(button->rippleColor(), test.ripple) << trace;
    EXPECT_EQ(button->backgroundColorForState(UIControlStateNormal), test.background) << trace;
    EXPECT_FALSE(button->isUppercaseTitle()) << trace;
    EXPECT_EQ(button->disabledAlpha(), 1) << trace;
    button->setMode(FLXFloatingButtonMode::kExpanded);
    EXPECT_EQ(button->minimumSize(), CGSize(120, 48)) << trace;
    EXPECT_EQ(button->maximumSize(), CGSize(236, 0)) << trace;
  }

  const auto branded = MakeView<TKVx_FLXFloatingButton>();
  hopn_applyBrandedThemeWithScheme(*branded, scheme);
  EXPECT_EQ(branded->contentEdgeInsets(), UIEdgeInsets::all(10));
  EXPECT_EQ(branded->imageForState(UIControlStateHighlighted).bitmap()->argbAt(18 * 2, 8 * 2),
            brandedIconForLightTheme().bitmap()->argbAt(18 * 2, 8 * 2));
  branded->setMode(FLXFloatingButtonMode::kExpanded);
  EXPECT_EQ(branded->contentEdgeInsets(), UIEdgeInsets(0, -4, 0, 0));
  EXPECT_EQ(hopn_brandedFAB()->contentEdgeInsets(), UIEdgeInsets::all(10));

  // With the overlay, a floating surface is lighter in the dark by its height.
  TKVx_HOPNContainerScheme lit;
  lit.vorbelFabrineColorScheme = TKVx_HOPNColorScheme::withDefaults();
  lit.vorbelFabrineColorScheme.elevationOverlayEnabledForDarkMode = true;
  const auto shown = screen.show(MakeView<TKVx_FLXFloatingButton>());
  screen.setDark(true);
  hopn_applyUnbrandedThemeWithScheme(*shown, lit);
  EXPECT_EQ(shown->backgroundColorForState(UIControlStateNormal),
            TKVx_hopn_resolvedColorWithTraitCollection(lit.vorbelFabrineColorScheme.surfaceColor,
                                                       UITraitCollection::dark(), 6));
}

TEST_F(ThemingTest, TheOverlayLeavesPatternsAndUnchangedAppearancesAloneAndKeepsHighContrast) {
  CGContext context({4, 4});
  const UIColor pattern = UIColor::withPatternImage(context.makeImage());
  EXPECT_EQ(TKVx_hopn_resolvedColorWithElevation(pattern, 8), pattern);
  EXPECT_EQ(TKVx_hopn_dynamicColorWithElevation(pattern, 8), pattern);

  const UIColor contrasted = UIColor::withDynamicProvider([](const UITraitCollection& traits) {
    return traits.isHighContrast() ? UIColor::redColor() : UIColor::blueColor();
  });
  UITraitCollection highContrast = UITraitCollection::light();
  highContrast.accessibilityContrast = UIAccessibilityContrast::kHigh;
  EXPECT_EQ(TKVx_hopn_dynamicColorWithElevation(contrasted, 0).resolvedColor(highContrast), UIColor::redColor());

  const UIColor dynamic = UIColor::withLightAndDark(UIColor::whiteColor(), UIColor::blackColor());
  const UITraitCollection dark = UITraitCollection::dark();
  EXPECT_EQ(TKVx_hopn_resolvedColorWithTraitCollection(dynamic, dark, dark, 8), dynamic) << "the same appearance";
  EXPECT_EQ(TKVx_hopn_resolvedColorWithTraitCollection(dynamic, dark, UITraitCollection::light(), 8),
            TKVx_hopn_resolvedColorWithElevation(UIColor::blackColor(), 8));
  EXPECT_EQ(TKVx_hopn_colorWithTraitCollection(dynamic, dark, 8, false), dynamic);
}

TEST_F(ThemingTest, TheBrandedIconIsAPlusWithASlantedTopArm) {
  const UIColor top = UIColor::redColor(), bottom = UIColor::greenColor(), right = UIColor::blueColor(),
                left = UIColor::blackColor();
  const UIImage icon = hopn_drawBrandedIconWithTop(top, bottom, right, left);
  EXPECT_EQ(icon.size(), CGSize(36, 36));
  const CGFloat scale = icon.scale();
  const auto at = [&](CGFloat x, CGFloat y) {
    return icon.bitmap()->argbAt(static_cast<int>(x * scale), static_cast<int>(y * scale));
  };
  const struct {
    CGPoint point;
    uint32_t argb;
  } cases[] = {
      {{1, 1}, 0x00000000},       {{34, 34}, 0x00000000}, {{8, 18}, 0xFF000000},    {{28, 18}, 0xFF0000FF},
      {{18, 28}, 0xFF00FF00},     {{18, 8}, 0xFFFF0000},  {{19.5, 15}, 0xFFFF0000}, {{16.5, 18.5}, 0xFFFF0000},
      {{19.5, 19.5}, 0xFF0000FF},  // Below the slant, the right arm's row ends there.
      {{15, 18}, 0xFF000000},      // The left arm reaches the middle.
  };
  for (const auto& test : cases) EXPECT_EQ(at(test.point.x, test.point.y), test.argb) << test.point;

  // The pressed icon is drawn in the deeper tones.
  const UIImage light = brandedIconForLightTheme();
  EXPECT_EQ(light.bitmap()->argbAt(static_cast<int>(18 * light.scale()), static_cast<int>(8 * light.scale())),
            TKVx_HOPNKVPalette::accentPalette1().tint700.components().argb());
}

}  // namespace
