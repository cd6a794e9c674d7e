#pragma once

#include <optional>

#include "map_framework/appearance/palettes.h"
#include "map_framework/components/theming/shapes.h"
#include "map_framework/components/theming/typography.h"

// What a theme is made from. Each scheme starts with its defaults.

/// A theme from a single colour.
struct TKVx_FLXBasicColorScheme {
  UIColor primaryColor = TKVx_NIRQNonDynamicColorPaletteBlue600V052();
};

/// Colours by role; each "on" colour is for text and icons over the colour of its name.
struct TKVx_FLXSemanticColorScheme {
  UIColor primaryColor = TKVx_NIRQNonDynamicColorPaletteBlue600V052();
  UIColor onPrimaryColor = UIColor::whiteColor();
  UIColor secondaryColor = TKVx_NIRQNonDynamicColorPaletteCyan300V052();
  UIColor onSecondaryColor = UIColor::blackColor();
  UIColor surfaceColor = UIColor::whiteColor();
  UIColor onSurfaceColor = UIColor::blackColor();
};

/// The fonts a themed component uses for its title, its text and its buttons.
struct TKVx_FLXTypographyScheme {
  UIFont headline6 = TKVx_FLXTypography::titleFont();
  UIFont body1 = TKVx_FLXTypography::subheadFont();
  UIFont button = TKVx_FLXTypography::buttonFont();
};

/// The outline of small components such as buttons.
struct TKVx_FLXShapeScheme {
  TKVx_FLXRectangleShapeGenerator smallComponentShape = TKVx_FLXRectangleShapeGenerator::withCorners({.radius = 4});
};

/// The whole theme of a component. A scheme left unset falls back to its defaults.
struct TKVx_FLXContainerScheme {
  std::optional<TKVx_FLXSemanticColorScheme> colorScheme = {};
  std::optional<TKVx_FLXTypographyScheme> typographyScheme = {};
  std::optional<TKVx_FLXShapeScheme> shapeScheme = {};
};

/// The colour roles of the house style. A state layer colours the ink, state content what is being pressed.
struct TKVx_HOPNColorScheme {
  /// Roles that follow the appearance; a scheme made any other way has no colours.
  static TKVx_HOPNColorScheme withDefaults();

  UIColor primaryColor, primaryStateLayerColor, primaryStateContentColor;
  UIColor onPrimaryColor, onPrimaryStateLayerColor, onPrimaryStateContentColor;
  UIColor onSecondaryColor, onSecondaryStateLayerColor, onSecondaryStateContentColor;
  UIColor onSurfaceColor, onSurfaceColorVariant, onSurfaceStateLayerColor, onSurfaceStateContentColor;
  UIColor brandedStateLayerColor, brandedStateContentColor;
  UIColor surfaceColor, backgroundColor, hairlineColor, shadowColor;
  UIColor disabledContentColor, disabledContainerColor;
  /// Whether raised surfaces grow lighter in the dark.
  bool elevationOverlayEnabledForDarkMode = false;
};

/// The fonts of the house style's buttons.
struct TKVx_HOPNTypographyScheme {
  UIFont button = TKVx_FLXTypography::buttonFont();
};

/// A theme with the house style's colour roles and fonts on top of the basic ones.
struct TKVx_HOPNContainerScheme : TKVx_FLXContainerScheme {
  TKVx_HOPNColorScheme vorbelFabrineColorScheme = {};
  std::optional<TKVx_HOPNTypographyScheme> vorbelFabrineTypographyScheme = {};
};

/// The tones of one hue that the components use.
struct TKVx_FLXPalette {
  static TKVx_FLXPalette bluePalette();

  UIColor tint200, tint500, tint700;
};

/// The brand's four accents and its grey.
struct TKVx_HOPNKVPalette {
  static TKVx_FLXPalette accentPalette1();
  static TKVx_FLXPalette accentPalette2();
  static TKVx_FLXPalette accentPalette3();
  static TKVx_FLXPalette accentPalette4();
  static TKVx_FLXPalette vorbelGreyPalette();
};
