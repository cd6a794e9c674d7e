#pragma once

#include "platform/views/view.h"

class CAShapeLayer;

/// The two sizes of the turning arc: 20 and 37 points across.
enum class UIActivityIndicatorViewStyle { kMedium, kLarge };

/// A turning arc that says that something is under way.
class UIActivityIndicatorView : public UIView {
 public:
  explicit UIActivityIndicatorView(UIActivityIndicatorViewStyle style = UIActivityIndicatorViewStyle::kMedium);

  bool isAnimating() const { return animating_; }
  void startAnimating();
  /// Hides the indicator until it animates again.
  void stopAnimating();
  UIColor color() const;
  void setColor(const UIColor& color);

  void layoutSubviews() override;
  CGSize sizeThatFits(CGSize /*size*/) const override { return intrinsicContentSize(); }
  CGSize intrinsicContentSize() const override { return {diameter_, diameter_}; }

 private:
  std::shared_ptr<CAShapeLayer> arc_;
  CGFloat diameter_;
  bool animating_ = false;
};
