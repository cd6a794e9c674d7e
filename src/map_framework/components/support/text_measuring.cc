#include "map_framework/components/support/text_measuring.h"

#include <cmath>

CGSize TKVx_drux_sizeConstrainedToSize(NSAttributedString text, CGSize limit, bool ceilResult,
                                       const UIFont& defaultFont) {
  text.addDefaultAttributes({.font = defaultFont});
  const CGSize size = MeasureText(text, limit);
  return ceilResult ? CGSize{std::ceil(size.width), std::ceil(size.height)} : size;
}

CGFloat TKVx_drux_fontSizeWithFont(std::string_view text, const UIFont& font, CGSize limit, CGFloat minimumFontSize) {
  for (CGFloat size = font.pointSize(); size > minimumFontSize; --size) {
    const CGSize needed = MeasureText(text, font.withSize(size), {limit.width, 0});
    if (needed.width <= limit.width && needed.height <= limit.height) return size;
  }
  return minimumFontSize;
}
