#include "kits/style/views/buttons/private_override_button.h"

#include "kits/style/rtl/layout_direction.h"
#include "map_framework/components/support/text_measuring.h"

namespace {

using enum XEJButtonImagePlacement;

constexpr UIEdgeInsets ShiftRight(CGFloat distance) { return {0, distance, 0, -distance}; }

}  // namespace

TKVx_XEJPrivateOverrideButton::TKVx_XEJPrivateOverrideButton(const CGRect& frame, HWQButtonShape shape)
    : TKVx_XEJButton(frame, shape) {
  titleLabel()->setLineBreakMode(NSLineBreakMode::kTruncatingTail);
}

void TKVx_XEJPrivateOverrideButton::setFullyRoundCorners(bool round) {
  if (updateLayout(fullyRoundCorners_, round) && !round) cornerRadius_ = kDefaultCornerRadius;
}

void TKVx_XEJPrivateOverrideButton::setCornerRadius(CGFloat radius) {
  fullyRoundCorners_ = false;
  updateLayout(cornerRadius_, radius);
}

void TKVx_XEJPrivateOverrideButton::setPaddingBetweenImageAndText(CGFloat padding) {
  if (padding == 0 || !hasExtraPartInsets()) updateInsetSetting(padding_, padding);
}

void TKVx_XEJPrivateOverrideButton::setTitleEdgeInsets(const UIEdgeInsets& insets) {
  if (!padding_ || insets == UIEdgeInsetsZero) updateInsetSetting(extra_.title, insets);
}

void TKVx_XEJPrivateOverrideButton::setImageEdgeInsets(const UIEdgeInsets& insets) {
  if (!padding_ || insets == UIEdgeInsetsZero) updateInsetSetting(extra_.image, insets);
}

void TKVx_XEJPrivateOverrideButton::setTitle(const std::string& title, UIControlState state) {
  if (title == titleForState(UIControlStateNormal)) return;
  TKVx_XEJButton::setTitle(title, state);
  updateEdgeInsets();
}

void TKVx_XEJPrivateOverrideButton::setImage(const UIImage& image, UIControlState state) {
  if (image == imageForState(UIControlStateNormal)) return;
  TKVx_XEJButton::setImage(image, state);
  updateEdgeInsets();
}

void TKVx_XEJPrivateOverrideButton::layoutSubviews() {
  if (fullyRoundCorners_) cornerRadius_ = std::min(bounds().width(), bounds().height()) / 2;
  TKVx_XEJButton::layoutSubviews();
}

auto TKVx_XEJPrivateOverrideButton::Insets::forInterfaceDirection() const -> Insets {
  return TKVx_XEJUseRTL() ? Insets{image.mirrored(), title.mirrored(), content.mirrored()} : *this;
}

bool TKVx_XEJPrivateOverrideButton::isImageOnRight() const {
  return imagePlacement_ == kRight || imagePlacement_ == (isRightToLeft() ? kLeading : kTrailing);
}

CGFloat TKVx_XEJPrivateOverrideButton::titleWidth() const {
  const NSAttributedString attributed = attributedTitleForState(UIControlStateNormal);
  const UIFont& font = titleLabel()->font();
  return attributed.empty() ? TKVx_drux_sizeWithFont(titleForState(UIControlStateNormal), font).width
                            : TKVx_drux_sizeConstrainedToSize(attributed, {}, /*ceilResult=*/false, font).width;
}

auto TKVx_XEJPrivateOverrideButton::placementInsets() const -> Insets {
  const UIImage image = imageForState(UIControlStateNormal);
  if (!image || (titleForState(UIControlStateNormal).empty() && attributedTitleForState(UIControlStateNormal).empty()))
    return {};
  if (imagePlacement_ == kTop) {
    return Insets{.image = {0, 0, titleLabel()->font().ascender(), -titleWidth()},
                  .title = {image.size().height, -image.size().width, 0, 0}}
        .forInterfaceDirection();
  }
  if (isImageOnRight() != isRightToLeft()) {  // Image and title change places.
    const CGFloat padding = imagePlacement_ == kTrailing ? paddingBetweenImageAndText() : 0;
    const CGFloat direction = isImageOnRight() ? 1 : -1;
    return {.image = ShiftRight(direction * (padding + titleWidth())),
            .title = ShiftRight(-direction * image.size().width)};
  }
  if (hasExtraPartInsets()) return {};
  const CGFloat half = paddingBetweenImageAndText() / 2;
  return Insets{ShiftRight(-half), ShiftRight(half), {0, half, 0, half}}.forInterfaceDirection();
}

void TKVx_XEJPrivateOverrideButton::updateEdgeInsets() {
  const Insets base = placementInsets();
  Insets extra = extra_.forInterfaceDirection();
  if (!imageForState(UIControlStateNormal)) extra.image = {};
  if (titleForState(UIControlStateNormal).empty()) extra.title = {};
  UIButton::setImageEdgeInsets(base.image + extra.image);
  UIButton::setTitleEdgeInsets(base.title + extra.title);
  UIButton::setContentEdgeInsets(base.content + extra.content);
}
