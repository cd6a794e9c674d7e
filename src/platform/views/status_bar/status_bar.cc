#include "platform/views/status_bar/status_bar.h"

#include <utility>

UIStatusBar& UIStatusBar::shared() {
  static auto* const bar = new UIStatusBar;
  return *bar;
}

void UIStatusBar::setStyle(UIStatusBarStyle style, bool animated) {
  if (std::exchange(style_, style) != style) styleDidChange.emit(style, animated);
}
