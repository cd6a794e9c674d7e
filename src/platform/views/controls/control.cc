#include "platform/views/controls/control.h"

#include "platform/views/input/gesture_recognizer.h"

namespace {

/// How far outside its bounds a finger still counts as on the control.
constexpr CGFloat kTrackingMargin = 70;

}  // namespace

void UIControl::setEnabled(bool enabled) {
  if (!enabled && stopTracking()) touchCancel.emit();
  setStateFlag(UIControlStateDisabled, !enabled);
}

void UIControl::setStateFlag(UIControlState flag, bool on) {
  if (updateLayout(state_, on ? state_ | flag : state_ & ~flag)) stateDidChange();
}

bool UIControl::isNear(const UITouch& touch) const {
  return bounds().insetBy(-kTrackingMargin, -kTrackingMargin).contains(touch.locationInView(this));
}

bool UIControl::stopTracking() {
  if (!std::exchange(tracking_, false)) return false;
  setHighlighted(false);
  return true;
}

void UIControl::touchesBegan(const UITouch& touch) {
  if (!isEnabled() || touch.view.get() != this) return;
  tracking_ = true;
  setHighlighted(true);
  touchDown.emit();
}

void UIControl::touchesMoved(const UITouch& touch) {
  const bool near = isNear(touch);
  if (!tracking_ || near == isHighlighted()) return;
  setHighlighted(near);
  (near ? touchDragEnter : touchDragExit).emit();
}

void UIControl::touchesEnded(const UITouch& touch) {
  if (stopTracking()) (isNear(touch) ? tapped : touchUpOutside).emit();
}

void UIControl::touchesCancelled(const UITouch&) {
  if (stopTracking()) touchCancel.emit();
}

bool UIControl::gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer) {
  return recognizer.view() == this || !dynamic_cast<UITapGestureRecognizer*>(&recognizer);
}

UIAccessibilityTraits UIControl::accessibilityTraits() const {
  return UIView::accessibilityTraits() | (isEnabled() ? 0 : UIAccessibilityTraitNotEnabled) |
         (isSelected() ? UIAccessibilityTraitSelected : 0);
}

bool UIControl::accessibilityActivate() {
  if (!isEnabled()) return false;
  const auto self = shared(this);
  tapped.emit();
  return true;
}
