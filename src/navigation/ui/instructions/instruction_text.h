#pragma once

#include "platform/graphics/attributed_string.h"

// The finishing touches of a line of an instruction.

/// The words around the first cue of a line.
enum TKVNInstructionFormat {
  TKVNInstructionFormatNone = 0,
  TKVNInstructionFormatOnto = 1,
  TKVNInstructionFormatStayOn = 2,
  TKVNInstructionFormatToward = 3,
};

/// A localized text cut at its placeholder.
struct TextAroundPlaceholder {
  std::string before;
  std::string after;
};

/// Nothing unless the text holds exactly one "%@".
std::optional<TextAroundPlaceholder> SplitAtPlaceholder(std::string_view text);

/// Leaves the text as it is if the format's words have no single place for it.
void ApplyFormatToString(TKVNInstructionFormat format, NSAttributedString& text, const UIFont& font,
                         const UIColor& color);

/// Centres the images on the capitals of the largest font.
void AlignImageVerticalOffsetsInString(NSAttributedString& text);

/// Removes one space or tab, of any width.
void TrimLeadingWhitespaceInString(NSAttributedString& text);

inline NSAttributedString AttributedStringForImageWithSize(const UIImage& image, CGSize size) {
  return NSAttributedString::withAttachment({.image = image, .bounds = {{}, size}});
}

/// Puts `arguments` in place of "%1$@", "%2$@" and so on. What there is of any other placeholder is dropped.
NSAttributedString FillInstructionTemplate(std::string_view pattern, const TextAttributes& attributes,
                                           const std::vector<NSAttributedString>& arguments);
