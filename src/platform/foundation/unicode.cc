#include "platform/foundation/unicode.h"

#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include "platform/foundation/icu_support.h"

namespace foundation {
namespace {

using internal::FromICU;
using internal::ToICU;

constexpr char32_t kReplacement = 0xFFFD;

/// Reads the character at `offset` and moves past it. Negative for malformed bytes.
UChar32 NextCharacter(std::string_view text, size_t& offset) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  UChar32 character = 0;
  U8_NEXT(bytes, offset, text.size(), character);
  return character;
}

size_t UTF16Units(UChar32 character) { return character > 0xFFFF ? 2 : 1; }

}  // namespace

bool IsValidUTF8(std::string_view text) {
  for (size_t offset = 0; offset < text.size();) {
    if (NextCharacter(text, offset) < 0) return false;
  }
  return true;
}

std::u16string ToUTF16(std::string_view text) {
  const icu::UnicodeString converted = ToICU(text);
  return std::u16string(converted.getBuffer(), converted.length());
}

std::string FromUTF16(std::u16string_view text) {
  return FromICU(icu::UnicodeString(text.data(), static_cast<int32_t>(text.size())));
}

std::u32string ToCodePoints(std::string_view text) {
  std::u32string codePoints;
  for (size_t offset = 0; offset < text.size();) {
    const UChar32 character = NextCharacter(text, offset);
    codePoints += character < 0 ? kReplacement : static_cast<char32_t>(character);
  }
  return codePoints;
}

std::string FromCodePoints(std::u32string_view codePoints) {
  icu::UnicodeString text;
  for (char32_t each : codePoints) text.append(static_cast<UChar32>(each <= UCHAR_MAX_VALUE ? each : kReplacement));
  return FromICU(text);
}

size_t UTF16Length(std::string_view text) {
  size_t length = 0;
  for (size_t offset = 0; offset < text.size();) length += UTF16Units(NextCharacter(text, offset));
  return length;
}

size_t ByteOffsetForUTF16Offset(std::string_view text, size_t utf16Offset) {
  for (size_t offset = 0, units = 0; offset < text.size();) {
    const size_t start = offset;
    units += UTF16Units(NextCharacter(text, offset));
    if (units > utf16Offset) return start;
  }
  return text.size();
}

std::string UTF16Substring(std::string_view text, size_t start, size_t length) {
  const size_t begin = ByteOffsetForUTF16Offset(text, start);
  const size_t end = length >= text.size() ? text.size() : ByteOffsetForUTF16Offset(text, start + length);
  return begin < end ? std::string(text.substr(begin, end - begin)) : std::string();
}

std::string Uppercase(std::string_view text, const Locale& locale) {
  return FromICU(ToICU(text).toUpper(ToICU(locale)));
}

std::string Lowercase(std::string_view text, const Locale& locale) {
  return FromICU(ToICU(text).toLower(ToICU(locale)));
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return ToICU(a).caseCompare(ToICU(b), U_FOLD_CASE_DEFAULT) == 0;
}

std::string TrimWhitespace(std::string_view text) {
  size_t begin = text.size();
  size_t end = 0;
  for (size_t offset = 0; offset < text.size();) {
    const size_t start = offset;
    if (u_isUWhiteSpace(NextCharacter(text, offset))) continue;
    begin = std::min(begin, start);
    end = offset;
  }
  return begin < end ? std::string(text.substr(begin, end - begin)) : std::string();
}

TextDirection BaseDirection(std::string_view text) {
  const icu::UnicodeString converted = ToICU(text);
  const UBiDiDirection direction = ubidi_getBaseDirection(converted.getBuffer(), converted.length());
  if (direction == UBIDI_NEUTRAL) return TextDirection::kNeutral;
  return direction == UBIDI_RTL ? TextDirection::kRightToLeft : TextDirection::kLeftToRight;
}

}  // namespace foundation
