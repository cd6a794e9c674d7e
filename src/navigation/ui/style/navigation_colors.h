#pragma once

#include "kits/style/appearance/style.h"
#include "platform/graphics/color.h"

// The fixed colours of the navigation views.

// Buttons.
inline UIColor TKVNavigationTermDialogButtonTitleColorDefault() { return UIColor::fromRGB(0x4285F4); }
inline UIColor TKVNavigationRecenterButtonTintColor() { return UIColor::fromRGB(0x4285F4); }

// Text of the step list and the cards.
inline UIColor TKVNavigationDistanceTextColorCurrentStep() { return UIColor::fromRGB(0x202124); }
inline UIColor TKVNavigationStepViewDistanceTextColor() { return UIColor::fromRGB(0x202124); }
inline UIColor TKVNavigationStepViewDistanceDetailTextColor() { return UIColor::fromRGB(0x80868B); }
inline UIColor TKVNavigationDetailTextColor() { return UIColor::withWhite(1, 0.66f); }
inline UIColor TKVNavigationDistanceTextColor() { return UIColor::withWhite(1, 0.54f); }
inline UIColor TKVNavigationBlack54Color() { return TKVx_XEJStyleCore::black54Color(); }

// The speedometer when the driver is a little or well over the limit.
inline UIColor TKVNavigationSpeedAlertMinorTextColorNormal() { return UIColor::fromRGB(0xD93025); }
inline UIColor TKVNavigationSpeedAlertMajorTextColorNormal() { return UIColor::fromRGB(0xDADCE0); }
inline UIColor TKVNavigationSpeedAlertMinorBackgroundColorNormal() { return UIColor::whiteColor(); }
inline UIColor TKVNavigationSpeedAlertMajorBackgroundColorNormal() { return UIColor::fromRGB(0xD93025); }
inline UIColor TKVNavigationSpeedAlertMinorTextColorLowLight() { return UIColor::fromRGB(0xD93025); }
inline UIColor TKVNavigationSpeedAlertMajorTextColorLowLight() { return UIColor::fromRGB(0xDADCE0); }
inline UIColor TKVNavigationSpeedAlertMinorBackgroundColorLowLight() { return UIColor::fromRGB(0x202124); }
inline UIColor TKVNavigationSpeedAlertMajorBackgroundColorLowLight() { return UIColor::fromRGB(0xD93025); }

// Backgrounds and lines.
inline UIColor TKVNavigationBackgroundColorForLowLight() { return UIColor::fromRGB(0x172026); }
inline UIColor TKVNavigationBluePrimaryBackgroundColor() { return {0, 0.2, 0.75}; }
inline UIColor TKVNavigationBlueSecondaryBackgroundColor() { return {0, 0.2, 0.5}; }
inline UIColor TKVNavigationNightBluePrimaryBackgroundColor() { return {0, 0.15, 0.5}; }
inline UIColor TKVNavigationNightBlueSecondaryBackgroundColor() { return {0, 0.15, 0.35}; }
inline UIColor TKVNavigationLowLightDecorativeLineColor() { return UIColor::withWhite(1, 0.16f); }
inline UIColor TKVNavigationNormalLightDecorativeLineColor() { return UIColor::withWhite(0, 0.16f); }

// The platform's named colours.
inline UIColor TKVNavigationBlackColor() { return UIColor::blackColor(); }
inline UIColor TKVNavigationBlueColor() { return UIColor::blueColor(); }
inline UIColor TKVNavigationBrownColor() { return {0.6, 0.4, 0.2}; }
inline UIColor TKVNavigationClearColor() { return UIColor::clearColor(); }
inline UIColor TKVNavigationCyanColor() { return {0, 1, 1}; }
inline UIColor TKVNavigationDarkGrayColor() { return UIColor::darkGrayColor(); }
inline UIColor TKVNavigationGrayColor() { return UIColor::grayColor(); }
inline UIColor TKVNavigationGreenColor() { return UIColor::greenColor(); }
inline UIColor TKVNavigationLightGrayColor() { return UIColor::lightGrayColor(); }
inline UIColor TKVNavigationMagentaColor() { return {1, 0, 1}; }
inline UIColor TKVNavigationOrangeColor() { return {1, 0.5, 0}; }
inline UIColor TKVNavigationPurpleColor() { return {0.5, 0, 0.5}; }
inline UIColor TKVNavigationRedColor() { return UIColor::redColor(); }
inline UIColor TKVNavigationSystemBlueColor() { return UIColor::withLightAndDark({0.05, 0.45, 0.95}, {0.2, 0.55, 1}); }
inline UIColor TKVNavigationSystemGrayColor() { return UIColor::withWhite(0.56); }
inline UIColor TKVNavigationWhiteColor() { return UIColor::whiteColor(); }
inline UIColor TKVNavigationYellowColor() { return {1, 1, 0}; }
