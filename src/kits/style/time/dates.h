#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/date.h"

class TKVx_QELVDTime;

std::optional<foundation::Date> TKVx_XEJDateFromTimeMessage(const TKVx_QELVDTime& time);
/// The named zone when it is known, or else the zone of the message's offset.
std::optional<foundation::TimeZone> TKVx_XEJTimeZoneFromTimeMessage(const TKVx_QELVDTime& time);

/// Monday is 1 and Sunday 7.
int TKVx_XEJDayOfWeekForDateAndTimeZone(foundation::Date date, const foundation::TimeZone& zone);
/// Whether both fall on the same day.
bool TKVx_XEJDatesAreEqual(const foundation::Calendar& calendar, foundation::Date a, foundation::Date b);
bool XEJDatesAreInSameYear(const foundation::Calendar& calendar, foundation::Date a, foundation::Date b);
/// The start of the instant's day in Los Angeles.
foundation::Date TKVx_XEJMidnightPacificTime(int64_t utcMillis);

// `now` is the time of the caller's clock, so that a replayed drive shows its own dates. A missing or
// unknown zone means the device's.

/// The date by a template such as "EEEMMMd", or "TODAY".
std::string TKVx_XEJLocalizedDateStringFromUTCMillisWithFormatTemplate(int64_t utcMillis, foundation::Date now,
                                                                       std::string_view zoneName,
                                                                       std::string_view formatTemplate);
/// Day and abbreviated month, or "TODAY".
std::string TKVx_XEJLocalizedShortDateStringFromUTCMillis(int64_t utcMillis, foundation::Date now,
                                                          std::string_view zoneName);

/// "Today" or "Tomorrow", on request with month and day; otherwise weekday, month, day and, unless
/// it is the current one, year.
std::string TKVx_XEJLocalizedRelativeDateStringFromDate(foundation::Date date, foundation::Date now,
                                                        const std::optional<foundation::TimeZone>& zone,
                                                        bool appendMonthAndDay);
/// The same with the time of day.
std::string TKVx_XEJLocalizedRelativeDateTimeStringFromDate(foundation::Date date, foundation::Date now,
                                                            const std::optional<foundation::TimeZone>& zone);

/// What the two above share: today and tomorrow in the locale's words with the time in `timeStyle` and, on request,
/// month and day; any other day by `formatTemplate`.
std::string LocalizedRelativeDateStringFromDateComponents(std::string_view formatTemplate,
                                                          foundation::DateFormatter::Style timeStyle,
                                                          bool appendMonthAndDay, foundation::Date date,
                                                          foundation::Date now,
                                                          const std::optional<foundation::TimeZone>& zone);
