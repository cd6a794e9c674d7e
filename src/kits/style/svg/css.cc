#include "kits/style/svg/css.h"

#include <algorithm>

#include <absl/strings/ascii.h>

#include "kits/style/svg/values.h"

namespace svg::internal {
namespace {

constexpr std::string_view kSheetProperties[] = {"fill", "stop-color", "stroke", "stroke-width"};

SVGCSS::mapped_type ParseRuleBody(std::string body) {
  std::erase_if(body, [](char c) { return c == ' ' || c == '\n'; });
  SVGCSS::mapped_type declarations;
  for (StyleIterator style(body, kSheetProperties); style.Next();)
    declarations.emplace_back(style.name(), style.value());
  return declarations;
}

std::optional<SVGCSS> ParseCSSData(std::string_view text) {
  SVGCSS sheet;
  while (true) {
    ConsumeWhile(text, [](unsigned char c) { return c == ' ' || c == '\n' || c == '\t'; });
    if (text.empty()) return sheet;
    if (!ConsumeString(text, ".")) return std::nullopt;
    const std::string_view name =
        ConsumeWhile(text, [](unsigned char c) { return absl::ascii_isalnum(c) || c == '_' || c == '-'; });
    ConsumeWhile(text, [](unsigned char c) { return c == ' '; });
    if (!text.empty() && !ConsumeString(text, "{")) return std::nullopt;
    const std::string_view body = ConsumeWhile(text, [](unsigned char c) { return c != '}'; });
    // An unfinished rule is dropped, and so is a second rule for a class.
    if (ConsumeString(text, "}")) sheet.emplace(name, ParseRuleBody(std::string(body)));
  }
}

}  // namespace

void SVGCSSMerge(const SVGCSS& source, SVGCSS& destination) {
  for (const auto& [name, declarations] : source)
    std::ranges::copy(declarations, std::back_inserter(destination[name]));
}

bool StyleIterator::Next() {
  do {
    ConsumeWhitespace(text_);
    name_ = TrimTrailingWhitespace(ConsumeWhile(text_, [](unsigned char c) { return c != ':'; }));
    if (!ConsumeString(text_, ":")) return false;
    ConsumeWhitespace(text_);
    value_ = TrimTrailingWhitespace(ConsumeWhile(text_, [](unsigned char c) { return c != ';'; }));
    ConsumeString(text_, ";");
  } while (std::ranges::find(allowed_, name_) == allowed_.end());
  return true;
}

}  // namespace svg::internal

std::optional<SVGCSS> TKVx_SVGCSSCreateWithData(std::string_view text) { return svg::internal::ParseCSSData(text); }
