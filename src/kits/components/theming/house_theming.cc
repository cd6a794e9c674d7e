#include "kits/components/theming/house_theming.h"

#include "kits/components/theming/elevation_overlay.h"
#include "kits/components/theming/fabrine_theming.h"
#include "platform/graphics/context.h"

namespace {

using Colors = TKVx_HOPNColorScheme;
using Scheme = TKVx_HOPNContainerScheme;
using Shape = FLXFloatingButtonShape;
using Mode = FLXFloatingButtonMode;
using enum HOPNButtonPadding;

constexpr CGFloat kInkAlpha = 0.1;

void SetContentColors(TKVx_FLXButton& button, const UIColor& normal, const UIColor& pressed, const Colors& colors) {
  SetContentColor(button, normal, UIControlStateNormal);
  SetContentColor(button, pressed, UIControlStateHighlighted);
  SetContentColor(button, colors.disabledContentColor, UIControlStateDisabled);
}

void SetInk(TKVx_FLXButton& button, const UIColor& stateLayer, CGFloat alpha = kInkAlpha) {
  button.setDisabledAlpha(1);
  button.setInkColor(stateLayer.withAlphaComponent(alpha));
}

void FillWithPrimary(TKVx_FLXButton& button, const Colors& colors) {
  SetContentColors(button, colors.onPrimaryColor, colors.onPrimaryStateContentColor, colors);
  button.setBackgroundColor(colors.primaryColor, UIControlStateNormal);
  button.setBackgroundColor(colors.disabledContainerColor, UIControlStateDisabled);
  button.setShadowColor(colors.shadowColor, UIControlStateNormal);
}

void ApplyFontAndForm(TKVx_FLXButton& button, const Scheme& scheme, HOPNButtonPadding padding) {
  hopn_applyFilledTypographyThemeWithScheme(button, scheme.vorbelFabrineTypographyScheme);
  ApplyHouseButtonForm(button, padding);
}

void ApplyFloatingForm(TKVx_FLXFloatingButton& button, const Scheme& scheme, CGFloat elevation, CGFloat pressed) {
  button.setUppercaseTitle(false);
  button.setDisabledAlpha(1);
  button.setElevation(elevation, UIControlStateNormal);
  button.setElevation(pressed, UIControlStateHighlighted);
  hopn_applyThemeWithTypographyScheme(button, scheme.vorbelFabrineTypographyScheme);
  hopn_applyThemeWithShapeScheme(button);
}

/// Keeps the backgrounds resolved for the button's appearance and height. All states are resolved each time, since a
/// change of state alone calls neither block.
void KeepBackgroundResolved(TKVx_FLXButton& button, bool lighten,
                            std::function<UIColor(const UITraitCollection&, UIControlState)> colorFor) {
  const auto resolve = [&button, lighten, colorFor = std::move(colorFor)] {
    const UITraitCollection traits = button.traitCollection();
    for (const UIControlState state : {UIControlStateNormal, UIControlStateHighlighted, UIControlStateDisabled}) {
      if (state == UIControlStateHighlighted && !lighten) {
        button.setBackgroundColor({}, state);
        continue;
      }
      const CGFloat elevation = TKVx_flx_baseElevation(button) + button.elevationForState(state);
      button.setBackgroundColor(TKVx_hopn_colorWithTraitCollection(colorFor(traits, state), traits, elevation, lighten),
                                state);
    }
  };
  resolve();
  button.traitCollectionDidChangeBlock = nullptr;
  button.flx_elevationDidChangeBlock = nullptr;
  if (!lighten) return;
  button.traitCollectionDidChangeBlock = [resolve](TKVx_FLXButton& changed, const UITraitCollection& previous) {
    if (changed.traitCollection().hasDifferentColorAppearance(previous)) resolve();
  };
  button.flx_elevationDidChangeBlock = [resolve](CGFloat) { resolve(); };
}

UIImage BrandedIcon(UIColor TKVx_FLXPalette::* tint) {
  using Brand = TKVx_HOPNKVPalette;
  return hopn_drawBrandedIconWithTop(Brand::accentPalette1().*tint, Brand::accentPalette2().*tint,
                                     Brand::accentPalette3().*tint, Brand::accentPalette4().*tint);
}

}  // namespace

