#include "kits/navcontroller/dialogs/dialog_link_text_view.h"

#include <algorithm>
#include <iterator>

TKVx_XUBDialogLinkTextView::TKVx_XUBDialogLinkTextView(const CGRect& frame) : UITextView(frame) {
  setTextContainerInset({});
  setLineFragmentPadding(0);
  setScrollEnabled(false);
  scrollsToTop = false;  // The dialog's own scroll view answers the status bar.
  setShowsVerticalScrollIndicator(false);
  setShowsHorizontalScrollIndicator(false);
  setContentInsetAdjustmentBehavior(UIScrollViewContentInsetAdjustmentBehavior::kNever);
  setFont(UIFont::systemFontOfSize(UIFont::kBodySize));  // A label's own.
  setAccessibilityTraits(UIAccessibilityTraitStaticText);
}

void TKVx_XUBDialogLinkTextView::addLink(const std::string& url, TextRange range) {
  NSAttributedString text = attributedText();
  text.addAttributes({.link = url}, range);
  setAttributedText(text);
}

void TKVx_XUBDialogLinkTextView::tapLink(const Link& link) {
  if (allowsInteraction(link, UITextItemInteraction::kPresentActions)) {
    presentActions(link);
  } else {
    UITextView::tapLink(link);
  }
}

std::string TKVx_XUBDialogLinkTextView::accessibilityLabel() const {
  const std::string label = UITextView::accessibilityLabel();
  return label.empty() ? text() : label;
}

std::vector<UIAccessibilityCustomAction> TKVx_XUBDialogLinkTextView::accessibilityCustomActions() const {
  std::vector<UIAccessibilityCustomAction> actions = UITextView::accessibilityCustomActions();
  for (const auto& subview : subviews())
    std::ranges::move(subview->accessibilityCustomActions(), std::back_inserter(actions));
  return actions;
}
