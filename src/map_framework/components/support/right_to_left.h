#pragma once

#include "platform/views/view.h"

// Views lay out from left to right and then mirror the result.

/// For a view that can decline to be mirrored.
class XUBRightToLeftOptOut {
 public:
  virtual bool shouldLayoutForRTL() const = 0;

 protected:
  ~XUBRightToLeftOptOut() = default;
};

/// The direction of the screen.
bool TKVx_XUBShouldLayoutForRTL();
bool TKVx_xub_shouldRelayoutSubviewsForRTL(const UIView& view);
/// Mirrors the subviews, and their text alignment, if the view wants that.
void TKVx_xub_relayoutSubviewsForRTL(UIView& view);
/// The image mirrored while the screen lays out right to left; as it is otherwise.
UIImage TKVx_XUBFlippedImageForRTL(const UIImage& image);

// These mirror whatever the direction is.

constexpr CGRect TKVx_ZUQRectFlippedHorizontally(const CGRect& rect, CGFloat containerWidth) {
  return {{containerWidth - rect.origin.x - rect.size.width, rect.origin.y}, rect.size};
}
void TKVx_XUBRelayoutFrameForRTLWithinContainerBounds(UIView& view, const CGRect& containerBounds);
/// Left-aligned text in a label or text view becomes right-aligned.
void TKVx_XUBAlignTextForRTLInView(UIView& view);
void MirrorSubviews(UIView& view);
