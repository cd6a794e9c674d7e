#pragma once

#include "platform/views/view.h"

/// A thin bar that fills in the reading direction.
class UIProgressView : public UIView {
 public:
  explicit UIProgressView(const CGRect& frame = {});

  /// From 0 to 1.
  float progress() const { return progress_; }
  void setProgress(float progress, bool animated = false);
  /// Without one, the bar takes the tint colour.
  const UIColor& progressTintColor() const { return progressTintColor_; }
  void setProgressTintColor(const UIColor& color) { updateLayout(progressTintColor_, color); }
  UIColor trackTintColor() const { return track_->backgroundColor(); }
  void setTrackTintColor(const UIColor& color) { track_->setBackgroundColor(color); }

  /// The progress as a whole percentage, written the way of the current locale.
  std::string accessibilityValue() const override;

  void layoutSubviews() override;
  CGSize sizeThatFits(CGSize size) const override { return {size.width, kHeight}; }
  CGSize intrinsicContentSize() const override { return {UIViewNoIntrinsicMetric, kHeight}; }

 protected:
  void tintColorDidChange() override { setNeedsLayout(); }

 private:
  static constexpr CGFloat kHeight = 4;

  std::shared_ptr<UIView> track_ = MakeView();
  std::shared_ptr<UIView> bar_ = MakeView();
  UIColor progressTintColor_;
  float progress_ = 0;
};
