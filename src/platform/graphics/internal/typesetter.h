#pragma once

#include <vector>

#include "platform/graphics/internal/shaper.h"
#include "platform/graphics/text_layout.h"

namespace graphics_internal {

/// Lines of text in their places. The two lists run in parallel.
struct TypesetText {
  std::vector<ShapedLine> shaped;
  std::vector<TextLayout::Line> lines;
  CGSize size;
  bool truncated = false;
  CGFloat scaleFactor = 1;
};

/// Wraps, shrinks, truncates and aligns text as the options ask.
TypesetText Typeset(const NSAttributedString& text, const TextLayoutOptions& options);

}  // namespace graphics_internal
