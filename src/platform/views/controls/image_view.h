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

  CGSize sizeThatFits(CGSize /*size*/) const override { return image_.size(); }
  CGSize intrinsicContentSize() const override { return image_ ? image_.size() : UIView::intrinsicContentSize(); }

 protected:
  void tintColorDidChange() override { setNeedsDisplay(); }

 private:
  void displayLayer() override;

  UIImage image_;
};
