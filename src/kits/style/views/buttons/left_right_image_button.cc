#include "kits/style/views/buttons/left_right_image_button.h"

#include <cmath>

#include "kits/style/views/view_helpers.h"

TKVx_XEJLeftRightImageButton::TKVx_XEJLeftRightImageButton(const CGRect& frame, HWQButtonShape shape)
    : TKVx_XEJButton(frame, shape) {
  titleLabel()->setLineBreakMode(NSLineBreakMode::kTruncatingTail);
  addSubview(leftImageView_);
  addSubview(rightImageView_);
}

void TKVx_XEJLeftRightImageButton::setLeftImage(const UIImage& image) {
  leftImageView_->setImage(XEJImageFlippedForRTL(image));
  setNeedsLayout();
}

void TKVx_XEJLeftRightImageButton::setRightImage(const UIImage& image) {
  rightImageView_->setImage(XEJImageFlippedForRTL(image));
  setNeedsLayout();
}

CGSize TKVx_XEJLeftRightImageButton::sizeThatFits(CGSize size) const {
  const CGSize title = titleLabel()->sizeThatFits(size);
  return {titleStart() + title.width + extraPadding(), title.height};
}

void TKVx_XEJLeftRightImageButton::layoutSubviews() {
  TKVx_XEJButton::layoutSubviews();
  const auto place = [this](UIView& view, CGFloat x, CGSize size) {
    view.setFrame({{x, std::ceil((bounds().height() - size.height) / 2)}, size});
  };
  const bool atEdge = rightImagePlacement_ == XEJRightImagePlacement::kAtEdge;
  const CGFloat room = atEdge ? std::max(bounds().width() - extraPadding() - titleStart(), 0.0) : kCGFloatMax;
  CGSize title = titleLabel()->sizeThatFits({room, kCGFloatMax});
  title.width = std::min(title.width, room);

  place(*leftImageView_, leftInsets_.left, leftImageView_->image().size());
  place(*titleLabel(), titleStart(), title);
  place(*rightImageView_, atEdge ? bounds().width() - extraPadding() : titleStart() + title.width + rightInsets_.left,
        rightImageView_->image().size());
  if (typeid(*this) == typeid(TKVx_XEJLeftRightImageButton)) TKVx_xej_relayoutSubviewsForRTL(*this);
}
