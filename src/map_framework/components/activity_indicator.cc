#include "map_framework/components/activity_indicator.h"

#include <numbers>

#include "map_framework/appearance/palettes.h"

namespace {

constexpr double kTurnSeconds = 1.1;
constexpr CGFloat kLineWidth = 2.5;
constexpr char kColorKey[] = "strokeColor";

}  // namespace

TKVx_FLXActivityIndicator::TKVx_FLXActivityIndicator(const CGRect& frame) : UIView(frame) {
  UIView::setUserInteractionEnabled(false);
  arc_->setHidden(true);
  arc_->setFillColor({});
  arc_->setLineWidth(kLineWidth);
  arc_->setStrokeEnd(0.75);
  layer().addSublayer(arc_);
  setCycleColors({});
}

std::shared_ptr<TKVx_FLXActivityIndicator> TKVx_FLXActivityIndicator::drux_activityIndicator() {
  auto indicator = MakeView<TKVx_FLXActivityIndicator>();
  indicator->setRadius(10);
  indicator->sizeToFit();
  return indicator;
}

void TKVx_FLXActivityIndicator::startAnimating() {
  if (isAnimating()) return;
  arc_->setHidden(false);
  arc_->addAnimation({.keyPath = "transform.rotation",
                      .fromValue = 0.0,
                      .toValue = 2 * std::numbers::pi,
                      .duration = kTurnSeconds,
                      .repeatCount = kCARepeatForever});
  cycleThroughColors();
}

void TKVx_FLXActivityIndicator::stopAnimating() {
  arc_->setHidden(true);
  arc_->removeAllAnimations();
}

void TKVx_FLXActivityIndicator::setCycleColors(std::vector<UIColor> colors) {
  if (colors.empty()) colors = {TKVx_DRUXDynamicPalette::sharedInstance().blue600()};
  cycleColors_ = std::move(colors);
  arc_->setStrokeColor(cycleColors_.front());
  cycleThroughColors();
}

void TKVx_FLXActivityIndicator::cycleThroughColors() {
  arc_->removeAnimationForKey(kColorKey);
  if (!isAnimating() || cycleColors_.size() < 2) return;
  CAAnimation cycle{
      .keyPath = kColorKey, .duration = kTurnSeconds * cycleColors_.size(), .repeatCount = kCARepeatForever};
  cycle.values.assign(cycleColors_.begin(), cycleColors_.end());
  cycle.values.emplace_back(cycleColors_.front());
  arc_->addAnimation(std::move(cycle), kColorKey);
}

void TKVx_FLXActivityIndicator::layoutSubviews() {
  arc_->setBounds({{}, intrinsicContentSize()});
  arc_->setPosition(bounds().center());
  arc_->setPath(CGPath::withEllipse(arc_->bounds().inset(UIEdgeInsets::all(kLineWidth / 2))));
}
