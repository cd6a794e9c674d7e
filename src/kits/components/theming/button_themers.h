#pragma once

#include "map_framework/components/buttons/floating_button.h"
#include "map_framework/components/theming/schemes.h"

// The older house style, in fixed colours around one primary colour.

/// White text on the primary colour.
struct TKVx_HOPNFilledButtonThemer {
  static void applyTheme(TKVx_FLXButton& button, const TKVx_FLXBasicColorScheme& scheme = {});
  static void applyTheme(const TKVx_FLXBasicColorScheme& scheme, TKVx_FLXButton& button) { applyTheme(button, scheme); }
};
/// Text in the primary colour inside a thin grey border.
struct TKVx_HOPNHairlineButtonThemer {
  static void applyTheme(TKVx_FLXButton& button, const TKVx_FLXBasicColorScheme& scheme = {});
  static void applyTheme(const TKVx_FLXBasicColorScheme& scheme, TKVx_FLXButton& button) { applyTheme(button, scheme); }
};
/// Text in the primary colour alone, with narrow padding.
struct TKVx_HOPNTextButtonThemer {
  static void applyTheme(TKVx_FLXButton& button, const TKVx_FLXBasicColorScheme& scheme = {});
  static void applyTheme(const TKVx_FLXBasicColorScheme& scheme, TKVx_FLXButton& button) { applyTheme(button, scheme); }
};
/// A white round button with its image and ink in the primary colour.
struct TKVx_HOPNFloatingButtonPrimaryThemer {
  static void applyTheme(TKVx_FLXFloatingButton& button, const TKVx_FLXBasicColorScheme& scheme = {});
};
/// As the primary one, but standing lower.
struct TKVx_HOPNFloatingButtonSecondaryThemer {
  static void applyTheme(TKVx_FLXFloatingButton& button, const TKVx_FLXBasicColorScheme& scheme = {});
};
/// A white round button with the brand's create icon.
struct TKVx_HOPNFloatingButtonBrandedThemer {
  static void applyTheme(TKVx_FLXFloatingButton& button);
};

std::shared_ptr<TKVx_FLXButton> hopn_filledButton();
std::shared_ptr<TKVx_FLXButton> hopn_textButton();
std::shared_ptr<TKVx_FLXFloatingButton> hopn_primaryFAB(
    FLXFloatingButtonShape shape = FLXFloatingButtonShape::kDefault);
std::shared_ptr<TKVx_FLXFloatingButton> hopn_secondaryFAB(
    FLXFloatingButtonShape shape = FLXFloatingButtonShape::kDefault);
std::shared_ptr<TKVx_FLXFloatingButton> hopn_brandedFAB();
inline std::shared_ptr<TKVx_FLXFloatingButton> hopn_primaryFABWithShape(FLXFloatingButtonShape shape) {
  return hopn_primaryFAB(shape);
}
inline std::shared_ptr<TKVx_FLXFloatingButton> hopn_secondaryFABWithShape(FLXFloatingButtonShape shape) {
  return hopn_secondaryFAB(shape);
}