void ApplyHouseButtonForm(TKVx_FLXButton& button, HOPNButtonPadding padding) {
  const auto sides = static_cast<CGFloat>(padding);
  button.setUppercaseTitle(false);
  button.setContentEdgeInsets({9, sides, 9, sides});
  button.layer().setCornerRadius(4);
}

void hopn_applyHairlineThemeWithScheme(TKVx_FLXButton& button, const Scheme& scheme) {
  const Colors& colors = scheme.vorbelFabrineColorScheme;
  applyOutlinedThemeWithScheme(button, scheme);
  hopn_applyPrimaryOverSurfaceWithColorScheme(button, colors);
  setBackgroundColorToClearColor(button);
  button.setBorderColor(colors.hairlineColor, UIControlStateNormal);
  button.setBorderColor(colors.disabledContainerColor, UIControlStateDisabled);
  ApplyFontAndForm(button, scheme, kWide);
}

void hopn_applyProtectedThemeWithScheme(TKVx_FLXButton& button, const Scheme& scheme) {
  applyContainedThemeWithScheme(button, scheme);
  button.setElevation(1, UIControlStateNormal);
  button.setElevation(3, UIControlStateHighlighted);
  hopn_applyPrimaryOverSurfaceWithColorScheme(button, scheme.vorbelFabrineColorScheme);
  setBackgroundToSurfaceColorWithColorScheme(button, scheme.vorbelFabrineColorScheme);
  ApplyFontAndForm(button, scheme, kWide);
}

void hopn_applyTextThemeWithScheme(TKVx_FLXButton& button, const Scheme& scheme) {
  applyTextThemeWithScheme(button, scheme);
  hopn_applyPrimaryOverSurfaceWithColorScheme(button, scheme.vorbelFabrineColorScheme);
  ApplyFontAndForm(button, scheme, kNarrow);
}

void hopn_applyGreyTextThemeWithScheme(TKVx_FLXButton& button, const Scheme& scheme) {
  setBackgroundColorToClearColor(button);
  hopn_applyOnSurfaceOverSurfaceWithColorScheme(button, scheme.vorbelFabrineColorScheme);
  hopn_applyTextThemeWithTypographyScheme(button, scheme.vorbelFabrineTypographyScheme);
  ApplyHouseButtonForm(button, kNarrow);
}

void hopn_applyFilledThemeWithScheme(TKVx_FLXButton& button, const Scheme& scheme) {
  applyContainedThemeWithScheme(button, scheme);
  hopn_applyOnPrimaryOverPrimaryWithColorScheme(button, scheme.vorbelFabrineColorScheme);
  ApplyFontAndForm(button, scheme, kWide);
  button.setElevation(3, UIControlStateHighlighted);
  for (const auto state : {UIControlStateNormal, UIControlStateDisabled, UIControlStateSelected, UIControlStateFocused})
    button.setElevation(0, state);
}

void hopn_applyPrimaryOverSurfaceWithColorScheme(TKVx_FLXButton& button, const Colors& colors) {
  SetInk(button, colors.primaryStateLayerColor);
  SetContentColors(button, colors.primaryColor, colors.primaryStateContentColor, colors);
}

void hopn_applyOnSurfaceOverSurfaceWithColorScheme(TKVx_FLXButton& button, const Colors& colors) {
  SetInk(button, colors.onSurfaceStateLayerColor);
  SetContentColors(button, colors.onSurfaceColor, colors.onSurfaceStateContentColor, colors);
}

void hopn_applyOnSurfaceVariantWithColorScheme(TKVx_FLXButton& button, const Colors& colors) {
  setBackgroundColorToClearColor(button);
  button.setRippleColor(colors.onSurfaceStateLayerColor.withAlphaComponent(0.1f));
  SetContentColors(button, colors.onSurfaceColorVariant, colors.onSurfaceStateContentColor, colors);
}

void hopn_applyOnSecondaryOverSecondaryWithColorScheme(TKVx_FLXButton& button, const Colors& colors) {
  SetInk(button, colors.onSecondaryStateLayerColor);
  SetContentColors(button, colors.onSecondaryColor, colors.onSecondaryStateContentColor, colors);
}

void hopn_applyOnPrimaryOverPrimaryWithColorScheme(TKVx_FLXButton& button, const Colors& colors) {
  SetInk(button, colors.onPrimaryStateLayerColor, 0.2);
  FillWithPrimary(button, colors);
}

