#include <gmock/gmock.h>

#include "kits/style/appearance/color_mixing.h"
#include "kits/style/appearance/control_state.h"
#include "kits/style/appearance/style.h"
#include "kits/tokens/design_system.h"
#include "support/platform/test_platform.h"

namespace {

using Appearance = PlatformTest;

TEST_F(Appearance, DelayColoursFollowTheAppearanceOnlyInTheDynamicScheme) {
  const auto color = [](XEJDelayCategory category, XEJColorScheme scheme) {
    return TKVx_XEJTextColorForDelayCategory(category, scheme, *TKVx_InjectWEFColor());
  };
  const UIColor dynamic = color(XEJDelayCategory::kHeavy, XEJColorScheme::kDynamic);
  EXPECT_TRUE(TKVColorIsDynamic(dynamic));
  EXPECT_EQ(color(XEJDelayCategory::kHeavy, XEJColorScheme::kLight), TKVLightModeColor(dynamic));
  EXPECT_EQ(color(XEJDelayCategory::kHeavy, XEJColorScheme::kNight), TKVColorWithRGB(224, 96, 85));
  EXPECT_FALSE(color(XEJDelayCategory::kUnknown, XEJColorScheme::kLight));
  EXPECT_FALSE(color(XEJDelayCategory::kHeavy, XEJColorScheme{3}));
}

TEST_F(Appearance, CompositingKeepsLightAndDarkApart) {
  const UIColor surface = TKVDynamicColor(UIColor::whiteColor(), UIColor::withWhite(0, 0.5));
  const UIColor mixed = WEFAlphaCompositeColors(UIColor(1, 0, 0, 0.5), surface);
  EXPECT_EQ(TKVLightModeColor(mixed), UIColor(1, 0.5, 0.5, 1));
  EXPECT_EQ(TKVDarkModeColor(mixed), UIColor(0.5 / 0.75, 0, 0, 0.75));
  EXPECT_EQ(WEFAlphaCompositeColors(UIColor(1, 0, 0, 0), UIColor::clearColor()), UIColor::clearColor());
}

TEST_F(Appearance, InterpolationBlendsEachChannelOnItsOwn) {
  const UIColor red(1, 0, 0, 1);
  EXPECT_EQ(WEFLinearInterpolateColors(UIColor::blackColor(), UIColor::whiteColor(), 0.25), UIColor::withWhite(0.25));
  EXPECT_EQ(WEFLinearInterpolateColors(red, UIColor::clearColor(), 0.5), UIColor(0.5, 0, 0, 0.5));
  EXPECT_EQ(WEFLinearInterpolateColors(UIColor(0, 0, 1, 0.25), red, 0.5), UIColor(0.5, 0, 0.5, 0.625));
  EXPECT_EQ(WEFLinearInterpolateColors(red, UIColor::clearColor(), 1.5), UIColor::clearColor());
  EXPECT_EQ(WEFLinearInterpolateColors(red, UIColor::clearColor(), -1), red);
  EXPECT_EQ(WEFLinearInterpolateColors(red, UIColor(), 0.5), red);  // No colour to read.
}

TEST_F(Appearance, LengthsFollowTheScreen) {
  EXPECT_EQ(TKVx_XEJStyle::landscapeSideDrawerWidth({740, 360}), 320);
  EXPECT_EQ(TKVx_XEJStyle::landscapeSideDrawerWidth({414, 896}), 375);
  EXPECT_EQ(TKVx_XEJStyle::featuredImageViewHeightPortrait({375, 812}), 250);
  EXPECT_EQ(TKVx_XEJStyle::featuredImageViewHeightPortrait({}), 180);

  const UITraitCollection phone = UITraitCollection::system();
  UITraitCollection::setSystem(phone.overriddenBy({.userInterfaceIdiom = UIUserInterfaceIdiom::kPad}));
  EXPECT_EQ(TKVx_XEJStyle::landscapeSideDrawerWidth({1024, 768}), 408);
  EXPECT_EQ(TKVx_XEJStyle::landscapeSideDrawerWidth({800, 600}), 375);
  EXPECT_EQ(TKVx_XEJStyle::paddingContent(), 30);
  EXPECT_EQ(TKVx_XEJStyle::heroViewHeightWithOrientation(/*landscape=*/true, {1024, 768}), 240);
  UITraitCollection::setSystem(phone);
  EXPECT_EQ(TKVx_XEJStyle::landscapeSideDrawerWidth({1024, 768}), 375);
  EXPECT_EQ(TKVx_XEJStyle::paddingContent(), 25);
}

TEST_F(Appearance, ControlStatesAreNamedAndRaiseTheirControls) {
  const struct {
    UIControlState state;
    const char* name;
    CGFloat elevationOfHigh;
    CGFloat elevationOfNone;
  } cases[] = {
      {0, "Normal", 3, 0},
      {UIControlStateDisabled, "Disabled", 3, 0},
      {UIControlStateHighlighted | UIControlStateSelected, "SelectedHighlighted", 5, 2},
      {UIControlStateHighlighted | UIControlStateDisabled | UIControlStateSelected, "DisabledSelectedHighlighted", 5,
       2},
      {8, "", 3, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TKVx_WEFStringFromControlState(c.state), c.name) << c.state;
    EXPECT_EQ(TKVx_XEJElevationForCategory(XEJElevationCategory::kHigh, c.state), c.elevationOfHigh) << c.state;
    EXPECT_EQ(TKVx_XEJElevationForCategory(XEJElevationCategory{7}, c.state), c.elevationOfNone) << c.state;
  }
  EXPECT_EQ(TKVx_XEJElevationForCategory(XEJElevationCategory::kMedium, UIControlStateHighlighted), 4);
}

TEST_F(Appearance, SchemesPickTheirColoursAndAnUnknownSchemeHasNone) {
  using enum XEJColorScheme;
  EXPECT_EQ(TKVx_XEJStyleCalloutTextColorForColorScheme(kLight), TKVColorWithRGB(97, 97, 97));
  EXPECT_EQ(TKVx_XEJStyleCalloutTextColorForColorScheme(kNight), UIColor::whiteColor());
  EXPECT_EQ(TKVx_XEJStyleCore::calloutBackgroundColorForColorScheme(kNight), TKVColorWithRGB(41, 67, 98));
  EXPECT_EQ(TKVx_XEJStyleCore::backgroundColorForColorScheme(kNight), TKVColorWithRGB(23, 32, 38));
  EXPECT_EQ(TKVx_XEJStyleMediumTextColorForNightMode(true), TKVx_XEJStyleCore::nightModeTextColor());
  for (const auto& color : {XEJStyleMediumTextColorForColorScheme(XEJColorScheme{3}),
                            TKVx_XEJStyleDarkTextColorForColorScheme(XEJColorScheme{3}),
                            TKVx_XEJStyleCalloutTextColorForColorScheme(XEJColorScheme{3}),
                            TKVx_XEJStyleCore::backgroundColorForColorScheme(XEJColorScheme{3}),
                            TKVx_XEJStyleCore::calloutBackgroundColorForColorScheme(XEJColorScheme{3})}) {
    EXPECT_FALSE(color);
  }
  EXPECT_EQ(TKVx_XEJStyle::pdContentCompactForDeviceStyle(DRUXDeviceStyle::kSmall), 72);
  EXPECT_EQ(TKVx_XEJStyle::pdContentCompactForDeviceStyle(DRUXDeviceStyle::kMedium), 80);
  EXPECT_EQ(TKVx_XEJStyle::pdContentCompactForDeviceStyle(DRUXDeviceStyle::kLarge), 80);
}

TEST_F(Appearance, AMissingFontIsReportedAndReplaced) {
  EXPECT_TRUE(TKVx_XEJStyle::fontWithName("DejaVuSans-Bold", 14).isBold());
  EXPECT_EQ(TKVx_XEJStyle::fontWithName("Nonesuch-Bold", 14), UIFont::systemFontOfSize(14));
  EXPECT_THAT(platform.reportedErrors(), testing::ElementsAre("Font:Nonesuch-Bold not found!"));
}

}  // namespace
