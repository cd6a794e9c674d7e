#pragma once

#include <map>

#include "platform/graphics/control_state.h"
#include "platform/views/view.h"

/// Where a control places its title and image across it. Leading and trailing swap sides in right-to-left layouts.
enum class UIControlContentHorizontalAlignment { kCenter = 0, kLeft, kRight, kFill, kLeading, kTrailing };
/// Where a control places its title and image from top to bottom.
enum class UIControlContentVerticalAlignment { kCenter = 0, kTop, kBottom, kFill };

/// A value for each control state. A state without one falls back to the normal state's.
template <typename T>
class UIControlStateValues {
 public:
  /// An empty value (no text, colour or image) clears the state's own.
  void set(UIControlState state, const T& value) {
    values_.erase(state);
    if (value != T()) values_.emplace(state, value);
  }
  bool has(UIControlState state) const { return values_.contains(state); }
  T get(UIControlState state) const {
    auto entry = values_.find(state);
    if (entry == values_.end()) entry = values_.find(UIControlStateNormal);
    return entry == values_.end() ? T() : entry->second;
  }

 private:
  std::map<UIControlState, T> values_;
};

/// A view that follows a touch and reports it. It is highlighted while the finger is on or near it.
class UIControl : public UIView {
 public:
  using UIView::UIView;

  Signal<> touchDown;
  Signal<> touchDragEnter;
  Signal<> touchDragExit;
  /// The finger was lifted inside.
  Signal<> tapped;
  Signal<> touchUpOutside;
  Signal<> touchCancel;
  /// For subclasses that have a value.
  Signal<> valueChanged;

  UIControlState state() const { return state_; }
  bool isEnabled() const { return !(state_ & UIControlStateDisabled); }
  virtual void setEnabled(bool enabled);
  bool isHighlighted() const { return state_ & UIControlStateHighlighted; }
  virtual void setHighlighted(bool highlighted) { setStateFlag(UIControlStateHighlighted, highlighted); }
  bool isSelected() const { return state_ & UIControlStateSelected; }
  virtual void setSelected(bool selected) { setStateFlag(UIControlStateSelected, selected); }
  bool isTracking() const { return tracking_; }

  UIControlContentHorizontalAlignment contentHorizontalAlignment() const { return horizontalAlignment_; }
  void setContentHorizontalAlignment(UIControlContentHorizontalAlignment alignment) {
    updateLayout(horizontalAlignment_, alignment);
  }
  UIControlContentVerticalAlignment contentVerticalAlignment() const { return verticalAlignment_; }
  void setContentVerticalAlignment(UIControlContentVerticalAlignment alignment) {
    updateLayout(verticalAlignment_, alignment);
  }

  void touchesBegan(const UITouch& touch) override;
  void touchesMoved(const UITouch& touch) override;
  void touchesEnded(const UITouch& touch) override;
  void touchesCancelled(const UITouch& touch) override;
  /// A tap on a control belongs to it, not to a recogniser further out.
  bool gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer) override;

  UIAccessibilityTraits accessibilityTraits() const override;
  bool accessibilityActivate() override;

 protected:
  virtual void stateDidChange() {}

 private:
  void setStateFlag(UIControlState flag, bool on);
  bool isNear(const UITouch& touch) const;
  /// Returns whether a touch was being followed.
  bool stopTracking();

  UIControlState state_ = UIControlStateNormal;
  bool tracking_ = false;
  UIControlContentHorizontalAlignment horizontalAlignment_ = UIControlContentHorizontalAlignment::kCenter;
  UIControlContentVerticalAlignment verticalAlignment_ = UIControlContentVerticalAlignment::kCenter;
};
