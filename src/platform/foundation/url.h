#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace foundation {

/// The five components of a URL, still percent-encoded. An absent component differs from an empty one.
struct URLComponents {
  std::optional<std::string> scheme;
  std::optional<std::string> authority;
  std::string path;
  std::optional<std::string> query;
  std::optional<std::string> fragment;

  /// Splits an absolute or relative URL. Empty when the text holds white space or control characters.
  static std::optional<URLComponents> parse(std::string_view text);
  std::string string() const;
};

/// The punctuation that may stand as it is in the query of a URL.
inline constexpr std::string_view kURLQueryPunctuation = "!$&'()*+,/:;=?@";

/// Encodes every byte but letters, digits, "-._~" and those in `alsoAllowed`.
std::string PercentEncode(std::string_view text, std::string_view alsoAllowed = {});
/// A percent sign without two hexadecimal digits stays as it is.
std::string PercentDecode(std::string_view text);

}  // namespace foundation
