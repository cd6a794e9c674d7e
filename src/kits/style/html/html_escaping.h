#pragma once

#include <string>
#include <string_view>

/// Escapes markup characters and the special entities of HTML 4; other characters pass through.
std::string TKVx_kjt_stringByEscapingForHTML(std::string_view text);

/// Escapes down to ASCII: by name where HTML 4 has one, otherwise by decimal UTF-16 code unit.
std::string TKVx_kjt_stringByEscapingForAsciiHTML(std::string_view text);

/// Resolves named and numeric references, one level deep. Malformed ones stay as they are, and a
/// surrogate half without its partner becomes U+FFFD.
std::string TKVx_kjt_stringByUnescapingFromHTML(std::string_view text);
