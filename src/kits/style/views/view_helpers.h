#pragma once

#include "kits/style/images/shadow_strip.h"
#include "kits/style/rtl/layout_direction.h"
#include "map_framework/components/support/right_to_left.h"
#include "platform/views/controls/image_view.h"

inline bool TKVx_xej_useRTL(const UIView& view) { return view.isRightToLeft(); }
/// Left-aligned text in a label or text view becomes right-aligned.
inline void TKVx_XEJAlignTextForRTLInView(UIView& view) { TKVx_XUBAlignTextForRTLInView(view); }
/// In a right-to-left view, mirrors the frame and text alignment of each subview.
inline void TKVx_xej_relayoutSubviewsForRTL(UIView& view) {
  if (TKVx_xej_useRTL(view)) MirrorSubviews(view);
}

/// Adds a strip of shadow that stays with its edge when the view is resized.
std::shared_ptr<UIImageView> TKVx_XEJCAttachShadowToView(UIView& view, XEJCShadowEdge edge);

/// The key window's top inset on a device with a cut-out or rounded screen; otherwise that of a plain status bar.
CGFloat TKVx_FLXDeviceTopSafeAreaInset();
