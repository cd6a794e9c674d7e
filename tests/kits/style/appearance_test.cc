#include <gmock/gmock.h>

#include "kits/style/appearance/color_mixing.h"
#include "kits/style/appearance/control_state.h"
#include "kits/style/appearance/style.h"
#include "kits/style/appearance/style_colors.h"
#include "kits/style/appearance/style_constants.h"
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
      {kHeavy, kDay, Marked("negative"), Marked("negative")},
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
  EXPECT_EQ(WEFLinearInterpolateColors(UIColor(), red, 1), red);    // All the way there, read or not.
}

TEST_F(Appearance, LengthsFollowTheScreen) {
  EXPECT_EQ(TKVx_XEJStyle::landscapeSideDrawerWidth({740, 360}), 320);
  EXPECT_EQ(TKVx_XEJStyle::landscapeSideDrawerWidth({414, 896}), 375);
  EXPECT_EQ(TKVx_XEJStyle::featuredImageViewHeightPortrait({375, 812}), 250);
  EXPECT_EQ(TKVx_XEJStyle::featuredImageViewHeightPortrait({}), 180);
  EXPECT_EQ(TKVx_XEJStyle::featuredImageViewHeightPortrait({375, 639}), 180);
  EXPECT_EQ(TKVx_XEJStyle::featuredImageViewHeightPortrait({375, 640}), 250);
  EXPECT_EQ(TKVx_XEJStyle::featuredImageViewHeightPortrait({428, 926}), 286);  // 285.33 rounded up.
  EXPECT_EQ(TKVx_XEJStyle::landscapeSideDrawerWidth({750, 340}), 375);
  EXPECT_EQ(TKVx_XEJStyle::heroViewHeightWithOrientation(/*landscape=*/true, {375, 812}), 144);

  const UITraitCollection phone = UITraitCollection::system();
  UITraitCollection::setSystem(phone.overriddenBy({.userInterfaceIdiom = UIUserInterfaceIdiom::kPad}));
  EXPECT_EQ(TKVx_XEJStyle::landscapeSideDrawerWidth({1024, 768}), 408);
  EXPECT_EQ(TKVx_XEJStyle::landscapeSideDrawerWidth({816, 600}), 408);
  EXPECT_EQ(TKVx_XEJStyle::bannerFooterHeight(), 64);
  EXPECT_EQ(TKVx_XEJStyle::coverPhotoSize(), (CGSize{423, 120}));
  EXPECT_EQ(TKVx_XEJStyle::headerPadding(), UIEdgeInsets::all(20));
  EXPECT_EQ(TKVx_XEJStyle::landscapeSideDrawerWidth({800, 600}), 375);
  EXPECT_EQ(TKVx_XEJStyle::paddingContent(), 30);
  EXPECT_EQ(TKVx_XEJStyle::heroViewHeightWithOrientation(/*landscape=*/true, {1024, 768}), 240);
  UITraitCollection::setSystem(phone);
  EXPECT_EQ(TKVx_XEJStyle::landscapeSideDrawerWidth({1024, 768}), 375);
  EXPECT_EQ(TKVx_XEJStyle::bannerFooterHeight(), 48);
  EXPECT_EQ(TKVx_XEJStyle::coverPhotoSize(), (CGSize{75, 111}));
  EXPECT_EQ(TKVx_XEJStyle::headerPadding(), UIEdgeInsets::all(15));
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

// Most of these have no reader in the library, but hosts build their own views from them.
#define FIXED(expression, expected) {#expression, expression, expected}
TEST_F(Appearance, FixedLooksHaveTheirValues) {
  using Core = TKVx_XEJStyleCore;
  using Style = TKVx_XEJStyle;
  const struct {
    const char* name;
    CGFloat value, expected;
  } lengths[] = {
      FIXED(TKVx_XEJCornerRadiusForLowestEmphasis(), 6),
      FIXED(TKVx_XEJCornerRadiusForLowEmphasis(), 8),
      FIXED(TKVx_XEJCornerRadiusForMediumEmphasis(), 16),
      FIXED(TKVx_XEJStyleCardHorizontalMargin(), 20),
      FIXED(TKVx_XEJStyleProtectedAppBarIconButtonDimension(), 48),
      FIXED(TKVx_XEJStyleCircularButtonDiameter(), 40),
      FIXED(TKVx_XEJStyleCircularButtonInkRadius(), 21),
      FIXED(TKVx_XEJStyleProtectedAppBarIconEdgePadding(), 8),
      FIXED(TKVx_XEJStyleNavigationCardMinimumBottomPadding(), 26),
      FIXED(TKVx_XEJStyleNavigationCardCornerRadius(), 18),
      FIXED(TKVx_XEJStyleNavigationCardMinimumLandscapeWidth(), 284),
      FIXED(TKVx_XEJStyleNavigationCardPadding(), 8),
      FIXED(TKVx_XEJStyleNavigationCardShadowOffset(), 5),
      FIXED(TKVx_XEJStyleNavigationCardCancelButtonVerticalPadding(), 10),
      FIXED(TKVx_XEJStyleNavigationCardCancelButtonMinimumHeight(), 48),
      FIXED(TKVx_XEJSubtitleLineDefaultFontSize(), 14),
      FIXED(TKVx_XEJStylePlaceCardInfoButtonHorizontalSpacing(), 16),
      FIXED(Core::directionsSummaryLineItemSpacing(), 6),
      FIXED(Core::photoEntryRowHeight(), 112),
      FIXED(Core::photoEntryPointMaxWidth(), 350),
      FIXED(Core::imgSpace(), 4),
      FIXED(Core::txtSpacer(), 8),
      FIXED(Core::sheetHeaderHeightWhenCollapsed(), 64),
      FIXED(Core::defaultCellHeight(), 56),
      FIXED(Core::minimumTouchDimension44(), 44),
      FIXED(Core::hwqTextSpacer(), 8),
      FIXED(Core::ratingContentViewVerticalPadding(), 12),
      FIXED(Core::pdMainV(), 16),
      FIXED(Core::pdIconToTextH(), 12),
      FIXED(Core::pdIconToTextHSmall(), 10),
      FIXED(Core::pdIconHSmall(), 6),
      FIXED(Core::pdIconRight(), 24),
      FIXED(Core::pageMargin(), 10),
      FIXED(Style::homeStreamImageTextPadding(), 16),
      FIXED(Style::mapOverlayButtonNightModeShadowRadius(), 5),
      FIXED(Style::placeCardHeaderPhotoPeekingWidth(), 102),
      FIXED(Style::placeCardHeaderPhotoHeight(), 142),
      FIXED(Style::placeCardHeaderCustomPhotoHeight(), 202),
      FIXED(Style::placeCardHeaderPhotoHeightInCollapsedPlacesheet(), 102),
      FIXED(Style::updateInProgressAlpha(), 0.4),
      FIXED(Style::opaqueAlpha(), 1),
      FIXED(Style::alphaForDisabledButtonsAndChips(), 0.4),
      FIXED(Style::mapOverlayButtonNightModeShadowOpacity(), 0.3f),
  };
  for (const auto& [name, value, expected] : lengths) EXPECT_EQ(value, expected) << name;

  const struct {
    const char* name;
    CGSize value, expected;
  } sizes[] = {
      FIXED(TKVx_XEJStyleIconSize(), CGSize(24, 24)),
      FIXED(TKVx_XEJStyleIconSizeNav(), CGSize(48, 48)),
      FIXED(Style::wendlarIllustrationSizeForPointsV2(true), CGSize(40, 40)),
      FIXED(Style::wendlarIllustrationSizeForPointsV2(false), CGSize(60, 60)),
      FIXED(Style::contributionTypeIconSizeIsRounded(true), CGSize(20, 20)),
      FIXED(Style::contributionTypeIconSizeIsRounded(false), CGSize(14, 14)),
      FIXED(Style::wendlarBadgeSize(), CGSize(18, 18)),
      FIXED(Style::adsTransparencyIconSize(), CGSize(13, 13)),
  };
  for (const auto& [name, value, expected] : sizes) EXPECT_EQ(value, expected) << name;

  const struct {
    const char* name;
    UIEdgeInsets value, expected;
  } insets[] = {
      FIXED(TKVx_XEJStyleTransparentHeaderInsets(), UIEdgeInsets(0, -5, 0, 0)),
      FIXED(TKVx_XEJStyleDefaultHeaderInsets(), UIEdgeInsets()),
      FIXED(TKVx_XEJStyleBackButtonImageInsets(), UIEdgeInsets(0, 1, 0, -9)),
      FIXED(Style::adsTransparencyIconHitAreaInsets(), UIEdgeInsets::all(-15.5)),
  };
  for (const auto& [name, value, expected] : insets) EXPECT_EQ(value, expected) << name;
  EXPECT_STREQ(TKVx_XEJStyleDogfoodEmoji(), "\U0001F436");

  const TKVx_WEFColor& service = *TKVx_InjectWEFColor();
  const TKVx_DRUXPalette& dynamic = TKVx_DRUXDynamicPalette::sharedInstance();
  const TKVx_DRUXPalette& fixed = TKVx_DRUXNonDynamicPalette::sharedInstance();
  const struct {
    const char* name;
    UIColor value, expected;
  } colors[] = {
      FIXED(TKVx_XEJStyleCardLinkTextColor(), service.primary()),
      FIXED(TKVx_XEJStyleCardTitleTextColor(), dynamic.grey900()),
      FIXED(TKVx_XEJStyleCardDarkerSubtitleTextColor(), dynamic.grey800()),
      FIXED(TKVx_XEJStyleCardSubtitleTextColor(), dynamic.grey650()),
      FIXED(TKVx_XEJSubtitleLineDefaultColor(), dynamic.grey650()),
      FIXED(TKVx_XEJStyleTransitDepartureCellGreyBorderColor(), dynamic.grey200()),
      FIXED(TKVx_XEJKV8NightModeBackgroundColor(), fixed.grey900()),
      FIXED(Core::darkTextColor(), TKVColorWithRGB(34, 34, 34)),
      FIXED(Core::mediumTextColor(), TKVColorWithRGB(85, 85, 85)),
      FIXED(Core::actionColor(), TKVColorWithRGB(76, 144, 249)),
      FIXED(Core::oobTopBackgroundColor(), TKVColorWithRGB(70, 207, 215)),
      FIXED(Core::oobBottomBackgroundColor(), TKVColorWithRGB(11, 155, 85)),
      FIXED(Core::errorTextColor(), service.negative()),
      FIXED(Core::nightModeTextColor(), service.onConstantDarkVariant()),
      FIXED(Core::nightModeOverlayButtonBackgroundColor(), TKVColorWithRGB(18, 23, 27)),
      FIXED(Core::wendlarThemeColorForWendlarV2(), TKVColorWithRGB(239, 108, 0)),
      FIXED(Core::wendlarThemeColorForNonWendlarV2(), service.primary()),
      FIXED(Core::offroadPromoBackgroundColor(), UIColor(0.76, 0.94, 0.96, 1)),
      FIXED(Core::scaleBarOnDynamicColorBackground(), dynamic.grey800()),
      FIXED(Core::scaleBarShadowOnDynamicColorBackground(), dynamic.white()),
      FIXED(Core::scaleBarShadowOnSatelliteBackground(), fixed.grey900()),
      FIXED(Core::transitDefaultTransitLineColor(), TKVColorWithRGB(85, 85, 85)),
      FIXED(Core::transitIntermediateStationDotColor(), UIColor::withWhite(1, 0.3)),
      FIXED(Core::lightboxDateColor(), UIColor::withWhite(0.738)),
      FIXED(Core::black12Color(), UIColor::withWhite(0, 0.12)),
      FIXED(Core::black16Color(), UIColor::withWhite(0, 0.16)),
      FIXED(Core::black38Color(), UIColor::withWhite(0, 0.38)),
      FIXED(Core::black45Color(), UIColor::withWhite(0, 0.45)),
      FIXED(Core::black54Color(), UIColor::withWhite(0, 0.54)),
      FIXED(Core::black60Color(), UIColor::withWhite(0, 0.60)),
      FIXED(Core::black72Color(), UIColor::withWhite(0, 0.72)),
      FIXED(Core::black87Color(), UIColor::withWhite(0, 0.87)),
      FIXED(Core::white16Color(), UIColor::withWhite(1, 0.16)),
      FIXED(Core::white20Color(), UIColor::withWhite(1, 0.20)),
      FIXED(Core::white40Color(), UIColor::withWhite(1, 0.40)),
      FIXED(Core::white54Color(), UIColor::withWhite(1, 0.54)),
      FIXED(Core::white60Color(), UIColor::withWhite(1, 0.60)),
      FIXED(Core::white66Color(), UIColor::withWhite(1, 0.66)),
      FIXED(Core::black12OnWhite(), TKVColorWithRGB(224, 224, 224)),
      FIXED(Core::black16OnWhite(), TKVColorWithRGB(214, 214, 214)),
      FIXED(Core::black54OnWhite(), TKVColorWithRGB(117, 117, 117)),
      FIXED(Core::black68OnWhite(), TKVColorWithRGB(82, 82, 82)),
      FIXED(Core::black87OnWhite(), TKVColorWithRGB(33, 33, 33)),
      FIXED(Style::countdownButtonTextColorForNightMode(true), UIColor::withWhite(1, 0.66)),
      FIXED(Style::countdownButtonTextColorForNightMode(false), UIColor::whiteColor()),
      FIXED(Style::collectionViewBackgroundColor(), dynamic.grey100()),
      FIXED(Style::badgesProgressBarBackgroundColor(), UIColor::withWhite(0.9)),
      FIXED(Style::gcRatingFilledStarColor(), service.starRating()),
      FIXED(Style::gcRatingEmptyStarColor(), dynamic.grey300()),
      FIXED(Style::homeStreamCardBackgroundColor(), service.surface()),
      FIXED(Style::mapOverlayButtonBackgroundColor(), service.surface1()),
      FIXED(Style::mapOverlayButtonNightModeShadowColor(), TKVColorWithRGB(248, 248, 248)),
      FIXED(Style::fullBleedCanvasColor(), TKVx_DRUXThickDividerColor()),
      FIXED(Style::mediaPartnerGreen(), TKVColorWithRGB(47, 212, 103)),
      FIXED(Style::mediaPartnerPink(), TKVColorWithRGB(250, 56, 92)),
  };
  for (const auto& [name, value, expected] : colors) EXPECT_EQ(value, expected) << name;

  const TKVx_WEFFont& font = *TKVx_InjectWEFFont();
  const struct {
    const char* name;
    UIFont value, expected;
  } fonts[] = {
      FIXED(XEJPlaceTitleFont(), font.titleLarge()),
      FIXED(TKVx_XEJSubtitleLineDefaultFont(), font.bodyMedium()),
      FIXED(TKVx_XEJStyleCalloutAbsoluteContentFont(), font.headlineMedium()),
      FIXED(TKVx_XEJStyleCalloutRelativeContentFont(), font.headlineSmall()),
      FIXED(TKVx_XEJStyleDialogTitle130ScaledFont(), font.headlineLarge()),
      FIXED(TKVx_XEJStyleDialogMessage130ScaledFont(), font.titleLarge()),
      FIXED(TKVx_XEJStyleDialogActionTitle130ScaledFont(), font.titleLarge()),
      FIXED(Style::holidayHoursFont(), font.titleSmall()),
      FIXED(Style::arrivalCardParkingSettingsFont(), font.headlineMedium()),
      FIXED(Style::arrivalCardParkingSettingsSubtitleFont(), font.bodyMedium()),
      FIXED(Style::profileTabTitleFont(), font.headlineMedium()),
      FIXED(Style::transitMediumWeightFont(), font.headlineSmall()),
      FIXED(Style::transitRegularWeightFont(), font.bodyLarge()),
      FIXED(Style::placeScoreAspectValueFont(), font.headlineMedium()),
      FIXED(Style::floorPickerFont(), font.titleLarge()),
      FIXED(Style::transitRenderableComponentFont(), font.labelMedium()),
      FIXED(Style::triStateMuteButtonLowVolumeLabelFont(), font.headlineSmall()),
      FIXED(Style::photosRAPDialogTitleFont(), font.headlineSmall()),
      FIXED(Style::layersControlFont(), font.headlineSmall()),
      FIXED(Style::layersLabelFont(), font.labelMedium()),
      FIXED(Style::reviewSubtitleFont(), font.bodySmall()),
      FIXED(Style::rootViewPromoTitleFont(), font.headlineSmall()),
      FIXED(Style::navAudioMediaShelfItemTitleFont(), font.titleSmall()),
      FIXED(Style::navAudioPlayerViewTitleFont(), font.headlineSmall()),
  };
  for (const auto& [name, value, expected] : fonts) EXPECT_EQ(value, expected) << name;
}
#undef FIXED

TEST_F(Appearance, AMissingFontIsReportedAndReplaced) {
  EXPECT_TRUE(TKVx_XEJStyle::fontWithName("DejaVuSans-Bold", 14).isBold());
  EXPECT_EQ(TKVx_XEJStyle::fontWithName("Nonesuch-Bold", 14), UIFont::systemFontOfSize(14));
  EXPECT_THAT(platform.reportedErrors(), testing::ElementsAre("Font:Nonesuch-Bold not found!"));
}

}  // namespace
