#include "kits/style/html/html_escaping.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>

#include <unicode/unistr.h>

#include "kits/style/html/html_entities.h"

namespace {

/// Lengths of a reference, counting its "&" and ";".
constexpr size_t kMinReferenceLength = 4;
constexpr size_t kMaxReferenceLength = 10;

constexpr char16_t kFirstNonAscii = 0x80;
constexpr uint32_t kNonCharacter = 0xFFFF;
constexpr uint32_t kLastCodePoint = 0x10FFFF;

/// The characters that are escaped even where the output may hold any of Unicode.
constexpr std::u16string_view kSpecialUnits =
    u"\"&'<>\u0152\u0153\u0160\u0161\u0178\u02C6\u02DC\u2002\u2003\u2009\u200C\u200D\u200E\u200F"
    u"\u2013\u2014\u2018\u2019\u201A\u201C\u201D\u201E\u2020\u2021\u2030\u2039\u203A\u20AC";

enum class Output { kUnicode, kAscii };

std::u16string_view UnitsOf(const icu::UnicodeString& text) {
  return {text.getBuffer(), static_cast<size_t>(text.length())};
}

std::string ToUtf8(const icu::UnicodeString& text) {
  std::string result;
  return text.toUTF8String(result);
}

const HTMLEntity* EntityForUnit(char16_t unit, Output output) {
  if (output == Output::kUnicode && !std::ranges::binary_search(kSpecialUnits, unit)) return nullptr;
  const auto* entity = std::ranges::lower_bound(kHTMLEntities, unit, {}, &HTMLEntity::unit);
  return entity != std::end(kHTMLEntities) && entity->unit == unit ? entity : nullptr;
}

std::string Escape(std::string_view text, Output output) {
  const icu::UnicodeString source = icu::UnicodeString::fromUTF8(text);
  icu::UnicodeString result;
  for (const char16_t unit : UnitsOf(source)) {
    if (const HTMLEntity* entity = EntityForUnit(unit, output)) {
      result.append(u'&').append(entity->name.data(), static_cast<int32_t>(entity->name.size())).append(u';');
    } else if (output == Output::kAscii && unit >= kFirstNonAscii) {
      result.append(icu::UnicodeString::fromUTF8("&#" + std::to_string(unit) + ";"));
    } else {
      result.append(unit);
    }
  }
  return ToUtf8(result);
}

std::optional<UChar32> ParseCodePoint(std::u16string_view digits, int base) {
  if (std::ranges::any_of(digits, [](char16_t unit) { return unit >= kFirstNonAscii; })) return std::nullopt;
  const std::string ascii(digits.begin(), digits.end());
  const char* const end = ascii.data() + ascii.size();
  uint32_t value = 0;
  const auto parsed = std::from_chars(ascii.data(), end, value, base);
  if (parsed.ec != std::errc() || parsed.ptr != end) return std::nullopt;
  if (value == 0 || value == kNonCharacter || value > kLastCodePoint) return std::nullopt;
  return static_cast<UChar32>(value);
}

/// The character named by what stands between a reference's "&" and ";".
std::optional<UChar32> Resolve(std::u16string_view body) {
  if (body.starts_with(u"#x") || body.starts_with(u"#X")) return ParseCodePoint(body.substr(2), 16);
  if (body.starts_with(u'#')) return ParseCodePoint(body.substr(1), 10);
  const auto* entity = std::ranges::find(kHTMLEntities, body, &HTMLEntity::name);
  if (entity == std::end(kHTMLEntities)) return std::nullopt;
  return entity->unit;
}

/// What stands between "&" and ";" when `text` starts with something shaped like a reference.
std::optional<std::u16string_view> LeadingReferenceBody(std::u16string_view text) {
  if (!text.starts_with(u'&')) return std::nullopt;
  const size_t semicolon = text.substr(0, kMaxReferenceLength).find(u';');
  if (semicolon == std::u16string_view::npos || semicolon + 1 < kMinReferenceLength) return std::nullopt;
  return text.substr(1, semicolon - 1);
}

}  // namespace

std::string TKVx_kjt_stringByEscapingForHTML(std::string_view text) { return Escape(text, Output::kUnicode); }

std::string TKVx_kjt_stringByEscapingForAsciiHTML(std::string_view text) { return Escape(text, Output::kAscii); }

std::string TKVx_kjt_stringByUnescapingFromHTML(std::string_view text) {
  if (text.find('&') == std::string_view::npos) return std::string(text);

  // Collected as UTF-16, so that two references to surrogate halves join into one character.
  const icu::UnicodeString source = icu::UnicodeString::fromUTF8(text);
  icu::UnicodeString result;
  for (std::u16string_view rest = UnitsOf(source); !rest.empty();) {
    const auto body = LeadingReferenceBody(rest);
    if (const auto character = body ? Resolve(*body) : std::nullopt) {
      result.append(*character);
      rest.remove_prefix(body->size() + 2);
    } else {
      result.append(rest.front());
      rest.remove_prefix(1);
    }
  }
  return ToUtf8(result);
}
