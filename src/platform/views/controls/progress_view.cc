#include "platform/views/controls/progress_view.h"

#include "platform/foundation/number_formatter.h"

UIProgressView::UIProgressView(const CGRect& frame) : UIView(frame) {
  track_->setBackgroundColor(UIColor::withWhite(0.5, 0.2));
  addSubview(track_);
  addSubview(bar_);
  UIView::setUserInteractionEnabled(false);
}

void UIProgressView::setProgress(float progress, bool animated) {
  if (animated) layoutIfNeeded();
  updateLayout(progress_, progress > 0 ? std::min(progress, 1.0f) : 0);
  if (animated) animate({.duration = 0.25, .curve = CAMediaTimingFunction::linear()}, [this] { layoutIfNeeded(); });
}

void UIProgressView::layoutSubviews() {
  const CGFloat width = bounds().width() * progress_;
  track_->setFrame(bounds());
  bar_->setFrame({isRightToLeft() ? bounds().width() - width : 0, 0, width, bounds().height()});
  bar_->setBackgroundColor(progressTintColor_ ? progressTintColor_ : tintColor());
}

std::string UIProgressView::accessibilityValue() const {
  const std::string given = UIView::accessibilityValue();
  return given.empty() ? foundation::NumberFormatter::wholePercent().format(progress_) : given;
}
