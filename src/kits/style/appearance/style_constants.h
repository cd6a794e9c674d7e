#pragma once

#include "platform/graphics/font.h"
#include "platform/graphics/geometry.h"

// Lengths, in points.

constexpr CGFloat TKVx_XEJCornerRadiusForLowestEmphasis() { return 6; }
constexpr CGFloat TKVx_XEJCornerRadiusForLowEmphasis() { return 8; }
constexpr CGFloat TKVx_XEJCornerRadiusForMediumEmphasis() { return 16; }
constexpr CGFloat TKVx_XEJStyleCardHorizontalMargin() { return 20; }
constexpr CGFloat TKVx_XEJStyleProtectedAppBarIconButtonDimension() { return 48; }
constexpr CGFloat TKVx_XEJStyleProtectedAppBarIconEdgePadding() { return 8; }
constexpr CGFloat TKVx_XEJStyleCircularButtonDiameter() { return 40; }
constexpr CGFloat TKVx_XEJStyleCircularButtonInkRadius() { return 21; }
constexpr CGFloat TKVx_XEJStyleNavigationCardMinimumBottomPadding() { return 26; }
constexpr CGFloat TKVx_XEJStyleNavigationCardCornerRadius() { return 18; }
constexpr CGFloat TKVx_XEJStyleNavigationCardMinimumLandscapeWidth() { return 284; }
constexpr CGFloat TKVx_XEJStyleNavigationCardPadding() { return 8; }
constexpr CGFloat TKVx_XEJStyleNavigationCardShadowOffset() { return 5; }
constexpr CGFloat TKVx_XEJStyleNavigationCardCancelButtonVerticalPadding() { return 10; }
constexpr CGFloat TKVx_XEJStyleNavigationCardCancelButtonMinimumHeight() { return 48; }
constexpr CGFloat TKVx_XEJSubtitleLineDefaultFontSize() { return 14; }
constexpr CGFloat TKVx_XEJStylePlaceCardInfoButtonHorizontalSpacing() { return 16; }

constexpr UIEdgeInsets TKVx_XEJStyleTransparentHeaderInsets() { return {0, -5, 0, 0}; }
constexpr UIEdgeInsets TKVx_XEJStyleDefaultHeaderInsets() { return {}; }
constexpr UIEdgeInsets TKVx_XEJStyleBackButtonImageInsets() { return {0, 1, 0, -9}; }

constexpr CGSize TKVx_XEJStyleIconSize() { return {24, 24}; }
constexpr CGSize TKVx_XEJStyleIconSizeNav() { return {48, 48}; }

/// A dog's face.
constexpr const char* TKVx_XEJStyleDogfoodEmoji() { return "\U0001F436"; }

UIFont XEJPlaceTitleFont();
UIFont TKVx_XEJSubtitleLineDefaultFont();
UIFont TKVx_XEJStyleCalloutAbsoluteContentFont();
UIFont TKVx_XEJStyleCalloutRelativeContentFont();
UIFont TKVx_XEJStyleDialogTitle130ScaledFont();
UIFont TKVx_XEJStyleDialogMessage130ScaledFont();
UIFont TKVx_XEJStyleDialogActionTitle130ScaledFont();
