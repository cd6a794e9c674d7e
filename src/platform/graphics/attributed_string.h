#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/image.h"

/// Natural alignment follows the direction of each paragraph's text.
enum class NSTextAlignment { kLeft = 0, kCenter = 1, kRight = 2, kJustified = 3, kNatural = 4 };
/// How text too wide for its box is broken into lines, and where an ellipsis shortens the last line that fits.
enum class NSLineBreakMode {
  kWordWrapping = 0,
  kCharWrapping = 1,
  kClipping = 2,
  kTruncatingHead = 3,
  kTruncatingTail = 4,
  kTruncatingMiddle = 5
};
/// A paragraph's base direction; natural takes it from the first strong character.
enum class NSWritingDirection { kNatural = -1, kLeftToRight = 0, kRightToLeft = 1 };

/// Taken from the first character of each paragraph.
struct NSParagraphStyle {
  NSTextAlignment alignment = NSTextAlignment::kNatural;
  NSLineBreakMode lineBreakMode = NSLineBreakMode::kWordWrapping;
  NSWritingDirection baseWritingDirection = NSWritingDirection::kNatural;
  /// Between one line and the next.
  CGFloat lineSpacing = 0;
  /// For these three, 0 means none.
  CGFloat minimumLineHeight = 0;
  CGFloat maximumLineHeight = 0;
  CGFloat lineHeightMultiple = 0;
  /// Above 0, a word that has to be broken gets a hyphen.
  CGFloat hyphenationFactor = 0;

  bool operator==(const NSParagraphStyle&) const = default;
};

/// An image set in a line of text.
struct NSTextAttachment {
  UIImage image = {};
  /// The origin's y is the height of the image's bottom above the baseline. An empty size stands
  /// for the image's own.
  CGRect bounds = {};

  CGSize size() const { return bounds.isEmpty() ? image.size() : bounds.standardized().size; }
  bool operator==(const NSTextAttachment&) const = default;
};

/// The look of a stretch of text. A member left at its default is not set.
struct TextAttributes {
  UIFont font = {};
  UIColor foregroundColor = {};
  UIColor backgroundColor = {};
  std::optional<NSParagraphStyle> paragraphStyle = {};
  /// Extra points between characters.
  std::optional<CGFloat> kern = {};
  /// Points above the baseline.
  std::optional<CGFloat> baselineOffset = {};
  std::optional<bool> underline = {};
  std::optional<bool> strikethrough = {};
  std::optional<std::string> link = {};
  /// Shown in place of each `NSAttributedString::kAttachmentCharacter`.
  std::optional<NSTextAttachment> attachment = {};
  /// The caller's own marks, which drawing ignores.
  std::map<std::string, std::string, std::less<>> custom = {};

  /// Takes over every attribute that `other` sets.
  void merge(const TextAttributes& other);
  bool operator==(const TextAttributes&) const = default;
};

/// A stretch of UTF-8 text, in bytes.
struct TextRange {
  size_t location = 0;
  size_t length = 0;

  size_t end() const { return location + length; }
  bool contains(size_t index) const { return index >= location && index < end(); }
  bool operator==(const TextRange&) const = default;
};

/// UTF-8 text with attributes. Ranges are cut off at the end of the text.
class NSAttributedString {
 public:
  /// U+FFFC, which stands in the text for an attachment.
  static constexpr std::string_view kAttachmentCharacter = "\xEF\xBF\xBC";

  /// A range of the text whose bytes all share these attributes.
  struct Run {
    TextRange range;
    TextAttributes attributes;
    bool operator==(const Run&) const = default;
  };

  NSAttributedString() = default;
  explicit NSAttributedString(std::string text, TextAttributes attributes = {});
  static NSAttributedString withAttachment(NSTextAttachment attachment, TextAttributes attributes = {});

  const std::string& string() const { return text_; }
  size_t length() const { return text_.size(); }
  bool empty() const { return text_.empty(); }
  TextRange fullRange() const { return {0, length()}; }
  /// The longest stretches of equal attributes, in order; together they cover the text.
  const std::vector<Run>& runs() const { return runs_; }
  /// No attributes beyond the end.
  const TextAttributes& attributesAt(size_t index) const;
  NSAttributedString substring(TextRange range) const;

  void append(const NSAttributedString& other);
  void append(std::string text, TextAttributes attributes = {}) {
    append(NSAttributedString(std::move(text), std::move(attributes)));
  }
  void insert(const NSAttributedString& other, size_t index) { replace({index, 0}, other); }
  void erase(TextRange range) { replace(range, NSAttributedString()); }
  void replace(TextRange range, const NSAttributedString& replacement);
  /// The new text takes the attributes of the first character replaced, or of the one before it.
  void replaceCharacters(TextRange range, std::string text);

  /// Sets the given attributes and keeps the others.
  void addAttributes(const TextAttributes& attributes, TextRange range);
  void addAttributes(const TextAttributes& attributes) { addAttributes(attributes, fullRange()); }
  /// Sets the given attributes only where the text has none of their kind.
  void addDefaultAttributes(const TextAttributes& defaults);
  /// Calls `edit` with the attributes of each run in the range.
  void editAttributes(TextRange range, const std::function<void(TextAttributes&)>& edit);

  bool operator==(const NSAttributedString&) const = default;

 private:
  TextRange clamped(TextRange range) const;
  void appendRun(std::string_view text, const TextAttributes& attributes);

  std::string text_;
  std::vector<Run> runs_;
};

std::ostream& operator<<(std::ostream& out, const NSAttributedString& text);
