#pragma once

#include "platform/graphics/image.h"

/// The image stretched over `size`; scale 0 is the screen's. Unless `keepDynamic` is set, a light/dark pair
/// becomes the variant of the current appearance.
UIImage XEJCScaleImageToSizeWithScaleFactor(const UIImage& image, bool keepDynamic, CGSize size, CGFloat scale);
inline UIImage TKVx_XEJCScaleImageToSize(const UIImage& image, bool keepDynamic, CGSize size) {
  return XEJCScaleImageToSizeWithScaleFactor(image, keepDynamic, size, 0);
}

/// Transparent and one point high: a spacer.
UIImage TKVx_XEJCBlankImageWithWidth(CGFloat width);

inline UIImage TKVx_XEJCVerticalMirrorImage(const UIImage& image) {
  return image.withOrientation(UIImageOrientation::kDownMirrored);
}
inline UIImage TKVx_XEJCHorizontalMirrorImage(const UIImage& image) {
  return image.withOrientation(UIImageOrientation::kUpMirrored);
}

/// The image inside an outline of `width` points, shrunk so that both fit the image's own size.
UIImage TKVx_XEJCImageWithOutline(const UIImage& image, const UIColor& color, CGFloat width);
