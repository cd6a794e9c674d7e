#include "platform/views/controls/image_view.h"

#include "platform/graphics/font.h"

UIImageView::UIImageView(const CGRect& frame) : UIView(frame) {
  UIView::setUserInteractionEnabled(false);
  setAccessibilityTraits(UIAccessibilityTraitImage);
}

UIImageView::UIImageView(const UIImage& image) : UIImageView(CGRect({}, image.size())) { image_ = image; }

void UIImageView::setImage(const UIImage& image) {
  if (image == image_) return;
  image_ = image;
  setNeedsDisplay();
  invalidateIntrinsicContentSize();
}

void UIImageView::displayLayer() {
  const bool isTemplate = image_.renderingMode() == UIImageRenderingMode::kAlwaysTemplate;
  layer().setContents(isTemplate ? image_.withTintColor(tintColor().resolvedColor(traitCollection())) : image_);
}

CGSize UIImageView::shownImageSize() const {
  const CGSize size = image_.size();
  if (!adjustsForAccessibility_) return size;
  const UIContentSizeCategory category = traitCollection().preferredContentSizeCategory;
  if (category < UIContentSizeCategory::kAccessibilityMedium) return size;
  const CGFloat scale = TextScaleForContentSizeCategory(category);
  return {size.width * scale, size.height * scale};
}
