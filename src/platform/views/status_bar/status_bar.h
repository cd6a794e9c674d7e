#pragma once

#include "platform/views/controllers/view_controller.h"
#include "util/signal.h"

/// The style of the system's status bar, as the application last set it. The host draws the bar. Main thread only.
class UIStatusBar {
 public:
  static UIStatusBar& shared();

  UIStatusBarStyle style() const { return style_; }
  /// Tells the host of a change of style, and whether to fade to it.
  void setStyle(UIStatusBarStyle style, bool animated);
  Signal<UIStatusBarStyle, bool> styleDidChange;

 private:
  UIStatusBarStyle style_ = UIStatusBarStyle::kDefault;
};
