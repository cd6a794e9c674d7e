#include "kits/components/dialogs/nonselectable_text_view.h"

#include <cmath>

void TKVx_FLXNonselectableTextView::setAttributedText(const NSAttributedString& text) {
  if (text == attributedText()) return;
  UITextView::setAttributedText(text);
  setTextContainerInset(textContainerInset());
}

void TKVx_FLXNonselectableTextView::setFont(const UIFont& font) {
  if (font == this->font()) return;
  UITextView::setFont(font);
  setTextContainerInset(textContainerInset());
}

void TKVx_FLXNonselectableTextView::setTextContainerInset(const UIEdgeInsets& insets) {
  UITextView::setTextContainerInset({heightAboveFont(), insets.left, insets.bottom, insets.right});
}

CGFloat TKVx_FLXNonselectableTextView::heightAboveFont() const {
  const TextLayout layout(NSAttributedString(text(), {.font = font()}), {.maximumLines = 1});
  if (layout.lines().empty()) return 0;
  return std::max(std::floor(layout.lines().front().baseline - font().ascender()), 0.0);
}

bool TKVx_FLXNonselectableTextView::pointInside(CGPoint point) const {
  return UITextView::pointInside(point) && (UIAccessibilityIsVoiceOverRunning() || linkAtPoint(point));
}

std::vector<UIAccessibilityCustomAction> TKVx_FLXNonselectableTextView::accessibilityCustomActions() const {
  auto actions = UITextView::accessibilityCustomActions();
  for (const auto& subview : subviews())
    std::ranges::move(subview->accessibilityCustomActions(), std::back_inserter(actions));
  return actions;
}

CGRect TKVx_FLXNonselectableTextView::accessibilityFrame() const {
  const CGRect frame = UITextView::accessibilityFrame();
  return superview() && superview()->clipsToBounds() ? frame.intersection(superview()->accessibilityFrame()) : frame;
}
