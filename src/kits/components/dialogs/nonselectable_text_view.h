#pragma once

#include "platform/views/scrolling/text_view.h"

/// Text that takes touches only on its links, unless a screen reader is running. It chooses its own top inset, to
/// leave room for letters that are taller than its font.
class TKVx_FLXNonselectableTextView : public UITextView {
 public:
  using UITextView::UITextView;

  void setAttributedText(const NSAttributedString& text) override;
  void setFont(const UIFont& font) override;
  void setTextContainerInset(const UIEdgeInsets& insets) override;
  bool pointInside(CGPoint point) const override;

  bool isAccessibilityElement() const override { return !text().empty(); }
  /// The text, unless a label is spoken in its place.
  std::string accessibilityValue() const override { return accessibilityLabel().empty() ? text() : ""; }
  /// Without what has been scrolled out of sight.
  CGRect accessibilityFrame() const override;
  /// One for each link.
  std::vector<UIAccessibilityCustomAction> accessibilityCustomActions() const override;

 private:
  CGFloat heightAboveFont() const;
};
