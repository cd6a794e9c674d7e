#pragma once

#include "platform/graphics/color.h"
#include "platform/graphics/image.h"

inline UIImage TKVDynamicImage(const UIImage& light, const UIImage& dark) {
  return UIImage::withLightAndDark(light, dark);
}

inline UIImage TKVx_DRUXLightModeImage(const UIImage& image) { return image.resolvedImage(UITraitCollection::light()); }
inline UIImage TKVx_DRUXDarkModeImage(const UIImage& image) { return image.resolvedImage(UITraitCollection::dark()); }

/// The image recoloured. Both follow the appearance when the colour does.
inline UIImage TKVTintedImage(const UIImage& image, const UIColor& color) { return image.withTintColor(color); }
inline UIImage TKVDynamicTintedImage(const UIImage& image, const UIColor& color) { return image.withTintColor(color); }

inline UIImage TKVImageWithSize(const UIImage& image, CGSize size) { return image.resized(size); }
inline UIImage TKVTintedImageWithSize(const UIImage& image, const UIColor& color, CGSize size) {
  return image.resized(size).withTintColor(color);
}
