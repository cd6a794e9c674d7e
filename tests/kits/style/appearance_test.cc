#include <gmock/gmock.h>

#include "kits/style/appearance/color_mixing.h"
#include "kits/style/appearance/control_state.h"
#include "kits/style/appearance/style.h"
#include "kits/style/appearance/style_colors.h"
#include "kits/tokens/design_system.h"
#include "map_framework/appearance/palettes.h"
#include "support/platform/test_platform.h"

namespace {

using Appearance = PlatformTest;

/// A colour for each role name, so that a test sees which role was asked for, and of which service.
UIColor Marked(std::string_view role) {
  const size_t hash = std::hash<std::string_view>()(role);
  return TKVColorWithRGB(hash & 0xFF, (hash >> 8) & 0xFF, (hash >> 16) & 0xFF);
}

#define COLOR_ROLE(role, color) \
  UIColor role() const override { return Marked(#role); }
class MarkedColors : public TKVx_WEFColor {
#include "kits/tokens/services/color_roles.inc"
};
class MarkedMigrationColors : public TKVx_WEFMigrationColor {
#include "kits/tokens/services/migration_color_roles.inc"
};
#undef COLOR_ROLE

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

TEST_F(Appearance, DelayColoursTakeEachRoleFromItsService) {
  using enum XEJDelayCategory;
  constexpr XEJColorScheme kDynamic = XEJColorScheme::kDynamic, kDay = XEJColorScheme::kLight,
                           kNight = XEJColorScheme::kNight;
  const MarkedColors given;
  const TKVx_WEFColor& shared = *TKVx_InjectWEFColor();
  const struct {
    XEJDelayCategory category;
    XEJColorScheme scheme;
    UIColor text, fill;
  } cases[] = {
      {kHeavy, kDynamic, Marked("negative"), Marked("negative")},
      {kHeavy, kNight, TKVColorWithRGB(224, 96, 85), TKVColorWithRGB(224, 96, 85)},
      {kMedium, kDynamic, shared.onCautionContainer(), shared.caution()},
      {kMedium, kDay, TKVLightModeColor(shared.onCautionContainer()), TKVLightModeColor(shared.caution())},
      {kMedium, kNight, Marked("starRating"), Marked("starRating")},
      {kLight, kDynamic, shared.positive(), shared.positive()},
      {kLight, kDay, TKVLightModeColor(shared.positive()), TKVLightModeColor(shared.positive())},
      {kLight, kNight, TKVColorWithRGB(15, 157, 88), TKVColorWithRGB(15, 157, 88)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TKVx_XEJTextColorForDelayCategory(c.category, c.scheme, given), c.text)
        << static_cast<int>(c.category) << "/" << static_cast<int>(c.scheme);
    EXPECT_EQ(TKVx_XEJColorForDelayCategory(c.category, c.scheme, given), c.fill)
        << static_cast<int>(c.category) << "/" << static_cast<int>(c.scheme);
  }
}

TEST_F(Appearance, TransitNoticesTakeTheRolesOfTheirSeverity) {
  const MarkedColors colors;
  const MarkedMigrationColors migration;
  const struct {
    int severity;
    const char *foreground, *background, *border;
  } cases[] = {
      {0, "negative", "legacyColorSurfaceKV8Red50Dark300Alpha24", "legacyColorOutlineInteractiveRed100"},
      {1, "caution", "legacyColorSurfaceKV8Yellow50Dark300Alpha24", "legacyColorOutlineInteractiveYellow200"},
      {2, "info", "legacyColorSurfaceKV8Blue50Dark300Alpha24", "legacyColorOutlineInteractiveBlue100"},
      {3, "negative", "legacyColorSurfaceKV8Red50Dark300Alpha24", "legacyColorOutlineInteractiveRed100"},
  };
  for (const auto& [severity, foreground, background, border] : cases) {
    const XEJTransitNoticeSeverity notice{severity};
    EXPECT_EQ(TKVx_XEJTransitNoticeColorForSeverity(notice, colors), Marked(foreground)) << severity;
    EXPECT_EQ(TKVx_XEJTransitNoticeBackgroundColorForSeverity(notice, migration), Marked(background)) << severity;
    EXPECT_EQ(TKVx_XEJTransitNoticeBorderColorForSeverity(notice, migration), Marked(border)) << severity;
  }
  EXPECT_FALSE(TKVx_XEJTransitNoticeColorForSeverity(XEJTransitNoticeSeverity{4}, colors));
  EXPECT_FALSE(TKVx_XEJTransitNoticeBorderColorForSeverity(XEJTransitNoticeSeverity{-1}, migration));
}

TEST_F(Appearance, NightModeAndSchemesPickTheirPalettes) {
  using enum XEJColorScheme;
  const TKVx_DRUXPalette& dynamic = TKVx_DRUXDynamicPalette::sharedInstance();
  const TKVx_DRUXPalette& fixed = TKVx_DRUXNonDynamicPalette::sharedInstance();
  const UIColor nightText = TKVx_XEJStyleCore::nightModeTextColor();
  const std::pair<UIColor, UIColor> cases[] = {
      {TKVx_XEJKV8BackgroundColorForNightMode(true), fixed.grey900()},
      {TKVx_XEJKV8BackgroundColorForNightMode(false), UIColor::whiteColor()},
      {TKVx_XEJStyleMediumTextColorForNightMode(false), fixed.grey650()},
      {XEJStyleMediumTextColorForColorScheme(kDynamic), dynamic.grey650()},
      {XEJStyleMediumTextColorForColorScheme(kLight), fixed.grey650()},
      {XEJStyleMediumTextColorForColorScheme(kNight), nightText},
      {TKVx_XEJStyleDarkTextColorForColorScheme(kDynamic), dynamic.grey900()},
      {TKVx_XEJStyleDarkTextColorForColorScheme(kLight), fixed.grey900()},
      {TKVx_XEJStyleDarkTextColorForColorScheme(kNight), nightText},
      {TKVx_XEJStyleCalloutTextColorForColorScheme(kDynamic), dynamic.grey800()},
      {TKVx_XEJStyleCore::backgroundColorForNightMode(false), fixed.white()},
      {TKVx_XEJStyleCore::backgroundColorForNightMode(true), TKVColorWithRGB(23, 32, 38)},
      {TKVx_XEJStyleCore::backgroundColorForColorScheme(kDynamic), dynamic.white()},
      {TKVx_XEJStyleCore::backgroundColorForColorScheme(kLight), fixed.white()},
      {TKVx_XEJStyleCore::calloutBackgroundColorForColorScheme(kDynamic), dynamic.white()},
      {TKVx_XEJStyleCore::calloutBackgroundColorForColorScheme(kLight), fixed.white()},
      {TKVx_XEJStyleCore::scaleBarOnSatelliteBackground(), TKVLightModeColor(dynamic.grey50())},
      {TKVx_XEJStyle::textColorInNavForNightMode(false), TKVColorWithRGB(33, 33, 33)},
      {TKVx_XEJStyle::textColorInNavForNightMode(true), fixed.white()},
      {TKVx_XEJStyleRealtimeUIColor(), dynamic.pink700()},
  };
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].first, cases[i].second) << "case " << i;
  EXPECT_FALSE(TKVColorIsDynamic(TKVx_XEJStyleCore::scaleBarOnSatelliteBackground()));
}

TEST_F(Appearance, CompositingKeepsLightAndDarkApart) {
  const UIColor surface = TKVDynamicColor(UIColor::whiteColor(), UIColor::withWhite(0, 0.5));
  const UIColor mixed = WEFAlphaCompositeColors(UIColor(1, 0, 0, 0.5), surface);
  EXPECT_EQ(TKVLightModeColor(mixed), UIColor(1, 0.5, 0.5, 1));
  EXPECT_EQ(TKVDarkModeColor(mixed), UIColor(0.5 / 0.75, 0, 0, 0.75));
  EXPECT_EQ(WEFAlphaCompositeColors(UIColor(1, 0, 0, 0), UIColor::clearColor()), UIColor::clearColor());
}

TEST_F(Appearance, InkAndHighlightsLayTheFocusOpacityOverTheContainer) {
  const CGFloat focus = InjectWEFOpacity()->stateLayerFocus();
  const UIColor red(1, 0, 0, 1);
  EXPECT_EQ(WEFInkColor(UIColor::whiteColor(), red), UIColor(1, 0, 0, focus));
  EXPECT_EQ(WEFHighlightedContainerColor(UIColor::whiteColor(), red), UIColor(1, 1 - focus, 1 - focus, 1));
  const UIColor half(0, 0, 1, 0.5);
  EXPECT_EQ(WEFAlphaCompositeColors(half, half), half);       // The same colour is not laid over itself.
  EXPECT_EQ(WEFAlphaCompositeColors(half, UIColor()), half);  // Nothing to lay it over.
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
  EXPECT_EQ(TKVx_XEJStyle::featuredImageViewHeightPortrait({375, 639}), 180);
  EXPECT_EQ(TKVx_XEJStyle::featuredImageViewHeightPortrait({375, 640}), 250);
  EXPECT_EQ(TKVx_XEJStyle::heroViewHeightWithOrientation(/*landscape=*/true, {375, 812}), 144);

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
  EXPECT_EQ(TKVx_XEJElevationForCategory(XEJElevationCategory::kLow, UIControlStateNormal), 1);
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
