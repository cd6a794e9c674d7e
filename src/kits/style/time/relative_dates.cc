#include "kits/style/time/relative_dates.h"

#include "kits/style/resources/app_resources.h"
#include "kits/style/strings/app_string_ids.h"
#include "kits/style/strings/localized_strings.h"
#include "kits/style/time/durations.h"
#include "kits/style/time/time_string_ids.h"
#include "platform/dispatch/clock.h"
#include "platform/foundation/format.h"
#include "util/saturating_cast.h"

using foundation::Calendar;
using foundation::Date;
using foundation::DateComponents;

namespace {

constexpr std::pair<int DateComponents::*, uint32_t> kUnitsLargestFirst[] = {
    {&DateComponents::year, time_strings::kYearsAgo}, {&DateComponents::month, time_strings::kMonthsAgo},
    {&DateComponents::week, time_strings::kWeeksAgo}, {&DateComponents::day, time_strings::kDaysAgo},
    {&DateComponents::hour, time_strings::kHoursAgo}, {&DateComponents::minute, time_strings::kMinutesAgo},
};

}  // namespace

std::string TKVx_XEJCRelativeDateStringWithDates(const TKVResources& resources, Date later, Date earlier) {
  const DateComponents elapsed = Calendar().difference(earlier, later);
  for (const auto& [unit, id] : kUnitsLargestFirst) {
    if (elapsed.*unit > 0) return TKVx_XEJCLocalizedStringWithQuantity(resources, id, elapsed.*unit);
  }
  return "";
}

std::string TKVx_XEJRelativeDateStringWithDates(Date later, Date earlier) {
  return TKVx_XEJCRelativeDateStringWithDates(TKVx_XEJCTimeFormattingResources(), later, earlier);
}

std::optional<std::string> XEJRelativeDateStringWithDatesWithJustNow(Date later, Date earlier) {
  if (later <= earlier) return std::nullopt;
  if (later - earlier < absl::Minutes(1))
    return TKVx_XEJLocalizedString(app_strings::kDateFormatSubMinuteAgoAbbreviated);
  return TKVx_XEJRelativeDateStringWithDates(later, earlier);
}

std::optional<std::string> TKVx_XEJCRelativeDateStringFromDateComponents(const TKVResources& resources,
                                                                         const DateComponents& components) {
  const auto date = Calendar().date(components);
  if (!date) return std::nullopt;
  return TKVx_XEJCRelativeDateStringWithDates(resources, dispatch::Now(), *date);
}

std::optional<std::string> TKVx_XEJRelativeDateStringFromDateComponents(const DateComponents& components) {
  return TKVx_XEJCRelativeDateStringFromDateComponents(TKVx_XEJCTimeFormattingResources(), components);
}

std::optional<std::string> TKVx_XEJCRelativeDateStringFromInterval(const TKVResources& resources, double seconds) {
  if (seconds < 0) return std::nullopt;
  return foundation::Format(TKVx_XEJCLocalizedString(resources, time_strings::kDurationAgoFormat),
                            TKVx_XEJCStringFromDurationSeconds(resources, util::SaturatingCast<int32_t>(seconds)));
}

std::optional<std::string> TKVx_XEJRelativeDateStringFromInterval(double seconds) {
  return TKVx_XEJCRelativeDateStringFromInterval(TKVx_XEJCTimeFormattingResources(), seconds);
}

std::optional<std::string> TKVx_XEJRelativeDateStringInHoursFromInterval(double seconds) {
  if (absl::Seconds(seconds) < absl::Hours(1))
    return TKVx_XEJLocalizedString(app_strings::kRelativeTimeJustNowDescriptor);
  return TKVx_XEJRelativeDateStringFromInterval(seconds);
}

std::optional<std::string> TKVx_XEJRelativeDateStringInHoursFromDateComponents(const DateComponents& components) {
  const auto date = Calendar().date(components);
  if (!date) return std::nullopt;
  return TKVx_XEJRelativeDateStringInHoursFromInterval(absl::ToDoubleSeconds(dispatch::Now() - *date));
}
