#include "platform/foundation/date.h"

#include <gmock/gmock.h>

#include "support/platform/test_platform.h"

namespace foundation {
namespace {

using Style = DateFormatter::Style;

class Dates : public PlatformTest {
 protected:
  const TimeZone paris_ = TimeZone::named("Europe/Paris").value();
  const Calendar calendar_{paris_};
  /// The evening before the clocks go forward.
  const Date saturday_ = calendar_.date({.year = 2024, .month = 3, .day = 30, .hour = 23, .minute = 30}).value();
};

TEST_F(Dates, ZonesKnowTheirOffsets) {
  EXPECT_EQ(paris_.secondsFromGMT(saturday_), 3600);
  EXPECT_EQ(paris_.secondsFromGMT(saturday_ + absl::Hours(4)), 7200);
  EXPECT_EQ(TimeZone::fixed(-12600).value().secondsFromGMT(saturday_), -12600);
  EXPECT_EQ(TimeZone::fixed(0).value().secondsFromGMT(saturday_), 0);
  EXPECT_EQ(TimeZone::fixed(INT32_MIN), std::nullopt);
  EXPECT_EQ(TimeZone::named("Mars/Olympus"), std::nullopt);
}

TEST_F(Dates, CalendarArithmeticFollowsTheZone) {
  EXPECT_EQ(calendar_.dateByAdding({.day = 1}, saturday_) - saturday_, absl::Hours(23));
  EXPECT_EQ(calendar_.weekday(saturday_ + absl::Hours(1)), absl::Weekday::sunday);
  EXPECT_FALSE(calendar_.isSameDay(saturday_, saturday_ + absl::Hours(1)));
  EXPECT_TRUE(Calendar().isSameDay(saturday_, saturday_ + absl::Hours(1)));
  const DateComponents amount{.year = 1, .month = 2, .week = 1, .day = 3, .hour = 4, .second = 5};
  EXPECT_EQ(calendar_.difference(saturday_, calendar_.dateByAdding(amount, saturday_)), amount);
}

TEST_F(Dates, FormatByPatternStyleOrRelativeWord) {
  const Locale german("de_DE");
  EXPECT_EQ((DateFormatter{.locale = german, .timeZone = paris_, .timeStyle = Style::kShort}.format(saturday_)),
            "23:30");
  EXPECT_EQ(DateFormatter{.pattern = DateFormatter::patternFromTemplate("EEEMMMd")}.format(saturday_), "Sat, Mar 30");

  DateFormatter relative{.timeZone = paris_, .dateStyle = Style::kMedium, .relativeTo = saturday_};
  EXPECT_EQ(relative.format(saturday_ + absl::Hours(1)), "Tomorrow");
  EXPECT_EQ(relative.format(saturday_ + absl::Hours(30)), "Apr 1, 2024");
  relative.locale = german;
  relative.timeStyle = Style::kShort;
  EXPECT_THAT(relative.format(saturday_), testing::MatchesRegex("Heute.* 23:30"));
}

}  // namespace
}  // namespace foundation
