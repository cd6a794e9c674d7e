#include "platform/views/input/touch_router.h"

#include <algorithm>

#include "platform/views/input/gesture_recognizer.h"
#include "platform/views/multitouch/exclusive_touch.h"
#include "platform/views/window.h"

namespace {

constexpr double kVelocityWindowSeconds = 0.1;

bool IsBusyAnimating(const UIView* view) {
  return view && (view->layer().blocksUserInteraction() || IsBusyAnimating(view->superview()));
}

bool MayActTogether(UIGestureRecognizer& a, UIGestureRecognizer& b) {
  return (a.shouldRecognizeSimultaneously && a.shouldRecognizeSimultaneously(b)) ||
         (b.shouldRecognizeSimultaneously && b.shouldRecognizeSimultaneously(a));
}

CGPoint FromWindow(CGPoint point, const UIView* target) {
  return target ? target->convertPointFromView(point, target->window()) : point;
}

}  // namespace

CGPoint UITouch::locationInView(const UIView* target) const { return FromWindow(location, target); }

TouchSequence::TouchSequence(std::shared_ptr<UIView> view, CGPoint location, UITouchIdentifier finger)
    : touch_{.identifier = finger,
             .location = location,
             .startLocation = location,
             .timestamp = CACurrentMediaTime(),
             .view = std::move(view)} {}

void TouchSequence::begin() {
  for (const UIView* view = touch_.view.get(); view; view = view->superview()) {
    const auto candidates = view->gestureRecognizers();
    for (auto candidate = candidates.rbegin(); candidate != candidates.rend(); ++candidate) {
      UIGestureRecognizer& recognizer = **candidate;
      if (!recognizer.isEnabled() || (recognizer.shouldReceiveTouch && !recognizer.shouldReceiveTouch(touch_)))
        continue;
      recognizer.join(weak_from_this());
      recognizers_.push_back(*candidate);
      if (view != touch_.view.get()) holdSeconds_ = std::max(holdSeconds_, recognizer.contentTouchDelay);
    }
  }
  // Those that wait for another to fail hear of each movement after it.
  std::ranges::stable_partition(recognizers_,
                                [](const auto& recognizer) { return recognizer->mustFailFirst_.empty(); });
  measureVelocity();
  deliver();
}

void TouchSequence::advance(UITouchPhase phase, CGPoint location) {
  touch_.phase = phase;
  touch_.location = location;
  touch_.timestamp = CACurrentMediaTime();
  measureVelocity();
  deliver();
  if (phase == UITouchPhase::kMoved) return;
  for (const auto& recognizer : recognizers_) recognizer->leave(*this);
}

void TouchSequence::measureVelocity() {
  recent_.push_back({touch_.timestamp, touch_.location});
  while (recent_.size() > 2 && touch_.timestamp - recent_.front().time > kVelocityWindowSeconds) recent_.pop_front();
  const double seconds = touch_.timestamp - recent_.front().time;
  touch_.velocity = seconds > 0 ? (touch_.location - recent_.front().location) * (1 / seconds) : CGPointZero;
}

void TouchSequence::deliver() {
  for (const auto& recognizer : recognizers_) recognizer->receive(touch_);
  if (takenFromView_) return;
  if (touch_.phase == UITouchPhase::kBegan && holdSeconds_ > 0 && mayBeTaken()) {
    held_ = touch_;
    releaseTimer_ = dispatch::MainQueue().after(holdSeconds_, [weak = weak_from_this()] {
      if (const auto sequence = weak.lock()) sequence->releaseHeldTouch();
    });
    return;
  }
  if (held_) {
    if (touch_.phase == UITouchPhase::kMoved && mayBeTaken()) return;
    if (touch_.phase == UITouchPhase::kCancelled) return held_.reset();  // The view never heard of it.
    releaseHeldTouch();
  }
  viewHasTouch_ = true;
  switch (touch_.phase) {
    case UITouchPhase::kBegan:
      return touch_.view->touchesBegan(touch_);
    case UITouchPhase::kMoved:
      return touch_.view->touchesMoved(touch_);
    case UITouchPhase::kEnded:
      return touch_.view->touchesEnded(touch_);
    case UITouchPhase::kCancelled:
      return touch_.view->touchesCancelled(touch_);
  }
}

bool TouchSequence::mayBeTaken() const {
  return std::ranges::any_of(recognizers_, [this](const auto& recognizer) {
    return recognizer->contentTouchDelay > 0 && recognizer->view() != touch_.view.get() &&
           recognizer->state() == UIGestureRecognizerState::kPossible && recognizer->sequence_.lock().get() == this;
  });
}

void TouchSequence::releaseHeldTouch() {
  releaseTimer_.cancel();
  const std::optional<UITouch> began = std::exchange(held_, std::nullopt);
  if (!began || takenFromView_) return;
  viewHasTouch_ = true;
  touch_.view->touchesBegan(*began);
}

bool TouchSequence::claim(UIGestureRecognizer& winner) {
  UIView* owner = winner.view();
  if (!owner || !touch_.view->gestureRecognizerShouldBegin(winner)) return false;
  if (owner != touch_.view.get() && !owner->gestureRecognizerShouldBegin(winner)) return false;
  if (winner.shouldBegin && !winner.shouldBegin()) return false;
  for (const auto& rival : recognizers_) {
    if (rival.get() != &winner && rival->state() == UIGestureRecognizerState::kPossible &&
        !MayActTogether(winner, *rival)) {
      rival->fail();
    }
  }
  if (winner.cancelsTouchesInView && !std::exchange(takenFromView_, true) && viewHasTouch_) {
    UITouch cancelled = touch_;
    cancelled.phase = UITouchPhase::kCancelled;
    touch_.view->touchesCancelled(cancelled);
  }
  return true;
}

void TouchRouter::route(UIView& root, UITouchPhase phase, CGPoint location, UITouchIdentifier finger) {
  if (const auto found = sequences_.find(finger); found != sequences_.end()) {
    const auto sequence = found->second;
    if (phase != UITouchPhase::kMoved) sequences_.erase(found);
    // A finger that comes down again without having lifted ends what it was doing.
    sequence->advance(phase == UITouchPhase::kBegan ? UITouchPhase::kCancelled : phase, location);
  }
  if (phase != UITouchPhase::kBegan) return;
  UIView* hit = root.hitTest(location);
  if (!hit || IsBusyAnimating(hit)) return;
  std::vector<const UIView*> touched;
  for (const auto& [other, sequence] : sequences_) touched.push_back(sequence->view());
  if (!MayTakeTouch(*hit, touched)) return;  // Its later movements find no sequence and go nowhere.
  const auto sequence = std::make_shared<TouchSequence>(UIView::shared(hit), location, finger);
  // A view follows one finger at a time; a further finger on it reaches only the recognisers, which count it.
  if (std::ranges::find(touched, hit) != touched.end()) sequence->keepFromView();
  sequences_[finger] = sequence;
  sequence->begin();
}
