#include "map_framework/components/ink/ink_view.h"

#include <cmath>

#include "platform/views/layers/renderer.h"

namespace {

constexpr double kSpreadSeconds = 0.25;
constexpr double kFadeSeconds = 0.3;
constexpr double kInitialScale = 0.2;

CGFloat DistanceToFarthestCorner(CGPoint point, const CGRect& rect) {
  return std::hypot(std::max(point.x - rect.minX(), rect.maxX() - point.x),
                    std::max(point.y - rect.minY(), rect.maxY() - point.y));
}

}  // namespace

TKVx_FLXInkView::TKVx_FLXInkView(const CGRect& frame) : UIView(frame) {
  UIView::setUserInteractionEnabled(false);
  setAutoresizingMask(UIViewAutoresizingFlexibleSize);
  setInkColor({});
  layer().addSublayer(ripples_);
}

void TKVx_FLXInkView::setInkColor(const UIColor& color) {
  inkColor_ = color ? color : UIColor::withWhite(0.5, 0.2);
  if (held_) held_->setFillColor(inkColor_);
}

CGPath TKVx_FLXInkView::outline() const {
  if (!shape_.isEmpty()) return shape_;
  const CALayer& shaped = layer().cornerRadius() == 0 && superview() ? superview()->layer() : layer();
  return LayerOutline(bounds(), shaped.cornerRadius(), shaped.maskedCorners());
}

void TKVx_FLXInkView::startTouchBeganAnimationAtPoint(CGPoint point) {
  startTouchEndedAnimation();
  const bool bounded = !isUnbounded();
  const auto mask = bounded ? std::make_shared<CAShapeLayer>() : nullptr;
  if (mask) mask->setPath(outline());
  ripples_->setFrame(bounds());
  ripples_->setMask(mask);

  const CGPoint center = customCenter_.value_or(bounds().center());
  const CGFloat diameter = 2 * (maxRippleRadius_ > 0 ? maxRippleRadius_ : DistanceToFarthestCorner(center, bounds()));
  held_ = std::make_shared<CAShapeLayer>();
  held_->setFrame(CGRect::centeredAt(center, {diameter, diameter}));
  held_->setPath(CGPath::withEllipse(held_->bounds()));
  held_->setFillColor(inkColor_);
  for (auto [key, start] : {std::pair<const char*, CAValue>{"position", point}, {"transform.scale", kInitialScale}}) {
    held_->addAnimation({.keyPath = key,
                         .fromValue = start,
                         .duration = kSpreadSeconds,
                         .timingFunction = CAMediaTimingFunction::easeOut()});
  }
  ripples_->addSublayer(held_);
}

void TKVx_FLXInkView::startTouchEndedAnimation() {
  const auto ripple = std::exchange(held_, nullptr);
  if (!ripple) return;
  animate(
      {.duration = kFadeSeconds, .curve = CAMediaTimingFunction::easeIn()}, [&] { ripple->setOpacity(0); },
      [fading = std::weak_ptr(ripple)](bool) {
        if (const auto layer = fading.lock()) layer->removeFromSuperlayer();
      });
}

void TKVx_FLXInkView::cancelAllAnimations(bool animated) {
  if (animated) return startTouchEndedAnimation();
  held_ = nullptr;
  for (const auto& ripple : std::vector(ripples_->sublayers())) ripple->removeFromSuperlayer();
}
