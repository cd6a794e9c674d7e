#include "kits/style/time/dates.h"

#include "kits/style/strings/app_string_ids.h"
#include "kits/style/strings/localized_strings.h"
#include "map_framework/messages/common.pb.h"

using foundation::Calendar;
using foundation::Date;
using foundation::DateFormatter;
using foundation::TimeZone;

namespace {

Calendar CalendarIn(const std::optional<TimeZone>& zone) { return zone ? Calendar(*zone) : Calendar(); }

std::string FormatByTemplate(Date date, const Calendar& calendar, std::string_view formatTemplate) {
  return DateFormatter{.timeZone = calendar.timeZone(), .pattern = DateFormatter::patternFromTemplate(formatTemplate)}
      .format(date);
}

}  // namespace

std::optional<Date> TKVx_XEJDateFromTimeMessage(const TKVx_QELVDTime& time) {
  if (!time.has_utc_seconds()) return std::nullopt;
  return absl::FromUnixSeconds(time.utc_seconds());
}

std::optional<TimeZone> TKVx_XEJTimeZoneFromTimeMessage(const TKVx_QELVDTime& time) {
  if (time.has_time_zone()) {
    if (auto zone = TimeZone::named(time.time_zone())) return zone;
  }
  if (!time.has_time_zone_offset_seconds()) return std::nullopt;
  return TimeZone::fixed(time.time_zone_offset_seconds());
}

int TKVx_XEJDayOfWeekForDateAndTimeZone(Date date, const TimeZone& zone) {
  return static_cast<int>(Calendar(zone).weekday(date)) - static_cast<int>(absl::Weekday::monday) + 1;
}

bool TKVx_XEJDatesAreEqual(const Calendar& calendar, Date a, Date b) { return calendar.isSameDay(a, b); }

bool XEJDatesAreInSameYear(const Calendar& calendar, Date a, Date b) {
  return calendar.components(a).year == calendar.components(b).year;
}

Date TKVx_XEJMidnightPacificTime(int64_t utcMillis) {
  return CalendarIn(TimeZone::named("America/Los_Angeles")).startOfDay(absl::FromUnixMillis(utcMillis));
}

std::string TKVx_XEJLocalizedDateStringFromUTCMillisWithFormatTemplate(int64_t utcMillis, Date now,
                                                                       std::string_view zoneName,
                                                                       std::string_view formatTemplate) {
  const Calendar calendar = CalendarIn(TimeZone::named(zoneName));
  const Date date = absl::FromUnixMillis(utcMillis);
  if (calendar.isSameDay(date, now)) return TKVx_XEJUppercaseLocalizedString(app_strings::kTodayButtonLabel);
  return FormatByTemplate(date, calendar, formatTemplate);
}

std::string TKVx_XEJLocalizedShortDateStringFromUTCMillis(int64_t utcMillis, Date now, std::string_view zoneName) {
  return TKVx_XEJLocalizedDateStringFromUTCMillisWithFormatTemplate(utcMillis, now, zoneName, "ddMMM");
}

std::string TKVx_XEJLocalizedRelativeDateStringFromDate(Date date, Date now, const std::optional<TimeZone>& zone,
                                                        bool appendMonthAndDay) {
  const Calendar calendar = CalendarIn(zone);
  return LocalizedRelativeDateStringFromDateComponents(
      XEJDatesAreInSameYear(calendar, date, now) ? "EEEMMMd" : "EEEMMMdyyyy", DateFormatter::Style::kNone,
      appendMonthAndDay, date, now, zone);
}

std::string TKVx_XEJLocalizedRelativeDateTimeStringFromDate(Date date, Date now, const std::optional<TimeZone>& zone) {
  const Calendar calendar = CalendarIn(zone);
  return LocalizedRelativeDateStringFromDateComponents(
      XEJDatesAreInSameYear(calendar, date, now) ? "EEEMMMdjjmm" : "EEEMMMdyyyyjjmm", DateFormatter::Style::kShort,
      /*appendMonthAndDay=*/false, date, now, zone);
}

std::string LocalizedRelativeDateStringFromDateComponents(std::string_view formatTemplate,
                                                          DateFormatter::Style timeStyle, bool appendMonthAndDay,
                                                          Date date, Date now, const std::optional<TimeZone>& zone) {
  const Calendar calendar = CalendarIn(zone);
  const bool todayOrTomorrow =
      calendar.isSameDay(date, now) || calendar.isSameDay(date, calendar.dateByAdding({.day = 1}, now));
  if (!todayOrTomorrow) return FormatByTemplate(date, calendar, formatTemplate);

  const DateFormatter relative{.timeZone = calendar.timeZone(),
                               .dateStyle = DateFormatter::Style::kMedium,
                               .timeStyle = timeStyle,
                               .relativeTo = now};
  std::string text = relative.format(date);
  if (appendMonthAndDay) text += ", " + FormatByTemplate(date, calendar, "MMMd");
  return text;
}
