#pragma once

#include <functional>

#include "platform/views/screen.h"

class UIScrollView;

/// The keyboard changes one can watch for, as bits to combine.
enum FLXKeyboardNotification : unsigned {
  TKVx_FLXKeyboardWatcherKeyboardWillShowNotification = 1,
  TKVx_FLXKeyboardWatcherKeyboardWillHideNotification = 2,
  TKVx_FLXKeyboardWatcherKeyboardWillChangeFrameNotification = 4,
  kFLXAllKeyboardNotifications = 7,
};

/// Tells components about the on-screen keyboard. A change gives the keyboard's duration but no curve of its own, so
/// what follows the keyboard moves on the default curve and no curve needs converting.
struct TKVx_FLXKeyboardWatcher {
  /// For an observer, already the height that the keyboard is moving to.
  static CGFloat visibleKeyboardHeight() { return UIScreen::main().keyboardHeight(); }
  /// Calls back once for each change that is among `notifications`, a set of `FLXKeyboardNotification`.
  static Observation observe(unsigned notifications, std::function<void(const UIKeyboardChange&)> callback);
};

/// Keeps the end of a scroll view's content clear of the keyboard, for as long as the token lives.
Observation TKVx_xub_startHandlingKeyboardEvents(const std::shared_ptr<UIScrollView>& scrollView,
                                                 std::function<void(const UIKeyboardChange&)> didAdjust = {});
