#pragma once

#include "platform/views/view.h"

inline constexpr unsigned kTKVDHeaderTopCorners = kCALayerMinXMinYCorner | kCALayerMaxXMinYCorner;
inline constexpr unsigned kTKVDHeaderBottomCorners = kCALayerMinXMaxYCorner | kCALayerMaxXMaxYCorner;

/// `corners` is a set of `CACornerMask`.
inline void TKVDHeaderStyleRoundCorners(UIView& view, unsigned corners, CGFloat radius) {
  view.layer().setCornerRadius(radius);
  view.layer().setMaskedCorners(corners);
}

/// The colour with its alpha multiplied by `alpha`.
inline UIColor GetBackgroundColorOnBackgroundAlpha(const UIColor& color, CGFloat alpha) {
  return alpha == 1 ? color : color.withAlphaComponent(color.alpha() * alpha);
}

/// A strip that hangs under the step banner. Its background can be faded without fading what stands on it.
class HeaderStripView : public UIView {
 public:
  void setBackgroundColor(const UIColor& color) override {
    rawBackgroundColor_ = color;
    showBackground();
  }
  /// The colour as it was set, before `backgroundAlpha`.
  const UIColor& rawBackgroundColor() const { return rawBackgroundColor_; }
  /// Shows with the next change of the alpha.
  void setRawBackgroundColor(const UIColor& color) { rawBackgroundColor_ = color; }

  CGFloat backgroundAlpha() const { return backgroundAlpha_; }
  void setBackgroundAlpha(CGFloat alpha) {
    if (updateLayout(backgroundAlpha_, alpha)) showBackground();
  }

  /// Leaves out the top `height` points, which lie under the banner.
  void maskTop(CGFloat height) {
    if (!layer().mask()) layer().setMask(std::make_shared<CALayer>());
    layer().mask()->setBackgroundColor(UIColor::blackColor());
    layer().mask()->setFrame(bounds().inset({.top = height}));
  }

 private:
  void showBackground() {
    UIView::setBackgroundColor(GetBackgroundColorOnBackgroundAlpha(rawBackgroundColor_, backgroundAlpha_));
  }

  UIColor rawBackgroundColor_;
  CGFloat backgroundAlpha_ = 1;
};
