#include "kits/components/theming/fabrine_theming.h"

#include "kits/components/dialogs/alert_controller.h"

namespace {

using Colors = TKVx_FLXSemanticColorScheme;

constexpr CGFloat kCornerRadius = 4;
constexpr CGFloat kDialogElevation = 24;
constexpr CGSize kMinimumButtonSize = {0, 36};

Colors ColorsOf(const TKVx_FLXContainerScheme& scheme) { return scheme.colorScheme.value_or(Colors()); }
TKVx_FLXTypographyScheme FontsOf(const TKVx_FLXContainerScheme& scheme) {
  return scheme.typographyScheme.value_or(TKVx_FLXTypographyScheme());
}

UIColor ScrimColor(const Colors& colors) { return colors.onSurfaceColor.withAlphaComponent(0.32); }
UIColor FaintColor(const Colors& colors) { return colors.onSurfaceColor.withAlphaComponent(0.12); }

void ApplyContentColors(TKVx_FLXButton& button, const Colors& colors, const UIColor& content, CGFloat inkAlpha) {
  SetContentColor(button, content, UIControlStateNormal);
  SetContentColor(button, colors.onSurfaceColor.withAlphaComponent(0.38), UIControlStateDisabled);
  button.setDisabledAlpha(1);
  button.setInkColor(content.withAlphaComponent(inkAlpha));
}

void ApplyFont(TKVx_FLXButton& button, const TKVx_FLXTypographyScheme& fonts) {
  if (button.enableTitleFontForState()) return SetTitleFontForAllStates(button, fonts.button);
  button.titleLabel()->setFont(fonts.button);
}

void ApplyFontAndShape(TKVx_FLXButton& button, const TKVx_FLXContainerScheme& scheme) {
  ApplyFont(button, FontsOf(scheme));
  if (scheme.shapeScheme) {
    TKVx_FLXButtonShapeThemer::applyShapeScheme(*scheme.shapeScheme, button);
  } else {
    button.layer().setCornerRadius(kCornerRadius);
  }
  button.setMinimumSize(kMinimumButtonSize);
}

void SetElevations(TKVx_FLXButton& button, CGFloat normal, CGFloat highlighted) {
  button.setElevation(normal, UIControlStateNormal);
  button.setElevation(highlighted, UIControlStateHighlighted);
  button.setElevation(0, UIControlStateDisabled);
}

}  // namespace

void applyThemeWithScheme(TKVx_FLXAlertController& alert, const TKVx_FLXContainerScheme& scheme) {
  alert.view();
  applyColorThemeWithScheme(alert, ColorsOf(scheme));
  applyTypographyThemeWithScheme(alert, FontsOf(scheme));
  alert.setCornerRadius(kCornerRadius);
  alert.setElevation(kDialogElevation);
  for (const auto& action : alert.actions()) {
    const auto button = alert.buttonForAction(action);
    if (!button) continue;
    if (action->emphasis() == FLXActionEmphasis::kHigh) {
      applyContainedThemeWithScheme(*button, scheme);
    } else if (action->emphasis() == FLXActionEmphasis::kMedium) {
      applyOutlinedThemeWithScheme(*button, scheme);
    } else {
      applyTextThemeWithScheme(*button, scheme);
    }
  }
}

void applyColorThemeWithScheme(TKVx_FLXAlertController& alert, const Colors& colors) {
  alert.setTitleColor(colors.onSurfaceColor.withAlphaComponent(0.87));
  alert.setMessageColor(colors.onSurfaceColor.withAlphaComponent(0.6));
  alert.setAttributedLinkColor(colors.primaryColor);
  alert.setTitleIconTintColor(colors.primaryColor);
  alert.setScrimColor(ScrimColor(colors));
  alert.setBackgroundColor(colors.surfaceColor);
}

void applyTypographyThemeWithScheme(TKVx_FLXAlertController& alert, const TKVx_FLXTypographyScheme& fonts) {
  alert.setTitleFont(fonts.headline6);
  alert.setMessageFont(fonts.body1);
}

void applyThemeWithScheme(TKVx_FLXDialogPresentationController& presentation, const TKVx_FLXContainerScheme& scheme) {
  presentation.setScrimColor(ScrimColor(ColorsOf(scheme)));
  presentation.setDialogCornerRadius(kCornerRadius);
  presentation.setDialogElevation(kDialogElevation);
}

void applyContainedThemeWithScheme(TKVx_FLXButton& button, const TKVx_FLXContainerScheme& scheme) {
  applyContainedThemeWithColorScheme(button, ColorsOf(scheme));
  ApplyFontAndShape(button, scheme);
  SetElevations(button, 2, 8);
}

void applyContainedThemeWithColorScheme(TKVx_FLXButton& button, const Colors& colors) {
  resetButtonColorsForAllStates(button);
  button.setBackgroundColor(colors.primaryColor, UIControlStateNormal);
  button.setBackgroundColor(FaintColor(colors), UIControlStateDisabled);
  ApplyContentColors(button, colors, colors.onPrimaryColor, 0.32);
}

