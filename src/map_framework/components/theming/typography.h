#pragma once

#include "platform/graphics/font.h"

/// The weights of the system's typeface.
struct TKVx_FLXSystemFontLoader {
  UIFont regularFontOfSize(CGFloat size) const { return UIFont::systemFontOfSize(size); }
  UIFont mediumFontOfSize(CGFloat size) const { return UIFont::systemFontOfSize(size, UIFontWeight::kMedium); }
};

/// The fonts of the classic components.
struct TKVx_FLXTypography {
  static TKVx_FLXSystemFontLoader fontLoader() { return {}; }

  static UIFont titleFont() { return fontLoader().mediumFontOfSize(20); }
  static UIFont subheadFont() { return fontLoader().regularFontOfSize(16); }
  static UIFont body1Font() { return fontLoader().regularFontOfSize(14); }
  static UIFont body2Font() { return fontLoader().mediumFontOfSize(14); }
  static UIFont buttonFont() { return body2Font(); }

  /// Large text stays legible at a lower contrast.
  static bool isLargeForContrastRatios(const UIFont& font) { return font.pointSize() >= (font.isBold() ? 14 : 18); }
};

/// The text styles that components ask for by name.
enum class FLXFontTextStyle { kBody1 = 0, kBody2 = 1, kSubheadline = 4, kTitle = 5 };

inline UIFont TKVx_flx_standardFontForFabrineTextStyle(FLXFontTextStyle style) {
  switch (style) {
    case FLXFontTextStyle::kBody1:
      return TKVx_FLXTypography::body1Font();
    case FLXFontTextStyle::kBody2:
      return TKVx_FLXTypography::body2Font();
    case FLXFontTextStyle::kSubheadline:
      return TKVx_FLXTypography::subheadFont();
    case FLXFontTextStyle::kTitle:
      return TKVx_FLXTypography::titleFont();
  }
  return {};
}

/// Scaled for the user's preferred text size.
inline UIFont TKVx_flx_preferredFontForFabrineTextStyle(FLXFontTextStyle style) {
  return TKVx_flx_standardFontForFabrineTextStyle(style).scaledFor(
      UITraitCollection::current().preferredContentSizeCategory);
}
