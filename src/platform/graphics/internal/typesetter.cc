#include "platform/graphics/internal/typesetter.h"

#include <algorithm>

namespace graphics_internal {
namespace {

constexpr char kEllipsis[] = "…";
/// Room beyond this is a caller's way of saying "unlimited".
constexpr CGFloat kUnlimited = 100000;
/// Text must fit into the size it was measured at, whatever rounding happened in between.
constexpr CGFloat kFitTolerance = 0.01;
constexpr int kShrinkSteps = 6;

CGFloat LimitOrZero(CGFloat limit) { return limit > 0 && limit < kUnlimited ? limit : 0; }

/// The paragraphs without their separators. A separator at the end starts an empty one.
std::vector<TextRange> SplitParagraphs(std::string_view text) {
  constexpr std::string_view kSeparators[] = {"\r\n", "\n", "\r", "\u2028", "\u2029"};
  std::vector<TextRange> paragraphs;
  size_t start = 0;
  for (size_t i = 0; i < text.size();) {
    const auto* separator =
        std::ranges::find_if(kSeparators, [&](std::string_view s) { return text.substr(i).starts_with(s); });
    if (separator == std::end(kSeparators)) {
      ++i;
      continue;
    }
    paragraphs.push_back({start, i - start});
    start = i += separator->size();
  }
  paragraphs.push_back({start, text.size() - start});
  return paragraphs;
}

struct LineHeight {
  CGFloat above = 0;
  CGFloat below = 0;

  void include(CGFloat top, CGFloat bottom) {
    above = std::max(above, top);
    below = std::max(below, -bottom);
  }
  CGFloat total() const { return above + below; }
};

/// Heights come from the fonts asked for, so that fallback faces do not make lines uneven.
LineHeight HeightOf(const ShapedLine& line, const UIFont& fontIfEmpty, const NSParagraphStyle& style) {
  LineHeight height;
  if (line.runs.empty()) height.include(fontIfEmpty.ascender(), fontIfEmpty.descender());
  for (const GlyphRun& run : line.runs) {
    const CGFloat offset = run.attributes.baselineOffset.value_or(0);
    if (const auto& attachment = run.attributes.attachment) {
      const CGFloat bottom = attachment->bounds.origin.y + offset;
      height.include(bottom + attachment->size().height, bottom);
      height.include(run.attributes.font.ascender(), run.attributes.font.descender());
    } else {
      height.include(run.attributes.font.ascender() + offset, run.attributes.font.descender() + offset);
    }
  }
  CGFloat total = height.total() * (style.lineHeightMultiple > 0 ? style.lineHeightMultiple : 1);
  total = std::max(total, style.minimumLineHeight);
  if (style.maximumLineHeight > 0) total = std::min(total, style.maximumLineHeight);
  height.above = total - height.below;
  return height;
}

/// The share of a line's spare room that goes to its left.
CGFloat LeftShare(NSTextAlignment alignment, bool rightToLeft) {
  switch (alignment) {
    case NSTextAlignment::kLeft:
      return 0;
    case NSTextAlignment::kCenter:
      return 0.5;
    case NSTextAlignment::kRight:
      return 1;
    default:
      return rightToLeft ? 1 : 0;
  }
}

bool Wraps(NSLineBreakMode mode) {
  return mode == NSLineBreakMode::kWordWrapping || mode == NSLineBreakMode::kCharWrapping;
}

/// Sets text once, at the sizes its attributes give.
class Typesetter {
 public:
  Typesetter(const NSAttributedString& text, const TextLayoutOptions& options)
      : text_(text),
        options_(options),
        width_(LimitOrZero(options.size.width)),
        height_(LimitOrZero(options.size.height)) {}

  TypesetText run() && {
    if (text_.empty()) return {};
    for (const TextRange range : SplitParagraphs(text_.string())) {
      if (addParagraph(range)) continue;
      truncateLastLine();
      break;
    }
    align();
    return std::move(result_);
  }

 private:
  struct Paragraph {
    TextRange range;
    NSParagraphStyle style;
    UIFont font;
  };

  std::vector<ShapedLine> shape(const NSAttributedString& text, size_t firstIndex,
                                const NSParagraphStyle& style) const {
    if (width_ == 0) return ShapeParagraph(text, firstIndex, style, 0);
    std::vector<ShapedLine> lines = ShapeParagraph(text, firstIndex, style, width_ + kFitTolerance);
    for (ShapedLine& line : lines) {
      if (line.width < width_ + 2 * kFitTolerance) line.width = std::min(line.width, width_);
    }
    return lines;
  }

  /// False when the room ran out.
  bool addParagraph(TextRange range) {
    const TextAttributes& first = text_.attributesAt(std::min(range.location, text_.length() - 1));
    const NSParagraphStyle fallback{.alignment = options_.alignment, .lineBreakMode = options_.lineBreakMode};
    const Paragraph paragraph{range, first.paragraphStyle.value_or(fallback), EffectiveFont(first)};
    NSParagraphStyle wrapping = paragraph.style;
    if (!Wraps(wrapping.lineBreakMode)) wrapping.lineBreakMode = NSLineBreakMode::kWordWrapping;
    for (ShapedLine& line : shape(text_.substring(range), range.location, wrapping)) {
      const TextLayout::Line placed = placeNext(line, paragraph);
      if (!hasRoomFor(placed)) return false;
      add(std::move(line), placed, paragraph);
    }
    return true;
  }

