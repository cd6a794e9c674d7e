#pragma once

#include "platform/graphics/color.h"

/// The colour at the opacity of the focus state layer.
UIColor WEFInkColor(const UIColor& container, const UIColor& color);
/// The container with its content's ink laid over it.
UIColor WEFHighlightedContainerColor(const UIColor& container, const UIColor& content);

/// `top` laid over `bottom`, in the light and in the dark appearance separately.
UIColor WEFAlphaCompositeColors(const UIColor& top, const UIColor& bottom);
/// A blend of the two as they appear now; `t` is limited to 0 to 1.
UIColor WEFLinearInterpolateColors(const UIColor& from, const UIColor& to, CGFloat t);
