#include "kits/content/rows/link_text.h"

#include <cmath>

#include "kits/tokens/design_system.h"
#include "map_framework/appearance/palettes.h"
#include "map_framework/components/support/text_measuring.h"
#include "platform/foundation/url.h"

using Object = TKVx_DRUXAttributedLinkTextViewContentViewObject;
using View = TKVx_DRUXAttributedLinkTextViewContentView;

namespace {

constexpr CGFloat kIconSide = 18;
constexpr CGFloat kIconColumnWidth = kIconSide + 8;

UIFont FontOf(const Object& row) {
  return row.defaultTextFont ? row.defaultTextFont : TKVx_InjectWEFFont()->bodyMedium();
}

bool ColorsItsOwnText(const NSAttributedString& text) {
  return std::ranges::any_of(text.runs(),
                             [](const auto& run) { return run.attributes.foregroundColor && !run.attributes.link; });
}

}  // namespace

Object::TKVx_DRUXAttributedLinkTextViewContentViewObject() : defaultTextFont(TKVx_InjectWEFFont()->bodyMedium()) {}

const ContentViewClass& Object::contentViewClass() const { return ContentViewClass::of<View>(); }

View::TKVx_DRUXAttributedLinkTextViewContentView(const CGRect& frame) : TKVx_DRUXBaseContentView(frame) {
  textView_->setLineFragmentPadding(0);
  textView_->setTextContainerInset({});
  addSubview(textView_);
  addSubview(imageView_);
  // A link is only reported as tapped; the row offers no actions for it, so a long press is left to the drag.
  textView_->shouldInteractWithLink = [](const UITextView::Link&, UITextItemInteraction interaction) {
    return interaction == UITextItemInteraction::kInvokeDefaultAction;
  };
  observe(textView_->didSelectLink, [this](const UITextView::Link& link) { reportTap(link.url); });
}

CGFloat View::heightForObject(const TKVx_DRUXContentViewObject& object, CGFloat width) {
  const auto* row = dynamic_cast<const Object*>(&object);
  if (!row) return 0;
  const UIEdgeInsets padding = TKVx_DRUXPaddingFromContentViewObject(object);
  const CGSize limit{width - padding.horizontal() - (row->image ? kIconColumnWidth : 0), kCGFloatMax};
  return TKVx_drux_sizeConstrainedToSize(row->attributedContent, limit, /*ceilResult=*/true, FontOf(*row)).height +
         padding.vertical();
}

std::shared_ptr<UIView> View::linkPromoTargetView() const {
  return promoTarget_ && !promoTarget_->frame().isEmpty() ? promoTarget_ : nullptr;
}

void View::updateViewWithObject(const ContentViewObjectPtr& object) {
  const auto* row = dynamic_cast<const Object*>(object.get());
  if (!row) return;
  TKVx_DRUXBaseContentView::updateViewWithObject(object);
  textView_->setFont(FontOf(*row));
  textView_->setAttributedText(row->attributedContent);
  textView_->setLinkTextAttributes(row->linkTextAttributes);
  textView_->setBackgroundColor(TKVx_InjectWEFColor()->transparentSurface());
  textView_->setTextColor(
      ColorsItsOwnText(row->attributedContent) ? UIColor() : TKVx_DRUXDynamicPalette::sharedInstance().grey900());
  textView_->textDragInteraction().setEnabled(row->textDragInteractionEnabled);
  imageView_->setImage(row->image);
  imageView_->setHidden(!row->image);
  setHasPromoTarget(row->linkPromoTargetViewEnabled);
}

void View::setHasPromoTarget(bool wanted) {
  if (wanted == (promoTarget_ != nullptr)) return;
  if (!wanted) return std::exchange(promoTarget_, nullptr)->removeFromSuperview();
  promoTarget_ = MakeView();
  promoTarget_->setAlpha(0);
  promoTarget_->setUserInteractionEnabled(false);
  promoTarget_->setIsAccessibilityElement(false);
  textView_->addSubview(promoTarget_);
}

void View::layoutSubviews() {
  const Object* row = objectAs<Object>();
  if (!row) return;
  const UIEdgeInsets padding = TKVx_DRUXPaddingFromContentViewObject(*row);
  const CGRect content = bounds().inset(padding).integral();
  imageView_->setFrame(
      {content.minX(), content.minY() + std::floor((content.height() - kIconSide) / 2), kIconSide, kIconSide});
  const CGRect text = bounds().inset({.left = padding.left, .right = padding.right}).integral();
  textView_->setFrame(text.inset({.left = row->image ? kIconColumnWidth : 0}));
  textView_->setTextContainerInset({.top = padding.top, .bottom = padding.bottom});
  MirrorIfExactClass(*this);

  if (!promoTarget_) return;
  textView_->layoutIfNeeded();
  const auto links = textView_->links();
  const CGRect link = links.empty() ? CGRectNull : textView_->boundingRectForRange(links.front().range);
  promoTarget_->setFrame(link.isNull() ? CGRectZero : link);
}

bool View::accessibilityActivate() {
  const Object* row = objectAs<Object>();
  if (!row) return false;
  const auto url = row->attributedContent.attributesAt(0).link;
  if (!url || url->empty() || !foundation::URLComponents::parse(*url)) return false;
  return std::ranges::all_of(row->attributedContent.runs(),
                             [&](const auto& run) { return run.attributes.link == url; }) &&
         reportTap(*url);
}

bool View::reportTap(const std::string& url) {
  const auto row = std::dynamic_pointer_cast<Object>(object());
  if (!row || !row->didTapURL) return false;
  row->didTapURL(*row, url);
  return true;
}