  TextLayout::Line placeNext(const ShapedLine& line, const Paragraph& paragraph) const {
    const CGFloat top =
        result_.lines.empty() ? 0 : result_.lines.back().frame.maxY() + paragraphs_.back().style.lineSpacing;
    const LineHeight height = HeightOf(line, paragraph.font, paragraph.style);
    return {line.range, {0, top, line.width, height.total()}, top + height.above};
  }

  bool hasRoomFor(const TextLayout::Line& line) const {
    if (result_.lines.empty()) return true;
    if (options_.maximumLines > 0 && std::ssize(result_.lines) >= options_.maximumLines) return false;
    return height_ == 0 || line.frame.maxY() <= height_ + kFitTolerance;
  }

  void add(ShapedLine line, const TextLayout::Line& placed, const Paragraph& paragraph) {
    result_.shaped.push_back(std::move(line));
    result_.lines.push_back(placed);
    paragraphs_.push_back(paragraph);
  }

  /// Sets the last line again with the rest of its paragraph, shortened as the style says.
  void truncateLastLine() {
    result_.truncated = true;
    Paragraph paragraph = paragraphs_.back();
    if (Wraps(paragraph.style.lineBreakMode)) return;
    const size_t start = result_.lines.back().range.location;
    paragraph.style.baseWritingDirection =
        result_.shaped.back().rightToLeft ? NSWritingDirection::kRightToLeft : NSWritingDirection::kLeftToRight;
    result_.shaped.pop_back();
    result_.lines.pop_back();
    paragraphs_.pop_back();

    NSAttributedString rest = text_.substring({start, paragraph.range.end() - start});
    const TextRange range{start, rest.length()};
    if (paragraph.style.lineBreakMode == NSLineBreakMode::kTruncatingTail && paragraph.range.end() < text_.length()) {
      // Whole paragraphs are left out, which has to show even if this one fits.
      rest.append(kEllipsis, text_.attributesAt(rest.empty() ? start : range.end() - 1));
    }
    ShapedLine line = std::move(shape(rest, start, paragraph.style).front());
    line.range = range;
    const TextLayout::Line placed = placeNext(line, paragraph);
    add(std::move(line), placed, paragraph);
  }

  void align() {
    for (const ShapedLine& line : result_.shaped) result_.size.width = std::max(result_.size.width, line.width);
    result_.size.height = result_.lines.back().frame.maxY();
    const CGFloat room = width_ > 0 ? width_ : result_.size.width;
    result_.truncated |= result_.size.width > room;
    for (size_t i = 0; i < result_.lines.size(); ++i) {
      const ShapedLine& line = result_.shaped[i];
      // A line that runs past the room shows its beginning.
      const NSTextAlignment alignment = line.width > room ? NSTextAlignment::kNatural : paragraphs_[i].style.alignment;
      result_.lines[i].frame.origin.x = (room - line.width) * LeftShare(alignment, line.rightToLeft);
    }
  }

  const NSAttributedString& text_;
  const TextLayoutOptions& options_;
  const CGFloat width_;
  const CGFloat height_;
  TypesetText result_;
  std::vector<Paragraph> paragraphs_;  // That of each line.
};

TypesetText TypesetScaled(NSAttributedString text, const TextLayoutOptions& options, CGFloat factor) {
  text.editAttributes(text.fullRange(), [factor](TextAttributes& attributes) {
    const UIFont font = EffectiveFont(attributes);
    attributes.font = font.withSize(font.pointSize() * factor);
    if (attributes.kern) *attributes.kern *= factor;
    if (attributes.baselineOffset) *attributes.baselineOffset *= factor;
    if (auto& attachment = attributes.attachment) {
      attachment->bounds =
          CGAffineTransform::scale(factor, factor).apply(CGRect(attachment->bounds.origin, attachment->size()));
    }
  });
  TypesetText result = Typesetter(text, options).run();
  result.scaleFactor = factor;
  return result;
}

}  // namespace

TypesetText Typeset(const NSAttributedString& text, const TextLayoutOptions& options) {
  TypesetText best = Typesetter(text, options).run();
  if (!best.truncated || !(options.minimumScaleFactor > 0 && options.minimumScaleFactor < 1)) return best;

  best = TypesetScaled(text, options, options.minimumScaleFactor);
  CGFloat tooLarge = 1;
  for (int step = 0; step < kShrinkSteps && !best.truncated; ++step) {
    TypesetText trial = TypesetScaled(text, options, (best.scaleFactor + tooLarge) / 2);
    if (trial.truncated) {
      tooLarge = trial.scaleFactor;
    } else {
      best = std::move(trial);
    }
  }
  return best;
}

}  // namespace graphics_internal
