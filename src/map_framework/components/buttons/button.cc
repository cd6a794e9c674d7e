#include "map_framework/components/buttons/button.h"

#include <cmath>

#include "map_framework/appearance/palettes.h"
#include "map_framework/components/theming/typography.h"

namespace {

CGFloat Limited(CGFloat length, CGFloat minimum, CGFloat maximum) {
  length = std::max(std::ceil(length), minimum);
  return maximum > 0 ? std::min(length, maximum) : length;
}

}  // namespace

TKVx_FLXButton::TKVx_FLXButton(const CGRect& frame) : InkButton(frame) {
  layer().insertSublayer(shapeLayer_, 0);
  layer().setCornerRadius(2);
  UIButton::setContentEdgeInsets({8, 16, 8, 16});
  setAdjustsImageWhenDisabled(false);
  setBackgroundColor(TKVx_NIRQNonDynamicColorPaletteBlue500V052(), UIControlStateNormal);
}

void TKVx_FLXButton::setElevation(CGFloat elevation, UIControlState state) {
  elevations_.set(state, elevation);
  if (shadowLayer().elevation() == flx_currentElevation()) return;
  shadowLayer().setElevation(flx_currentElevation());
  TKVx_flx_elevationDidChange(*this);
}

UIFont TKVx_FLXButton::titleFontForState(UIControlState state) const {
  const UIFont font = titleFonts_.get(state);
  return font ? font : showsStateFont_ ? TKVx_FLXTypography::buttonFont() : titleLabel()->font();
}

void TKVx_FLXButton::setInkMaxRippleRadius(CGFloat radius) {
  if (inkView()) inkView()->setMaxRippleRadius(radius);
}

void TKVx_FLXButton::setDisabledAlpha(CGFloat alpha) {
  disabledAlpha_ = alpha;
  if (!isEnabled()) setAlpha(alpha);
}

void TKVx_FLXButton::setUppercaseTitle(bool uppercase) {
  InkButton::setUppercaseTitle(uppercase);
  recaseTitles();
}

void TKVx_FLXButton::setEnabled(bool enabled) {
  if (enabled == isEnabled()) return;
  InkButton::setEnabled(enabled);
  setAlpha(enabled ? 1 : disabledAlpha_);
}

void TKVx_FLXButton::stateDidChange() {
  InkButton::stateDidChange();
  applyLook();
  if (shadowLayer().elevation() == flx_currentElevation()) return;
  animateShadowToElevation(flx_currentElevation());
  TKVx_flx_elevationDidChange(*this);
}

void TKVx_FLXButton::traitCollectionDidChange(const UITraitCollection& previous) {
  if (const auto block = traitCollectionDidChangeBlock) block(*this, previous);
}

void TKVx_FLXButton::applyLook() {
  const bool shaped = enableFillLayer_ || !shapeLayer_->path().isEmpty();
  shapeLayer_->setFillColor(backgroundColor());
  layer().setBackgroundColor(shaped ? UIColor() : backgroundColor());
  // A border that was put straight on the layer is left alone.
  if (const auto width = borderWidths_.get(state())) {
    shapeLayer_->setLineWidth(*width);
    shapeLayer_->setStrokeColor(borderColorForState(state()));
    layer().setBorderWidth(shaped ? 0 : *width);
    layer().setBorderColor(borderColorForState(state()));
  }
  if (const UIColor color = shadowColorForState(state())) layer().setShadowColor(color);
  imageView()->setTintColor(imageTintColorForState(state()));
  if (enableTitleFontForState_) {
    titleLabel()->setFont(titleFontForState(state()));
    showsStateFont_ = static_cast<bool>(titleFonts_.get(state()));
    setNeedsLayout();
  }
}

CGPath TKVx_FLXButton::customShape() const {
  CGRect area = bounds();
  if (centerVisibleArea_) area = area.intersection(CGRect::centeredAt(area.center(), sizeThatFits(area.size)));
  if (area.isEmpty()) return {};
  if (shapeGenerator_) return shapeGenerator_->pathForRect(area);
  return area == bounds() ? CGPath() : CGPath::withRoundedRect(area, layer().cornerRadius());
}

void TKVx_FLXButton::layoutSubviews() {
  InkButton::layoutSubviews();
  const CGPath shape = customShape();
  // The fill layer takes over the layer's own background, and with it the rounding of its corners.
  const CGPath outline =
      shape.isEmpty() && enableFillLayer_ ? CGPath::withRoundedRect(bounds(), layer().cornerRadius()) : shape;
  shapeLayer_->setFrame(bounds());
  shapeLayer_->setPath(outline);
  layer().setShadowPath(outline);
  if (inkView()) inkView()->setInkShape(shape);
  applyLook();
}

CGSize TKVx_FLXButton::sizeThatFits(CGSize size) const {
  const CGSize natural = naturalSize(size);
  return {Limited(natural.width, minimumSize_.width, maximumSize_.width),
          Limited(natural.height, minimumSize_.height, maximumSize_.height)};
}
