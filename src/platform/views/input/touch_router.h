#pragma once

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/dispatch/queue.h"
#include "platform/views/input/touch.h"

class UIGestureRecognizer;

/// One touch from start to end, contested by the touched view and the recognisers of it and its ancestors.
class TouchSequence : public std::enable_shared_from_this<TouchSequence> {
 public:
  TouchSequence(std::shared_ptr<UIView> view, CGPoint location, UITouchIdentifier finger = 0);
  ~TouchSequence() { releaseTimer_.cancel(); }

  void begin();
  void advance(UITouchPhase phase, CGPoint location);
  /// Decides whether a recogniser may act, and if so takes the touch from its rivals.
  bool claim(UIGestureRecognizer& winner);
  /// The touched view hears nothing of this finger; the recognisers still do. Called before `begin`.
  void keepFromView() { takenFromView_ = true; }
  /// The view that the finger came down on.
  const UIView* view() const { return touch_.view.get(); }

 private:
  struct Sample {
    double time;
    CGPoint location;
  };

  void measureVelocity();
  void deliver();
  /// Whether a recogniser around the touched view may still take the touch that is held back from it.
  bool mayBeTaken() const;
  /// Passes the held beginning on to the view, unless a recogniser has taken the touch meanwhile.
  void releaseHeldTouch();

  UITouch touch_;
  std::deque<Sample> recent_;
  std::vector<std::shared_ptr<UIGestureRecognizer>> recognizers_;  // Innermost first.
  bool viewHasTouch_ = false;
  bool takenFromView_ = false;
  /// Longest `contentTouchDelay` of the recognisers around the touched view.
  double holdSeconds_ = 0;
  /// The beginning of the touch, while it is held back from the view.
  std::optional<UITouch> held_;
  dispatch::ScheduledTask releaseTimer_;
};

/// Turns a window's raw input into touch sequences, one for each finger that is down.
class TouchRouter {
 public:
  void route(UIView& root, UITouchPhase phase, CGPoint location, UITouchIdentifier finger = 0);

 private:
  std::map<UITouchIdentifier, std::shared_ptr<TouchSequence>> sequences_;
};
