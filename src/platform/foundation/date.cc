#include "platform/foundation/date.h"

#include <cstdlib>
#include <memory>
#include <mutex>

#include <absl/strings/str_format.h>
#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/reldatefmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include "platform/foundation/icu_support.h"
#include "util/saturating_cast.h"

namespace foundation {
namespace {

using internal::FromICU;
using internal::ToICU;
using Style = DateFormatter::Style;

struct Unit {
  int DateComponents::* amount;
  UCalendarDateFields field;
};
constexpr Unit kUnits[] = {
    {&DateComponents::year, UCAL_YEAR},         {&DateComponents::month, UCAL_MONTH},
    {&DateComponents::week, UCAL_WEEK_OF_YEAR}, {&DateComponents::day, UCAL_DATE},
    {&DateComponents::hour, UCAL_HOUR_OF_DAY},  {&DateComponents::minute, UCAL_MINUTE},
    {&DateComponents::second, UCAL_SECOND},
};

UDate Millis(Date date) { return static_cast<UDate>(absl::ToUnixMillis(date)); }
Date DateOf(UDate millis) { return absl::FromUnixMillis(util::SaturatingCast<int64_t>(millis)); }

std::unique_ptr<icu::TimeZone> MakeZone(std::string_view name) {
  return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone(ToICU(name)));
}

std::string NameOf(const icu::TimeZone& zone) {
  icu::UnicodeString name;
  return FromICU(zone.getID(name));
}

icu::GregorianCalendar CalendarAt(const TimeZone& zone, Date date, UErrorCode& status) {
  icu::GregorianCalendar calendar(MakeZone(zone.name()).release(), icu::Locale::getRoot(), status);
  calendar.setTime(Millis(date), status);
  return calendar;
}

absl::CivilSecond LocalTime(const TimeZone& zone, Date date) {
  return absl::ToCivilSecond(date + absl::Seconds(zone.secondsFromGMT(date)), absl::UTCTimeZone());
}

struct SystemZone {
  std::mutex mutex;
  TimeZone zone =
      TimeZone::named(NameOf(*std::unique_ptr<icu::TimeZone>(icu::TimeZone::createDefault()))).value_or(TimeZone());
};

SystemZone& System() {
  static auto* const system = new SystemZone;
  return *system;
}

icu::DateFormat::EStyle ICUStyle(Style style) {
  constexpr icu::DateFormat::EStyle kStyles[] = {icu::DateFormat::kNone, icu::DateFormat::kShort,
                                                 icu::DateFormat::kMedium, icu::DateFormat::kLong,
                                                 icu::DateFormat::kFull};
  return kStyles[static_cast<int>(style)];
}

/// The date in words, followed by the time if the formatter shows one; empty when the day is too far off.
std::optional<std::string> RelativeText(DateFormatter formatter, Date date, const icu::Locale& locale,
                                        const TimeZone& zone) {
  const auto days = absl::CivilDay(LocalTime(zone, date)) - absl::CivilDay(LocalTime(zone, *formatter.relativeTo));
  if (std::abs(days) > 1) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  const icu::RelativeDateTimeFormatter words(locale, nullptr, UDAT_STYLE_LONG,
                                             UDISPCTX_CAPITALIZATION_FOR_BEGINNING_OF_SENTENCE, status);
  if (U_FAILURE(status)) return std::nullopt;
  icu::UnicodeString day;
  words.format(static_cast<double>(days), UDAT_REL_UNIT_DAY, day, status);
  if (formatter.timeStyle == Style::kNone) return FromICU(day);
  formatter.dateStyle = Style::kNone;
  icu::UnicodeString combined;
  return FromICU(words.combineDateAndTime(day, ToICU(formatter.format(date)), combined, status));
}

}  // namespace

std::optional<TimeZone> TimeZone::named(std::string_view name) {
  std::string known = NameOf(*MakeZone(name));
  if (known == UCAL_UNKNOWN_ZONE_ID) return std::nullopt;
  return TimeZone(std::move(known));
}

std::optional<TimeZone> TimeZone::withAbbreviation(std::string_view abbreviation) {
  // Those that the zone database lacks, or gives to a less expected place.
  constexpr std::pair<std::string_view, std::string_view> kZones[] = {
      {"ADT", "America/Halifax"},     {"AST", "America/Halifax"},   {"EDT", "America/New_York"},
      {"CDT", "America/Chicago"},     {"MDT", "America/Denver"},    {"PDT", "America/Los_Angeles"},
      {"AKDT", "America/Juneau"},     {"AKST", "America/Juneau"},   {"BRT", "America/Sao_Paulo"},
      {"BST", "Europe/London"},       {"WEST", "Europe/Lisbon"},    {"CEST", "Europe/Paris"},
      {"EEST", "Europe/Athens"},      {"MSK", "Europe/Moscow"},     {"SGT", "Asia/Singapore"},
      {"HKT", "Asia/Hong_Kong"},      {"KST", "Asia/Seoul"},        {"AEDT", "Australia/Sydney"},
      {"AEST", "Australia/Brisbane"}, {"NZDT", "Pacific/Auckland"}, {"NZST", "Pacific/Auckland"}};
  for (const auto& [shortName, name] : kZones) {
    if (shortName == abbreviation) return named(name);
  }
  return named(abbreviation);
}

