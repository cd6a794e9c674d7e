#include "platform/graphics/image.h"

#include "platform/graphics/context.h"
#include "platform/graphics/internal/image_drawing.h"

UIImage::UIImage(CGImage bitmap, CGFloat scale, UIImageOrientation orientation) {
  if (!bitmap) return;
  bitmap_ = std::move(bitmap);
  scale_ = scale > 0 ? scale : 1;
  orientation_ = orientation;
}

UIImage UIImage::withData(std::string_view bytes, CGFloat scale) { return UIImage(Bitmap::decode(bytes), scale); }

UIImage UIImage::withLightAndDark(const UIImage& light, const UIImage& dark) {
  UIImage result = light.resolvedImage(UITraitCollection::light());
  UIImage darkVariant = dark.resolvedImage(UITraitCollection::dark());
  if (result && darkVariant && darkVariant != result)
    result.dark_ = std::make_shared<const UIImage>(std::move(darkVariant));
  return result;
}

CGSize UIImage::size() const {
  if (!bitmap_) return CGSizeZero;
  const CGSize size{bitmap_->width() / scale_, bitmap_->height() / scale_};
  return graphics_internal::IsQuarterTurn(orientation_) ? CGSize{size.height, size.width} : size;
}

UIImage UIImage::resolvedImage(const UITraitCollection& traits) const {
  if (dark_ && traits.isDark()) return *dark_;
  UIImage light = *this;
  light.dark_ = nullptr;
  return light;
}

template <typename Change>
UIImage UIImage::changingVariants(Change change) const {
  const auto changed = [&](UIImage variant) {
    if (variant) change(variant);
    return variant;
  };
  return withLightAndDark(changed(resolvedImage(UITraitCollection::light())), dark_ ? changed(*dark_) : UIImage());
}

UIImage UIImage::withOrientation(UIImageOrientation orientation) const {
  return changingVariants([&](UIImage& image) { image.orientation_ = orientation; });
}

UIImage UIImage::withRenderingMode(UIImageRenderingMode mode) const {
  return changingVariants([&](UIImage& image) { image.renderingMode_ = mode; });
}

UIImage UIImage::resizableImageWithCapInsets(const UIEdgeInsets& insets) const {
  return changingVariants([&](UIImage& image) { image.capInsets_ = insets; });
}

UIImage UIImage::imageFlippedForRightToLeftLayoutDirection() const {
  return changingVariants([](UIImage& image) { image.flipsForRightToLeft_ = true; });
}

UIImage UIImage::withTintColor(const UIColor& color) const {
  if (!bitmap_ || !color) return *this;
  const auto tinted = [&](const UITraitCollection& traits) {
    return resolvedImage(traits).tintedVariant(color.resolvedColor(traits));
  };
  const UIImage light = tinted(UITraitCollection::light());
  return isDynamic() || color.isDynamic() ? withLightAndDark(light, tinted(UITraitCollection::dark())) : light;
}

UIImage UIImage::tintedVariant(const UIColor& color) const {
  const CGRect pixels(0, 0, bitmap_->width(), bitmap_->height());
  CGContext context(pixels.size, 1);
  context.drawImage(UIImage(bitmap_), pixels);
  context.setBlendMode(CGBlendMode::kSourceIn);
  context.setFillColor(color);
  context.fillRect(pixels);
  UIImage result = *this;
  result.bitmap_ = context.makeCGImage();
  return result;
}

UIImage UIImage::resized(CGSize size, CGFloat scale) const {
  return changingVariants([&](UIImage& image) {
    UIImage redrawn = RenderImage(size, scale > 0 ? scale : image.scale_, [&](CGContext& context) {
      context.setTraits({});  // Mirroring is left to whoever draws the result.
      context.drawImage(
          image, {0, 0, context.bitmap()->width() / context.scale(), context.bitmap()->height() / context.scale()});
    });
    redrawn.renderingMode_ = image.renderingMode_;
    redrawn.flipsForRightToLeft_ = image.flipsForRightToLeft_;
    image = redrawn ? redrawn : UIImage();
  });
}

bool UIImage::operator==(const UIImage& other) const {
  const bool sameDark = dark_ && other.dark_ ? *dark_ == *other.dark_ : dark_ == other.dark_;
  return sameDark && bitmap_ == other.bitmap_ && scale_ == other.scale_ && orientation_ == other.orientation_ &&
         renderingMode_ == other.renderingMode_ && capInsets_ == other.capInsets_ &&
         flipsForRightToLeft_ == other.flipsForRightToLeft_;
}
