#pragma once

#include "platform/graphics/color.h"

// Dynamic colours are taken as they appear now.

/// How light a colour looks, from 0 to 1.
CGFloat TKVx_XUBLuminanceOfColor(const UIColor& color);

/// White where that is legible on the background, otherwise black.
UIColor TKVx_XUBTextColorOnColorWithTextAlpha(const UIColor& background, bool largeText, CGFloat textAlpha);

/// Large text may stay legible at a lower contrast.
enum class HWQColorGroupTextOptions { kNone, kLargeFont };
inline constexpr auto TKVx_kHWQColorGroupTextLargeFont = HWQColorGroupTextOptions::kLargeFont;

/// Picks text colours that stay legible on a given background.
struct TKVx_HWQColorGroup {
  static UIColor textColorOnColor(const UIColor& background, CGFloat textAlpha, HWQColorGroupTextOptions options) {
    return TKVx_XUBTextColorOnColorWithTextAlpha(background, options == TKVx_kHWQColorGroupTextLargeFont, textAlpha);
  }
};

/// `color` laid over `background`.
UIColor TKVx_flx_blendColor(const UIColor& color, const UIColor& background);
