#pragma once

#include "kits/style/views/buttons/buttons.h"

/// Whether the right image follows the title or sits at the far edge of the button.
enum class XEJRightImagePlacement { kAfterTitle = 0, kAtEdge = 1 };

/// A button with an image on each side of its title. All of it is mirrored in a right-to-left interface.
class TKVx_XEJLeftRightImageButton : public TKVx_XEJButton {
 public:
  explicit TKVx_XEJLeftRightImageButton(const CGRect& frame = {}, HWQButtonShape shape = HWQButtonShape::kRectangular);

  void setLeftImage(const UIImage& image);
  void setRightImage(const UIImage& image);
  const UIEdgeInsets& leftImageEdgeInsets() const { return leftInsets_; }
  void setLeftImageEdgeInsets(const UIEdgeInsets& insets) { updateLayout(leftInsets_, insets); }
  const UIEdgeInsets& rightImageEdgeInsets() const { return rightInsets_; }
  void setRightImageEdgeInsets(const UIEdgeInsets& insets) { updateLayout(rightInsets_, insets); }
  XEJRightImagePlacement rightImagePlacement() const { return rightImagePlacement_; }
  void setRightImagePlacement(XEJRightImagePlacement placement) { updateLayout(rightImagePlacement_, placement); }
  CGFloat cornerRadius() const override { return cornerRadius_; }
  void setCornerRadius(CGFloat radius) { cornerRadius_ = radius; }

  /// The width of the right image and its insets.
  CGFloat extraPadding() const { return rightInsets_.horizontal() + rightImageView_->image().size().width; }
  CGSize sizeThatFits(CGSize size) const override;
  void layoutSubviews() override;

 private:
  CGFloat titleStart() const { return leftInsets_.horizontal() + leftImageView_->image().size().width; }

  std::shared_ptr<UIImageView> leftImageView_ = MakeView<UIImageView>();
  std::shared_ptr<UIImageView> rightImageView_ = MakeView<UIImageView>();
  UIEdgeInsets leftInsets_ = {0, 6, 0, 9};
  UIEdgeInsets rightInsets_ = {0, 0, 0, 4};
  CGFloat cornerRadius_ = 0;
  XEJRightImagePlacement rightImagePlacement_ = XEJRightImagePlacement::kAfterTitle;
};
