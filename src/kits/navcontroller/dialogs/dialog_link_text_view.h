#pragma once

#include <string>
#include <vector>

#include "platform/views/scrolling/text_view.h"

/// The dialog's text with links. It is set and measured like a label (no insets, no scrolling, the label's font) and
/// takes only the touches that come down on a link. A tap, like a press and hold, offers the link's actions where they
/// are allowed; otherwise the tap selects the link.
class TKVx_XUBDialogLinkTextView : public UITextView {
 public:
  explicit TKVx_XUBDialogLinkTextView(const CGRect& frame = {});

  /// Makes a stretch of the present text a link.
  void addLink(const std::string& url, TextRange range);
  void setLinkColor(const UIColor& color) { setLinkTextAttributes({.foregroundColor = color}); }

  bool pointInside(CGPoint point) const override { return UITextView::pointInside(point) && linkAtPoint(point); }

  // Read as a label: the text, with an action for each link.
  bool isAccessibilityElement() const override { return !accessibilityLabel().empty(); }
  std::string accessibilityLabel() const override;
  std::vector<UIAccessibilityCustomAction> accessibilityCustomActions() const override;

 protected:
  void tapLink(const Link& link) override;
};
