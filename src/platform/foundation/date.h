#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <absl/time/time.h>

#include "platform/foundation/locale.h"

namespace foundation {

/// An instant. The present one is `dispatch::Now()`, never the system's.
using Date = absl::Time;

inline Date DateFromSecondsSince1970(double seconds) { return absl::UnixEpoch() + absl::Seconds(seconds); }
inline double SecondsSince1970(Date date) { return absl::ToDoubleSeconds(date - absl::UnixEpoch()); }

/// A zone of the world or a fixed offset from universal time; an archive keeps only its name.
class TimeZone {
 public:
  /// Universal time.
  TimeZone() = default;
  /// The zone with an IANA name such as "Europe/Paris", when it is known.
  static std::optional<TimeZone> named(std::string_view name);
  /// The zone that a short name such as "PDT" usually means; also takes what `named` does.
  static std::optional<TimeZone> withAbbreviation(std::string_view abbreviation);
  /// A zone at a constant offset of at most 18 hours.
  static std::optional<TimeZone> fixed(int secondsFromGMT);

  /// The device's zone: that of the environment until the host sets one.
  static TimeZone system();
  static void setSystem(const TimeZone& zone);

  const std::string& name() const { return name_; }
  int secondsFromGMT(Date date) const;

  bool operator==(const TimeZone&) const = default;

  template <typename Archive>
  void fields(Archive& archive) {
    archive.required("name", name_);
    if (!named(name_)) archive.fail("unknown time zone");
  }

 private:
  explicit TimeZone(std::string name) : name_(std::move(name)) {}

  std::string name_ = "GMT";
};

/// A date as a calendar shows it, or an amount of calendar time.
struct DateComponents {
  int year = 0;
  int month = 0;
  int week = 0;  ///< In amounts only.
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;

  bool operator==(const DateComponents&) const = default;
};

/// The Gregorian calendar in a time zone.
class Calendar {
 public:
  explicit Calendar(TimeZone zone = TimeZone::system()) : zone_(std::move(zone)) {}

  const TimeZone& timeZone() const { return zone_; }

  /// Months and days count from 1.
  DateComponents components(Date date) const;
  std::optional<Date> date(const DateComponents& components) const;
  absl::Weekday weekday(Date date) const;
  Date startOfDay(Date date) const;
  bool isSameDay(Date a, Date b) const { return startOfDay(a) == startOfDay(b); }

  /// Days keep the time of day across a change to or from summer time.
  Date dateByAdding(const DateComponents& amount, Date date) const;
  /// The whole years, then months, weeks, days and so on from one date to another; negative backwards.
  DateComponents difference(Date from, Date to) const;

 private:
  TimeZone zone_;
};

/// Writes dates by a pattern, or when there is none by the two styles.
struct DateFormatter {
  /// How much of a date or time the locale writes out; `kNone` leaves that half out.
  enum class Style { kNone, kShort, kMedium, kLong, kFull };

  std::optional<Locale> locale = std::nullopt;      ///< Unset follows the current locale.
  std::optional<TimeZone> timeZone = std::nullopt;  ///< Unset follows the system's zone.
  std::string pattern = {};                         ///< A Unicode date pattern such as "h:mm a".
  Style dateStyle = Style::kNone;
  Style timeStyle = Style::kNone;
  /// With a date style: the days next to this date, and its own, are written as words such as "Tomorrow".
  std::optional<Date> relativeTo = std::nullopt;

  /// The locale's pattern for the fields of a template such as "EEEMMMd" or "jjmm".
  static std::string patternFromTemplate(std::string_view fields, const Locale& locale = Locale::current());

  std::string format(Date date) const;
};

}  // namespace foundation
