#pragma once

#include <memory>

#include "kits/style/appearance/style.h"
#include "kits/tokens/design_system.h"

// Lengths, fonts and colours that the navigation views and their owners share.

constexpr CGFloat TKVx_TKVNavHeaderHorizontalPadding() { return 0; }
constexpr CGFloat TKVNavFooterHorizontalPadding() { return 8; }
/// The share of the width that the header takes in landscape.
constexpr CGFloat TKVx_TKVNavHeaderWidthLandscapeRatio() { return 0.45f; }
/// A view at least this wide counts as landscape.
constexpr CGFloat TKVx_TKVNavKV8LandscapeWidthThreshold() { return 568; }
constexpr CGFloat TKVNavHeaderViewCornerRadius() { return 18; }
inline CGFloat TKVNavHeaderPaddingMain() { return TKVx_XEJStyle::pdMain(); }
constexpr CGFloat TKVx_TKVNavFabVerticalPadding(CGSize controllerSize) {
  return TKVIsSmallViewControllerBoundsSize(controllerSize) ? TKVx_XEJStyleCore::pdMainV() : 20;
}

/// The navigation colours, for a view that belongs to no particular map session.
inline std::shared_ptr<const TKVx_WEFNavigationColor> TKVNavigationColorService() {
  return InjectWEFNavigationColor(TKVMapSessionIDMake());
}

// The unit and the number of the banner's distance.
inline UIFont TKVx_TKVNavRoutingDistanceKV8Font() { return TKVx_InjectWEFFont()->titleSmall(); }
inline UIFont TKVx_TKVNavRoutingDistanceValueKV8Font() { return UIFont::systemFontOfSize(22, UIFontWeight::kSemibold); }

// Instructions on a car's display.
inline UIFont TKVNCarPlayInstructionFont() { return TKVx_InjectWEFFont()->titleSmall(); }
inline UIFont TKVNCarPlayInstructionSmallFont() { return TKVx_InjectWEFFont()->bodyMedium(); }
constexpr CGFloat TKVNCarPlayInstructionIconHeight() { return 16; }
inline UIColor TKVNCarPlayNavigationBannerColor() { return TKVNavigationColorService()->turnByTurnSurfaceCarPlay(); }
