#include <gmock/gmock.h>

#include "platform/foundation/bundle.h"
#include "platform/foundation/error.h"
#include "platform/foundation/format.h"
#include "platform/foundation/number_formatter.h"
#include "platform/foundation/random.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/unicode.h"
#include "platform/foundation/url.h"
#include "support/platform/test_platform.h"

namespace foundation {
namespace {

using Text = PlatformTest;

TEST_F(Text, FormatFillsEveryKindOfPlaceholder) {
  const std::pair<std::string, const char*> cases[] = {
      {Format("%2$@ then %1$@, %2$@", "a", std::string("b")), "b then a, b"},
      {Format("%lld|%tu|%05d|%02x|%c", INT64_MIN, SIZE_MAX, -42, 10, 'z'),
       "-9223372036854775808|18446744073709551615|-0042|0a|z"},
      {Format("%f|%+.1f|%g|%.0lf|%@", 1.5, 2.0, 0.25, 7.6, 0.5), "1.500000|+2.0|0.25|8|0.5"},
      {Format("%@ %@", std::make_shared<Error>(Error{"d", 2}), std::optional<std::string>()), "d error 2 (null)"},
      {Format("%d %.1f %d", 2.9, 3, "text"), "2 3.0 text"},
      {Format("100%% %@ %@ %0$@ %n %", 1), "100% 1 %@ %0$@ %n %"},
  };
  for (const auto& [actual, expected] : cases) EXPECT_EQ(actual, expected);
}

TEST_F(Text, OnlyLocalizedFormattingFollowsTheLocale) {
  Locale::setCurrent(Locale("de_DE"));
  EXPECT_EQ(Format("%d %.1f", 1234, 1234.5), "1234 1234.5");
  EXPECT_EQ(LocalizedFormat("%d %.1f", 1234, 1234.5), "1.234 1.234,5");
  EXPECT_EQ(NumberFormatter{.maximumFractionDigits = 1}.format(2.25), "2,2");
  EXPECT_EQ(NumberFormatter::plain().format(1234), "1234");
  EXPECT_EQ(NumberFormatter{.locale = Locale("ar_EG")}.format(12), "١٢");
}

TEST(Locale, KnowsItsConventions) {
  EXPECT_EQ(Locale("en_US").measurementSystem(), MeasurementSystem::kUS);
  EXPECT_EQ(Locale("en-GB").measurementSystem(), MeasurementSystem::kUK);
  EXPECT_EQ(Locale("fr").measurementSystem(), MeasurementSystem::kMetric);
  EXPECT_EQ(Locale("zh_Hant_TW@calendar=roc").languageTag(), "zh-Hant-TW");
  EXPECT_TRUE(Locale("he_IL").isRightToLeft());
  EXPECT_EQ(BestMatchingLanguage({"en", "de", "zh-TW"}, {"de-CH", "en"}), "de");
  EXPECT_EQ(BestMatchingLanguage({"zh-CN", "zh-TW"}, {"zh-Hant"}), "zh-TW");
  EXPECT_EQ(BestMatchingLanguage({"en", "de"}, {"ja"}), std::nullopt);
}

TEST(StringTable, ChoosesPluralFormsAndRejectsIncompleteOnes) {
  StringTable table;
  ASSERT_TRUE(table.add(R"({"Done": "Gotowe", "Minutes": {"one": "minuta", "few": "minuty", "other": "minut"}})"));
  for (const auto& [count, form] : {std::pair{1, "minuta"}, {22, "minuty"}, {5, "minut"}}) {
    EXPECT_EQ(table.find("Minutes", Locale("pl").pluralCategory(count)), form);
  }
  EXPECT_EQ(table.find("Done", PluralCategory::kOne), "Gotowe");
  EXPECT_EQ(table.find("Missing"), std::nullopt);
  for (const char* broken : {"[", R"({"A": 1})", R"({"A": {"one": "x"}})", R"({"A": {"other": "x", "some": "y"}})"}) {
    EXPECT_FALSE(table.add(broken)) << broken;
  }
}

TEST(Bundle, AMissingOneFindsNothing) {
  EXPECT_EQ(Bundle::named("Nowhere.bundle"), std::nullopt);
  EXPECT_EQ(Bundle("Nowhere").localizedString("Key", "Table"), "Key");
  EXPECT_EQ(Bundle("Nowhere").localizedString("Key", "Table", "Fallback"), "Fallback");
}

TEST(Unicode, CountsInUTF16WithoutSplittingCharacters) {
  const std::string text = "aé🚗b";
  EXPECT_EQ(UTF16Length(text), 5u);
  EXPECT_EQ(FromUTF16(ToUTF16(text)), text);
  EXPECT_EQ(FromCodePoints(ToCodePoints(text)), text);
  EXPECT_EQ(UTF16Substring(text, 1, 3), "é🚗");
  EXPECT_EQ(UTF16Substring(text, 0, 3), "aé");
  EXPECT_EQ(UTF16Substring(text, 9), "");
  EXPECT_FALSE(IsValidUTF8("a\xff"));
  EXPECT_EQ(ToUTF16("a\xff"), u"a\uFFFD");
}

TEST(Unicode, CaseSpaceAndDirectionAreNotJustASCII) {
  EXPECT_EQ(Uppercase("straße"), "STRASSE");
  EXPECT_EQ(Uppercase("i", Locale("tr")), "İ");
  EXPECT_TRUE(EqualsIgnoringCase("Élan", "éLAN"));
  EXPECT_EQ(TrimWhitespace("\u00a0 a b\n\u3000"), "a b");
  EXPECT_EQ(BaseDirection("12 שלום a"), TextDirection::kRightToLeft);
  EXPECT_EQ(BaseDirection("12"), TextDirection::kNeutral);
}

TEST(URL, SplitsAndEncodes) {
  for (const char* url : {"https://u@h:1/p?q=a:b#f?", "//h/p", "a/b:c", "data:,x", "?", ""}) {
    EXPECT_EQ(URLComponents::parse(url).value().string(), url);
  }
  EXPECT_EQ(URLComponents::parse("a/b:c")->scheme, std::nullopt);
  EXPECT_FALSE(URLComponents::parse("https://h/a b"));
  EXPECT_EQ(PercentEncode("é &/", "/"), "%C3%A9%20%26/");
  EXPECT_EQ(PercentDecode("%zz%C3%A9%4"), "%zzé%4");
}

TEST(Random, UUIDsAreVersionFour) {
  EXPECT_THAT(RandomUUID(),
              testing::MatchesRegex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}"));
}

}  // namespace
}  // namespace foundation
