#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/foundation/locale.h"

/// Operations on UTF-8 text. Malformed bytes count as U+FFFD.
namespace foundation {

bool IsValidUTF8(std::string_view text);

std::u16string ToUTF16(std::string_view text);
std::string FromUTF16(std::u16string_view text);
std::u32string ToCodePoints(std::string_view text);
std::string FromCodePoints(std::u32string_view codePoints);

/// The length in UTF-16 code units, for limits and stored offsets that count in those.
size_t UTF16Length(std::string_view text);
/// The byte offset of a UTF-16 offset, moved back to the start of its character and limited to the text.
size_t ByteOffsetForUTF16Offset(std::string_view text, size_t utf16Offset);
/// The part of the text in a range of UTF-16 code units. Never splits a character.
std::string UTF16Substring(std::string_view text, size_t start, size_t length = std::string::npos);

/// Without a locale these follow the rules common to all languages.
std::string Uppercase(std::string_view text, const Locale& locale = Locale(""));
std::string Lowercase(std::string_view text, const Locale& locale = Locale(""));
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

/// Removes Unicode white space and line breaks from both ends.
std::string TrimWhitespace(std::string_view text);

/// The direction of writing a character or text has; digits, spaces and punctuation are neutral.
enum class TextDirection { kNeutral, kLeftToRight, kRightToLeft };
/// The direction of the first character that has a strong one.
TextDirection BaseDirection(std::string_view text);

}  // namespace foundation
