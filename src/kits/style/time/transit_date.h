#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/date.h"

class TKVx_QELVDTime;

namespace foundation {
class Archive;
}

/// An instant with the zone in which to show it. A message may leave out either.
struct TKVx_XEJTransitDate {
  std::optional<foundation::Date> date = {};
  std::optional<foundation::TimeZone> timeZone = {};

  static TKVx_XEJTransitDate withTimestamp(double secondsSince1970, std::string_view timeZoneName);
  static TKVx_XEJTransitDate withProto(const TKVx_QELVDTime& time);
  /// In the device's zone.
  static TKVx_XEJTransitDate now();

  /// Orders by the instants alone.
  std::strong_ordering compare(const TKVx_XEJTransitDate& other) const;
  /// Judged in this date's zone.
  bool isOnSameDayAsDate(const TKVx_XEJTransitDate& other) const;

  std::string description() const;
  void fields(foundation::Archive& archive);
  bool operator==(const TKVx_XEJTransitDate&) const = default;
};
