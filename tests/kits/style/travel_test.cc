#include <gmock/gmock.h>

#include "kits/style/locale/vorbel_locale.h"
#include "kits/style/strings/app_string_ids.h"
#include "kits/style/travel/distance_unit.h"
#include "kits/style/travel/license_plate.h"
#include "kits/style/travel/route_feasibility.h"
#include "kits/style/travel/travel_mode.h"
#include "map_framework/services/logging_types.h"
#include "support/platform/test_platform.h"

namespace {

using foundation::Locale;

using Travel = PlatformTest;
using ServerLocale = PlatformTest;

TEST_F(Travel, UnknownModesAreInvalidAndAreRequestedAsDriving) {
  for (const int known : {0, 1, 2, 3, 6, 8, 9, 10, 11}) {
    EXPECT_EQ(TKVx_XEJCFerrowTravelModeFromTravelMode(TKVx_XEJCTravelModeFromFerrowTravelMode(known)), known);
  }
  for (const int unknown : {-2, 4, 5, 7, 12})
    EXPECT_EQ(TKVx_XEJCTravelModeFromFerrowTravelMode(unknown), XEJTravelMode::kInvalid);
  EXPECT_EQ(TKVx_XEJCFerrowTravelModeFromTravelMode(XEJTravelMode::kInvalid), 0);
  EXPECT_EQ(TKVx_XEJNSStringFromTravelMode(XEJTravelMode::kTwoWheeler), "Motorcycle");
  EXPECT_EQ(TKVx_XEJNSStringFromTravelMode(XEJTravelMode::kMixed), std::nullopt);
  const std::pair<int, std::optional<std::string>> names[] = {
      {-2, std::nullopt},    {-1, "Unknown travel mode"}, {0, "Driving"},      {1, "Cycling"},    {2, "Walking"},
      {3, "Public transit"}, {4, std::nullopt},           {5, std::nullopt},   {7, std::nullopt}, {8, "Taxi"},
      {9, "Motorcycle"},     {10, "Taxi driver"},         {11, "Shared bike"}, {12, std::nullopt}};
  for (const auto& [mode, name] : names) EXPECT_EQ(TKVx_XEJNSStringFromTravelMode(XEJTravelMode{mode}), name) << mode;
}

TEST_F(Travel, AutomaticUnitsFollowTheRoadSignsOfTheLocale) {
  using enum XEJDistanceUnit;
  for (const auto& [locale, unit] :
       {std::pair{"en_US", kImperial}, {"en_GB", kImperial}, {"en_CA", kMetric}, {"de_DE", kMetric}}) {
    Locale::setCurrent(Locale(locale));
    EXPECT_EQ(TKVx_XEJConcreteDistanceUnitFromUnit(kAutomatic), unit) << locale;
  }
  EXPECT_EQ(TKVx_XEJConcreteDistanceUnitFromUnit(kImperial), kImperial);
  EXPECT_TRUE(platform.reportedErrors().empty());
  // Outside Great Britain its measurement system is not expected.
  EXPECT_EQ(TKVx_XEJConcreteDistanceUnitForLocale(Locale("en_IE@rg=gbzzzz")), kImperial);
  EXPECT_THAT(platform.reportedErrors(), testing::ElementsAre("Unexpected measurement system value: U.K."));
}

TEST_F(Travel, PlateRestrictionsGiveRequestValuesAndTexts) {
  const auto friday = TKVx_XEJLicensePlateRestrictionFromTrip(8);
  EXPECT_EQ(TKVx_XEJLicensePlateTypeFromLicensePlateRestriction(friday), 8);
  EXPECT_EQ(TKVx_XEJLicensePlateLastDigitFromLicensePlateRestriction(friday), 9);
  EXPECT_EQ(
      TKVx_XEJLicensePlateRestrictionPickerItemStringFromLicenseRestriction(friday, XEJLicensePlateScheme::kRodizio),
      "Friday (plates ending in 9 or 0)");
  EXPECT_EQ(TKVx_XEJDirectionsOptionsTextFromLicensePlateRestriction(XEJLicensePlateRestriction::kEvenPlate),
            "Avoid roads reserved for odd plates");

  const auto none = TKVx_XEJLicensePlateRestrictionFromTrip(1);
  EXPECT_EQ(TKVx_XEJLicensePlateLastDigitFromLicensePlateRestriction(none), -1);
  EXPECT_EQ(TKVx_XEJDirectionsOptionsTextFromLicensePlateRestriction(none), std::nullopt);
}

TEST_F(Travel, EachPlateRestrictionHasItsRequestValuesAndTexts) {
  const struct {
    uint32_t restriction;
    int32_t plateType, lastDigit;
    const char *picker, *options;
  } cases[] = {
      {0, 0, -1, "Choose your restricted day", nullptr},
      {1, 3, 0, "Even plate", "Avoid roads reserved for odd plates"},
      {2, 2, 1, "Odd plate", "Avoid roads reserved for even plates"},
      {3, 4, 2, "Monday (plates ending in 1 or 2)", "Avoid rodízio areas for plates ending in 1 or 2"},
      {4, 5, 3, "Tuesday (plates ending in 3 or 4)", "Avoid rodízio areas for plates ending in 3 or 4"},
      {5, 6, 5, "Wednesday (plates ending in 5 or 6)", "Avoid rodízio areas for plates ending in 5 or 6"},
      {6, 7, 7, "Thursday (plates ending in 7 or 8)", "Avoid rodízio areas for plates ending in 7 or 8"},
      {7, 8, 9, "Friday (plates ending in 9 or 0)", "Avoid rodízio areas for plates ending in 9 or 0"},
      {8, 0, -1, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    const XEJLicensePlateRestriction restriction{c.restriction};
    EXPECT_EQ(TKVx_XEJLicensePlateTypeFromLicensePlateRestriction(restriction), c.plateType) << c.restriction;
    EXPECT_EQ(TKVx_XEJLicensePlateLastDigitFromLicensePlateRestriction(restriction), c.lastDigit) << c.restriction;
    EXPECT_EQ(TKVx_XEJLicensePlateTallyrunLoggingOptionFromLicensePlateRestriction(restriction),
              c.restriction >= 1 && c.restriction <= 7 ? static_cast<int32_t>(c.restriction) : 0);
    EXPECT_EQ(TKVx_XEJLicensePlateRestrictionFromTrip(static_cast<int32_t>(c.restriction) + 1),
              c.restriction >= 1 && c.restriction <= 7 ? restriction : XEJLicensePlateRestriction::kNone);
    EXPECT_EQ(TKVx_XEJLicensePlateRestrictionPickerItemStringFromLicenseRestriction(restriction,
                                                                                    XEJLicensePlateScheme::kRodizio),
              c.picker ? std::optional<std::string>(c.picker) : std::nullopt);
    EXPECT_EQ(TKVx_XEJDirectionsOptionsTextFromLicensePlateRestriction(restriction),
              c.options ? std::optional<std::string>(c.options) : std::nullopt);
  }
  EXPECT_EQ(TKVx_XEJLicensePlateRestrictionPickerItemStringFromLicenseRestriction(XEJLicensePlateRestriction::kNone,
                                                                                  XEJLicensePlateScheme::kOddEven),
            "Choose your plate type");
  using enum XEJLicensePlateRestriction;
  EXPECT_EQ(TKVx_XEJSupportedOddEvenLicensePlateRestrictionList(),
            (std::vector<XEJLicensePlateRestriction>{kNone, kOddPlate, kEvenPlate}));
  EXPECT_EQ(TKVx_XEJSupportedRodizioLicensePlateRestrictionList(),
            (std::vector<XEJLicensePlateRestriction>{kNone, kRodizioMonday, kRodizioTuesday, kRodizioWednesday,
                                                     kRodizioThursday, kRodizioFriday}));
}

TEST_F(Travel, UnitsModesAndFeasibilitiesConvertBothWays) {
  using enum XEJDistanceUnit;
  const struct {
    int32_t message;
    XEJDistanceUnit unit;
  } units[] = {{0, kMetric}, {1, kImperial}, {2, kAutomatic}, {99, kAutomatic}};
  for (const auto& [message, unit] : units) EXPECT_EQ(TKVx_XEJDistanceUnitFromQELVDUnit(message), unit) << message;
  EXPECT_EQ(TKVx_QELVDUnitFromXEJDistanceUnit(kMetric), 0);
  EXPECT_EQ(TKVx_QELVDUnitFromXEJDistanceUnit(kImperial), 1);
  EXPECT_EQ(TKVx_QELVDUnitFromXEJDistanceUnit(kAutomatic), 2);
  for (uint32_t unit = 0; unit <= 2; ++unit) {
    EXPECT_EQ(TKVx_DistanceUnitsVeTypeFromXEJDistanceUnit(XEJDistanceUnit{unit}), 17584 + static_cast<int32_t>(unit));
  }
  EXPECT_EQ(TKVx_DistanceUnitsVeTypeFromXEJDistanceUnit(XEJDistanceUnit{3}), TKVx_kDRUXTypeForLoggingNone);
  EXPECT_EQ(TKVx_XEJDistanceUnitPreferenceStringForValue(kAutomatic), "Automatic");
  EXPECT_EQ(TKVx_XEJDistanceUnitPreferenceStringForValue(kMetric), "Kilometers");
  EXPECT_EQ(TKVx_XEJDistanceUnitPreferenceStringForValue(kImperial), "Miles");
  EXPECT_EQ(TKVx_XEJDistanceUnitPreferenceStringForValue(XEJDistanceUnit{3}), std::nullopt);

  using enum XEJTravelMode;
  EXPECT_THAT(TKVx_XEJSupportedTravelModes(),
              testing::ElementsAre(kDriving, kBicycling, kWalking, kTransit, kTaxi, kBikesharing));
  const std::pair<XEJTravelMode, uint32_t> spoken[] = {{kInvalid, 0},
                                                       {kDriving, app_strings::kTravelModeDriving},
                                                       {kBicycling, app_strings::kTravelModeBicycling},
                                                       {kWalking, app_strings::kTravelModeWalking},
                                                       {kTransit, app_strings::kTravelModeTransit},
                                                       {XEJTravelMode{4}, 0},
                                                       {kMixed, 0},
                                                       {XEJTravelMode{7}, 0},
                                                       {kTaxi, app_strings::kTravelModeTaxi},
                                                       {kTwoWheeler, app_strings::kTravelModeTwoWheeler},
                                                       {kTaxiDriver, 0},
                                                       {kBikesharing, app_strings::kTravelModeBikesharing},
                                                       {XEJTravelMode{12}, 0}};
  for (const auto& [mode, id] : spoken) EXPECT_EQ(TKVx_AccessibilityIDForTravelMode(mode), id);
  EXPECT_EQ(TKVx_XEJNSStringFromTravelMode(kTransit), "Public transit");

  for (const auto& [message, feasibility] : {std::pair{0, 0}, {1, 1}, {2, 2}, {3, 0}, {-1, 0}}) {
    EXPECT_EQ(static_cast<int32_t>(TKVx_XEJRouteFeasibilityFromQELVDTripFeasibility(message)), feasibility);
    EXPECT_EQ(TKVx_QELVDTripFeasibilityFromXEJRouteFeasibility(XEJRouteFeasibility{message}), feasibility);
  }
}

TEST_F(ServerLocale, TranslatesTheDevicesSettings) {
  const struct {
    const char *preferred, *device, *language, *locale, *country;
  } cases[] = {
      {"zh-Hant", "zh_Hant_HK", "zh-HK", "zh_HK", "hk"},
      {"zh-Hant", "zh_Hant_TW", "zh-TW", "zh_TW", "tw"},
      {"pt", "pt_PT", "pt-PT", "pt_PT", "pt"},
      {"pt", "en_BR@calendar=gregorian", "pt-BR", "pt_BR", "br"},
      {"he", "he_IL", "iw", "iw_IL", "il"},
      {"en-GB", "en_GB", "en-GB", "en_GB", "uk"},
      {"fr", "fr", "fr", "fr", "us"},
      {"nb", "nb_NO", "no", "no_NO", "no"},
      {"zh-Hans", "zh_Hans_CN", "zh-CN", "zh_CN", "cn"},
      {"ja", "ja@calendar=japanese", "ja", "ja", "us"},
      // Only Hong Kong takes "zh-HK", anywhere but Portugal "pt" is Brazilian, and only the bare tags are special.
      {"zh-Hant", "zh_Hant_MO", "zh-TW", "zh_MO", "mo"},
      {"pt", "pt_AO", "pt-BR", "pt_AO", "ao"},
      {"zh-Hant-HK", "zh_Hant_HK", "zh-Hant-HK", "zh_HK", "hk"},
      {"pt-PT", "pt_BR", "pt-PT", "pt_BR", "br"},
  };
  for (const auto& [preferred, device, language, locale, country] : cases) {
    Locale::setCurrent(Locale(device));
    Locale::setPreferredLanguages({preferred});
    const TKVx_OBRLocale codes;
    EXPECT_EQ(codes.language(), language);
    EXPECT_EQ(codes.locale(), locale);
    EXPECT_EQ(codes.countryCode(), country);
  }
  Locale::setPreferredLanguages({"he", "pt"});
  EXPECT_EQ(TKVx_OBRLocale().language(), "iw");
  EXPECT_EQ(TKVx_OBRLocale(TKVx_OBRLocale::LanguageMapping{{"he", "he-x"}}).language(), "he-x");
  Locale::setPreferredLanguages({});
  EXPECT_EQ(TKVx_OBRLocale().language(), "en");
  EXPECT_EQ(TKVx_OBRLocale::legalDocsLanguageForPreferences({"de-CH", "en"}), "de");
  EXPECT_EQ(TKVx_OBRLocale::legalDocsLanguageForPreferences({"fr-CA"}), "fr-CA");
  EXPECT_EQ(TKVx_OBRLocale::legalDocsLanguageForPreferences({"pt"}), "pt-BR");
  EXPECT_EQ(TKVx_OBRLocale::legalDocsLanguageForPreferences({"tlh"}), "en");
  EXPECT_EQ(TKVx_OBRLocale::legalDocsLanguageForPreferences({}), "en");
}

TEST_F(ServerLocale, KnowsTheLanguagesOfTheLegalDocuments) {
  EXPECT_THAT(TKVx_OBRLocale::legalDocsLanguages(),
              testing::ElementsAre("en", "ar", "zh-CN", "zh-TW", "nl", "en-GB", "fr", "de", "it", "ja", "ko", "pl",
                                   "pt-BR", "ru", "es", "th", "tr", "es-419", "bg", "ca", "hr", "cs", "da", "fil", "fi",
                                   "el", "iw", "hi", "hu", "id", "lv", "lt", "no", "pt-PT", "ro", "sr", "sk", "sl",
                                   "sv", "uk", "vi", "fa", "af", "bn", "et", "is", "ms", "mr", "sw", "ta", "am", "gu",
                                   "kn", "ml", "te", "ur", "eu", "gl", "zu", "zh-HK", "fr-CA"));
}

// The region is read by the platform's parser, however the identifier spells it, so that a device in a country is
// never reported as being in another; what holds no region gives "us" and the identifier's language.
TEST_F(ServerLocale, ReadsTheRegionOfAnyIdentifier) {
  const struct {
    const char *identifier, *country, *locale;
  } cases[] = {
      {"zh_Hant_TW", "tw", "pt_TW"}, {"en-GB", "uk", "pt_GB"}, {"fr-CA", "ca", "pt_CA"}, {"en_USA", "us", "pt_US"},
      {"en_POSIX", "us", "en"},      {"pt_br", "br", "pt_BR"}, {"en_", "us", "en"},      {"", "us", ""},
  };
  for (const auto& [identifier, country, locale] : cases) {
    EXPECT_EQ(TKVx_OBRLocale::countryCodeForLocale(identifier), country) << identifier;
    EXPECT_EQ(TKVx_OBRLocale::vorbelLocaleWithVorbelLanguage("pt-BR", identifier), locale) << identifier;
  }
  // A language too short to be a code leaves the device's locale as it is.
  EXPECT_EQ(TKVx_OBRLocale::vorbelLocaleWithVorbelLanguage("x", "fr_CA@calendar=buddhist"), "fr_CA@calendar=buddhist");
}

TEST_F(ServerLocale, GivesItsCodesToURLsAndCanBeToldWhichLocaleIsCurrent) {
  TKVx_OBRLocale codes;
  codes.setLanguage("de");
  codes.setCountryCode("de");
  EXPECT_EQ(TKVx_XEJVorbelLocaleParameters(codes), (std::map<std::string, std::string>{{"gl", "de"}, {"hl", "de"}}));
  codes.setCountryCode("at");
  EXPECT_EQ(TKVx_XEJURLStringByAppendingLocaleParameters("https://h/terms?hl=en&x=1", codes),
            "https://h/terms?x=1&gl=at&hl=de");

  EXPECT_EQ(TKVx_OBRLocale::countryCodeForRegion("GB"), "uk");
  EXPECT_EQ(TKVx_OBRLocale::countryCodeForRegion("CA"), "ca");
  EXPECT_EQ(TKVx_OBRLocale::countryCodeForRegion(""), "us");
  EXPECT_EQ(TKVx_OBRLocale::countryCodeForLanguage("ja"), "us");

  Locale::setCurrent(Locale("en_US"));
  TKVx_OBRLocale::setCurrentLocale(Locale("ja_JP"));
  EXPECT_EQ(TKVx_OBRLocale::currentLocaleCountryCode(), "JP");
  Locale::setPreferredLanguages({"ja"});
  EXPECT_EQ(TKVx_OBRLocale().countryCode(), "jp");
  // Hong Kong and Portugal are told by the locale set here, not by the device's.
  TKVx_OBRLocale::setCurrentLocale(Locale("zh_Hant_HK"));
  Locale::setPreferredLanguages({"zh-Hant"});
  EXPECT_EQ(TKVx_OBRLocale().language(), "zh-HK");
  TKVx_OBRLocale::setCurrentLocale(Locale("pt_PT"));
  Locale::setPreferredLanguages({"pt"});
  EXPECT_EQ(TKVx_OBRLocale().language(), "pt-PT");
  TKVx_OBRLocale::setCurrentLocale(std::nullopt);
  EXPECT_EQ(TKVx_OBRLocale::currentLocaleCountryCode(), "US");
}

}  // namespace
