#include "platform/foundation/url.h"

#include <algorithm>

#include <absl/strings/ascii.h>
#include <absl/strings/escaping.h>
#include <absl/strings/str_format.h>

namespace foundation {
namespace {

/// Cuts `text` at the first `separator` and returns what followed it.
std::optional<std::string> TakeSuffix(std::string_view& text, char separator) {
  const size_t position = text.find(separator);
  if (position == std::string_view::npos) return std::nullopt;
  std::string suffix(text.substr(position + 1));
  text = text.substr(0, position);
  return suffix;
}

bool IsScheme(std::string_view text) {
  return !text.empty() && absl::ascii_isalpha(text[0]) &&
         std::ranges::all_of(text, [](char c) { return absl::ascii_isalnum(c) || c == '+' || c == '-' || c == '.'; });
}

}  // namespace

std::optional<URLComponents> URLComponents::parse(std::string_view text) {
  if (std::ranges::any_of(text, [](char c) { return c == ' ' || absl::ascii_iscntrl(c); })) return std::nullopt;
  URLComponents url;
  url.fragment = TakeSuffix(text, '#');
  url.query = TakeSuffix(text, '?');
  if (const size_t colon = text.find(':'); colon != std::string_view::npos && IsScheme(text.substr(0, colon))) {
    url.scheme = text.substr(0, colon);
    text.remove_prefix(colon + 1);
  }
  if (text.starts_with("//")) {
    text.remove_prefix(2);
    url.authority = text.substr(0, text.find('/'));
    text.remove_prefix(url.authority->size());
  }
  url.path = text;
  return url;
}

std::string URLComponents::string() const {
  std::string text;
  if (scheme) text += *scheme + ":";
  if (authority) text += "//" + *authority;
  text += path;
  if (query) text += "?" + *query;
  if (fragment) text += "#" + *fragment;
  return text;
}

std::string PercentEncode(std::string_view text, std::string_view alsoAllowed) {
  const std::string punctuation = "-._~" + std::string(alsoAllowed);
  std::string encoded;
  for (char c : text) {
    if (absl::ascii_isalnum(c) || punctuation.find(c) != std::string::npos) {
      encoded += c;
    } else {
      absl::StrAppendFormat(&encoded, "%%%02X", static_cast<unsigned char>(c));
    }
  }
  return encoded;
}

std::string PercentDecode(std::string_view text) {
  std::string decoded;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && absl::ascii_isxdigit(text[i + 1]) &&
        absl::ascii_isxdigit(text[i + 2])) {
      decoded += absl::HexStringToBytes({&text[i + 1], 2});
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

}  // namespace foundation
