#pragma once

#include <memory>
#include <vector>

#include "platform/views/controls/button.h"

/// Where alert buttons sit in their row or column; justified ones share the width equally.
enum class FLXContentHorizontalAlignment { kCenter = 0, kLeading = 1, kTrailing = 2, kJustified = 3 };

/// Measures and places an alert's buttons, in a row or, where that is too wide, in a column. Made for one use.
///
/// Classic buttons get frames that are larger than they look, and the space around them shrinks to make up for it.
struct AlertActionsLayout {
  /// The least that a classic button shows, and the least frame of one.
  static constexpr CGSize kClassicMinimumSize = {48, 36};
  static constexpr CGFloat kMinimumTouchLength = 48;
  static constexpr CGFloat kPYXButtonHeight = 44;

  /// The room the buttons take, and whether they had to go in a column.
  struct Measurement {
    CGSize size;
    bool isVertical;
  };

  std::vector<std::shared_ptr<UIButton>> buttons;
  bool classic;
  bool rightToLeft;
  bool firstOnTop;
  FLXContentHorizontalAlignment rowAlignment;
  FLXContentHorizontalAlignment columnAlignment;
  UIEdgeInsets insets;
  CGFloat horizontalMargin;
  CGFloat verticalMargin;

  Measurement measure(CGFloat width) const;
  /// Places the buttons in a block of that width.
  Measurement layOut(CGFloat width) const;
  /// The least height of a button's frame.
  CGFloat buttonHeight() const { return classic ? kMinimumTouchLength : kPYXButtonHeight; }

 private:
  /// How far the button's frame reaches above and below what it shows.
  CGFloat overhang(const UIButton& button) const;
  UIEdgeInsets rowInsets() const;
  UIEdgeInsets columnInsets() const;
  CGFloat marginAfter(size_t index) const;
  CGFloat widestAction() const;
  CGSize rowSize() const;
  CGSize columnSize() const;
  void layOutRow(CGFloat width, CGFloat rowWidth) const;
  void layOutColumn(CGSize block) const;
  void place(UIButton& button, const CGRect& frame, CGFloat blockWidth) const;
};
