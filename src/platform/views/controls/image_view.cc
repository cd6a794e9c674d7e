#include "platform/views/controls/image_view.h"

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
