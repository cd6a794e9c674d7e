#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/dispatch/queue.h"
#include "platform/views/input/touch.h"
#include "util/signal.h"

class TouchSequence;

/// Where a recogniser is in its gesture. A tap goes straight from possible to ended; a pan begins, changes and ends.
enum class UIGestureRecognizerState {
  kPossible = 0,
  kBegan = 1,
  kChanged = 2,
  kEnded = 3,
  kCancelled = 4,
  kFailed = 5
};

/// Watches the touches on a view and on everything in it. The first to recognise its gesture takes the touch from the
/// others and from the touched view. Made with `std::make_shared` and given to `UIView::addGestureRecognizer`.
class UIGestureRecognizer {
 public:
  virtual ~UIGestureRecognizer() = default;

  /// Sent once for a tap or swipe; for a pan or long press, when it begins, changes, and ends or is cancelled.
  Signal<> recognized;

  // Each may be left unset. They may capture the view that owns the recogniser.
  std::function<bool()> shouldBegin;
  std::function<bool(const UITouch&)> shouldReceiveTouch;
  /// It is enough for one of the two to agree.
  std::function<bool(UIGestureRecognizer& other)> shouldRecognizeSimultaneously;
  bool cancelsTouchesInView = true;
  /// Holds a touch back from the view inside this recogniser's own that it came down on, for at most this many
  /// seconds, while the recogniser may still take it. A touch that lifts first, or that the recogniser lets go of,
  /// reaches the view at once; one that the recogniser takes never does. 0 holds nothing back.
  double contentTouchDelay = 0;

  UIGestureRecognizerState state() const { return state_; }
  UIView* view() const { return view_; }
  bool isEnabled() const { return enabled_; }
  /// Disabling cancels a gesture under way.
  void setEnabled(bool enabled);
  void requireGestureRecognizerToFail(std::weak_ptr<UIGestureRecognizer> other) {
    mustFailFirst_.push_back(std::move(other));
  }
  /// Null stands for the window. That of the first finger.
  CGPoint locationInView(const UIView* view) const { return touch_.locationInView(view); }
  /// The fingers down on the view that it is watching. The first to come down leads the gesture; it is over when that
  /// one lifts.
  size_t numberOfTouches() const;

 protected:
  /// Gets each step of a touch but its cancellation, until the gesture is over or has failed.
  virtual void handleTouch(const UITouch& touch) = 0;
  /// The touch is over.
  virtual void reset() {}

  /// Moves on and tells the observers. Leaving `kPossible` may be refused or put off.
  void setState(UIGestureRecognizerState state);
  void fail() { state_ = UIGestureRecognizerState::kFailed; }
  bool isUnderWay() const {
    return state_ == UIGestureRecognizerState::kBegan || state_ == UIGestureRecognizerState::kChanged;
  }
  /// The latest step of the first finger, without its view.
  const UITouch& touch() const { return touch_; }
  CGFloat distanceMoved() const;
  /// The most fingers that were down at once since the first came down.
  size_t mostTouches() const { return mostTouches_; }
  /// Another finger has come down or lifted.
  virtual void touchCountChanged() {}

 private:
  friend class TouchSequence;
  friend class UIView;

  void join(std::weak_ptr<TouchSequence> sequence);
  void receive(const UITouch& touch);
  void leave(const TouchSequence& sequence);
  void cancel();
  bool isWaitingForAnother() const;

  UIView* view_ = nullptr;
  UIGestureRecognizerState state_ = UIGestureRecognizerState::kPossible;
  bool enabled_ = true;
  UITouch touch_;
  std::weak_ptr<TouchSequence> sequence_;  ///< That of the first finger.
  std::vector<UITouchIdentifier> otherFingers_;
  size_t mostTouches_ = 0;
  std::vector<std::weak_ptr<UIGestureRecognizer>> mustFailFirst_;
};

/// A touch that ends close to where it began.
class UITapGestureRecognizer : public UIGestureRecognizer {
 public:
  /// How many fingers the tap takes.
  size_t numberOfTouchesRequired = 1;

 protected:
  void handleTouch(const UITouch& touch) override;
  void touchCountChanged() override;
};

/// A drag.
class UIPanGestureRecognizer : public UIGestureRecognizer {
 public:
  /// It begins only while the fingers down number from the least to the most; once under way it ignores the rest.
  size_t minimumNumberOfTouches = 1;
  size_t maximumNumberOfTouches = SIZE_MAX;

  /// How far the finger has moved since it came down, or since the translation was set.
  CGPoint translationInView(const UIView* view) const;
  void setTranslation(CGPoint translation, const UIView* view);
  /// Points a second.
  CGPoint velocityInView(const UIView* view) const;

 protected:
  void handleTouch(const UITouch& touch) override;

 private:
  CGPoint origin_;
};

/// The directions a swipe recogniser accepts, as a set of bits.
enum UISwipeGestureRecognizerDirection : unsigned {
  UISwipeGestureRecognizerDirectionRight = 1,
  UISwipeGestureRecognizerDirectionLeft = 2,
  UISwipeGestureRecognizerDirectionUp = 4,
  UISwipeGestureRecognizerDirectionDown = 8,
};

/// A quick, straight stroke.
class UISwipeGestureRecognizer : public UIGestureRecognizer {
 public:
  /// A set of `UISwipeGestureRecognizerDirection`.
  unsigned direction = UISwipeGestureRecognizerDirectionRight;
  /// How many fingers the stroke takes.
  size_t numberOfTouchesRequired = 1;

 protected:
  void handleTouch(const UITouch& touch) override;
  void touchCountChanged() override;

 private:
  double startTime_ = 0;
};

/// A touch that rests for a while; it may move freely afterwards.
class UILongPressGestureRecognizer : public UIGestureRecognizer {
 public:
  ~UILongPressGestureRecognizer() override { timer_.cancel(); }

  double minimumPressDuration = 0.5;
  CGFloat allowableMovement = 10;

 protected:
  void handleTouch(const UITouch& touch) override;
  void reset() override { timer_.cancel(); }

 private:
  dispatch::ScheduledTask timer_;
};
