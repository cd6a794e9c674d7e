#include "navigation/directions/model/formatting/distance_formatter.h"

#include <gmock/gmock.h>

#include "navigation/directions/model/formatting/license_plate_text.h"
#include "support/platform/test_platform.h"

namespace {

using enum XEJDistanceUnit;

class DistanceFormatter : public testing::Test {
 protected:
  std::string brief(int meters, XEJDistanceUnit units) {
    return formatter.stringFromMeters(meters, units, true, false);
  }

  TestPlatform platform;
  std::shared_ptr<TKVNUserDefaults> defaults = std::make_shared<TKVNUserDefaults>(foundation::UserDefaults::create());
  TKVDDistanceFormatter formatter{defaults};
};

TEST_F(DistanceFormatter, RoundsMoreCoarselyWithDistance) {
  const std::pair<int, const char*> metric[] = {
      {0, "0 m"},    {1, "1 m"},       {14, "10 m"},     {15, "20 m"},          {299, "300 m"}, {320, "300 m"},
      {995, "1 km"}, {1260, "1.3 km"}, {12345, "12 km"}, {6000000, "6,000 km"}, {325, "350 m"}, {1049, "1 km"}};
  for (const auto& [meters, text] : metric) EXPECT_EQ(brief(meters, kMetric), text);
  EXPECT_EQ(brief(100, kImperial), "328 ft");
  EXPECT_EQ(brief(200, kImperial), "0.1 mi");
  formatter.rounding().feetRoundingGranularity = 50;
  EXPECT_EQ(brief(100, kImperial), "350 ft");
  EXPECT_EQ(brief(150, kImperial), "0.1 mi");
}

TEST_F(DistanceFormatter, IsSingularOnlyWhenItShowsOne) {
  EXPECT_EQ(formatter.stringFromMeters(1040, kMetric, false, true), "1 kilometer");
  EXPECT_EQ(formatter.stringFromMeters(1400, kMetric, false, true), "1.4 kilometers");
  EXPECT_EQ(formatter.stringFromMeters(1609, kImperial, false, false), "1 mile");
}

TEST_F(DistanceFormatter, ReportsTheNumbersPlaceAndUnit) {
  TextRange range;
  NSUnitLength unit;
  EXPECT_EQ(formatter.stringFromMeters(1500, kMetric, true, true, &range, &unit), "1.5km");
  EXPECT_EQ(range, (TextRange{0, 3}));
  EXPECT_EQ(unit, NSUnitLength::kKilometers);

  TKVx_OBRDistanceFormatter plain(foundation::Locale("de_DE"));
  EXPECT_EQ(plain.formatMetersAsString(180), "0,2 kilometers");
  EXPECT_EQ(plain.formatMetersAsString(6e6, &range), "> 5.000 kilometers");
  EXPECT_EQ(range, (TextRange{2, 5}));
  EXPECT_EQ(plain.formatMetersPerSecondAsString(-10, true), "36 km/h");
}

TEST_F(DistanceFormatter, FollowsTheUserThenTheRouteThenTheLocale) {
  foundation::Locale::setCurrent(foundation::Locale("en_GB"));
  dispatch::RunUntilIdle();
  EXPECT_EQ(brief(2500, kAutomatic), "1.6 mi");
  formatter.rounding().maximumFractionDigits = 0;
  foundation::Locale::setCurrent(foundation::Locale("de_DE"));
  dispatch::RunUntilIdle();
  EXPECT_EQ(brief(2500, kAutomatic), "2,5 km");
  EXPECT_EQ(brief(2500, kImperial), "1,6 mi");
  defaults->setDistanceUnitPreference(static_cast<int>(kMetric));
  EXPECT_EQ(brief(2500, kImperial), "2,5 km");
}

TEST_F(DistanceFormatter, NamesImperialUnitsAndSpeedsAndLeavesSpacesInFullNames) {
  EXPECT_EQ(formatter.stringFromMeters(100, kImperial, false, true), "328 feet");
  EXPECT_EQ(formatter.stringFromMeters(3200, kImperial, false, false), "2 miles");
  EXPECT_EQ(formatter.stringFromMeters(100, kImperial, true, true), "328ft");
  EXPECT_EQ(brief(2, kImperial), "6.6 ft") << "feet are not rounded";
  EXPECT_EQ(brief(10'000'000, kImperial), "6,214 mi");
  formatter.rounding().maximumFractionDigits = 2;
  EXPECT_EQ(brief(1260, kMetric), "1.26 km");
  formatter.rounding().maximumFractionDigits = 1;
  EXPECT_EQ(formatter.stringFromMeters(1000, kMetric, false, false), "1 kilometer");
  EXPECT_EQ(formatter.stringFromMeters(1, kMetric, false, false), "1 meter");
  EXPECT_EQ(formatter.stringFromMeters(20, kMetric, false, false), "20 meters");
  NSUnitLength unit;
  formatter.stringFromMeters(3200, kImperial, true, false, nullptr, &unit);
  EXPECT_EQ(unit, NSUnitLength::kMiles);
  formatter.stringFromMeters(100, kImperial, true, false, nullptr, &unit);
  EXPECT_EQ(unit, NSUnitLength::kFeet);

  EXPECT_EQ(formatter.stringFromMetersPerSecond(10, kMetric, true), "36 km/h");
  EXPECT_EQ(formatter.stringFromMetersPerSecond(10, kImperial, true), "22 mph");
  EXPECT_EQ(formatter.stringFromMetersPerSecond(10, kMetric, false), "36");

  TKVx_OBRDistanceFormatter plain(foundation::Locale("en_US"));
  EXPECT_FALSE(plain.metric);
  plain.suppressWhitespace = true;
  EXPECT_EQ(plain.formatMetersPerSecondAsString(10, true), "22mph") << "speeds lose their spaces unabbreviated too";
  EXPECT_EQ(plain.formatMetersAsString(100), "328 feet");
  EXPECT_EQ(plain.formatMetersAsString(1e7), "> 5,000 miles");
  plain.abbreviateUnitLabels = true;
  plain.suppressWhitespace = false;
  EXPECT_EQ(plain.formatMetersAsString(1e7), "> 5,000 mi");
  EXPECT_EQ(plain.formatMetersAsString(100), "328 ft");
  EXPECT_TRUE(TKVx_OBRDistanceFormatter(foundation::Locale("fr_FR")).metric);
  EXPECT_FALSE(TKVx_OBRDistanceFormatter(foundation::Locale("en_GB")).metric);
  TKVx_OBRDistanceFormatter metric(foundation::Locale("de_DE"));
  metric.abbreviateUnitLabels = true;
  EXPECT_EQ(metric.formatMetersAsString(1e7), "> 5.000 km");
  EXPECT_EQ(metric.formatMetersAsString(50), "50 m");
  EXPECT_EQ(metric.formatMetersAsString(5e6), "> 5.000 km") << "the ceiling itself is beyond exact distances";
  EXPECT_EQ(metric.formatMetersAsString(4.9e6), "4.900 km");

  const std::pair<OBRDistanceUnit, std::optional<NSUnitLength>> units[] = {
      {OBRDistanceUnit::kMeters, NSUnitLength::kMeters},
      {OBRDistanceUnit::kKilometers, NSUnitLength::kKilometers},
      {OBRDistanceUnit::kManyKilometers, NSUnitLength::kKilometers},
      {OBRDistanceUnit::kFeet, NSUnitLength::kFeet},
      {OBRDistanceUnit::kMiles, NSUnitLength::kMiles},
      {OBRDistanceUnit::kManyMiles, NSUnitLength::kMiles},
      {OBRDistanceUnit{0}, std::nullopt},
      {OBRDistanceUnit{7}, std::nullopt},
  };
  for (const auto& [distanceUnit, length] : units) {
    EXPECT_EQ(TKVx_NSUnitForOBRDistanceUnit(distanceUnit), length) << static_cast<int>(distanceUnit);
  }
}

TEST(LicensePlateText, NamesTheRestrictedDigits) {
  using enum XEJLicensePlateRestriction;
  const std::pair<XEJLicensePlateRestriction, const char*> texts[] = {
      {kEvenPlate, "This route uses roads reserved for even plates"},
      {kOddPlate, "This route uses roads reserved for odd plates"},
      {kRodizioMonday, "This route enters the rodízio area for plates ending in 1 or 2"},
      {kRodizioTuesday, "This route enters the rodízio area for plates ending in 3 or 4"},
      {kRodizioWednesday, "This route enters the rodízio area for plates ending in 5 or 6"},
      {kRodizioThursday, "This route enters the rodízio area for plates ending in 7 or 8"},
      {kRodizioFriday, "This route enters the rodízio area for plates ending in 9 or 0"},
  };
  for (const auto& [restriction, text] : texts) {
    EXPECT_EQ(TKVDRouteStringFromLicensePlateRestriction(restriction), text) << static_cast<int>(restriction);
  }
  EXPECT_FALSE(TKVDRouteStringFromLicensePlateRestriction(kNone));
  EXPECT_FALSE(TKVDRouteStringFromLicensePlateRestriction(XEJLicensePlateRestriction{8}));
}

}  // namespace