std::optional<TimeZone> TimeZone::fixed(int secondsFromGMT) {
  constexpr int kLargestOffset = 18 * 3600;
  if (secondsFromGMT < -kLargestOffset || secondsFromGMT > kLargestOffset) return std::nullopt;
  const int seconds = std::abs(secondsFromGMT);
  return named(absl::StrFormat("GMT%c%02d:%02d:%02d", secondsFromGMT < 0 ? '-' : '+', seconds / 3600, seconds / 60 % 60,
                               seconds % 60));
}

TimeZone TimeZone::system() {
  std::lock_guard lock(System().mutex);
  return System().zone;
}

void TimeZone::setSystem(const TimeZone& zone) {
  std::lock_guard lock(System().mutex);
  System().zone = zone;
}

int TimeZone::secondsFromGMT(Date date) const {
  int32_t standardMillis = 0;
  int32_t summerMillis = 0;
  UErrorCode status = U_ZERO_ERROR;
  MakeZone(name_)->getOffset(Millis(date), /*local=*/false, standardMillis, summerMillis, status);
  return (standardMillis + summerMillis) / 1000;
}

DateComponents Calendar::components(Date date) const {
  const absl::CivilSecond local = LocalTime(zone_, date);
  return {.year = static_cast<int>(local.year()),
          .month = local.month(),
          .day = local.day(),
          .hour = local.hour(),
          .minute = local.minute(),
          .second = local.second()};
}

std::optional<Date> Calendar::date(const DateComponents& components) const {
  UErrorCode status = U_ZERO_ERROR;
  icu::GregorianCalendar calendar = CalendarAt(zone_, absl::UnixEpoch(), status);
  calendar.set(components.year, components.month - 1, components.day, components.hour, components.minute,
               components.second);
  const UDate millis = calendar.getTime(status);
  if (U_FAILURE(status)) return std::nullopt;
  return DateOf(millis);
}

absl::Weekday Calendar::weekday(Date date) const { return absl::GetWeekday(LocalTime(zone_, date)); }

Date Calendar::startOfDay(Date moment) const {
  const DateComponents local = components(moment);
  return date({.year = local.year, .month = local.month, .day = local.day}).value_or(moment);
}

Date Calendar::dateByAdding(const DateComponents& amount, Date date) const {
  UErrorCode status = U_ZERO_ERROR;
  icu::GregorianCalendar calendar = CalendarAt(zone_, date, status);
  for (const Unit& unit : kUnits) calendar.add(unit.field, amount.*unit.amount, status);
  return DateOf(calendar.getTime(status));
}

DateComponents Calendar::difference(Date from, Date to) const {
  UErrorCode status = U_ZERO_ERROR;
  icu::GregorianCalendar calendar = CalendarAt(zone_, from, status);
  DateComponents amount;
  for (const Unit& unit : kUnits) amount.*unit.amount = calendar.fieldDifference(Millis(to), unit.field, status);
  return amount;
}

std::string DateFormatter::patternFromTemplate(std::string_view fields, const Locale& locale) {
  UErrorCode status = U_ZERO_ERROR;
  const std::unique_ptr<icu::DateTimePatternGenerator> generator(
      icu::DateTimePatternGenerator::createInstance(ToICU(locale), status));
  return generator ? FromICU(generator->getBestPattern(ToICU(fields), status)) : std::string(fields);
}

std::string DateFormatter::format(Date date) const {
  const icu::Locale language = ToICU(locale ? *locale : Locale::current());
  const TimeZone zone = timeZone ? *timeZone : TimeZone::system();
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::DateFormat> formatter;
  if (!pattern.empty()) {
    formatter = std::make_unique<icu::SimpleDateFormat>(ToICU(pattern), language, status);
  } else if (dateStyle != Style::kNone || timeStyle != Style::kNone) {
    if (relativeTo && dateStyle != Style::kNone) {
      if (auto text = RelativeText(*this, date, language, zone)) return *std::move(text);
    }
    formatter.reset(icu::DateFormat::createDateTimeInstance(ICUStyle(dateStyle), ICUStyle(timeStyle), language));
  }
  if (!formatter || U_FAILURE(status)) return "";
  formatter->adoptTimeZone(MakeZone(zone.name()).release());
  icu::UnicodeString text;
  return FromICU(formatter->format(Millis(date), text));
}

}  // namespace foundation
