#pragma once

#include <cstdint>
#include <string_view>

#include "platform/graphics/context.h"
#include "platform/graphics/font.h"

/// A picture of the kit's own bundle, or else of the asset bundle.
UIImage TKVx_DRUXImageNamed(std::string_view name);

/// The image's shape in a colour as it appears now. Without a colour, the image itself.
UIImage TKVx_DRUXTintedImage(const UIImage& image, const UIColor& color);
inline UIImage TKVx_DRUXTintedImageWithName(std::string_view name, const UIColor& color) {
  return TKVx_DRUXTintedImage(TKVx_DRUXImageNamed(name), color);
}

/// No image unless both are given.
UIImage TKVx_DRUXDynamicImage(const UIImage& light, const UIImage& dark);

/// Tinted for each appearance when the colour differs between them.
UIImage TKVx_DRUXDynamicTintedImage(const UIImage& image, const UIColor& color);
UIImage TKVx_DRUXDynamicTintedImageWithNameFlippedForRTL(std::string_view name, const UIColor& color, bool flip);
inline UIImage TKVx_DRUXDynamicTintedImageWithName(std::string_view name, const UIColor& color) {
  return TKVx_DRUXDynamicTintedImageWithNameFlippedForRTL(name, color, /*flip=*/false);
}

/// The icon on a disc, for both appearances; with neither colour, the icon itself. `clip` cuts the icon to an
/// ellipse, and measures the insets from the middle of the border.
UIImage TKVx_DRUXIconInBorderedCircleWithInsets(const UIColor& borderColor, const UIColor& fillColor,
                                                const UIImage& icon, CGBlendMode blendMode, bool clip, CGFloat diameter,
                                                CGFloat borderWidth, const UIEdgeInsets& insets);
UIImage TKVx_DRUXIconInCircleWithInsets(const UIColor& fillColor, const UIImage& icon, CGBlendMode blendMode,
                                        CGFloat diameter, const UIEdgeInsets& insets);
/// The icon fills a square of `iconSize` whose top left is at (`padding`, `padding`).
UIImage TKVx_DRUXIconInCircleWithPadding(const UIColor& fillColor, const UIImage& icon, CGFloat diameter,
                                         CGFloat iconSize, CGFloat padding);

/// A pill around the text, for both appearances; a dot for an empty text. Any other needs a font and a colour.
UIImage TKVx_DRUXBadgedImage(std::string_view text, const UIFont& font, const UIColor& textColor,
                             const UIColor& badgeColor, CGFloat minimumHeight);
/// No image unless the count is positive.
UIImage TKVx_DRUXBadgedImageWithCount(int64_t count, const UIFont& font, const UIColor& textColor,
                                      const UIColor& badgeColor, CGFloat minimumHeight);
