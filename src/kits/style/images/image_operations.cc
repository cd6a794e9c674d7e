#include "kits/style/images/image_operations.h"

#include <cmath>
#include <numbers>

#include "map_framework/appearance/images.h"
#include "platform/graphics/context.h"

namespace {

/// An outline is the image's silhouette, stamped this many times around a circle.
constexpr int kOutlineStamps = 36;

}  // namespace

UIImage XEJCScaleImageToSizeWithScaleFactor(const UIImage& image, bool keepDynamic, CGSize size, CGFloat scale) {
  const auto scaled = [&](const UIImage& source) {
    return RenderImage(size, scale, [&](CGContext& context) { context.drawImage(source, {CGPointZero, size}); });
  };
  if (!keepDynamic || !image.isDynamic()) return scaled(image);
  return TKVDynamicImage(scaled(TKVx_DRUXLightModeImage(image)), scaled(TKVx_DRUXDarkModeImage(image)));
}

UIImage TKVx_XEJCBlankImageWithWidth(CGFloat width) { return CGContext({width, 1}, /*scale=*/1).makeImage(); }

UIImage TKVx_XEJCImageWithOutline(const UIImage& image, const UIColor& color, CGFloat width) {
  if (!image) return {};
  const UIImage silhouette = TKVTintedImage(image, color);
  const CGRect frame({width, width}, image.size());
  CGContext context({frame.maxX() + width, frame.maxY() + width}, image.scale());
  context.setInterpolationQuality(CGInterpolationQuality::kHigh);
  for (int i = 0; i < kOutlineStamps; ++i) {
    const double angle = 2 * std::numbers::pi * i / kOutlineStamps;
    context.drawImage(silhouette, frame.offsetBy(width * std::cos(angle), width * std::sin(angle)));
  }
  context.drawImage(image, frame);
  return TKVImageWithSize(context.makeImage(), image.size());
}
