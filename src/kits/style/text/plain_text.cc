#include "kits/style/text/plain_text.h"

#include <memory>
#include <vector>

#include <absl/strings/escaping.h>
#include <absl/strings/str_format.h>
#include <absl/strings/str_join.h>
#include <absl/strings/str_replace.h>
#include <openssl/sha.h>
#include <re2/re2.h>
#include <unicode/brkiter.h>
#include <unicode/numfmt.h>

#include "kits/style/text/separators.h"
#include "map_framework/services/url_helpers.h"
#include "platform/dispatch/clock.h"
#include "platform/dispatch/queue.h"
#include "platform/foundation/date.h"
#include "platform/foundation/number_formatter.h"
#include "util/string_view.h"

namespace {

/// In the order in which they are replaced.
constexpr std::string_view kFilenameUnsafeCharacters = "/\\?%*:|\"<>. ";

std::vector<std::string> AllMatches(std::string_view text, const RE2& pattern) {
  std::vector<std::string> matches;
  re2::StringPiece rest(text);
  for (std::string match; RE2::FindAndConsume(&rest, pattern, &match);) matches.push_back(match);
  return matches;
}

}  // namespace

std::string TKVx_XEJNSStringByStrippingNonDigitsFromString(std::string_view text) {
  static const LazyRE2 kDigits = {R"((\p{Nd}+))"};
  return absl::StrJoin(AllMatches(text, *kDigits), "");
}

std::string TKVx_XEJNSStringByStrippingSearchOperatorsFromQueryString(std::string_view query) {
  static const LazyRE2 kWord = {R"(([^\s\p{Z}]+))"};
  std::vector<std::string> words = AllMatches(query, *kWord);
  std::erase_if(words, [](const std::string& word) { return word.starts_with("ref:"); });
  return absl::StrJoin(words, " ");
}

std::string TKVx_XEJStringByReplacingSpacesWithNBSpaces(std::string_view text) {
  return absl::StrReplaceAll(util::ToAbsl(text), {{" ", TKVx_kXEJNonBreakingSpaceCharacter}});
}

size_t TKVx_XEJWordCountForString(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  const std::unique_ptr<icu::BreakIterator> boundaries(
      icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status)) return 0;
  const icu::UnicodeString units = icu::UnicodeString::fromUTF8(text);
  boundaries->setText(units);
  size_t count = 0;
  while (boundaries->next() != icu::BreakIterator::DONE) {
    if (boundaries->getRuleStatus() >= UBRK_WORD_NONE_LIMIT) ++count;
  }
  return count;
}

std::string TKVx_XEJNSStringByExpandingFilenameUnsafeChars(std::string_view text, std::string_view prefix) {
  std::string result(text);
  for (const char unsafe : kFilenameUnsafeCharacters) {
    const std::string code = absl::StrFormat("%s%02x", util::ToAbsl(prefix), unsafe);
    absl::StrReplaceAll({{absl::string_view(&unsafe, 1), code}}, &result);
  }
  return result;
}

std::string XEJCurrentDateStringForFilename() {
  const foundation::DateComponents now = foundation::Calendar().components(dispatch::Now());
  return absl::StrFormat("%04d%02d%02d_%02d%02d%02d", now.year, now.month, now.day, now.hour, now.minute, now.second);
}

std::string TKVx_XEJJavaScriptStringFromString(std::string_view text) {
  return absl::StrReplaceAll(util::ToAbsl(text), {{"\\", R"(\\)"},
                                                  {"'", R"(\')"},
                                                  {"\n", R"(\n)"},
                                                  {"\r", R"(\r)"},
                                                  {"\u2028", R"(\u2028)"},
                                                  {"\u2029", R"(\u2029)"}});
}

std::optional<std::string> TKVx_XEJAddHttpsSchemeForPartialURLIfNecessary(std::string_view url) {
  return TKVAddHTTPSIfUnqualifiedURLString(url);
}

std::optional<std::string> TKVx_SHA2HashForStringWithSalt(std::string_view text, std::string_view salt) {
  if (text.empty() || salt.empty()) return std::nullopt;
  const std::string input = std::string(salt).append(text);
  std::string digest(SHA256_DIGEST_LENGTH, '\0');
  SHA256(reinterpret_cast<const unsigned char*>(input.data()), input.size(),
         reinterpret_cast<unsigned char*>(digest.data()));
  return absl::BytesToHexString(digest);
}

std::optional<std::string> TKVx_XEJNSStringByFormattingFloatWithFractionDigitsRange(int minimumDigits,
                                                                                    int maximumDigits, double value) {
  if (!dispatch::IsMainThread()) return std::nullopt;
  return foundation::NumberFormatter{.minimumFractionDigits = minimumDigits, .maximumFractionDigits = maximumDigits}
      .format(value);
}

std::optional<std::string> TKVx_XEJNSStringByFormattingFloat(int digits, double value) {
  return TKVx_XEJNSStringByFormattingFloatWithFractionDigitsRange(digits, digits, value);
}

std::string TKVx_XEJNSStringPercentByFormattingFloat(double value) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale locale(foundation::Locale::current().identifier().c_str());
  const std::unique_ptr<icu::NumberFormat> formatter(icu::NumberFormat::createPercentInstance(locale, status));
  if (U_FAILURE(status)) return "";
  icu::UnicodeString units;
  std::string text;
  return formatter->format(value, units).toUTF8String(text);
}
