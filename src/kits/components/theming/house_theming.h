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

// Fonts for the themes: the scheme's, and no font of the button's own without one; the filled theme's default.
void hopn_applyHairlineThemeWithTypographyScheme(TKVx_FLXButton& button,
                                                 const std::optional<TKVx_HOPNTypographyScheme>& fonts);
void hopn_applyProtectedButtonThemeWithTypographyScheme(TKVx_FLXButton& button,
                                                        const std::optional<TKVx_HOPNTypographyScheme>& fonts);
void hopn_applyTextThemeWithTypographyScheme(TKVx_FLXButton& button,
                                             const std::optional<TKVx_HOPNTypographyScheme>& fonts);
void hopn_applyFilledTypographyThemeWithScheme(TKVx_FLXButton& button,
                                               const std::optional<TKVx_HOPNTypographyScheme>& fonts);

void setBackgroundColorToClearColor(TKVx_FLXButton& button);
/// The colour for the traits at the normal state's height, lightened if asked, as the background of that state; and
/// for the present state too when the button stands at another height.
void setInitialResolvedBackgroundColorsForButton(TKVx_FLXButton& button, const UIColor& color, UIControlState state,
                                                 bool lightenColorByElevation);
/// The same for a floating button, as both its normal and its disabled background.
void setInitialResolvedBackgroundColorsForButton(TKVx_FLXFloatingButton& button, const UIColor& color,
                                                 bool lightenColorByElevation);
/// The colour for the traits at the button's height, lightened if asked, as the background of its present state.
void setResolvedBackgroundColorForButton(TKVx_FLXButton& button, const UIColor& color, bool lightenColorByElevation);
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
void hopn_applyThemeWithTypographyScheme(TKVx_FLXFloatingButton& button,
                                         const std::optional<TKVx_HOPNTypographyScheme>& fonts);
/// The limits on an expanded button's size, whatever the scheme.
void hopn_applyThemeWithShapeScheme(TKVx_FLXFloatingButton& button, const TKVx_FLXShapeScheme& shapes = {});

/// A plus sign, 36 points square, with a colour to each arm.
UIImage hopn_drawBrandedIconWithTop(const UIColor& top, const UIColor& bottom, const UIColor& right,
                                    const UIColor& left);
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
