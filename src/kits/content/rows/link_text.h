#pragma once

#include <functional>
#include <memory>
#include <string>

#include "kits/content/rows/content_view.h"
#include "platform/views/controls/image_view.h"
#include "platform/views/scrolling/text_view.h"

/// A paragraph with links, after an optional icon.
class TKVx_DRUXAttributedLinkTextViewContentViewObject : public TKVx_DRUXBaseContentViewObject {
 public:
  TKVx_DRUXAttributedLinkTextViewContentViewObject();

  NSAttributedString attributedContent;
  TextAttributes linkTextAttributes;
  UIFont defaultTextFont;
  UIImage image;
  /// Lets the text be picked up with a long press and dropped elsewhere.
  bool textDragInteractionEnabled = false;
  /// Keeps an invisible view over the first link, for a callout to point at.
  bool linkPromoTargetViewEnabled = false;
  /// The row opens nothing itself.
  std::function<void(TKVx_DRUXAttributedLinkTextViewContentViewObject&, const std::string& url)> didTapURL;

  const ContentViewClass& contentViewClass() const override;
};

/// Shows a `TKVx_DRUXAttributedLinkTextViewContentViewObject` and passes on taps on its links.
class TKVx_DRUXAttributedLinkTextViewContentView : public TKVx_DRUXBaseContentView {
 public:
  explicit TKVx_DRUXAttributedLinkTextViewContentView(const CGRect& frame = {});

  static CGFloat heightForObject(const TKVx_DRUXContentViewObject& object, CGFloat width);

  /// Null unless it is enabled and there is a link.
  std::shared_ptr<UIView> linkPromoTargetView() const;

  void updateViewWithObject(const ContentViewObjectPtr& object) override;
  void layoutSubviews() override;
  /// Follows the link when the whole text is one.
  bool accessibilityActivate() override;

 private:
  /// Returns whether anyone was told.
  bool reportTap(const std::string& url);
  void setHasPromoTarget(bool wanted);

  std::shared_ptr<UITextView> textView_ = MakeView<UITextView>();
  std::shared_ptr<UIImageView> imageView_ = MakeView<UIImageView>();
  std::shared_ptr<UIView> promoTarget_;
};
