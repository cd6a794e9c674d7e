#include "navigation/ui/instructions/instruction_text.h"

#include <charconv>
#include <cmath>

#include "navigation/directions/model/resources/directions_resources.h"
#include "platform/foundation/unicode.h"

namespace {

std::string FormatText(TKVNInstructionFormat format) {
  switch (format) {
    case TKVNInstructionFormatOnto:
      return TKVDLocalizedString(directions_strings::kNavigationOntoRoadNameFormat);
    case TKVNInstructionFormatStayOn:
      return TKVDLocalizedString(directions_strings::kNavigationStayOnRoadNameFormat);
    case TKVNInstructionFormatToward:
      return TKVDLocalizedString(directions_strings::kNavigationTowardRoadNameFormat);
    default:
      return "";
  }
}

/// Consumes what follows a "%". Returns its number, or 0 if it is not a whole placeholder.
int ConsumePosition(std::string_view& text) {
  constexpr std::string_view kEnd = "$@";
  int position = 0;
  const char* afterNumber = std::from_chars(text.data(), text.data() + text.size(), position).ptr;
  if (afterNumber == text.data()) return 0;
  text.remove_prefix(afterNumber - text.data());
  if (!text.starts_with(kEnd)) return 0;
  text.remove_prefix(kEnd.size());
  return position;
}

}  // namespace

std::optional<TextAroundPlaceholder> SplitAtPlaceholder(std::string_view text) {
  constexpr std::string_view kPlaceholder = "%@";
  const size_t index = text.find(kPlaceholder);
  if (index == text.npos || index != text.rfind(kPlaceholder)) return std::nullopt;
  return TextAroundPlaceholder{std::string(text.substr(0, index)),
                               std::string(text.substr(index + kPlaceholder.size()))};
}

void ApplyFormatToString(TKVNInstructionFormat format, NSAttributedString& text, const UIFont& font,
                         const UIColor& color) {
  const auto words = SplitAtPlaceholder(FormatText(format));
  if (!words) return;
  const TextAttributes attributes = {.font = font, .foregroundColor = color};
  text.insert(NSAttributedString(words->before, attributes), 0);
  text.append(words->after, attributes);
}

void AlignImageVerticalOffsetsInString(NSAttributedString& text) {
  constexpr CGFloat kLift = 2;
  UIFont largest;
  for (const auto& run : text.runs()) {
    if (run.attributes.font.pointSize() > largest.pointSize()) largest = run.attributes.font;
  }
  if (!largest) return;
  text.editAttributes(text.fullRange(), [&](TextAttributes& attributes) {
    if (!attributes.attachment) return;
    CGRect& bounds = attributes.attachment->bounds;
    bounds.origin.y =
        std::floor(largest.descender() - bounds.size.height / 2 + (largest.capHeight() + largest.descender()) + kLift);
  });
}

void TrimLeadingWhitespaceInString(NSAttributedString& text) {
  constexpr std::u32string_view kSpaces =
      U"\t \u00A0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009\u200A\u202F\u205F\u3000";
  const std::string first = foundation::UTF16Substring(text.string(), 0, 1);
  if (foundation::ToCodePoints(first).find_first_of(kSpaces) == 0) text.erase({0, first.size()});
}

NSAttributedString FillInstructionTemplate(std::string_view pattern, const TextAttributes& attributes,
                                           const std::vector<NSAttributedString>& arguments) {
  NSAttributedString text;
  while (true) {
    const size_t percent = pattern.find('%');
    text.append(std::string(pattern.substr(0, percent)), attributes);
    if (percent == pattern.npos) return text;
    pattern.remove_prefix(percent + 1);
    const int position = ConsumePosition(pattern);
    if (position >= 1 && position <= std::ssize(arguments)) text.append(arguments[position - 1]);
  }
}
