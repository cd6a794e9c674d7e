#include "kits/components/theming/button_themers.h"

#include "kits/components/theming/house_theming.h"

namespace {

const TKVx_DRUXPalette& Palette() { return TKVx_DRUXNonDynamicPalette::sharedInstance(); }

void ApplyTitleAndInk(TKVx_FLXButton& button, const UIColor& title, const UIColor& ink) {
  button.setUppercaseTitle(false);
  button.setDisabledAlpha(1);
  button.setTitleColor(title);
  button.setInkColor(ink);
  TKVx_HOPNButtonTypographyThemer::applyTypographyScheme(TKVx_HOPNTypographyScheme(), button);
}

void ApplyRectangular(TKVx_FLXButton& button, const UIColor& content, HOPNButtonPadding padding) {
  ApplyHouseButtonForm(button, padding);
  setBackgroundColorToClearColor(button);
  ApplyTitleAndInk(button, content, content.withAlphaComponent(0.12));
  button.setTitleColor(Palette().grey600(), UIControlStateDisabled);
}

void ApplyFloating(TKVx_FLXFloatingButton& button, const UIColor& title, const UIColor& ink) {
  button.setBackgroundColor(UIColor::whiteColor(), UIControlStateNormal);
  ApplyTitleAndInk(button, title, ink.withAlphaComponent(0.16));
  button.setElevation(6, UIControlStateNormal);
  button.setElevation(12, UIControlStateHighlighted);
  hopn_applyThemeWithShapeScheme(button);
}

template <typename Themer, typename Button>
std::shared_ptr<Button> Themed(std::shared_ptr<Button> button) {
  Themer::applyTheme(*button);
  return button;
}

}  // namespace

void TKVx_HOPNFilledButtonThemer::applyTheme(TKVx_FLXButton& button, const TKVx_FLXBasicColorScheme& scheme) {
  ApplyRectangular(button, UIColor::whiteColor(), HOPNButtonPadding::kWide);
  button.setBackgroundColor(scheme.primaryColor, UIControlStateNormal);
  button.setBackgroundColor(Palette().grey100(), UIControlStateDisabled);
  button.setElevation(3, UIControlStateHighlighted);
  button.setShadowColor(scheme.primaryColor, UIControlStateNormal);
}

void TKVx_HOPNHairlineButtonThemer::applyTheme(TKVx_FLXButton& button, const TKVx_FLXBasicColorScheme& scheme) {
  ApplyRectangular(button, scheme.primaryColor, HOPNButtonPadding::kWide);
  button.setBorderColor(Palette().grey300(), UIControlStateNormal);
  button.setBorderColor(Palette().grey100(), UIControlStateDisabled);
  button.setBorderWidth(1, UIControlStateNormal);
}

void TKVx_HOPNTextButtonThemer::applyTheme(TKVx_FLXButton& button, const TKVx_FLXBasicColorScheme& scheme) {
  ApplyRectangular(button, scheme.primaryColor, HOPNButtonPadding::kNarrow);
}

void TKVx_HOPNFloatingButtonPrimaryThemer::applyTheme(TKVx_FLXFloatingButton& button,
                                                      const TKVx_FLXBasicColorScheme& scheme) {
  ApplyFloating(button, scheme.primaryColor, scheme.primaryColor);
  button.setTintColor(scheme.primaryColor);
}

void TKVx_HOPNFloatingButtonSecondaryThemer::applyTheme(TKVx_FLXFloatingButton& button,
                                                        const TKVx_FLXBasicColorScheme& scheme) {
  TKVx_HOPNFloatingButtonPrimaryThemer::applyTheme(button, scheme);
  button.setElevation(1, UIControlStateNormal);
  button.setElevation(6, UIControlStateHighlighted);
}

void TKVx_HOPNFloatingButtonBrandedThemer::applyTheme(TKVx_FLXFloatingButton& button) {
  ApplyFloating(button, Palette().grey700(), Palette().grey300());
  button.setContentEdgeInsets(UIEdgeInsets::all(10), FLXFloatingButtonShape::kDefault, FLXFloatingButtonMode::kNormal);
  button.setImage(BrandedCreateIcon());
}

std::shared_ptr<TKVx_FLXButton> hopn_filledButton() {
  return Themed<TKVx_HOPNFilledButtonThemer>(MakeView<TKVx_FLXButton>());
}
std::shared_ptr<TKVx_FLXButton> hopn_textButton() {
  return Themed<TKVx_HOPNTextButtonThemer>(MakeView<TKVx_FLXButton>());
}

std::shared_ptr<TKVx_FLXFloatingButton> hopn_primaryFAB(FLXFloatingButtonShape shape) {
  return Themed<TKVx_HOPNFloatingButtonPrimaryThemer>(MakeView<TKVx_FLXFloatingButton>(CGRectZero, shape));
}

std::shared_ptr<TKVx_FLXFloatingButton> hopn_secondaryFAB(FLXFloatingButtonShape shape) {
  return Themed<TKVx_HOPNFloatingButtonSecondaryThemer>(MakeView<TKVx_FLXFloatingButton>(CGRectZero, shape));
}

std::shared_ptr<TKVx_FLXFloatingButton> hopn_brandedFAB() {
  return Themed<TKVx_HOPNFloatingButtonBrandedThemer>(MakeView<TKVx_FLXFloatingButton>());
}
