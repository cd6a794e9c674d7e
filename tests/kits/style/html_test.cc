#include <gtest/gtest.h>
#include <unicode/unistr.h>

#include "kits/style/html/html_entities.h"
#include "kits/style/html/html_escaping.h"
#include "kits/style/html/html_text.h"

namespace {

TEST(HTMLEscaping, EscapesOnlyWhatTheOutputCannotHold) {
  const std::string text = "<a & \"é\"> €ā😀";
  EXPECT_EQ(TKVx_kjt_stringByEscapingForHTML(text), "&lt;a &amp; &quot;é&quot;&gt; &euro;ā😀");
  const std::string ascii = TKVx_kjt_stringByEscapingForAsciiHTML(text);
  EXPECT_EQ(ascii, "&lt;a &amp; &quot;&eacute;&quot;&gt; &euro;&#257;&#55357;&#56832;");
  EXPECT_EQ(TKVx_kjt_stringByUnescapingFromHTML(ascii), text);
}

TEST(HTMLEscaping, ResolvesReferencesOneLevelDeep) {
  const std::pair<const char*, const char*> cases[] = {
      {"&amp;lt;", "&lt;"}, {"&#38;&#x26;&#X26;", "&&&"}, {"&#128512;", "😀"},        {"&thetasym;", "ϑ"},
      {"&lang;", "\u2329"}, {"&a&amp;", "&a&"},           {"a&#xD83D;b", "a\uFFFDb"},
  };
  for (const auto& [html, text] : cases) EXPECT_EQ(TKVx_kjt_stringByUnescapingFromHTML(html), text) << html;

  for (const char* malformed : {"&", "&amp", "&AMP;", "&#0;", "&#xFFFF;", "&#1114112;", "&#x;", "&#12a;", "&#-38;",
                                "&#00000038;", "&#\u0133\u0138;"}) {
    EXPECT_EQ(TKVx_kjt_stringByUnescapingFromHTML(malformed), malformed);
  }
}

TEST(HTMLEscaping, EveryNamedEntityEscapesAndResolvesToItsOwnCharacter) {
  // The escaper searches the table by halves, so an entry out of order would be missed.
  for (const HTMLEntity& entity : kHTMLEntities) {
    const icu::UnicodeString unit(static_cast<UChar>(entity.unit));
    std::string character;
    unit.toUTF8String(character);
    std::string reference;
    icu::UnicodeString(u"&")
        .append(entity.name.data(), static_cast<int32_t>(entity.name.size()))
        .append(u';')
        .toUTF8String(reference);
    EXPECT_EQ(TKVx_kjt_stringByEscapingForAsciiHTML(character), reference);
    EXPECT_EQ(TKVx_kjt_stringByUnescapingFromHTML(reference), character);
  }
  EXPECT_EQ(TKVx_kjt_stringByEscapingForHTML(""), "");
}

TEST(HTMLText, TagsAlternateTheFontAndEscapedOnesAreText) {
  const UIFont regular = UIFont::systemFontOfSize(12);
  const UIFont bold = UIFont::boldSystemFontOfSize(12);
  const auto text = TKVx_XEJStringWithBoldingFromHtmlString("<b>é\n</b>&lt;i&gt; <i>z</i> 1 < 2", {}, regular, bold);
  EXPECT_EQ(text.string(), "é\n<i> z 1 < 2");
  ASSERT_EQ(text.runs().size(), 4u);
  EXPECT_EQ(text.runs()[0].attributes.font, bold);
  EXPECT_EQ(text.substring(text.runs()[2].range), NSAttributedString("z", {.font = bold}));

  EXPECT_EQ(TKVx_XEJStringWithBoldingFromHtmlString("x <b>y</b>", {}, regular, {}),
            NSAttributedString("x y", {.font = regular}));
}

}  // namespace
