#pragma once

#include <functional>
#include <string>

#include "platform/views/controls/link_label.h"
#include "platform/views/drag/drag_and_drop.h"
#include "platform/views/scrolling/scroll_view.h"

/// How a link is being used: a tap (or a screen reader's action) opens it; a press and hold offers its actions.
enum class UITextItemInteraction { kInvokeDefaultAction = 0, kPresentActions = 1 };

/// Read-only text with links, wrapped to the view's width, set from the top and scrolled when it does not fit.
class UITextView : public UIScrollView {
 public:
  using Link = LinkLabel::Link;

  explicit UITextView(const CGRect& frame = {});
  /// Takes down the link sheet it shows, as it does when it leaves the window.
  ~UITextView() override;

  /// Asked before each use of a link; unset, every use goes ahead. Held and given a link's actions, the view shows
  /// them in `UILinkActionSheet`: "Open" goes the way of a tap, "Copy" puts the address on the pasteboard.
  std::function<bool(const Link&, UITextItemInteraction)> shouldInteractWithLink;
  /// A link to be opened, tapped or chosen from its actions. The view opens nothing itself.
  Signal<const Link&> didSelectLink;

  const std::string& text() const { return label_->text(); }
  void setText(const std::string& text) { setAttributedText(NSAttributedString(text)); }
  const NSAttributedString& attributedText() const { return label_->attributedText(); }
  virtual void setAttributedText(const NSAttributedString& text);
  const UIFont& font() const { return label_->font(); }
  virtual void setFont(const UIFont& font);
  const UIColor& textColor() const { return label_->textColor(); }
  void setTextColor(const UIColor& color) { label_->setTextColor(color); }
  NSTextAlignment textAlignment() const { return label_->textAlignment(); }
  void setTextAlignment(NSTextAlignment alignment) { label_->setTextAlignment(alignment); }
  /// Without a colour, links take the tint colour.
  void setLinkTextAttributes(const TextAttributes& attributes);
  void setAdjustsFontForContentSizeCategory(bool adjusts);

  /// At first 8 points above and below.
  const UIEdgeInsets& textContainerInset() const { return textContainerInset_; }
  virtual void setTextContainerInset(const UIEdgeInsets& insets);
  /// Further room at both ends of each line; 5 points at first.
  void setLineFragmentPadding(CGFloat padding);

  // Points and boxes are in this view, as it was last laid out.
  std::vector<Link> links() const { return label_->links(); }
  std::optional<Link> linkAtPoint(CGPoint point) const {
    return label_->linkAtPoint(convertPointToView(point, label_.get()));
  }
  /// Null when the range covers nothing.
  CGRect boundingRectForRange(TextRange range) const;

  void layoutSubviews() override;
  CGSize sizeThatFits(CGSize size) const override;
  void didMoveToWindow() override;

  /// Picks the text up with a long press; off at first.
  UITextDragInteraction& textDragInteraction() { return textDrag_; }

 protected:
  /// A link tapped or chosen by a screen reader; it is opened unless the question refuses.
  virtual void tapLink(const Link& link) { open(link); }
  bool allowsInteraction(const Link& link, UITextItemInteraction interaction) const {
    const auto ask = shouldInteractWithLink;  // The answer may replace the question.
    return !ask || ask(link, interaction);
  }
  /// Shows the link's actions in the link sheet, without asking.
  void presentActions(const Link& link);

 private:
  void open(const Link& link);
  void dismissActions();
  UIEdgeInsets textInsets() const { return textContainerInset_ + UIEdgeInsets{0, linePadding_, 0, linePadding_}; }

  std::shared_ptr<LinkLabel> label_ = MakeView<LinkLabel>();
  UIEdgeInsets textContainerInset_ = {8, 0, 8, 0};
  CGFloat linePadding_ = 5;
  UITextDragInteraction textDrag_{*this};
  std::optional<Link> heldLink_;  ///< Pressed and held, with its actions allowed.
  bool refusedHold_ = false;      ///< This touch was held on a link whose actions were refused.
  bool showsActions_ = false;     ///< The link sheet shows a link of this view.
};
