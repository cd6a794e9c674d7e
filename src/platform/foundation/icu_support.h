#pragma once

#include <string>
#include <string_view>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "platform/foundation/locale.h"

/// Conversions to and from ICU's types, for this module's sources only.
namespace foundation::internal {

inline icu::UnicodeString ToICU(std::string_view text) { return icu::UnicodeString::fromUTF8(text); }

inline icu::Locale ToICU(const Locale& locale) { return icu::Locale(locale.identifier().c_str()); }

inline std::string FromICU(const icu::UnicodeString& text) {
  std::string utf8;
  return text.toUTF8String(utf8);
}

}  // namespace foundation::internal
