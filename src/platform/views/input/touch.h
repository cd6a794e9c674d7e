#pragma once

#include <memory>

#include "platform/graphics/geometry.h"
#include "platform/views/multitouch/touch_identifier.h"

class UIView;

/// A finger comes down, moves, lifts, or is taken away before it lifts.
enum class UITouchPhase { kBegan, kMoved, kEnded, kCancelled };

/// One finger on the screen. Positions are in its window.
struct UITouch {
  UITouchIdentifier identifier = 0;
  UITouchPhase phase = UITouchPhase::kBegan;
  CGPoint location;
  CGPoint startLocation;
  /// Points a second, over the last moments of the movement.
  CGPoint velocity;
  /// A media time.
  double timestamp = 0;
  /// The view that it came down on.
  std::shared_ptr<UIView> view;

  /// Null stands for the window.
  CGPoint locationInView(const UIView* target) const;
};
