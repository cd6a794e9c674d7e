#pragma once

#include "map_framework/components/buttons/floating_button.h"
#include "map_framework/components/theming/schemes.h"

class TKVx_FLXAlertController;
class TKVx_FLXDialogPresentationController;

// Dresses dialogs and buttons in a design scheme. Defaults stand in for the parts that a container scheme lacks.

/// Loads the alert's view, and themes each button by its action's emphasis.
void applyThemeWithScheme(TKVx_FLXAlertController& alert, const TKVx_FLXContainerScheme& scheme);
void applyColorThemeWithScheme(TKVx_FLXAlertController& alert, const TKVx_FLXSemanticColorScheme& colors = {});
void applyTypographyThemeWithScheme(TKVx_FLXAlertController& alert, const TKVx_FLXTypographyScheme& fonts = {});
void applyThemeWithScheme(TKVx_FLXDialogPresentationController& presentation, const TKVx_FLXContainerScheme& scheme);

/// Filled and raised.
void applyContainedThemeWithScheme(TKVx_FLXButton& button, const TKVx_FLXContainerScheme& scheme);
void applyContainedThemeWithColorScheme(TKVx_FLXButton& button, const TKVx_FLXSemanticColorScheme& colors);
void applyOutlinedThemeWithScheme(TKVx_FLXButton& button, const TKVx_FLXContainerScheme& scheme);
void applyOutlinedThemeWithColorScheme(TKVx_FLXButton& button, const TKVx_FLXSemanticColorScheme& colors);
void applyTextThemeWithScheme(TKVx_FLXButton& button, const TKVx_FLXContainerScheme& scheme);
void applyTextThemeWithColorScheme(TKVx_FLXButton& button, const TKVx_FLXSemanticColorScheme& colors);

/// Gives a button the outline of the small components of a shape scheme.
struct TKVx_FLXButtonShapeThemer {
  static void applyShapeScheme(const TKVx_FLXShapeScheme& shapes, TKVx_FLXButton& button) {
    button.setShapeGenerator(shapes.smallComponentShape);
  }
};

// The three themes share their font and their outline.
void applyContainedThemeWithTypographyScheme(TKVx_FLXButton& button, const TKVx_FLXTypographyScheme& fonts);
void applyOutlinedThemeWithTypographyScheme(TKVx_FLXButton& button, const TKVx_FLXTypographyScheme& fonts);
void applyTextThemeWithTypographyScheme(TKVx_FLXButton& button, const TKVx_FLXTypographyScheme& fonts);
void applyContainedThemeWithShapeScheme(TKVx_FLXButton& button, const TKVx_FLXShapeScheme& shapes);
void applyOutlinedThemeWithShapeScheme(TKVx_FLXButton& button, const TKVx_FLXShapeScheme& shapes);
void applyTextThemeWithShapeScheme(TKVx_FLXButton& button, const TKVx_FLXShapeScheme& shapes);

void applySecondaryThemeWithScheme(TKVx_FLXFloatingButton& button, const TKVx_FLXContainerScheme& scheme);
void applySecondaryThemeWithColorScheme(TKVx_FLXFloatingButton& button, const TKVx_FLXSemanticColorScheme& colors);
/// Fully round, whatever the scheme's shapes are.
void applySecondaryThemeWithShapeScheme(TKVx_FLXFloatingButton& button, const TKVx_FLXShapeScheme& shapes = {});
void applySecondaryThemeWithTypographyScheme(TKVx_FLXFloatingButton& button, const TKVx_FLXTypographyScheme& fonts);
/// Leaves the button as it is: a floating button takes its colours from a whole theme.
inline void applySemanticColorScheme(const TKVx_FLXSemanticColorScheme&, TKVx_FLXFloatingButton&) {}

/// Clears the title font of every state.
void resetTitleFontForAllStates(TKVx_FLXButton& button);
/// Leaves the button with this one font.
void SetTitleFontForAllStates(TKVx_FLXButton& button, const UIFont& font);
/// The colour of both the title and the image.
void SetContentColor(TKVx_FLXButton& button, const UIColor& color, UIControlState state);
/// Clears the background, title, image and border colours.
void resetButtonColorsForAllStates(TKVx_FLXButton& button);
/// Clears the background and title colours.
void resetUIControlStatesForButtonTheming(TKVx_FLXButton& button);
