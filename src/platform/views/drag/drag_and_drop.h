#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/geometry.h"
#include "util/signal.h"

class UILongPressGestureRecognizer;
class UITextView;
class UIView;

/// One thing a drag carries.
struct UIDragItem {
  std::string text;
  bool operator==(const UIDragItem&) const = default;
};

/// A view that takes what is dropped on it or on the views inside it. The nearest one under the finger is asked.
class UIDropTarget {
 public:
  virtual ~UIDropTarget() = default;
  /// The point is in the target view. Answers whether it took the items; one that does not passes them outwards.
  virtual bool performDrop(const std::vector<UIDragItem>& items, CGPoint point) = 0;
};

/// Hands the items to the nearest drop target at a point of the window that `source` is in. Answers whether one
/// took them.
bool UIDropItemsAtPoint(const UIView& source, const std::vector<UIDragItem>& items, CGPoint pointInWindow);

/// Lets a text view's text be picked up with a long press and dropped on a drop target. Off until enabled.
class UITextDragInteraction {
 public:
  explicit UITextDragInteraction(UITextView& view);
  ~UITextDragInteraction();
  UITextDragInteraction(const UITextDragInteraction&) = delete;
  UITextDragInteraction& operator=(const UITextDragInteraction&) = delete;

  bool isEnabled() const;
  void setEnabled(bool enabled);
  /// While a finger carries the text.
  bool isDragging() const { return !items_.empty(); }

 private:
  void pressChanged();

  UITextView& view_;
  std::shared_ptr<UILongPressGestureRecognizer> press_;
  Observation pressObservation_;
  std::vector<UIDragItem> items_;
};
