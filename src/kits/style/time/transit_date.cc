#include "kits/style/time/transit_date.h"

#include <absl/strings/str_format.h>

#include "kits/style/time/dates.h"
#include "platform/dispatch/clock.h"
#include "platform/foundation/archive.h"

using foundation::TimeZone;

TKVx_XEJTransitDate TKVx_XEJTransitDate::withTimestamp(double secondsSince1970, std::string_view timeZoneName) {
  return {foundation::DateFromSecondsSince1970(secondsSince1970), TimeZone::named(timeZoneName)};
}

TKVx_XEJTransitDate TKVx_XEJTransitDate::withProto(const TKVx_QELVDTime& time) {
  return {TKVx_XEJDateFromTimeMessage(time), TKVx_XEJTimeZoneFromTimeMessage(time)};
}

TKVx_XEJTransitDate TKVx_XEJTransitDate::now() { return {dispatch::Now(), TimeZone::system()}; }

std::strong_ordering TKVx_XEJTransitDate::compare(const TKVx_XEJTransitDate& other) const {
  if (date == other.date) return std::strong_ordering::equal;
  return date < other.date ? std::strong_ordering::less : std::strong_ordering::greater;
}

bool TKVx_XEJTransitDate::isOnSameDayAsDate(const TKVx_XEJTransitDate& other) const {
  return date && other.date &&
         foundation::Calendar(timeZone.value_or(TimeZone::system())).isSameDay(*date, *other.date);
}

std::string TKVx_XEJTransitDate::description() const {
  const foundation::Date instant = date.value_or(absl::UnixEpoch());
  return absl::StrFormat("TKVx_XEJTransitDate %p: timestamp:%d time zone:%s (%s)", this, absl::ToUnixSeconds(instant),
                         timeZone ? timeZone->name() : "(null)",
                         foundation::DateFormatter{.timeZone = timeZone}.format(instant));
}

void TKVx_XEJTransitDate::fields(foundation::Archive& archive) {
  archive("date", date);
  archive("timeZone", timeZone);
}