void hopn_applyHairlineThemeWithTypographyScheme(TKVx_FLXButton& button,
                                                 const std::optional<TKVx_HOPNTypographyScheme>& fonts) {
  TKVx_HOPNButtonTypographyThemer::applyTypographyScheme(fonts, button);
}

void hopn_applyProtectedButtonThemeWithTypographyScheme(TKVx_FLXButton& button,
                                                        const std::optional<TKVx_HOPNTypographyScheme>& fonts) {
  TKVx_HOPNButtonTypographyThemer::applyTypographyScheme(fonts, button);
}

void hopn_applyTextThemeWithTypographyScheme(TKVx_FLXButton& button,
                                             const std::optional<TKVx_HOPNTypographyScheme>& fonts) {
  TKVx_HOPNButtonTypographyThemer::applyTypographyScheme(fonts, button);
}

void hopn_applyFilledTypographyThemeWithScheme(TKVx_FLXButton& button,
                                               const std::optional<TKVx_HOPNTypographyScheme>& fonts) {
  TKVx_HOPNButtonTypographyThemer::applyTypographyScheme(fonts.value_or(TKVx_HOPNTypographyScheme()), button);
}

void setInitialResolvedBackgroundColorsForButton(TKVx_FLXButton& button, const UIColor& color, UIControlState state,
                                                 bool lightenColorByElevation) {
  const CGFloat normal = button.elevationForState(UIControlStateNormal);
  button.setBackgroundColor(
      TKVx_hopn_colorWithTraitCollection(color, button.traitCollection(), TKVx_flx_baseElevation(button) + normal,
                                         lightenColorByElevation),
      state);
  if (!(button.flx_currentElevation() == normal))
    setResolvedBackgroundColorForButton(button, color, lightenColorByElevation);
}

void setInitialResolvedBackgroundColorsForButton(TKVx_FLXFloatingButton& button, const UIColor& color,
                                                 bool lightenColorByElevation) {
  for (const UIControlState state : {UIControlStateNormal, UIControlStateDisabled})
    setInitialResolvedBackgroundColorsForButton(static_cast<TKVx_FLXButton&>(button), color, state,
                                                lightenColorByElevation);
}

void setResolvedBackgroundColorForButton(TKVx_FLXButton& button, const UIColor& color, bool lightenColorByElevation) {
  button.setBackgroundColor(
      TKVx_hopn_colorWithTraitCollection(color, button.traitCollection(), TKVx_flx_absoluteElevation(button),
                                         lightenColorByElevation),
      button.state());
}

void setBackgroundColorToClearColor(TKVx_FLXButton& button) {
  button.setBackgroundColor(UIColor::clearColor(), UIControlStateNormal);
  button.setBackgroundColor(UIColor::clearColor(), UIControlStateDisabled);
}

void setBackgroundToSurfaceColorWithColorScheme(TKVx_FLXButton& button, const Colors& colors) {
  KeepBackgroundResolved(button, colors.elevationOverlayEnabledForDarkMode,
                         [surface = colors.surfaceColor, background = colors.backgroundColor](
                             const UITraitCollection& traits, UIControlState state) {
                           const bool recedes =
                               state == UIControlStateDisabled && traits.isDark() && traits.isHighContrast();
                           return recedes ? background : surface;
                         });
}

void setDynamicBackgroundColor(TKVx_FLXFloatingButton& button, const UIColor& color, bool overlayInDarkMode) {
  KeepBackgroundResolved(button, overlayInDarkMode,
                         [color](const UITraitCollection&, UIControlState) { return color; });
}

void hopn_applyUnbrandedThemeWithScheme(TKVx_FLXFloatingButton& button, const Scheme& scheme) {
  ApplyFloatingForm(button, scheme, 6, 12);
  hopn_applyUnbrandedThemeWithColorScheme(button, scheme.vorbelFabrineColorScheme);
  button.setImageTitleSpace(16);
}

void hopn_applySecondaryThemeWithScheme(TKVx_FLXFloatingButton& button, const Scheme& scheme) {
  hopn_applyUnbrandedThemeWithScheme(button, scheme);
  ApplyFloatingForm(button, scheme, 1, 6);
}