void applyOutlinedThemeWithScheme(TKVx_FLXButton& button, const TKVx_FLXContainerScheme& scheme) {
  applyOutlinedThemeWithColorScheme(button, ColorsOf(scheme));
  ApplyFontAndShape(button, scheme);
  for (const UIControlState state : kAllControlStates) button.setBorderWidth(1, state);
}

void applyOutlinedThemeWithColorScheme(TKVx_FLXButton& button, const Colors& colors) {
  resetButtonColorsForAllStates(button);
  button.setBackgroundColor(UIColor::clearColor(), UIControlStateNormal);
  button.setBorderColor(FaintColor(colors), UIControlStateNormal);
  ApplyContentColors(button, colors, colors.primaryColor, 0.12);
}

void applyTextThemeWithScheme(TKVx_FLXButton& button, const TKVx_FLXContainerScheme& scheme) {
  applyTextThemeWithColorScheme(button, ColorsOf(scheme));
  ApplyFontAndShape(button, scheme);
  for (const UIControlState state : kAllControlStates) button.setElevation(0, state);
}

void applyTextThemeWithColorScheme(TKVx_FLXButton& button, const Colors& colors) {
  resetUIControlStatesForButtonTheming(button);
  button.setBackgroundColor(UIColor::clearColor(), UIControlStateNormal);
  button.setBackgroundColor(UIColor::clearColor(), UIControlStateDisabled);
  ApplyContentColors(button, colors, colors.primaryColor, 0.16);
}

void applyContainedThemeWithTypographyScheme(TKVx_FLXButton& button, const TKVx_FLXTypographyScheme& fonts) {
  ApplyFont(button, fonts);
}

void applyOutlinedThemeWithTypographyScheme(TKVx_FLXButton& button, const TKVx_FLXTypographyScheme& fonts) {
  ApplyFont(button, fonts);
}

void applyTextThemeWithTypographyScheme(TKVx_FLXButton& button, const TKVx_FLXTypographyScheme& fonts) {
  ApplyFont(button, fonts);
}

void applyContainedThemeWithShapeScheme(TKVx_FLXButton& button, const TKVx_FLXShapeScheme& shapes) {
  TKVx_FLXButtonShapeThemer::applyShapeScheme(shapes, button);
}

void applyOutlinedThemeWithShapeScheme(TKVx_FLXButton& button, const TKVx_FLXShapeScheme& shapes) {
  TKVx_FLXButtonShapeThemer::applyShapeScheme(shapes, button);
}

void applyTextThemeWithShapeScheme(TKVx_FLXButton& button, const TKVx_FLXShapeScheme& shapes) {
  TKVx_FLXButtonShapeThemer::applyShapeScheme(shapes, button);
}

void applySecondaryThemeWithScheme(TKVx_FLXFloatingButton& button, const TKVx_FLXContainerScheme& scheme) {
  applySecondaryThemeWithColorScheme(button, ColorsOf(scheme));
  applySecondaryThemeWithShapeScheme(button);
  applySecondaryThemeWithTypographyScheme(button, FontsOf(scheme));
  SetElevations(button, 6, 12);
}

void applySecondaryThemeWithColorScheme(TKVx_FLXFloatingButton& button, const Colors& colors) {
  resetUIControlStatesForButtonTheming(button);
  button.setBackgroundColor(colors.secondaryColor, UIControlStateNormal);
  SetContentColor(button, colors.onSecondaryColor, UIControlStateNormal);
  button.setDisabledAlpha(1);
}

void applySecondaryThemeWithShapeScheme(TKVx_FLXFloatingButton& button, const TKVx_FLXShapeScheme&) {
  button.setShapeGenerator(
      TKVx_FLXRectangleShapeGenerator::withCorners({0.5, TKVx_FLXCornerTreatment::ValueType::kFractionOfHeight}));
  button.setContentEdgeInsets(UIEdgeInsets::all(16), FLXFloatingButtonShape::kDefault, FLXFloatingButtonMode::kNormal);
}

void applySecondaryThemeWithTypographyScheme(TKVx_FLXFloatingButton& button, const TKVx_FLXTypographyScheme& fonts) {
  SetTitleFontForAllStates(button, fonts.button);
}

void resetTitleFontForAllStates(TKVx_FLXButton& button) {
  for (const UIControlState state : kAllControlStates) button.setTitleFont({}, state);
}

void SetTitleFontForAllStates(TKVx_FLXButton& button, const UIFont& font) {
  resetTitleFontForAllStates(button);
  button.setTitleFont(font, UIControlStateNormal);
}

void SetContentColor(TKVx_FLXButton& button, const UIColor& color, UIControlState state) {
  button.setTitleColor(color, state);
  button.setImageTintColor(color, state);
}

void resetButtonColorsForAllStates(TKVx_FLXButton& button) {
  resetUIControlStatesForButtonTheming(button);
  for (const UIControlState state : kAllControlStates) {
    button.setImageTintColor({}, state);
    button.setBorderColor({}, state);
  }
}

void resetUIControlStatesForButtonTheming(TKVx_FLXButton& button) {
  for (const UIControlState state : kAllControlStates) {
    button.setBackgroundColor({}, state);
    button.setTitleColor({}, state);
  }
}
