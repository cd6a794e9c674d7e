#include "kits/navcontroller/dialogs/dialog_action.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "kits/navcontroller/resources/dialog_resources.h"
#include "map_framework/components/support/right_to_left.h"
#include "platform/graphics/text_layout.h"
#include "platform/views/controls/image_view.h"
#include "platform/views/controls/label.h"

namespace {

CGSize AtLeast(CGSize size, CGFloat width, CGFloat height) {
  return {std::max(size.width, width), std::max(size.height, height)};
}

}  // namespace

TKVx_XUBDialogActionFLXButton::TKVx_XUBDialogActionFLXButton(const CGRect& frame) : TKVx_FLXButton(frame) {
  setExclusiveTouch(true);
  setBackgroundColor(UIColor());
  setInkColor(UIColor(224 / 255.0, 224 / 255.0, 224 / 255.0, 0.25));
}

CGSize TKVx_XUBDialogActionFLXButton::titleSizeWithWidth(CGFloat width) const {
  const std::string title = currentTitle();
  if (title.empty()) return {};
  const UILabel& label = *titleLabel();
  if (label.numberOfLines() != 1) return MeasureText(title, label.font(), {width, kCGFloatMax});
  CGSize size = MeasureText(title, label.font());
  if (label.lineBreakMode() == NSLineBreakMode::kTruncatingTail) size.width = std::min(size.width, width);
  return size;
}

TKVx_XUBDialogActionFLXButton::ContentLayout TKVx_XUBDialogActionFLXButton::contentLayout(CGSize size) const {
  const UIEdgeInsets content = contentEdgeInsets();
  const CGFloat minimumHeight = minimumContentHeight_ + content.top + content.bottom;
  if (titleLabel()->numberOfLines() == 1)
    return {AtLeast(TKVx_FLXButton::sizeThatFits(size), minimumWidth_, minimumHeight)};

  const CGRect contentRect = contentRectForBounds({{}, size});
  const UIImage image = currentImage();
  const UIEdgeInsets imageInsets = imageEdgeInsets();
  const CGRect imageFrame = {contentRect.origin + CGPoint(imageInsets.left, imageInsets.top),
                             image ? image.size() : CGSize()};
  const CGRect imageRect = imageFrame.inset(-imageInsets);
  const CGFloat imageEnd = image ? imageRect.maxX() : 0;

  // From the content rect's own origin: asked with less height than the insets, its height is negative and its
  // least y lies above the top inset.
  const CGRect titleArea = {{contentRect.origin.x + imageEnd, contentRect.origin.y},
                            {contentRect.size.width - imageEnd, contentRect.size.height}};
  const UIEdgeInsets titleInsets = titleEdgeInsets();
  const CGSize titleSize = titleSizeWithWidth(titleArea.width() - (titleInsets.left + titleInsets.right));
  const CGRect titleFrame = {titleArea.origin + CGPoint(titleInsets.left, titleInsets.top), titleSize};

  const CGSize fitted =
      AtLeast(imageRect.unionWith(titleFrame.inset(-titleInsets)).inset(-content).size, minimumWidth_, minimumHeight);
  // Icon and title sit side by side from the left, each centred in the whole height.
  return {fitted, CGRect({imageFrame.minX(), std::floor((fitted.height - imageFrame.height()) / 2)}, imageFrame.size),
          CGRect({titleFrame.minX(), std::floor((fitted.height - titleSize.height) / 2)}, titleSize)};
}

CGSize TKVx_XUBDialogActionFLXButton::sizeOfContentsWithSize(CGSize size, bool shouldLayout) {
  const ContentLayout layout = contentLayout(size);
  if (shouldLayout && layout.titleFrame) titleLabel()->setFrame(*layout.titleFrame);
  if (shouldLayout && layout.imageFrame) imageView()->setFrame(*layout.imageFrame);
  return layout.size;
}

void TKVx_XUBDialogActionFLXButton::layoutSubviews() {
  TKVx_FLXButton::layoutSubviews();
  sizeOfContentsWithSize(bounds().size, /*shouldLayout=*/true);
  if (typeid(*this) != typeid(TKVx_XUBDialogActionFLXButton) || !TKVx_xub_shouldRelayoutSubviewsForRTL(*this)) return;
  TKVx_XUBRelayoutFrameForRTLWithinContainerBounds(*imageView(), bounds());
  TKVx_XUBRelayoutFrameForRTLWithinContainerBounds(*titleLabel(), bounds());
  if (!disableRTLTextAlignmentForTitle_) TKVx_XUBAlignTextForRTLInView(*titleLabel());
}

CGSize TKVx_XUBCheckboxButton::sizeThatFits(CGSize size) const {
  const UILabel& label = *titleLabel();
  const bool wraps = label.lineBreakMode() == NSLineBreakMode::kWordWrapping ||
                     label.lineBreakMode() == NSLineBreakMode::kCharWrapping;
  if (label.numberOfLines() != 0 || !wraps) return UIButton::sizeThatFits(size);
  return TKVx_XUBSizeOfStringConstrainedToSize(label.text(), label.font(), label.lineBreakMode(),
                                               {size.width, kCGFloatMax});
}

bool TKVx_XUBCheckboxButton::pointInside(CGPoint point) const {
  CGRect area = bounds();
  if (area.height() < kMinimumTouchHeight) {
    area.origin.y -= (kMinimumTouchHeight - area.height()) / 2;
    area.size.height = kMinimumTouchHeight;
  }
  return area.contains(point);
}

void TKVx_XUBDialogContentView::layoutSubviews() {
  for (const auto& subview : subviews()) subview->setFrame(bounds());
}

CGSize TKVx_XUBDialogContentView::sizeThatFits(CGSize size) const {
  return subviews().empty() ? UIView::sizeThatFits(size) : subviews().front()->sizeThatFits(size);
}
