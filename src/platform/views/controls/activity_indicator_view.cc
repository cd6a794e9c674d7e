#include "platform/views/controls/activity_indicator_view.h"

#include <numbers>

#include "platform/views/layers/shape_layer.h"

namespace {

constexpr CGFloat kMediumDiameter = 20;
constexpr CGFloat kLargeDiameter = 37;

}  // namespace

UIActivityIndicatorView::UIActivityIndicatorView(UIActivityIndicatorViewStyle style)
    : arc_(std::make_shared<CAShapeLayer>()),
      diameter_(style == UIActivityIndicatorViewStyle::kLarge ? kLargeDiameter : kMediumDiameter) {
  const CGRect box(0, 0, diameter_, diameter_);
  const CGFloat lineWidth = diameter_ / 8;
  arc_->setFrame(box);
  arc_->setPath(CGPath::withEllipse(box.insetBy(lineWidth / 2, lineWidth / 2)));
  arc_->setFillColor({});
  arc_->setStrokeColor(UIColor::grayColor());
  arc_->setLineWidth(lineWidth);
  arc_->setLineCap(CGLineCap::kRound);
  arc_->setStrokeEnd(0.75);
  layer().addSublayer(arc_);
  layer().setFrame(box);
  layer().setHidden(true);
  UIView::setUserInteractionEnabled(false);
}

void UIActivityIndicatorView::startAnimating() {
  setHidden(false);
  if (std::exchange(animating_, true)) return;
  arc_->addAnimation({.keyPath = "transform.rotation",
                      .fromValue = 0.0,
                      .toValue = 2 * std::numbers::pi,
                      .duration = 1,
                      .repeatCount = kCARepeatForever});
}

void UIActivityIndicatorView::stopAnimating() {
  animating_ = false;
  arc_->removeAllAnimations();
  setHidden(true);
}

UIColor UIActivityIndicatorView::color() const { return arc_->strokeColor(); }
void UIActivityIndicatorView::setColor(const UIColor& color) { arc_->setStrokeColor(color); }
void UIActivityIndicatorView::layoutSubviews() { arc_->setPosition(bounds().center()); }
