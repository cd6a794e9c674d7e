#include "platform/views/scrolling/text_view.h"

#include "platform/views/input/gesture_recognizer.h"
#include "platform/views/input/link_actions.h"

UITextView::UITextView(const CGRect& frame) : UIScrollView(frame) {
  label_->setNumberOfLines(0);
  label_->setLineBreakMode(NSLineBreakMode::kWordWrapping);
  label_->setFont(UIFont::systemFontOfSize(UIFont::kDefaultSize));
  addSubview(label_);
  observe(label_->didSelectLink, [this](const Link& link) { tapLink(link); });

  const auto press = std::make_shared<UILongPressGestureRecognizer>();
  press->shouldReceiveTouch = [this](const UITouch&) {
    refusedHold_ = false;  // Each touch is asked about afresh.
    return true;
  };
  press->shouldBegin = [this, source = press.get()] {
    const auto link = linkAtPoint(source->locationInView(this));
    const bool allowed = link && allowsInteraction(*link, UITextItemInteraction::kPresentActions);
    heldLink_ = allowed ? link : std::nullopt;
    // Refused, the hold still keeps its touch from ending as a tap, unless the text is to be dragged.
    refusedHold_ = link && !allowed && !textDrag_.isEnabled();
    return allowed || refusedHold_;
  };
  // A refused hold does nothing here, so a press and hold of a view around this one, such as a list item's menu, may
  // still have it.
  press->shouldRecognizeSimultaneously = [this](UIGestureRecognizer& other) {
    return refusedHold_ && other.view() != this && dynamic_cast<UILongPressGestureRecognizer*>(&other);
  };
  addGestureRecognizer(press);
  observe(press->recognized, [this, source = press.get()] {
    if (source->state() == UIGestureRecognizerState::kBegan && heldLink_)
      presentActions(*std::exchange(heldLink_, std::nullopt));
  });
  observe(UILinkActionSheet::shared().didDismiss, [this] { showsActions_ = false; });
}

UITextView::~UITextView() { dismissActions(); }

void UITextView::didMoveToWindow() {
  UIScrollView::didMoveToWindow();
  if (!window()) dismissActions();
}

void UITextView::dismissActions() {
  if (std::exchange(showsActions_, false)) UILinkActionSheet::shared().dismiss();
}

void UITextView::open(const Link& link) {
  if (allowsInteraction(link, UITextItemInteraction::kInvokeDefaultAction)) didSelectLink.emit(link);
}

void UITextView::presentActions(const Link& link) {
  std::vector<UIMenuItem> actions = {
      {"Open", guarded([this, link] { open(link); })},
      {UIEditActionTitle(UIEditAction::kCopy), [url = link.url] { UIMenuController::shared().pasteboardString = url; }},
  };
  UILinkActionSheet::shared().show(link.url, std::move(actions),
                                   convertRectToView(boundingRectForRange(link.range), nullptr));
  showsActions_ = true;
}

void UITextView::setAttributedText(const NSAttributedString& text) {
  label_->setAttributedText(text);
  setNeedsLayout();
}

void UITextView::setFont(const UIFont& font) {
  label_->setFont(font);
  setNeedsLayout();
}

void UITextView::setLinkTextAttributes(const TextAttributes& attributes) {
  label_->setLinkAttributes(attributes);
  setNeedsLayout();
}

void UITextView::setAdjustsFontForContentSizeCategory(bool adjusts) {
  label_->setAdjustsFontForContentSizeCategory(adjusts);
  setNeedsLayout();
}

void UITextView::setTextContainerInset(const UIEdgeInsets& insets) { updateLayout(textContainerInset_, insets); }

void UITextView::setLineFragmentPadding(CGFloat padding) { updateLayout(linePadding_, padding); }

CGRect UITextView::boundingRectForRange(TextRange range) const {
  CGRect box = CGRectNull;
  for (const CGRect& rect : label_->rectsForRange(range)) box = box.unionWith(convertRectFromView(rect, label_.get()));
  return box;
}

void UITextView::layoutSubviews() {
  const CGSize content{bounds().width(), UITextView::sizeThatFits(bounds().size).height};
  label_->setFrame(CGRect({}, content).inset(textInsets()));
  setContentSize(content);
}

CGSize UITextView::sizeThatFits(CGSize size) const {
  const UIEdgeInsets insets = textInsets();
  const CGSize text = label_->sizeThatFits({size.width - insets.horizontal(), 0});
  return {text.width + insets.horizontal(), (text.height > 0 ? text.height : font().lineHeight()) + insets.vertical()};
}
