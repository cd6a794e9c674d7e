#pragma once

#include <optional>

#include "platform/views/layers/shape_layer.h"
#include "platform/views/view.h"

/// Shows a touch as a spreading disc. It takes no touches and is resized with its superview.
class TKVx_FLXInkView : public UIView {
 public:
  explicit TKVx_FLXInkView(const CGRect& frame = {});

  const UIColor& inkColor() const { return inkColor_; }
  /// No colour restores the default.
  void setInkColor(const UIColor& color);
  /// Above 0, the disc grows to this radius, even past the edges. Otherwise it fills the view's rounded bounds or,
  /// when those are square, its superview's.
  CGFloat maxRippleRadius() const { return maxRippleRadius_; }
  void setMaxRippleRadius(CGFloat radius) { maxRippleRadius_ = radius; }
  /// An unbounded disc is never cut to the outline, even without a maximum radius; it then reaches the farthest
  /// corner.
  bool isUnbounded() const { return unbounded_ || maxRippleRadius_ > 0; }
  void setUnbounded(bool unbounded) { unbounded_ = unbounded; }
  /// Where the disc ends up; without one, the middle.
  const std::optional<CGPoint>& customInkCenter() const { return customCenter_; }
  void setCustomInkCenter(std::optional<CGPoint> center) { customCenter_ = center; }
  /// Unless empty, the shape that the ink fills.
  void setInkShape(const CGPath& shape) { shape_ = shape; }

  void startTouchBeganAnimationAtPoint(CGPoint point);
  void startTouchEndedAnimation();
  void cancelAllAnimations(bool animated);
  /// Whether a disc is being held.
  bool isInked() const { return held_ != nullptr; }

 private:
  CGPath outline() const;

  std::shared_ptr<CALayer> ripples_ = std::make_shared<CALayer>();
  std::shared_ptr<CAShapeLayer> held_;
  UIColor inkColor_;
  CGFloat maxRippleRadius_ = 0;
  bool unbounded_ = false;
  std::optional<CGPoint> customCenter_;
  CGPath shape_;
};
