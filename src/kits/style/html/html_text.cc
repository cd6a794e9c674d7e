#include "kits/style/html/html_text.h"

#include <vector>

#include <absl/strings/str_join.h>
#include <re2/re2.h>

#include "kits/style/html/html_escaping.h"
#include "map_framework/appearance/text.h"

namespace {

/// The unescaped text before each tag, and that after the last.
std::vector<std::string> HtmlStringParts(std::string_view html) {
  static const LazyRE2 kTextThenTag = {"(?s)(.*?)<[^>]+>", RE2::Latin1};
  std::vector<std::string> parts;
  re2::StringPiece rest(html);
  for (std::string part; RE2::Consume(&rest, *kTextThenTag, &part);) {
    parts.push_back(TKVx_kjt_stringByUnescapingFromHTML(part));
  }
  parts.push_back(TKVx_kjt_stringByUnescapingFromHTML({rest.data(), rest.size()}));
  return parts;
}

}  // namespace

std::string TKVx_XEJStringFromHtmlString(std::string_view html) { return absl::StrJoin(HtmlStringParts(html), ""); }

NSAttributedString TKVx_XEJStringWithBoldingFromHtmlString(std::string_view html, const UIColor& color,
                                                           const UIFont& font, const UIFont& boldFont) {
  NSAttributedString result;
  bool bold = false;
  for (std::string& part : HtmlStringParts(html)) {
    result.append(TKVCreateAttributedString(std::move(part), color, bold && boldFont ? boldFont : font));
    bold = !bold;
  }
  return result;
}
