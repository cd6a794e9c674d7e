#include "map_framework/components/support/keyboard_watcher.h"

#include "platform/views/scrolling/scroll_view.h"

namespace {

unsigned NotificationsFor(const UIKeyboardChange& change) {
  unsigned notifications = TKVx_FLXKeyboardWatcherKeyboardWillChangeFrameNotification;
  notifications |= change.height > 0 ? TKVx_FLXKeyboardWatcherKeyboardWillShowNotification
                                     : TKVx_FLXKeyboardWatcherKeyboardWillHideNotification;
  return notifications;
}

/// The part of a scroll view's bottom inset that is owed to the keyboard.
struct KeyboardInset {
  void set(CGFloat keyboardHeight) {
    const auto view = scrollView.lock();
    if (!view) return;
    const CGFloat below = UIScreen::main().bounds().maxY() - view->convertRectToView(view->bounds(), nullptr).maxY();
    const CGFloat covered = keyboardHeight > 0 ? std::max(keyboardHeight - below, 0.0) : 0;
    view->setContentInset(view->contentInset() + UIEdgeInsets{.bottom = covered - std::exchange(added, covered)});
  }

  std::weak_ptr<UIScrollView> scrollView;
  CGFloat added = 0;
  Observation observation;
};

}  // namespace

Observation TKVx_FLXKeyboardWatcher::observe(unsigned notifications,
                                             std::function<void(const UIKeyboardChange&)> callback) {
  return UIScreen::main().keyboardWillChange.observe(
      [notifications, callback = std::move(callback)](const UIKeyboardChange& change) {
        if (notifications & NotificationsFor(change)) callback(change);
      });
}

Observation TKVx_xub_startHandlingKeyboardEvents(const std::shared_ptr<UIScrollView>& scrollView,
                                                 std::function<void(const UIKeyboardChange&)> didAdjust) {
  const auto inset = std::make_shared<KeyboardInset>();
  inset->scrollView = scrollView;
  inset->observation = UIScreen::main().keyboardWillChange.observe(
      [&inset = *inset, didAdjust = std::move(didAdjust)](const UIKeyboardChange& change) {
        inset.set(change.height);
        if (didAdjust) didAdjust(change);
      });
  return Observation([inset] { inset->set(0); });
}
