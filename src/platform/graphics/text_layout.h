#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/graphics/attributed_string.h"
#include "platform/graphics/geometry.h"

class CGContext;

/// How text is fitted into a box: its room, its lines, and what gives when it does not fit.
struct TextLayoutOptions {
  /// The room for the text; a dimension of 0 or less is unlimited. The first line is always kept.
  CGSize size = {};
  /// 0 is unlimited.
  int maximumLines = 0;
  /// For paragraphs without a style. Text wraps while lines remain; a truncating mode then puts an
  /// ellipsis in the last line, and clipping lets that line run on.
  NSLineBreakMode lineBreakMode = NSLineBreakMode::kWordWrapping;
  NSTextAlignment alignment = NSTextAlignment::kNatural;
  /// Below 1, the text shrinks by up to this factor before any of it is cut off.
  CGFloat minimumScaleFactor = 1;

  bool operator==(const TextLayoutOptions&) const = default;
};

/// Text shaped and broken into lines, ready to measure and draw. Immutable and cheap to copy.
/// Colours are resolved when it is drawn, so one layout serves every appearance.
class TextLayout {
 public:
  /// Positions are relative to the top left of the room given to the text.
  struct Line {
    TextRange range;
    CGRect frame;
    CGFloat baseline = 0;
  };

  explicit TextLayout(const NSAttributedString& text, const TextLayoutOptions& options = {});

  /// The widest line by the height of all lines, not rounded; 0 x 0 for no text.
  CGSize size() const;
  const std::vector<Line>& lines() const;
  /// Whether some of the text was left out or runs past the width.
  bool isTruncated() const;
  /// How far the text was shrunk to fit.
  CGFloat scaleFactor() const;

  /// The byte index of the character under a point.
  std::optional<size_t> characterIndexAt(CGPoint point) const;
  /// The boxes that a range of the text covers, each as high as its line.
  std::vector<CGRect> rectsForRange(TextRange range) const;

  /// Text without a colour is black.
  void draw(CGContext& context, CGPoint origin) const;

 private:
  struct Content;
  std::shared_ptr<const Content> content_;
};

/// The size of text wrapped into `limit`, whose dimensions are unlimited where 0. Not rounded.
CGSize MeasureText(const NSAttributedString& text, CGSize limit = {});
CGSize MeasureText(std::string_view text, const UIFont& font, CGSize limit = {});

/// Draws text unwrapped with its top left at `point`.
void DrawTextAtPoint(CGContext& context, const NSAttributedString& text, CGPoint point);
