#include "kits/components/dialogs/alert_actions_layout.h"

#include <cmath>

#include "map_framework/components/buttons/button.h"
#include "map_framework/components/support/right_to_left.h"

namespace {

using enum FLXContentHorizontalAlignment;

/// Makes a classic button show all of that width.
void Justify(UIButton& button, CGFloat width) {
  if (auto* classic = dynamic_cast<TKVx_FLXButton*>(&button))
    classic->setMinimumSize({std::max(AlertActionsLayout::kMinimumTouchLength, width), classic->minimumSize().height});
}

}  // namespace

CGFloat AlertActionsLayout::overhang(const UIButton& button) const {
  return classic ? std::max(kMinimumTouchLength - button.sizeThatFits({}).height, 0.0) / 2 : 0;
}

UIEdgeInsets AlertActionsLayout::rowInsets() const {
  CGFloat least = (kMinimumTouchLength - kClassicMinimumSize.height) / 2;
  for (const auto& button : buttons) least = std::min(least, overhang(*button));
  return insets + UIEdgeInsets{.top = -least, .bottom = -least};
}

UIEdgeInsets AlertActionsLayout::columnInsets() const {
  return insets + UIEdgeInsets{.top = -overhang(*buttons.front()), .bottom = -overhang(*buttons.back())};
}

CGFloat AlertActionsLayout::marginAfter(size_t index) const {
  if (index + 1 == buttons.size()) return 0;
  return verticalMargin - overhang(*buttons[index]) - overhang(*buttons[index + 1]);
}

CGFloat AlertActionsLayout::widestAction() const {
  CGFloat widest = 0;
  for (const auto& button : buttons) {
    // Without the width that an earlier layout gave it.
    auto* justified = dynamic_cast<TKVx_FLXButton*>(button.get());
    const CGSize minimum = justified ? justified->minimumSize() : CGSizeZero;
    if (justified) justified->setMinimumSize(kClassicMinimumSize);
    widest = std::max(widest, button->sizeThatFits({}).width);
    if (justified) justified->setMinimumSize(minimum);
  }
  return widest;
}

CGSize AlertActionsLayout::rowSize() const {
  const auto count = static_cast<CGFloat>(buttons.size());
  CGSize size{0, buttonHeight()};
  for (const auto& button : buttons) {
    const CGSize fitted = button->sizeThatFits({});
    size = {size.width + fitted.width, std::max(size.height, fitted.height)};
  }
  if (rowAlignment == kJustified) size.width = count * widestAction();
  return {size.width + insets.horizontal() + horizontalMargin * (count - 1), size.height + rowInsets().vertical()};
}

CGSize AlertActionsLayout::columnSize() const {
  CGSize size{0, columnInsets().vertical()};
  for (size_t i = 0; i < buttons.size(); ++i) {
    const CGSize fitted = buttons[i]->sizeThatFits({});
    size.width = std::max(size.width, fitted.width + insets.horizontal());
    size.height += std::max(buttonHeight(), fitted.height) + marginAfter(i);
  }
  return size;
}

auto AlertActionsLayout::measure(CGFloat width) const -> Measurement {
  if (buttons.empty()) return {.size = {}, .isVertical = true};
  const CGSize row = rowSize();
  const bool vertical = row.width > width;
  const CGSize size = vertical ? columnSize() : row;
  return {{std::ceil(std::min(size.width, width)), std::ceil(size.height)}, vertical};
}

auto AlertActionsLayout::layOut(CGFloat width) const -> Measurement {
  const Measurement measured = measure(width);
  if (buttons.empty()) return measured;
  for (const auto& button : buttons) {
    const CGSize fitted = button->sizeThatFits({});
    button->setFrame({button->frame().origin,
                      {std::max(fitted.width, kMinimumTouchLength), std::max(fitted.height, buttonHeight())}});
  }
  measured.isVertical ? layOutColumn({width, measured.size.height}) : layOutRow(width, measured.size.width);
  return measured;
}

void AlertActionsLayout::layOutRow(CGFloat width, CGFloat rowWidth) const {
  const auto count = static_cast<CGFloat>(buttons.size());
  const CGFloat justifiedWidth = (width - insets.horizontal() - (count - 1) * horizontalMargin) / count;
  const CGFloat top = rowInsets().top;
  const bool rightwards = rowAlignment == kLeading;
  CGFloat x = rightwards ? insets.left : width - insets.right;
  if (rowAlignment == kCenter) x = (width + rowWidth - insets.horizontal()) / 2;
  for (const auto& button : buttons) {
    CGSize size = button->frame().size;
    if (rowAlignment == kJustified) Justify(*button, size.width = justifiedWidth);
    place(*button, {{rightwards ? x : x - size.width, top}, size}, width);
    x += (rightwards ? 1 : -1) * (size.width + horizontalMargin);
  }
}

void AlertActionsLayout::layOutColumn(CGSize block) const {
  const CGFloat available = block.width - insets.horizontal();
  CGFloat distance = columnInsets().top;  // From the end at which the column starts.
  for (size_t i = 0; i < buttons.size(); ++i) {
    UIButton& button = *buttons[i];
    CGSize size = button.frame().size;
    if (columnAlignment == kJustified) Justify(button, size.width = available);
    if (columnAlignment == kCenter) size.width = std::min(size.width, available);
    CGFloat x = (block.width - size.width) / 2;
    if (columnAlignment == kLeading) x = insets.left;
    if (columnAlignment == kTrailing) x = block.width - size.width - insets.right;
    place(button, {{x, firstOnTop ? distance : block.height - distance - size.height}, size}, block.width);
    distance += size.height + marginAfter(i);
  }
}

void AlertActionsLayout::place(UIButton& button, const CGRect& frame, CGFloat blockWidth) const {
  button.setFrame(rightToLeft ? TKVx_ZUQRectFlippedHorizontally(frame, blockWidth) : frame);
}
