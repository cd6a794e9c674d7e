#pragma once

#include <string_view>

#include "platform/graphics/text_layout.h"

/// Not rounded; unwrapped unless there is a limit.
inline CGSize TKVx_drux_sizeWithFont(std::string_view text, const UIFont& font, CGSize limit = {}) {
  return MeasureText(text, font, limit);
}

CGSize TKVx_drux_sizeConstrainedToSize(NSAttributedString text, CGSize limit, bool ceilResult,
                                       const UIFont& defaultFont);

/// The largest size, in whole steps down from the font's own, at which the text fits; at least `minimumFontSize`.
CGFloat TKVx_drux_fontSizeWithFont(std::string_view text, const UIFont& font, CGSize limit, CGFloat minimumFontSize);
