#include "platform/views/input/gesture_recognizer.h"

#include <cmath>

#include "platform/views/window.h"

using enum UIGestureRecognizerState;

namespace {

/// How far a finger may stray and still count as resting.
constexpr CGFloat kTouchSlop = 10;
constexpr CGFloat kSwipeDistance = 40;
constexpr double kSwipeSeconds = 0.5;

CGPoint ConvertVector(CGPoint vector, const UIView* from, const UIView* to) {
  const auto convert = [&](CGPoint point) { return to ? to->convertPointFromView(point, from) : point; };
  return convert(vector) - convert({});
}

}  // namespace

void UIGestureRecognizer::setEnabled(bool enabled) {
  if (std::exchange(enabled_, enabled) && !enabled && !sequence_.expired()) cancel();
}

void UIGestureRecognizer::join(std::weak_ptr<TouchSequence> sequence) {
  if (!sequence_.expired()) return;  // Another finger on a gesture under way: counted as it comes down.
  sequence_ = std::move(sequence);
  otherFingers_.clear();
  mostTouches_ = 0;
  state_ = kPossible;
}

size_t UIGestureRecognizer::numberOfTouches() const { return sequence_.expired() ? 0 : 1 + otherFingers_.size(); }

void UIGestureRecognizer::receive(const UITouch& touch) {
  if (!view_ || (state_ != kPossible && !isUnderWay())) return;
  const auto owner = UIView::shared(view_);
  if (sequence_.expired()) return;
  if (touch.identifier != touch_.identifier && touch.phase != UITouchPhase::kBegan) {
    // A finger other than the first: only its coming and going matter.
    const auto other = std::ranges::find(otherFingers_, touch.identifier);
    if (other == otherFingers_.end() || touch.phase == UITouchPhase::kMoved) return;
    otherFingers_.erase(other);
    return touchCountChanged();
  }
  if (touch.phase == UITouchPhase::kBegan && mostTouches_ > 0) {
    otherFingers_.push_back(touch.identifier);
    mostTouches_ = std::max(mostTouches_, numberOfTouches());
    return touchCountChanged();
  }
  mostTouches_ = std::max<size_t>(mostTouches_, 1);
  touch_ = touch;
  touch_.view = nullptr;  // Usually our owner.
  touch.phase == UITouchPhase::kCancelled ? cancel() : handleTouch(touch);
}

void UIGestureRecognizer::leave(const TouchSequence& sequence) {
  if (sequence_.lock().get() != &sequence) return;  // The first finger's leaving ends the gesture.
  sequence_.reset();
  otherFingers_.clear();
  state_ = kPossible;
  reset();
}

void UIGestureRecognizer::cancel() { isUnderWay() ? setState(kCancelled) : fail(); }

bool UIGestureRecognizer::isWaitingForAnother() const {
  return std::ranges::any_of(mustFailFirst_, [](const auto& entry) {
    const auto other = entry.lock();
    return other && !other->sequence_.expired() && other->state_ != kFailed;
  });
}

void UIGestureRecognizer::setState(UIGestureRecognizerState state) {
  const auto sequence = sequence_.lock();
  if (state_ == kPossible) {
    if (isWaitingForAnother()) return;
    if (!sequence || !sequence->claim(*this)) return fail();
  }
  state_ = state;
  recognized.emit();
}

CGFloat UIGestureRecognizer::distanceMoved() const {
  const CGPoint moved = touch_.location - touch_.startLocation;
  return std::hypot(moved.x, moved.y);
}

void UITapGestureRecognizer::handleTouch(const UITouch& touch) {
  if (distanceMoved() > kTouchSlop) return fail();
  if (touch.phase == UITouchPhase::kEnded) mostTouches() == numberOfTouchesRequired ? setState(kEnded) : fail();
}

void UITapGestureRecognizer::touchCountChanged() {
  if (mostTouches() > numberOfTouchesRequired) fail();
}

CGPoint UIPanGestureRecognizer::translationInView(const UIView* view) const {
  return ConvertVector(touch().location - origin_, view ? view->window() : nullptr, view);
}

void UIPanGestureRecognizer::setTranslation(CGPoint translation, const UIView* view) {
  origin_ = touch().location - ConvertVector(translation, view, view ? view->window() : nullptr);
}

CGPoint UIPanGestureRecognizer::velocityInView(const UIView* view) const {
  return ConvertVector(touch().velocity, view ? view->window() : nullptr, view);
}

void UIPanGestureRecognizer::handleTouch(const UITouch& touch) {
  if (touch.phase == UITouchPhase::kBegan) {
    origin_ = touch.location;
  } else if (touch.phase == UITouchPhase::kEnded) {
    isUnderWay() ? setState(kEnded) : fail();
  } else {
    const size_t fingers = numberOfTouches();
    const bool fingersFit = fingers >= minimumNumberOfTouches && fingers <= maximumNumberOfTouches;
    if (state() == kPossible && fingersFit && distanceMoved() > kTouchSlop) setState(kBegan);
    if (isUnderWay()) setState(kChanged);
  }
}

void UISwipeGestureRecognizer::handleTouch(const UITouch& touch) {
  if (touch.phase == UITouchPhase::kBegan) startTime_ = touch.timestamp;
  if (touch.timestamp - startTime_ > kSwipeSeconds) return fail();
  if (distanceMoved() < kSwipeDistance) {
    if (touch.phase == UITouchPhase::kEnded) fail();
    return;
  }
  const CGPoint moved = ConvertVector(touch.location - touch.startLocation, view()->window(), view());
  const unsigned horizontal =
      moved.x > 0 ? UISwipeGestureRecognizerDirectionRight : UISwipeGestureRecognizerDirectionLeft;
  const unsigned vertical = moved.y > 0 ? UISwipeGestureRecognizerDirectionDown : UISwipeGestureRecognizerDirectionUp;
  if (mostTouches() != numberOfTouchesRequired) return fail();
  direction&(std::abs(moved.x) > std::abs(moved.y) ? horizontal : vertical) ? setState(kEnded) : fail();
}

void UISwipeGestureRecognizer::touchCountChanged() {
  if (mostTouches() > numberOfTouchesRequired) fail();
}

void UILongPressGestureRecognizer::handleTouch(const UITouch& touch) {
  const bool ended = touch.phase == UITouchPhase::kEnded;
  if (touch.phase == UITouchPhase::kBegan) {
    if (minimumPressDuration <= 0) return setState(kBegan);
    timer_ = dispatch::MainQueue().after(minimumPressDuration, [this] {
      if (state() == kPossible) setState(kBegan);
    });
  } else if (isUnderWay()) {
    setState(ended ? kEnded : kChanged);
  } else if (ended || distanceMoved() > allowableMovement) {
    fail();
  }
}
