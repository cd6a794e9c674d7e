#include "map_framework/appearance/text.h"

#include <thread>

#include <absl/strings/str_cat.h>
#include <gmock/gmock.h>
#include <re2/re2.h>
#include <zlib.h>

#include "kits/style/environment/probes.h"
#include "kits/style/resources/app_resources.h"
#include "kits/style/rtl/text_direction.h"
#include "kits/style/strings/app_string_ids.h"
#include "kits/style/strings/localized_strings.h"
#include "kits/style/text/accessibility_text.h"
#include "kits/style/text/attributed_text.h"
#include "kits/style/text/plain_text.h"
#include "kits/style/text/separators.h"
#include "kits/style/travel/delay_category.h"
#include "platform/foundation/files.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/context.h"
#include "support/platform/test_platform.h"
#include "util/embedded_resources.h"

namespace {

using testing::ElementsAre;

const UIFont kRegular = UIFont::systemFontOfSize(12);
const UIFont kBold = UIFont::boldSystemFontOfSize(12);

std::vector<std::string> BoldParts(const NSAttributedString& text) {
  std::vector<std::string> parts;
  for (const auto& run : text.runs()) {
    if (run.attributes.font == kBold) parts.push_back(text.substring(run.range).string());
  }
  return parts;
}

using Text = PlatformTest;

TEST_F(Text, EveryStringTableLoads) {
  int tables = 0;
  for (const util::Resource& resource : util::AllResources()) {
    if (resource.path.find("/strings/") == std::string_view::npos) continue;
    EXPECT_TRUE(foundation::StringTable().add(resource.bytes)) << resource.path;
    ++tables;
  }
  EXPECT_GT(tables, 0);
}

TEST_F(Text, TheAppResourcesNameEachKeyAndItsTable) {
  using Key = TKVResources::StringKey;
  const TKVResources& resources = TKVx_AppResources();
  EXPECT_EQ(&resources, &TKVx_XEJAppResources());
  const struct {
    uint32_t id;
    std::optional<Key> key;
  } cases[] = {
      {301, Key{"AvoidEvenRoads", "App"}},
      {304, Key{"AvoidOddRoads", "App"}},
      {305, Key{"AvoidRodizioRoadsTemplate", "App"}},
      {914, Key{"DayOfTheWeekFriday", "App"}},
      {915, Key{"DayOfTheWeekMonday", "App"}},
      {918, Key{"DayOfTheWeekThursday", "App"}},
      {919, Key{"DayOfTheWeekTuesday", "App"}},
      {920, Key{"DayOfTheWeekWednesday", "App"}},
      {1092, Key{"DistanceUnitPreferenceAutomatic", "App"}},
      {1093, Key{"DistanceUnitPreferenceImperial", "App"}},
      {1094, Key{"DistanceUnitPreferenceMetric", "App"}},
      {1684, Key{"KnownPersonAndOtherPeopleSaySoFormat", "App"}},
      {1739, Key{"LicensePlateSettingSelectPlateDay", "App"}},
      {1740, Key{"LicensePlateSettingSelectPlateType", "App"}},
      {2496, Key{"OddEvenLicensePlateEven", "App"}},
      {2497, Key{"OddEvenLicensePlateOdd", "App"}},
      {2780, Key{"PeopleSaySoFormat", "App"}},
      {3316, Key{"RelativeTimeJustNowDescriptor", "App"}},
      {3498, Key{"RodizioPlateType", "App"}},
      {4116, Key{"TodayButtonLabel", "App"}},
      {10005, Key{"DateFormatSubMinuteAgoAbbreviated", "App"}},
      {10024, Key{"ShortAppName", "App"}},
      {10026, Key{"TimeDurationComponentsSeparator", "App"}},
      {10029, Key{"TravelModeBicycling", "App"}},
      {10030, Key{"TravelModeBikesharing", "App"}},
      {10031, Key{"TravelModeDriving", "App"}},
      {10032, Key{"TravelModeInvalid", "App"}},
      {10033, Key{"TravelModeTaxiDriver", "App"}},
      {10034, Key{"TravelModeTransit", "App"}},
      {10207, Key{"TravelModeWalking", "App"}},
      {10265, Key{"TrafficLevelGreenDescriptionLabel", "App"}},
      {10266, Key{"TrafficLevelRedDescriptionLabel", "App"}},
      {10267, Key{"TrafficLevelYellowDescriptionLabel", "App"}},
      {20694, Key{"TravelModeTaxi", "AppAccessibility"}},
      {20695, Key{"TravelModeTwoWheeler", "AppAccessibility"}},
      {30013, Key{"TransitDirectionsDelimiter", "AppAccessibility"}},
      {302, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(resources.getKey(c.id), c.key) << c.id;
}

// The app resources are made once per process, so these run in a new one.
TEST(AppResourcesDeathTest, KeepSixtyFiveImagesUnlessToldOtherwise) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto countRenderings = [] {
    int renderings = 0;
    const auto render = [&] {
      ++renderings;
      return RenderImage({1, 1}, 1, [](CGContext& context) { context.fillRect({0, 0, 1, 1}); });
    };
    for (int round = 0; round < 2; ++round) {
      for (int key = 0; key < 65; ++key) TKVx_AppResources().cachedImageWithKey(std::to_string(key), render);
    }
    // A 66th pushes out the one used longest ago.
    for (const char* key : {"65", "0"}) TKVx_AppResources().cachedImageWithKey(key, render);
    std::_Exit(renderings);
  };
  EXPECT_EXIT(countRenderings(), testing::ExitedWithCode(67), "");
}

TEST(AppResourcesDeathTest, KeepAsManyImagesAsTheLastPositiveLimitSaidBeforeTheirFirstUse) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto countRenderings = [] {
    XEJConfigureImageCacheLimitCount(2);
    XEJConfigureImageCacheLimitCount(0);
    XEJConfigureImageCacheLimitCount(-5);
    const TKVResources& resources = TKVx_AppResources();
    XEJConfigureImageCacheLimitCount(100);  // Too late.
    int renderings = 0;
    const auto render = [&] {
      ++renderings;
      return RenderImage({1, 1}, 1, [](CGContext& context) { context.fillRect({0, 0, 1, 1}); });
    };
    for (const char* key : {"a", "b", "a", "c", "a", "b"}) resources.cachedImageWithKey(key, render);
    std::_Exit(renderings);
  };
  EXPECT_EXIT(countRenderings(), testing::ExitedWithCode(4), "");
}

TEST_F(Text, LookupsChoosePluralFormsAndMarkFallbacks) {
  EXPECT_EQ(TKVx_AccessibilityIdentifier(30013), "TransitDirectionsDelimiter");
  EXPECT_EQ(TKVx_XEJLocalizedStringWithDefault(1, "Foo"), "•Foo•");
  EXPECT_EQ(TKVx_XEJLocalizedStringWithQuantity(app_strings::kPeopleSaySoFormat, -1), "");
  EXPECT_EQ(XEJNumberOfPeopleForQuoteString("Ana", 0), "Ana");
  EXPECT_EQ(XEJNumberOfPeopleForQuoteString("Ana", 1), "Ana and 1 other person say so");
  EXPECT_EQ(XEJNumberOfPeopleForQuoteString("", 1), "2 people say so");
  EXPECT_EQ(XEJNumberOfPeopleForQuoteString("", 0), std::nullopt);
}

TEST_F(Text, BoldLandsOnTheRightCharacters) {
  EXPECT_THAT(BoldParts(*TKVx_XEJNSAttributedStringWithBoldDigitsFromString("≈12 min (٣ km)", kRegular, kBold)),
              ElementsAre("12", "٣"));
  EXPECT_THAT(BoldParts(*TKVx_XEJBoldFormattedString("100%% via %@ now", "A1", kRegular, kBold, {})),
              ElementsAre("A1"));
  EXPECT_EQ(TKVx_XEJBoldFormattedString("Via", "A1", kRegular, kBold, {}), std::nullopt);
  EXPECT_THAT(platform.reportedErrors(), ElementsAre("The formatted string is not valid."));

  NSAttributedString road("the ");
  road.append("M4", {.font = kBold});
  const auto text = TKVx_XEJAttributedStringWithFormatString2("%2$@ on %1$@", road, NSAttributedString("Stay"),
                                                              kRegular, UIColor::redColor());
  EXPECT_EQ(text.string(), "Stay on the M4");
  EXPECT_THAT(BoldParts(text), ElementsAre("M4"));
  EXPECT_EQ(text.attributesAt(13).foregroundColor, UIColor::redColor());
}

TEST_F(Text, IconsAreCentredOnTheCapitals) {
  const auto text = TKVx_XEJPrefixAttributedStringWithIcon(UIImage(Bitmap::create(40, 40), 2),
                                                           NSAttributedString("Toll"), {.font = kRegular});
  EXPECT_EQ(text.string(), "\uFFFC Toll");
  EXPECT_NEAR(text.attributesAt(0).attachment->bounds.midY(), kRegular.capHeight() / 2, 0.5);
}

TEST_F(Text, PlainTextsAreReshaped) {
  EXPECT_EQ(XEJCAccessibilityStringByReplacingUnreadableCharacters("A · B • C•D⋅E"), "A ,  B, C•D, E");
  EXPECT_EQ(TKVx_XEJNSStringByStrippingSearchOperatorsFromQueryString("pizza ref:123  near\tme"), "pizza near me");
  EXPECT_EQ(TKVx_XEJNSStringByStrippingNonDigitsFromString("+1 (23) 4½"), "1234");
  EXPECT_EQ(TKVx_XEJNSStringByExpandingFilenameUnsafeChars("a/b.c", "%"), "a%252fb%2ec");
  EXPECT_EQ(TKVx_XEJJavaScriptStringFromString("\\');\n\u2028"), R"(\\\');\n\u2028)");
  EXPECT_EQ(TKVx_XEJWordCountForString("Don't turn left, 2 times!"), 5u);
  EXPECT_EQ(TKVx_SHA2HashForStringWithSalt("c", "ab"),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(TKVx_SHA2HashForStringWithSalt("c", ""), std::nullopt);
  EXPECT_EQ(TKVx_XEJNSStringByFormattingFloat(2, 1234.5), "1,234.50");
  EXPECT_EQ(TKVx_XEJNSStringPercentByFormattingFloat(0.25), "25%");
}

TEST_F(Text, EncodedTextsAreDecodedWithTheLowByteOfTheirKey) {
  // "Monday" read as Base64 is 32 89 DD 6B, which is no UTF-8 until combined with 75.
  EXPECT_EQ(XEJLocalizedStringWithEncodingKey(app_strings::kDayOfTheWeekMonday, 75), "y\u0096 ");
  EXPECT_EQ(XEJAccessibilityStringWithEncodingKey(app_strings::kDayOfTheWeekMonday, 75 + 256), "y\u0096 ");
  EXPECT_EQ(XEJLocalizedStringWithEncodingKey(app_strings::kDayOfTheWeekMonday, 0), std::nullopt);
}

TEST_F(Text, ScreenReaderTextsPauseWhereTheTextShowsSeparatorsAndAppendOnlyWhatThereIs) {
  EXPECT_EQ(XEJAccessibilityStringByReplacingUnreadableCharactersWithLongPause("A · B"),
            absl::StrCat("A ", TKVx_kDRUXAccessibilitySeparatorForLongPause, " B"));
  const struct {
    std::string text, fragment, appended;
  } cases[] = {
      {"", "", ""},
      {"", "Exit 4", "Exit 4"},
      {"Turn left", "", "Turn left"},
      {"Turn left", "Exit 4", absl::StrCat("Turn left", TKVx_kDRUXAccessibilitySeparator, "Exit 4")},
  };
  for (auto [text, fragment, appended] : cases) {
    TKVx_XEJAccessibilityAppendToMutableStringIfNonEmpty(text, fragment);
    EXPECT_EQ(text, appended) << fragment;
  }
  EXPECT_EQ(TKVx_XEJStringByReplacingSpacesWithNBSpaces("High St  4"), "High\u00A0St\u00A0\u00A04");
}

TEST_F(Text, ArgumentsKeepTheirLooksWhereTheirTextFirstOccursAndJoinedTextsKeepTheirOrder) {
  const NSAttributedString road("M4", {.font = kBold});
  const auto both = TKVx_XEJAttributedStringWithFormatString("M4 or %@", road, kRegular, {});
  EXPECT_EQ(both.attributesAt(0).font, kBold);
  EXPECT_EQ(both.attributesAt(6).font, kRegular);
  EXPECT_THAT(BoldParts(TKVx_XEJAttributedStringWithFormatString("Stay", road, kRegular, {})), ElementsAre())
      << "an argument that is not in the text";
  EXPECT_TRUE(TKVx_XEJNSAttributedStringWithBoldDigitsFromString("", kRegular, kBold) == std::nullopt);

  const NSAttributedString a("a"), b("b"), comma(", ");
  EXPECT_EQ(TKVx_XEJJoinAttributedStrings(a, b, comma)->string(), "a, b");
  EXPECT_EQ(TKVx_XEJJoinAttributedStrings(a, std::nullopt, comma)->string(), "a");
  EXPECT_EQ(TKVx_XEJJoinAttributedStrings(std::nullopt, b, comma)->string(), "b");
  EXPECT_EQ(TKVx_XEJJoinAttributedStrings(std::nullopt, std::nullopt, comma), std::nullopt);
  const NSAttributedString parts[] = {NSAttributedString(), b, a};
  EXPECT_EQ(TKVx_XEJAttributedStringComponentsJoinedByString(parts, comma).string(), ", b, a");
  EXPECT_EQ(TKVx_XEJAttributedStringComponentsJoinedByString({}, comma).string(), "");
}

TEST_F(Text, ParagraphsTakeTheirLinesBreaksAndHyphensAsAsked) {
  const auto fixed = TKVx_XEJAttributedStringWithProperties("Ring road", kRegular, UIColor::redColor(),
                                                            NSLineBreakMode::kTruncatingMiddle, 18);
  EXPECT_EQ(fixed.attributesAt(0).paragraphStyle, (NSParagraphStyle{.alignment = TKVx_XEJNaturalTextAlignment(),
                                                                    .lineBreakMode = NSLineBreakMode::kTruncatingMiddle,
                                                                    .minimumLineHeight = 18,
                                                                    .maximumLineHeight = 18}));
  EXPECT_EQ(fixed.attributesAt(0).foregroundColor, UIColor::redColor());
  EXPECT_EQ(TKVx_XEJParagraphStyleForAttributedString(),
            NSParagraphStyle{.lineBreakMode = NSLineBreakMode::kWordWrapping});
  EXPECT_EQ(TKVx_XEJHyphenationFormattedString("Autobahnkreuz").attributesAt(0).paragraphStyle,
            (NSParagraphStyle{.alignment = NSTextAlignment::kLeft,
                              .lineBreakMode = NSLineBreakMode::kTruncatingTail,
                              .hyphenationFactor = 0.1}));

  const auto struck = TKVx_XEJStrikethroughAttributedString("12:40", UIColor::redColor());
  EXPECT_EQ(struck.attributesAt(0).strikethrough, true);
  EXPECT_EQ(struck.attributesAt(4).foregroundColor, UIColor::redColor());
  NSAttributedString linked("See ");
  EXPECT_FALSE(TKVx_XEJCIsAttributedStringContainsLink(linked));
  linked.append("terms", {.link = "https://example.test/terms"});
  EXPECT_TRUE(TKVx_XEJCIsAttributedStringContainsLink(linked));
}

TEST_F(Text, IconsInTextAreRoundedOntoTheCapitalsAndScaledToTheHeight) {
  EXPECT_TRUE(TKVx_XEJAttributedStringWithIcon(UIImage(), kRegular).empty());
  for (const int side : {1, 2, 3, 4, 5, 6}) {
    const auto icon = TKVx_XEJAttributedStringWithIcon(UIImage(Bitmap::create(side, side)), kRegular);
    EXPECT_EQ(icon.attributesAt(0).attachment->bounds.minY(), std::round((kRegular.capHeight() - side) / 2)) << side;
  }
  const NSAttributedString toll("Toll");
  EXPECT_EQ(TKVx_XEJPrefixAttributedStringWithIcon(UIImage(), toll, {.font = kRegular}), toll);
  const UIImage square(Bitmap::create(4, 4));
  EXPECT_EQ(TKVx_XEJPrefixAttributedStringWithIcon(square, {}, {.font = kRegular}).string(), "\uFFFC");
  const auto prefixed = TKVx_XEJPrefixAttributedStringWithIcon(square, toll, {.font = kBold});
  EXPECT_EQ(prefixed.attributesAt(std::string_view("\uFFFC").size()).font, kBold) << "the space takes the attributes";

  const std::shared_ptr<Bitmap> white = Bitmap::create(30, 20);
  std::ranges::fill(white->bytes(), 0xFF);
  const auto drawn = TKVx_XEJStringFromImage(UIImage(white), UIColor::blueColor(), 15);
  const UIImage& image = drawn.attributesAt(0).attachment->image;
  EXPECT_EQ(image.size(), CGSize(22, 15));
  EXPECT_EQ(image.bitmap()->argbAt(5, 5), 0xFF0000FF);
}

TEST_F(Text, PlainTextsDropOnlyWhatTheyAreMeantTo) {
  EXPECT_EQ(TKVx_XEJNSStringByStrippingSearchOperatorsFromQueryString("refresh ref:9"), "refresh");
  EXPECT_EQ(TKVx_XEJNSStringByExpandingFilenameUnsafeChars("a b"), "a20b");
  EXPECT_TRUE(RE2::FullMatch(XEJCurrentDateStringForFilename(), R"(\d{8}_\d{6})")) << XEJCurrentDateStringForFilename();
  EXPECT_EQ(TKVx_SHA2HashForStringWithSalt("", "ab"), std::nullopt);
  EXPECT_EQ(TKVx_XEJNSStringByFormattingFloatWithFractionDigitsRange(0, 2, 1.5), "1.5");
  std::optional<std::string> elsewhere = "not run";
  std::thread([&] { elsewhere = TKVx_XEJNSStringByFormattingFloat(2, 1.5); }).join();
  EXPECT_EQ(elsewhere, std::nullopt) << "the shared formatter is the main thread's";
}

TEST_F(Text, TheScreenReaderAndTheCarAreWhatTheHostSays) {
  EXPECT_FALSE(TKVx_IsVoiceOverRunning());
  TKVx_SetVoiceOverOverrideActive(true);
  EXPECT_TRUE(TKVx_IsVoiceOverOverrideActive());
  EXPECT_TRUE(TKVx_IsVoiceOverRunning());
  TKVx_SetVoiceOverOverrideActive(false);
  EXPECT_FALSE(TKVx_IsVoiceOverRunning());

  struct Car : XEJCarPlayConnectionReporter {
    bool isCarPlayConnected() const override { return connected; }
    bool isCarPlaySceneActive() const override { return active; }
    bool connected = false, active = false;
  };
  EXPECT_FALSE(TKVx_XEJIsCarPlayConnected());
  const auto car = std::make_shared<Car>();
  TKVx_XEJSetCarPlayConnectionReporter(car);
  for (const auto& [connected, active] : {std::pair(true, false), std::pair(false, true)}) {
    car->connected = connected;
    car->active = active;
    EXPECT_EQ(TKVx_XEJIsCarPlayConnected(), connected);
    EXPECT_EQ(TKVx_XEJIsCarPlaySceneActive(), active);
  }
  TKVx_XEJSetCarPlayConnectionReporter({});
}

TEST_F(Text, EachDelayCategoryHasItsTrafficText) {
  const std::pair<XEJDelayCategory, std::optional<std::string>> cases[] = {
      {XEJDelayCategory::kHeavy, TKVx_XEJLocalizedString(app_strings::kTrafficLevelRedDescriptionLabel)},
      {XEJDelayCategory::kMedium, TKVx_XEJLocalizedString(app_strings::kTrafficLevelYellowDescriptionLabel)},
      {XEJDelayCategory::kLight, TKVx_XEJLocalizedString(app_strings::kTrafficLevelGreenDescriptionLabel)},
      {XEJDelayCategory::kUnknown, std::nullopt},
      {XEJDelayCategory{4}, std::nullopt},
  };
  for (const auto& [category, text] : cases) EXPECT_EQ(TKVx_XEJLocalizedStringForDelayCategory(category), text);
  EXPECT_NE(TKVx_XEJLocalizedString(app_strings::kTrafficLevelRedDescriptionLabel),
            TKVx_XEJLocalizedString(app_strings::kTrafficLevelYellowDescriptionLabel));
}

TEST_F(Text, IsEmbeddedInTheDirectionOfMostOfItsLetters) {
  EXPECT_EQ(TKVx_XEJUnicodeWrap("A1 רחוב הרצל"), "\u202BA1 רחוב הרצל\u202C");
  EXPECT_EQ(TKVx_XEJUnicodeWrap("High Street"), "\u202AHigh Street\u202C");
  EXPECT_EQ(TKVx_XEJLanguageDirectionOfString("123"), XEJLanguageDirection::kLeftToRight);
  EXPECT_EQ(TKVx_XEJLanguageDirectionOfString("Kings Road שלום"), XEJLanguageDirection::kLeftToRight);
  EXPECT_EQ(TKVx_XEJDirectionalStringFromString("High Street", XEJLanguageDirection{0}), "High Street");
  EXPECT_EQ(TKVx_XEJDirectionalStringFromString("High Street", XEJLanguageDirection{3}), "High Street");
}

TEST_F(Text, DirectionsOutliveARestartAndExpireOneAtATime) {
  auto cache = LanguageDirectionCache::load();
  cache->directionOf("شارع");
  cache->directionOf("street");
  dispatch::RunFor(31 * 24 * 3600);

  cache = LanguageDirectionCache::load();
  EXPECT_EQ(cache->directionOf("شارع"), XEJLanguageDirection::kRightToLeft);
  EXPECT_TRUE(cache->contains("street"));
  cache->directionOf("new");
  EXPECT_NE(cache->contains("street"), cache->contains("شارع"));

  dispatch::RunUntilIdle();
  EXPECT_TRUE(LanguageDirectionCache::load()->contains("new"));
  cache->clear();
  dispatch::RunUntilIdle();
  EXPECT_FALSE(LanguageDirectionCache::load()->contains("new"));
  // Within its thirty days a text stays, however many others come.
  cache->directionOf("road");
  dispatch::RunFor(29.9 * 24 * 3600);
  cache->directionOf("lane");
  EXPECT_TRUE(cache->contains("road"));
  foundation::WriteFileAtomically(foundation::DirectoryPath(foundation::Directory::kCaches) / "rtlcache.plist",
                                  "<plist");
  EXPECT_EQ(LanguageDirectionCache::load()->directionOf("شارع"), XEJLanguageDirection::kRightToLeft);
}

TEST_F(Text, ACacheFileFarLargerThanAnyIsNotRead) {
  // The stored form, written by hand: {"street": 1, "street$$Expire": 1e12, "nulls": [null, ...]}, each null a byte.
  const auto varint = [](uint64_t number) {
    std::string bytes;
    for (; number >= 0x80; number >>= 7) bytes.push_back(static_cast<char>(number | 0x80));
    return bytes + static_cast<char>(number);
  };
  const auto file = [&](uint64_t nulls) {
    std::string bytes = "VBL1" + varint(7) + varint(3) + varint(6) + "street" + varint(3) + varint(2) + varint(14) +
                        "street$$Expire" + varint(3) + varint(2'000'000'000'000) + varint(5) + "nulls" + varint(6) +
                        varint(nulls) + std::string(nulls, '\0');
    const uint32_t crc = crc32_z(0, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>(crc >> shift));
    return bytes;
  };
  const auto path = foundation::DirectoryPath(foundation::Directory::kCaches) / "rtlcache.plist";
  ASSERT_TRUE(foundation::WriteFileAtomically(path, file(1000)));
  EXPECT_TRUE(LanguageDirectionCache::load()->contains("street"));
  ASSERT_TRUE(foundation::WriteFileAtomically(path, file((uint64_t{2} << 20) - 100)));
  EXPECT_TRUE(LanguageDirectionCache::load()->contains("street"));

  ASSERT_TRUE(foundation::WriteFileAtomically(path, file(uint64_t{15} << 20)));
  const int64_t peak = PeakResidentBytes();
  EXPECT_FALSE(LanguageDirectionCache::load()->contains("street"));
  EXPECT_LT(PeakResidentBytes() - peak, int64_t{256} << 20);
}

}  // namespace
