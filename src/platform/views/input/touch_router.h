#pragma once

#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "platform/views/input/touch.h"

class UIGestureRecognizer;

/// One touch from start to end, contested by the touched view and the recognisers of it and its ancestors.
class TouchSequence : public std::enable_shared_from_this<TouchSequence> {
 public:
  TouchSequence(std::shared_ptr<UIView> view, CGPoint location, UITouchIdentifier finger = 0);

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

  UITouch touch_;
  std::deque<Sample> recent_;
  std::vector<std::shared_ptr<UIGestureRecognizer>> recognizers_;  // Innermost first.
  bool viewHasTouch_ = false;
  bool takenFromView_ = false;
};

/// Turns a window's raw input into touch sequences, one for each finger that is down.
class TouchRouter {
 public:
  void route(UIView& root, UITouchPhase phase, CGPoint location, UITouchIdentifier finger = 0);

 private:
  std::map<UITouchIdentifier, std::shared_ptr<TouchSequence>> sequences_;
};
