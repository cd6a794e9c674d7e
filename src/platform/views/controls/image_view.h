#pragma once

#include "platform/views/view.h"

/// Shows an image as the content mode says, a template image in the tint colour. It takes no touches.
class UIImageView : public UIView {
 public:
  explicit UIImageView(const CGRect& frame = {});
  /// Takes the image's size.
  explicit UIImageView(const UIImage& image);

  const UIImage& image() const { return image_; }
  virtual void setImage(const UIImage& image);

  /// Grows the image with the text at the accessibility text sizes.
  bool adjustsImageSizeForAccessibilityContentSizeCategory() const { return adjustsForAccessibility_; }
  void setAdjustsImageSizeForAccessibilityContentSizeCategory(bool adjusts) {
    if (std::exchange(adjustsForAccessibility_, adjusts) != adjusts) invalidateIntrinsicContentSize();
  }

  CGSize sizeThatFits(CGSize /*size*/) const override { return shownImageSize(); }
  CGSize intrinsicContentSize() const override { return image_ ? shownImageSize() : UIView::intrinsicContentSize(); }

 protected:
  void tintColorDidChange() override { setNeedsDisplay(); }

 private:
  void displayLayer() override;
  CGSize shownImageSize() const;

  UIImage image_;
  bool adjustsForAccessibility_ = false;
};
