#pragma once

#include <vector>

#include "platform/views/layers/shape_layer.h"
#include "platform/views/view.h"

/// An arc that turns in the middle of the view, a colour to each turn. It shows nothing while it is stopped.
class TKVx_FLXActivityIndicator : public UIView {
 public:
  explicit TKVx_FLXActivityIndicator(const CGRect& frame = {});
  /// The small one that fits into buttons and rows.
  static std::shared_ptr<TKVx_FLXActivityIndicator> drux_activityIndicator();

  bool isAnimating() const { return !arc_->isHidden(); }
  void startAnimating();
  void stopAnimating();
  void setAnimating(bool animating) { animating ? startAnimating() : stopAnimating(); }

  CGFloat radius() const { return radius_; }
  void setRadius(CGFloat radius) { updateLayout(radius_, radius); }
  const std::vector<UIColor>& cycleColors() const { return cycleColors_; }
  /// None restores the default.
  void setCycleColors(std::vector<UIColor> colors);

  void layoutSubviews() override;
  CGSize sizeThatFits(CGSize /*size*/) const override { return intrinsicContentSize(); }
  CGSize intrinsicContentSize() const override { return {2 * radius_, 2 * radius_}; }

 private:
  void cycleThroughColors();

  std::shared_ptr<CAShapeLayer> arc_ = std::make_shared<CAShapeLayer>();
  std::vector<UIColor> cycleColors_;
  CGFloat radius_ = 12;
};