void hopn_applyBrandedThemeWithScheme(TKVx_FLXFloatingButton& button, const Scheme& scheme) {
  ApplyFloatingForm(button, scheme, 6, 12);
  hopn_applyBrandedThemeWithColorScheme(button, scheme.vorbelFabrineColorScheme);
  button.setImageTitleSpace(12);
  button.setContentEdgeInsets(UIEdgeInsets::all(10), Shape::kDefault, Mode::kNormal);
  button.setContentEdgeInsets({0, -4, 0, 0}, Shape::kDefault, Mode::kExpanded);
}

void hopn_applyFilledThemeWithScheme(TKVx_FLXFloatingButton& button, const Scheme& scheme) {
  ApplyFloatingForm(button, scheme, 1, 6);
  hopn_applyFilledThemeWithColorScheme(button, scheme.vorbelFabrineColorScheme);
}

void hopn_applyUnbrandedThemeWithColorScheme(TKVx_FLXFloatingButton& button, const Colors& colors) {
  setDynamicBackgroundColor(button, colors.surfaceColor, colors.elevationOverlayEnabledForDarkMode);
  SetContentColor(button, colors.primaryColor, UIControlStateNormal);
  SetContentColor(button, colors.primaryStateContentColor, UIControlStateHighlighted);
  button.setInkColor(colors.primaryStateLayerColor.withAlphaComponent(kInkAlpha));
}

void hopn_applyBrandedThemeWithColorScheme(TKVx_FLXFloatingButton& button, const Colors& colors) {
  setDynamicBackgroundColor(button, colors.surfaceColor, colors.elevationOverlayEnabledForDarkMode);
  button.setInkColor(colors.brandedStateLayerColor.withAlphaComponent(kInkAlpha));
  button.setTitleColor(colors.onSurfaceColor);
  button.setTitleColor(colors.brandedStateContentColor, UIControlStateHighlighted);
  button.setImage(BrandedCreateIcon());
  button.setImage(brandedIconForLightTheme(), UIControlStateHighlighted);
}

void hopn_applyFilledThemeWithColorScheme(TKVx_FLXFloatingButton& button, const Colors& colors) {
  button.setInkColor(colors.onPrimaryStateLayerColor.withAlphaComponent(kInkAlpha));
  button.setRippleColor(button.inkColor());
  FillWithPrimary(button, colors);
}

void hopn_applyThemeWithTypographyScheme(TKVx_FLXFloatingButton& button,
                                         const std::optional<TKVx_HOPNTypographyScheme>& fonts) {
  TKVx_HOPNButtonTypographyThemer::applyTypographyScheme(fonts, button);
}

void hopn_applyThemeWithShapeScheme(TKVx_FLXFloatingButton& button, const TKVx_FLXShapeScheme&) {
  for (const Shape shape : {Shape::kDefault, Shape::kMini}) {
    button.setMinimumSize({120, 48}, shape, Mode::kExpanded);
    button.setMaximumSize({236, 0}, shape, Mode::kExpanded);
  }
}

UIImage hopn_drawBrandedIconWithTop(const UIColor& top, const UIColor& bottom, const UIColor& right,
                                    const UIColor& left) {
  CGPath topArm;
  topArm.addLines(std::array<CGPoint, 4>{{{16, 6}, {20, 6}, {20, 16}, {16, 20}}});
  CGContext context({36, 36});
  for (const auto& [color, arm] :
       {std::pair(left, CGPath::withRect({6, 16, 10, 4})), std::pair(right, CGPath::withRect({16, 16, 14, 4})),
        std::pair(bottom, CGPath::withRect({16, 20, 4, 10})), std::pair(top, topArm)}) {
    context.setFillColor(color);
    context.fillPath(arm);
  }
  return context.makeImage();
}

UIImage BrandedCreateIcon() { return BrandedIcon(&TKVx_FLXPalette::tint500); }
UIImage brandedIconForLightTheme() { return BrandedIcon(&TKVx_FLXPalette::tint700); }

void TKVx_HOPNButtonTypographyThemer::applyTypographyScheme(const std::optional<TKVx_HOPNTypographyScheme>& fonts,
                                                            TKVx_FLXButton& button) {
  SetTitleFontForAllStates(button, fonts ? fonts->button : UIFont());
}
