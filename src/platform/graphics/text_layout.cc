#include "platform/graphics/text_layout.h"

#include <cmath>
#include <mutex>
#include <utility>

#include "platform/graphics/context.h"
#include "platform/graphics/internal/typesetter.h"

namespace {

using graphics_internal::CharacterSpan;
using graphics_internal::GlyphRun;

/// As fractions of the font's size.
constexpr CGFloat kRuleThickness = 1.0 / 16;
constexpr CGFloat kUnderlineDepth = 1.0 / 10;

/// Moves a point to the nearest corner of a pixel, unless the context is rotated.
CGPoint SnappedToPixels(CGPoint point, const CGContext& context) {
  const CGAffineTransform toPixels = context.ctm();
  const std::optional<CGAffineTransform> fromPixels = toPixels.inverted();
  if (!fromPixels || toPixels.b != 0 || toPixels.c != 0) return point;
  const CGPoint pixel = toPixels.apply(point);
  return fromPixels->apply(CGPoint{std::round(pixel.x), std::round(pixel.y)});
}

// These draw with the origin at the left end of the run's baseline.

void DrawAttachments(CGContext& context, const GlyphRun& run) {
  const NSTextAttachment& attachment = *run.attributes.attachment;
  const CGSize size = attachment.size();
  for (const cairo_glyph_t& place : run.glyphs) {
    const CGPoint topLeft{place.x + attachment.bounds.origin.x, -attachment.bounds.origin.y - size.height};
    context.drawImage(attachment.image, {SnappedToPixels(topLeft, context), size});
  }
}

void DrawRules(CGContext& context, const GlyphRun& run) {
  const UIFont& font = run.attributes.font;
  const CGFloat thickness = font.pointSize() * kRuleThickness;
  if (run.attributes.underline.value_or(false))
    context.fillRect({run.x, font.pointSize() * kUnderlineDepth, run.width, thickness});
  if (run.attributes.strikethrough.value_or(false))
    context.fillRect({run.x, -(font.xHeight() + thickness) / 2, run.width, thickness});
}

void DrawRun(CGContext& context, const GlyphRun& run, const CGPath& outline, CGPoint baseline) {
  const TextAttributes& attributes = run.attributes;
  const ScopedGState saved(context);
  baseline.y -= attributes.baselineOffset.value_or(0);
  context.translateCTM(baseline.x, SnappedToPixels(baseline, context).y);
  if (attributes.attachment) return DrawAttachments(context, run);
  context.setFillColor(attributes.foregroundColor ? attributes.foregroundColor : UIColor::blackColor());
  context.fillPath(outline);
  DrawRules(context, run);
}

void DrawBackground(CGContext& context, const GlyphRun& run, const CGRect& lineFrame) {
  if (!run.attributes.backgroundColor) return;
  const ScopedGState saved(context);
  context.setFillColor(run.attributes.backgroundColor);
  context.fillRect({lineFrame.minX() + run.x, lineFrame.minY(), run.width, lineFrame.height()});
}

}  // namespace

struct TextLayout::Content {
  explicit Content(graphics_internal::TypesetText text) : text(std::move(text)) {}

  /// The outline of every run in order. Traced at first need: most layouts are only measured.
  const std::vector<CGPath>& outlines() const {
    std::call_once(traced_, [this] {
      for (const auto& line : text.shaped) {
        for (const GlyphRun& run : line.runs) outlines_.push_back(run.outline());
      }
    });
    return outlines_;
  }

  const graphics_internal::TypesetText text;

 private:
  mutable std::once_flag traced_;
  mutable std::vector<CGPath> outlines_;
};

TextLayout::TextLayout(const NSAttributedString& text, const TextLayoutOptions& options)
    : content_(std::make_shared<const Content>(graphics_internal::Typeset(text, options))) {}

CGSize TextLayout::size() const { return content_->text.size; }
const std::vector<TextLayout::Line>& TextLayout::lines() const { return content_->text.lines; }
bool TextLayout::isTruncated() const { return content_->text.truncated; }
CGFloat TextLayout::scaleFactor() const { return content_->text.scaleFactor; }

std::optional<size_t> TextLayout::characterIndexAt(CGPoint point) const {
  for (size_t i = 0; i < lines().size(); ++i) {
    const CGRect& frame = lines()[i].frame;
    if (!frame.contains(point)) continue;
    for (const CharacterSpan& span : content_->text.shaped[i].characters) {
      if (point.x < frame.minX() + span.maxX) return span.index;
    }
  }
  return std::nullopt;
}

std::vector<CGRect> TextLayout::rectsForRange(TextRange range) const {
  std::vector<CGRect> rects;
  for (size_t i = 0; i < lines().size(); ++i) {
    const CGRect& frame = lines()[i].frame;
    bool inside = false;
    for (const CharacterSpan& span : content_->text.shaped[i].characters) {
      const bool continues = std::exchange(inside, range.contains(span.index));
      if (!inside) continue;
      if (!continues) rects.emplace_back(frame.minX() + span.minX, frame.minY(), 0, frame.height());
      rects.back().size.width += span.maxX - span.minX;
    }
  }
  return rects;
}

void TextLayout::draw(CGContext& context, CGPoint origin) const {
  auto outline = content_->outlines().begin();
  for (size_t i = 0; i < lines().size(); ++i) {
    const CGRect frame = lines()[i].frame.offsetBy(origin.x, origin.y);
    const std::vector<GlyphRun>& runs = content_->text.shaped[i].runs;
    for (const GlyphRun& run : runs) DrawBackground(context, run, frame);
    for (const GlyphRun& run : runs) DrawRun(context, run, *outline++, {frame.minX(), origin.y + lines()[i].baseline});
  }
}

CGSize MeasureText(const NSAttributedString& text, CGSize limit) { return TextLayout(text, {.size = limit}).size(); }

CGSize MeasureText(std::string_view text, const UIFont& font, CGSize limit) {
  return MeasureText(NSAttributedString(std::string(text), {.font = font}), limit);
}

void DrawTextAtPoint(CGContext& context, const NSAttributedString& text, CGPoint point) {
  TextLayout(text).draw(context, point);
}
