#include "platform/views/drag/drag_and_drop.h"

#include "platform/views/input/gesture_recognizer.h"
#include "platform/views/scrolling/text_view.h"
#include "platform/views/window.h"

bool UIDropItemsAtPoint(const UIView& source, const std::vector<UIDragItem>& items, CGPoint pointInWindow) {
  UIWindow* window = source.window();
  if (!window || items.empty()) return false;
  for (UIView* view = window->hitTest(pointInWindow); view; view = view->superview()) {
    auto* target = dynamic_cast<UIDropTarget*>(view);
    if (target && target->performDrop(items, window->convertPointToView(pointInWindow, view))) return true;
  }
  return false;
}

UITextDragInteraction::UITextDragInteraction(UITextView& view)
    : view_(view), press_(std::make_shared<UILongPressGestureRecognizer>()) {
  press_->setEnabled(false);
  pressObservation_ = press_->recognized.observe([this] { pressChanged(); });
  view_.addGestureRecognizer(press_);
}

UITextDragInteraction::~UITextDragInteraction() = default;

bool UITextDragInteraction::isEnabled() const { return press_->isEnabled(); }

void UITextDragInteraction::setEnabled(bool enabled) {
  press_->setEnabled(enabled);
  if (!enabled) items_.clear();
}

void UITextDragInteraction::pressChanged() {
  switch (press_->state()) {
    case UIGestureRecognizerState::kBegan:
      items_.clear();
      if (!view_.text().empty()) items_.push_back({view_.text()});
      break;
    case UIGestureRecognizerState::kEnded:
      UIDropItemsAtPoint(view_, std::exchange(items_, {}), press_->locationInView(nullptr));
      break;
    case UIGestureRecognizerState::kCancelled:
    case UIGestureRecognizerState::kFailed:
      items_.clear();
      break;
    default:
      break;
  }
}
