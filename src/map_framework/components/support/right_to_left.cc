#include "map_framework/components/support/right_to_left.h"

#include "platform/views/screen.h"
#include "platform/views/scrolling/text_view.h"

namespace {

template <typename TextView>
void AlignRight(TextView* view) {
  if (view && view->textAlignment() == NSTextAlignment::kLeft) view->setTextAlignment(NSTextAlignment::kRight);
}

}  // namespace

bool TKVx_XUBShouldLayoutForRTL() { return UIScreen::main().traitCollection().isRightToLeft(); }

bool TKVx_xub_shouldRelayoutSubviewsForRTL(const UIView& view) {
  const auto* optOut = dynamic_cast<const XUBRightToLeftOptOut*>(&view);
  return view.isRightToLeft() && (!optOut || optOut->shouldLayoutForRTL());
}

void TKVx_xub_relayoutSubviewsForRTL(UIView& view) {
  if (TKVx_xub_shouldRelayoutSubviewsForRTL(view)) MirrorSubviews(view);
}

void TKVx_XUBRelayoutFrameForRTLWithinContainerBounds(UIView& view, const CGRect& containerBounds) {
  view.setLayoutFrame(TKVx_ZUQRectFlippedHorizontally(view.layoutFrame(), containerBounds.maxX()));
}

void TKVx_XUBAlignTextForRTLInView(UIView& view) {
  AlignRight(dynamic_cast<UILabel*>(&view));
  AlignRight(dynamic_cast<UITextView*>(&view));
}

void MirrorSubviews(UIView& view) {
  for (const auto& subview : std::vector(view.subviews())) {
    TKVx_XUBRelayoutFrameForRTLWithinContainerBounds(*subview, view.bounds());
    TKVx_XUBAlignTextForRTLInView(*subview);
  }
}

UIImage TKVx_XUBFlippedImageForRTL(const UIImage& image) {
  return TKVx_XUBShouldLayoutForRTL() ? image.withOrientation(UIImageOrientation::kUpMirrored) : image;
}
