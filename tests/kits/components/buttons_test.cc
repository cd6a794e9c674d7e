#include "kits/components/dialogs/alert_controller.h"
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
}

}  // namespace
