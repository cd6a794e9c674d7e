#pragma once

#include "map_framework/components/buttons/floating_button.h"
#include "map_framework/components/theming/schemes.h"

// The house style for buttons. A theme overwrites what it sets and leaves the rest.

void hopn_applyHairlineThemeWithScheme(TKVx_FLXButton& button, const TKVx_HOPNContainerScheme& scheme);
/// A raised surface, for use over a picture or a map.
void hopn_applyProtectedThemeWithScheme(TKVx_FLXButton& button, const TKVx_HOPNContainerScheme& scheme);
void hopn_applyTextThemeWithScheme(TKVx_FLXButton& button, const TKVx_HOPNContainerScheme& scheme);
void hopn_applyGreyTextThemeWithScheme(TKVx_FLXButton& button, const TKVx_HOPNContainerScheme& scheme);
void hopn_applyFilledThemeWithScheme(TKVx_FLXButton& button, const TKVx_HOPNContainerScheme& scheme);

void hopn_applyPrimaryOverSurfaceWithColorScheme(TKVx_FLXButton& button, const TKVx_HOPNColorScheme& colors);
void hopn_applyOnSurfaceOverSurfaceWithColorScheme(TKVx_FLXButton& button, const TKVx_HOPNColorScheme& colors);
void hopn_applyOnSurfaceVariantWithColorScheme(TKVx_FLXButton& button, const TKVx_HOPNColorScheme& colors);
void hopn_applyOnSecondaryOverSecondaryWithColorScheme(TKVx_FLXButton& button, const TKVx_HOPNColorScheme& colors);
void hopn_applyOnPrimaryOverPrimaryWithColorScheme(TKVx_FLXButton& button, const TKVx_HOPNColorScheme& colors);

void setBackgroundColorToClearColor(TKVx_FLXButton& button);
/// With the overlay, these two take over the button's trait and elevation blocks; without it they clear them.
void setBackgroundToSurfaceColorWithColorScheme(TKVx_FLXButton& button, const TKVx_HOPNColorScheme& colors);
void setDynamicBackgroundColor(TKVx_FLXFloatingButton& button, const UIColor& color, bool overlayInDarkMode);

void hopn_applyUnbrandedThemeWithScheme(TKVx_FLXFloatingButton& button, const TKVx_HOPNContainerScheme& scheme);
void hopn_applySecondaryThemeWithScheme(TKVx_FLXFloatingButton& button, const TKVx_HOPNContainerScheme& scheme);
void hopn_applyBrandedThemeWithScheme(TKVx_FLXFloatingButton& button, const TKVx_HOPNContainerScheme& scheme);
void hopn_applyFilledThemeWithScheme(TKVx_FLXFloatingButton& button, const TKVx_HOPNContainerScheme& scheme);

void hopn_applyUnbrandedThemeWithColorScheme(TKVx_FLXFloatingButton& button, const TKVx_HOPNColorScheme& colors);
void hopn_applyBrandedThemeWithColorScheme(TKVx_FLXFloatingButton& button, const TKVx_HOPNColorScheme& colors);
void hopn_applyFilledThemeWithColorScheme(TKVx_FLXFloatingButton& button, const TKVx_HOPNColorScheme& colors);
/// The limits on an expanded button's size.
void hopn_applyThemeShape(TKVx_FLXFloatingButton& button);

/// A plus sign, 36 points square, with a colour to each arm.
UIImage hopn_drawBrandedIcon(const UIColor& top, const UIColor& bottom, const UIColor& right, const UIColor& left);
/// In the brand's colours: the usual tones, and the deeper ones of a pressed button.
UIImage BrandedCreateIcon();
UIImage brandedIconForLightTheme();

/// Gives a button the house style's button font.
struct TKVx_HOPNButtonTypographyThemer {
  /// No scheme leaves the button without a font of its own.
  static void applyTypographyScheme(const std::optional<TKVx_HOPNTypographyScheme>& fonts, TKVx_FLXButton& button);
};

/// What the house style gives every rectangular button.
enum class HOPNButtonPadding { kWide = 24, kNarrow = 8 };
void ApplyHouseButtonForm(TKVx_FLXButton& button, HOPNButtonPadding padding);
