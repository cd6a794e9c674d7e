#include <limits>

#include <gtest/gtest.h>

#include "kits/style/resources/app_resources.h"
#include "kits/style/strings/localized_strings.h"
#include "kits/style/time/dates.h"
#include "kits/style/time/durations.h"
#include "kits/style/time/relative_dates.h"
#include "kits/style/time/sun_calculator.h"
#include "kits/style/time/transit_date.h"
#include "map_framework/messages/common.pb.h"
#include "map_framework/resources/core_resources.h"
#include "platform/foundation/archive.h"
#include "support/platform/test_platform.h"

namespace {

using enum XEJDurationStyle;
using enum XEJCSunState;
using foundation::Date;
using foundation::TimeZone;

Date UTC(int year, int month, int day, int hour = 0, int minute = 0) {
  return absl::FromCivil(absl::CivilMinute(year, month, day, hour, minute), absl::UTCTimeZone());
}

using Durations = PlatformTest;
using Dates = PlatformTest;
using Sun = PlatformTest;

TEST_F(Durations, RoundToMinutesAndShowTwoUnitsAtMost) {
  const struct {
    int seconds;
    XEJDurationStyle style;
    std::optional<std::string> text;
  } cases[] = {
      {-1, kFull, std::nullopt},      {0, kFull, "1 minute"},
      {89, kFull, "1 minute"},        {90, kFull, "2 minutes"},
      {3590, kFull, "1 hour"},        {3900, kFull, "1 hour 5 minutes"},
      {90300, kFull, "1 day 1 hour"}, {3900, kAbbreviated, "1 hr 5 min"},
      {3900, kBareMinutes, "1 hr 5"}, {300, kBareMinutes, "5 min"},
      {3900, kCompact, "1h 5m"},      {90000, kCompact, "1d 1h"},
  };
  for (const auto& [seconds, style, text] : cases) {
    EXPECT_EQ(TKVx_XEJCStringFromDurationSecondsAbbreviated(TKVx_XEJCTimeFormattingResources(), seconds, style), text)
        << seconds;
  }
  EXPECT_EQ(TKVx_XEJNSStringLargestComponentFromDurationSeconds(3900, kFull), "1 hour");
}

TEST_F(Durations, LookupsFallBackAsTheyAreToldAndChooseThePluralOfTheWholeNumber) {
  constexpr std::string_view kKeys[] = {"HoursFormat", "%@ km", "Untranslated", "%d of 1"};
  TKVResources resources(TKVCoreResources().bundle(), 0);
  resources.registerStringTable(kKeys, 100, "Duration");
  // The form for the whole number 1, filled with 1.7 as "%d" writes it.
  EXPECT_EQ(TKVx_XEJCLocalizedStringWithFloatQuantity(resources, 100, 1.7f), "2 hour");
  EXPECT_EQ(TKVx_XEJCLocalizedStringWithFloatQuantity(resources, 101, 1.5f), "1.5 km");
  EXPECT_EQ(TKVx_XEJCLocalizedStringWithDefault(resources, 102, std::nullopt), "Untranslated");
  EXPECT_EQ(TKVx_XEJCFormatStringWithQuantityDefault(resources, 102, 2, "%d things"), "%d things");
  EXPECT_EQ(TKVx_XEJAccessibilityStringWithDefault(1, "Foo"), "\u2022Foo\u2022");
  EXPECT_EQ(TKVx_XEJCLocalizedAttributedStringWithHighlightedQuantity(resources, 100, 3, UIFont(), UIFont()),
            std::nullopt);
  // Only the first time the number is written is it highlighted.
  const UIFont regular = UIFont::systemFontOfSize(12), bold = UIFont::boldSystemFontOfSize(12);
  NSAttributedString firstOne("1", {.font = bold});
  firstOne.append(" of 1", {.font = regular});
  EXPECT_EQ(TKVx_XEJCLocalizedAttributedStringWithHighlightedQuantity(resources, 103, 1, regular, bold), firstOne);
}

TEST_F(Durations, AreAsRoughAsTheTravelModeMakesThem) {
  using enum XEJTravelMode;
  const struct {
    XEJTravelMode mode;
    int seconds;
    XEJDurationStyle style;
    const char* text;
  } cases[] = {
      {kDriving, 3600, kFull, "1 hour"},
      // Under an hour the general form, which has compact hours; from an hour on, the travel mode's, which has not.
      {kDriving, 3599, kCompact, "1h"},
      {kDriving, 3600, kCompact, "1 hour"},
      {kDriving, 5400, kAbbreviated, "1 hr 30 min"},
      {kDriving, 5400, kBareMinutes, "1 hr 30"},
      {kDriving, 5400, kCompact, "1 hour 30 minutes"},
      {kDriving, 7190, kFull, "2 hours"},
      {kDriving, 40000, kFull, "11 hours"},
      {kDriving, 180000, kFull, "50 hours"},
      {kWalking, 17900, kFull, "4 hours 58 minutes"},
      {kWalking, 20000, kFull, "6 hours"},
      {kWalking, 43200, kFull, "12 hours"},
      {kWalking, 50000, kFull, "1 day"},
      {kTransit, 40000, kFull, "11 hours 7 minutes"},
      {kWalking, 45000, kFull, "1 day"},
      {kBicycling, 20000, kFull, "6 hours"},
      {kBicycling, 50000, kFull, "1 day"},
      {kDriving, 37000, kFull, "10 hours"},
      {kTaxi, 40000, kFull, "11 hours"},
      {kTwoWheeler, 40000, kFull, "11 hours"},
      {kBikesharing, 40000, kFull, "11 hours 7 minutes"},
      {kBikesharing, 50000, kFull, "13 hours 53 minutes"},
      {kTransit, std::numeric_limits<int>::max(), kFull, "24,855 days"},
  };
  for (const auto& [mode, seconds, style, text] : cases) {
    EXPECT_EQ(TKVx_XEJNSStringFromDurationSecondsForTravelMode(seconds, mode, style), text)
        << static_cast<int>(mode) << " " << seconds;
  }
}

TEST_F(Durations, HighlightTheirNumbers) {
  const TextAttributes regular{.font = UIFont::systemFontOfSize(12)};
  const TextAttributes bold{.font = UIFont::boldSystemFontOfSize(12)};
  NSAttributedString expected("1", bold);
  expected.append(" hr ", regular);
  expected.append("15", bold);
  expected.append(" min", regular);
  EXPECT_EQ(TKVx_XEJNSAttributedStringFromDurationSeconds(4500, true, regular.font, bold.font), expected);
  EXPECT_EQ(TKVx_XEJNSAttributedStringFromDurationSeconds(-1, true, regular.font, bold.font), std::nullopt);
}

TEST_F(Dates, SayHowLongAgoInTheLargestUnit) {
  const Date now = dispatch::Now();
  const std::pair<absl::Duration, std::optional<std::string>> cases[] = {
      {absl::Seconds(-5), std::nullopt},      {absl::ZeroDuration(), std::nullopt},
      {absl::Seconds(40), "Under 1 min ago"}, {absl::Minutes(1), "1 minute ago"},
      {absl::Minutes(90), "1 hour ago"},      {absl::Hours(3 * 24), "3 days ago"},
      {absl::Hours(15 * 24), "2 weeks ago"},  {absl::Hours(70 * 24), "2 months ago"},
      {absl::Hours(400 * 24), "1 year ago"},
  };
  for (const auto& [age, text] : cases) EXPECT_EQ(XEJRelativeDateStringWithDatesWithJustNow(now, now - age), text);
  EXPECT_EQ(TKVx_XEJRelativeDateStringWithDates(now - absl::Hours(30), now), "");

  EXPECT_EQ(TKVx_XEJRelativeDateStringInHoursFromInterval(3599), "Just now");
  EXPECT_EQ(TKVx_XEJRelativeDateStringInHoursFromInterval(3900), "1 hr 5 min ago");
  EXPECT_EQ(TKVx_XEJRelativeDateStringFromInterval(-1), std::nullopt);
  // The interval's fraction of a second is dropped before its minutes are rounded.
  EXPECT_EQ(TKVx_XEJRelativeDateStringFromInterval(89.9), "1 min ago");
  EXPECT_EQ(TKVx_XEJRelativeDateStringInHoursFromInterval(3600), "1 hr ago");

  // Dates given as their fields are measured up to now.
  const foundation::DateComponents threeDaysAgo = foundation::Calendar().components(now - absl::Hours(3 * 24));
  const foundation::DateComponents twoHoursAgo = foundation::Calendar().components(now - absl::Hours(2));
  EXPECT_EQ(TKVx_XEJRelativeDateStringFromDateComponents(threeDaysAgo), "3 days ago");
  EXPECT_EQ(TKVx_XEJRelativeDateStringInHoursFromDateComponents(twoHoursAgo), "2 hr ago");
}

TEST_F(Dates, NameTodayAndTomorrowByTheCallersClockAndZone) {
  const Date now = UTC(2021, 12, 29, 12);
  const Date evening = UTC(2021, 12, 29, 20);
  const auto tokyo = TimeZone::named("Asia/Tokyo");
  EXPECT_EQ(TKVx_XEJLocalizedRelativeDateStringFromDate(evening, now, {}, false), "Today");
  EXPECT_EQ(TKVx_XEJLocalizedRelativeDateStringFromDate(evening, now, tokyo, true), "Tomorrow, Dec 30");
  EXPECT_EQ(TKVx_XEJLocalizedRelativeDateStringFromDate(UTC(2021, 12, 31), now, {}, true), "Fri, Dec 31");
  EXPECT_EQ(TKVx_XEJLocalizedRelativeDateStringFromDate(UTC(2022, 1, 1), now, {}, true), "Sat, Jan 1, 2022");
  EXPECT_EQ(TKVx_XEJLocalizedRelativeDateStringFromDate(UTC(2022, 12, 31), now, {}, true), "Sat, Dec 31, 2022");
  const foundation::Calendar utc(*TimeZone::fixed(0));
  EXPECT_TRUE(TKVx_XEJDatesAreEqual(utc, UTC(2021, 12, 29, 1), UTC(2021, 12, 29, 23)));
  EXPECT_FALSE(TKVx_XEJDatesAreEqual(utc, UTC(2021, 12, 29, 12), UTC(2021, 12, 30, 12)));
  using enum foundation::DateFormatter::Style;
  EXPECT_EQ(LocalizedRelativeDateStringFromDateComponents("MMMd", kNone, true, evening, now, tokyo),
            "Tomorrow, Dec 30");
  EXPECT_EQ(LocalizedRelativeDateStringFromDateComponents("MMMd", kNone, true, UTC(2021, 12, 31), now, {}), "Dec 31");
  EXPECT_EQ(LocalizedRelativeDateStringFromDateComponents("EEEMMMdjjmm", kShort, false, evening, now, {}),
            TKVx_XEJLocalizedRelativeDateTimeStringFromDate(evening, now, {}));

  EXPECT_EQ(TKVx_XEJLocalizedShortDateStringFromUTCMillis(absl::ToUnixMillis(evening), now, "Nowhere"), "TODAY");
  EXPECT_EQ(TKVx_XEJLocalizedShortDateStringFromUTCMillis(absl::ToUnixMillis(evening), now, "Asia/Tokyo"), "Dec 30");
  EXPECT_EQ(TKVx_XEJLocalizedShortDateStringFromUTCMillis(absl::ToUnixMillis(UTC(2022, 1, 5)), now, "UTC"), "Jan 05");
  const auto utcZone = TimeZone::fixed(0);
  EXPECT_EQ(TKVx_XEJLocalizedRelativeDateTimeStringFromDate(UTC(2021, 12, 31, 15, 30), now, utcZone),
            "Fri, Dec 31, 3:30\u202fPM");
  EXPECT_EQ(TKVx_XEJLocalizedRelativeDateTimeStringFromDate(UTC(2022, 1, 1, 15, 30), now, utcZone),
            "Sat, Jan 1, 2022, 3:30\u202fPM");

  EXPECT_EQ(TKVx_XEJDayOfWeekForDateAndTimeZone(UTC(2022, 1, 2, 20), TimeZone()), 7);
  EXPECT_EQ(TKVx_XEJDayOfWeekForDateAndTimeZone(UTC(2022, 1, 2, 20), *tokyo), 1);
  EXPECT_EQ(TKVx_XEJMidnightPacificTime(absl::ToUnixMillis(UTC(2022, 1, 2, 3))), UTC(2022, 1, 1, 8));
}

TEST_F(Dates, TransitDatesFallBackOnTheOffsetAndSurviveArchiving) {
  TKVx_QELVDTime time;
  EXPECT_EQ(TKVx_XEJTransitDate::withProto(time), TKVx_XEJTransitDate());

  time.set_utc_seconds(absl::ToUnixSeconds(UTC(2021, 6, 1, 23, 30)));
  time.set_time_zone_offset_seconds(3600);
  const auto offsetOnly = TKVx_XEJTransitDate::withProto(time);
  ASSERT_TRUE(offsetOnly.timeZone);
  EXPECT_EQ(offsetOnly.timeZone->secondsFromGMT(*offsetOnly.date), 3600);
  time.set_time_zone("Europe/Paris");
  EXPECT_EQ(TKVx_XEJTransitDate::withProto(time).timeZone->name(), "Europe/Paris");

  time.set_time_zone("Europe/Atlantis");
  const auto date = TKVx_XEJTransitDate::withProto(time);
  EXPECT_EQ(date.timeZone->secondsFromGMT(*date.date), 3600);
  EXPECT_TRUE(date.isOnSameDayAsDate({UTC(2021, 6, 2, 9)}));
  EXPECT_EQ(foundation::UnarchiveObject<TKVx_XEJTransitDate>(foundation::ArchiveObject(date)).value(), date);
  EXPECT_EQ(TKVx_XEJTransitDate::withTimestamp(0, "Europe/Paris").timeZone->name(), "Europe/Paris");
  EXPECT_FALSE(TKVx_XEJTransitDate::withTimestamp(0, "Europe/Atlantis").timeZone);
  EXPECT_EQ(TKVx_XEJTransitDate::withTimestamp(0, "").compare(TKVx_XEJTransitDate::withTimestamp(1, "")),
            std::strong_ordering::less);
}

TEST_F(Sun, TellsDayFromNight) {
  const struct {
    double lat, lng;
    Date date;
    XEJCSunState state;
  } cases[] = {
      {0, 0, UTC(2021, 3, 20, 12), kDay},
      {0, 0, UTC(2021, 3, 20), kNight},
      {35.7, 139.7, UTC(2021, 3, 20), kDay},
      {80, 0, UTC(2021, 6, 25), kDay},
      {80, 0, UTC(2021, 12, 25, 12), kNight},
      {48.85, 2.35, UTC(2021, 6, 21, 20, 5), kDay},
      {48.85, 2.35, UTC(2021, 6, 21, 20, 30), kNight},
      {0, 0, UTC(1999, 3, 20), kDay},
      {0, 400, UTC(2021, 3, 20), kDay},
  };
  for (const auto& [lat, lng, date, state] : cases) {
    EXPECT_EQ(TKVx_XEJCSunCalculator().sunStateForLocation(lat, lng, date), state) << lat << " " << date;
  }
  EXPECT_EQ(TKVx_XEJCSunCalculator(0).sunStateForLocation(48.85, 2.35, UTC(2021, 6, 21, 20, 5)), kNight);
}

TEST_F(Sun, KeepsItsAnswerUntilTimePassesOrThePositionMoves) {
  TKVx_XEJCSunCalculator waiting;
  Date dusk = UTC(2021, 6, 21, 20);
  while (waiting.sunStateForLocation(48.85, 2.35, dusk) == kDay) dusk += absl::Seconds(1);
  dispatch::SetSteppedWallTime(dusk - absl::Seconds(10));
  ASSERT_EQ(waiting.currentSunStateForLocation(48.85, 2.35), kDay);
  TKVx_XEJCSunCalculator moving = waiting;

  dispatch::RunFor(119);
  EXPECT_EQ(waiting.currentSunStateForLocation(48.85, 2.4), kDay);
  EXPECT_EQ(moving.currentSunStateForLocation(48.85, 2.55), kNight);
  dispatch::RunFor(1);
  EXPECT_EQ(waiting.currentSunStateForLocation(48.85, 2.35), kNight);
}

TEST_F(Sun, AMoveSouthOrWestCountsAsMuchAsOneNorthOrEast) {
  const auto duskAt = [](double lat, double lng) {
    Date dusk = UTC(2021, 6, 21, 19);
    while (TKVx_XEJCSunCalculator().sunStateForLocation(lat, lng, dusk) == kDay) dusk += absl::Seconds(1);
    return dusk;
  };
  const Date here = duskAt(48.85, 2.35);
  for (const auto& [lat, lng] : {std::pair(48.6, 2.35), std::pair(48.85, 2.1)}) {
    // Between dusk here and dusk there, the two places have different answers.
    const Date there = duskAt(lat, lng);
    ASSERT_NE(here, there);
    dispatch::SetSteppedWallTime(here + (there - here) / 2);
    TKVx_XEJCSunCalculator sun;
    const XEJCSunState before = sun.currentSunStateForLocation(48.85, 2.35);
    EXPECT_NE(sun.currentSunStateForLocation(lat, lng), before) << lat << " " << lng;
  }
}

}  // namespace
