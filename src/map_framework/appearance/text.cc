#include "map_framework/appearance/text.h"

#include <cmath>

#include "platform/foundation/unicode.h"
#include "platform/graphics/text_layout.h"

CGSize TKVx_DRUXSizeOfString(NSAttributedString text, const UIFont& font, int numberOfLines,
                             NSLineBreakMode lineBreakMode, CGSize limit) {
  text.addDefaultAttributes({.font = font});
  const CGSize size =
      TextLayout(text, {.size = limit, .maximumLines = numberOfLines, .lineBreakMode = lineBreakMode}).size();
  const CGFloat width = std::ceil(size.width);
  return {limit.width > 0 ? std::min(width, limit.width) : width, std::ceil(size.height)};
}

CGSize TKVx_DRUXSizeOfString(std::string_view text, const UIFont& font, int numberOfLines,
                             NSLineBreakMode lineBreakMode, CGSize limit) {
  return TKVx_DRUXSizeOfString(NSAttributedString(std::string(text)), font, numberOfLines, lineBreakMode, limit);
}

std::string TKVx_DRUXAccessibilityStringByJoiningNonEmptyStrings(absl::Span<const std::string> parts) {
  std::string joined;
  for (const std::string& part : parts) {
    if (!joined.empty() && !part.empty()) joined += TKVx_kDRUXAccessibilitySeparator;
    joined += part;
  }
  return joined;
}

std::string TKVx_DRUXUppercaseString(std::string_view text) {
  return foundation::Uppercase(text, foundation::Locale::current());
}
