#include "kits/components/buttons/pyx_button.h"

void TKVx_PYXButton::setColor(UIControlStateValues<UIColor>& colors, const UIColor& color, UIControlState state) {
  colors.set(state, color);
  updateColors();
}

void TKVx_PYXButton::setShadow(const std::optional<TKVx_FLXShadow>& shadow, UIControlState state) {
  shadows_.set(state, shadow);
  updateShadows();
}

void TKVx_PYXButton::setTextCanWrap(bool wraps) {
  if (!updateLayout(textCanWrap_, wraps)) return;
  titleLabel()->setLineBreakMode(wraps ? NSLineBreakMode::kWordWrapping : NSLineBreakMode::kTruncatingMiddle);
  titleLabel()->setNumberOfLines(wraps ? 0 : 1);
}

void TKVx_PYXButton::setLayoutTitleWithConstraints(bool constrains) {
  if (constrains == layoutTitleWithConstraints()) return;
  UILabel& label = *titleLabel();
  label.setTranslatesAutoresizingMaskIntoConstraints(!constrains);
  if (!constrains) {
    for (auto& constraint : titleConstraints_) std::exchange(constraint, nullptr)->setActive(false);
    return;
  }
  titleConstraints_ = {label.topAnchor().equalTo(topAnchor()), label.bottomAnchor().equalTo(bottomAnchor()),
                       label.leadingAnchor().equalTo(leadingAnchor()),
                       label.trailingAnchor().equalTo(trailingAnchor())};
  for (const auto axis : {UILayoutConstraintAxis::kHorizontal, UILayoutConstraintAxis::kVertical})
    label.setContentHuggingPriority(UILayoutPriorityRequired, axis);
  applyContentInsets(contentEdgeInsets());
}

void TKVx_PYXButton::setAutomaticInsets(UIEdgeInsets& member, const UIEdgeInsets& insets) {
  member = insets;
  hasCustomInsets_ = false;
  updateInsets();
}

void TKVx_PYXButton::setContentEdgeInsets(const UIEdgeInsets& insets) {
  hasCustomInsets_ = true;
  applyContentInsets(insets);
}

void TKVx_PYXButton::applyContentInsets(const UIEdgeInsets& insets) {
  UIButton::setContentEdgeInsets(insets);
  if (!layoutTitleWithConstraints()) return;
  const CGFloat constants[] = {insets.top, -insets.bottom, insets.left, -insets.right};
  for (size_t i = 0; i < titleConstraints_.size(); ++i) titleConstraints_[i]->setConstant(constants[i]);
}

void TKVx_PYXButton::setTitle(const std::string& title, UIControlState state) {
  UIButton::setTitle(title, state);
  updateInsets();
}

void TKVx_PYXButton::setAttributedTitle(const NSAttributedString& title, UIControlState state) {
  UIButton::setAttributedTitle(title, state);
  updateInsets();
}

void TKVx_PYXButton::setImage(const UIImage& image, UIControlState state) {
  UIButton::setImage(image, state);
  updateInsets();
}

void TKVx_PYXButton::setHighlighted(bool highlighted, bool animated) {
  animate({.duration = animated ? animationDuration_ : 0, .allowUserInteraction = true},
          [&] { UIButton::setHighlighted(highlighted); });
}

void TKVx_PYXButton::stateDidChange() {
  UIButton::stateDidChange();
  if (inheritedAnimationDuration() == 0)
    layer().removeAnimationForKey("backgroundColor");  // A press cuts a fade short.
  updateColors();
  updateInsets();
}

void TKVx_PYXButton::updateColors() {
  UIButton::setBackgroundColor(backgroundColorForState(state()));
  UIButton::setTintColor(tintColorForState(state()));
  layer().setBorderColor(borderColorForState(state()));
}

void TKVx_PYXButton::updateShadows() {
  TKVx_FLXConfigureShadowForView(*this, shadowForState(state()).value_or(TKVx_FLXShadow()));
}

void TKVx_PYXButton::updateInsets() {
  const bool hasTitle = !titleLabel()->text().empty();
  const bool hasImage = currentImage().size().width > 0;
  if (hasCustomInsets_ || (!hasTitle && !hasImage)) return;
  applyContentInsets(!hasImage ? titleOnlyInsets_ : hasTitle ? bothInsets_ : imageOnlyInsets_);
  setImageEdgeInsets(hasImage && hasTitle ? imageShift_ : UIEdgeInsetsZero);
}

CGSize TKVx_PYXButton::sizeBasedOnLabel() const {
  const CGFloat beside = contentEdgeInsets().horizontal() + imageView()->frame().width();
  const CGFloat preferred = titleLabel()->preferredMaxLayoutWidth();
  const CGSize title = titleLabel()->sizeThatFits({preferred > 0 ? preferred : frame().width() - beside, 0});
  return {title.width + beside, title.height + contentEdgeInsets().vertical()};
}

CGSize TKVx_PYXButton::clampedSize(CGSize proposed) const {
  const CGSize size = textCanWrap_ ? sizeBasedOnLabel() : UIButton::sizeThatFits(proposed);
  const CGFloat height = std::max(minimumSize_.height, size.height);
  return {std::max({minimumSize_.width, size.width, height}), height};
}

void TKVx_PYXButton::setCapsuleCornersBasedOn(CGSize size) const {
  if (isCapsuleShape_) layer().setCornerRadius(size.height / 2);
}

CGSize TKVx_PYXButton::sizeThatFits(CGSize size) const {
  const CGSize fitted = clampedSize(size);
  setCapsuleCornersBasedOn(fitted);
  return fitted;
}

void TKVx_PYXButton::layoutSubviews() {
  UIButton::layoutSubviews();
  setCapsuleCornersBasedOn(bounds().size);
  updateShadows();
}
