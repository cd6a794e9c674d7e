#pragma once

#include <memory>
#include <vector>

#include <cairo.h>

#include "platform/graphics/attributed_string.h"
#include "platform/graphics/path.h"

namespace graphics_internal {

/// Glyphs of one face and one set of attributes. Positions are from the left end of the baseline.
struct GlyphRun {
  /// The attributes' font is always set, and their attachment only for a run of attachments.
  TextAttributes attributes;
  std::shared_ptr<cairo_scaled_font_t> face;
  std::vector<cairo_glyph_t> glyphs;
  CGFloat x = 0;
  CGFloat width = 0;

  CGPath outline() const;
};

/// The stretch of a line taken by the character that starts at `index`.
struct CharacterSpan {
  size_t index;
  CGFloat minX;
  CGFloat maxX;
};

struct ShapedLine {
  TextRange range;
  /// Both from left to right.
  std::vector<GlyphRun> runs;
  std::vector<CharacterSpan> characters;
  CGFloat width = 0;
  bool rightToLeft = false;
};

/// The font in which text with these attributes is set.
UIFont EffectiveFont(const TextAttributes& attributes);

/// Sets one paragraph, whose ranges are counted from `firstIndex`. The style's wrapping modes break
/// it into lines of `width`; the others give a single line. A width of 0 is unlimited.
std::vector<ShapedLine> ShapeParagraph(const NSAttributedString& text, size_t firstIndex, const NSParagraphStyle& style,
                                       CGFloat width);

}  // namespace graphics_internal
