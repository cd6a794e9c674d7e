#include "kits/style/time/durations.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kits/style/resources/app_resources.h"
#include "kits/style/strings/app_string_ids.h"
#include "kits/style/strings/localized_strings.h"
#include "kits/style/text/attributed_text.h"
#include "kits/style/time/time_string_ids.h"
#include "platform/foundation/format.h"
#include "platform/foundation/number_formatter.h"
#include "util/saturating_cast.h"

namespace {

using enum XEJDurationStyle;

constexpr int32_t kMinutesPerHour = 60;
constexpr int32_t kMinutesPerDay = 24 * kMinutesPerHour;
constexpr int32_t kSecondsPerHour = 3600;
constexpr int32_t kSecondsPerDay = 24 * kSecondsPerHour;

struct UnitIDs {
  uint32_t days;
  uint32_t hours;
  uint32_t minutes;
};

UnitIDs UnitIDsFor(XEJDurationStyle style) {
  using namespace time_strings;
  if (style == kBareMinutes || style == kAbbreviated) return {kDaysAbbreviated, kHoursAbbreviated, kMinutesAbbreviated};
  if (style == kCompact) return {kDaysCompact, kHoursCompact, kMinutesCompact};
  return {kDays, kHours, kMinutes};
}

/// From how many seconds on a mode's estimates are too rough for minutes, and for hours.
struct Precision {
  static constexpr int64_t kNever = std::numeric_limits<int64_t>::max();

  int64_t wholeHoursFrom = kNever;
  int64_t wholeDaysAbove = kNever;
};

Precision PrecisionFor(XEJTravelMode mode) {
  switch (mode) {
    case XEJTravelMode::kBicycling:
    case XEJTravelMode::kWalking:
      return {.wholeHoursFrom = 5 * kSecondsPerHour, .wholeDaysAbove = 12 * kSecondsPerHour};
    case XEJTravelMode::kDriving:
    case XEJTravelMode::kTaxi:
    case XEJTravelMode::kTwoWheeler:
      return {.wholeHoursFrom = 10 * kSecondsPerHour};
    case XEJTravelMode::kTransit:
      return {.wholeDaysAbove = 12 * kSecondsPerHour};
    default:
      return {};
  }
}

int32_t RoundedQuotient(int32_t value, int32_t unit) {
  return static_cast<int32_t>(std::round(static_cast<float>(value) / static_cast<float>(unit)));
}

std::string BareNumber(int32_t number) { return foundation::NumberFormatter::plain().format(number); }

std::string HoursAndMinutes(const TKVResources& resources, int32_t hours, int32_t minutes, XEJDurationStyle style) {
  const UnitIDs ids = UnitIDsFor(style);
  const std::string hoursText = TKVx_XEJCLocalizedStringWithQuantity(resources, ids.hours, hours);
  if (minutes == 0) return hoursText;
  const std::string minutesText = style == kBareMinutes
                                      ? BareNumber(minutes)
                                      : TKVx_XEJCLocalizedStringWithQuantity(resources, ids.minutes, minutes);
  if (style == kFull)
    return hoursText + TKVx_XEJCLocalizedString(resources, time_strings::kDurationSeparator) + minutesText;
  return foundation::Format(TKVx_XEJCLocalizedString(resources, time_strings::kHoursAndMinutesFormat), hoursText,
                            minutesText);
}

XEJDurationStyle StyleFor(bool abbreviated) { return abbreviated ? kAbbreviated : kFull; }

}  // namespace

std::vector<NSAttributedString> TKVx_XEJCStringComponentsFromDuration(const TKVResources& resources, int32_t seconds,
                                                                      XEJDurationStyle style, const UIFont& font,
                                                                      const UIFont& highlightFont) {
  if (seconds < 0) return {};
  const int32_t totalMinutes = std::max(RoundedQuotient(seconds, 60), 1);
  const int32_t days = totalMinutes / kMinutesPerDay;
  const int32_t hours = totalMinutes % kMinutesPerDay / kMinutesPerHour;
  const int32_t minutes = days > 0 ? 0 : totalMinutes % kMinutesPerHour;

  std::vector<NSAttributedString> components;
  const auto add = [&](uint32_t id, int32_t quantity) {
    if (quantity == 0) return;
    components.push_back(
        font ? *TKVx_XEJCLocalizedAttributedStringWithHighlightedQuantity(resources, id, quantity, font, highlightFont)
             : NSAttributedString(TKVx_XEJCLocalizedStringWithQuantity(resources, id, quantity)));
  };
  const UnitIDs ids = UnitIDsFor(style);
  add(ids.days, days);
  add(ids.hours, hours);
  if (style == kBareMinutes && hours > 0 && minutes > 0) {
    components.emplace_back(BareNumber(minutes));
  } else {
    add(ids.minutes, minutes);
  }
  return components;
}

std::optional<std::string> TKVx_XEJCStringFromDurationSecondsAbbreviated(const TKVResources& resources, int32_t seconds,
                                                                         XEJDurationStyle style) {
  const auto components = TKVx_XEJCStringComponentsFromDuration(resources, seconds, style);
  if (components.empty()) return std::nullopt;
  const NSAttributedString separator(TKVx_XEJCLocalizedString(resources, time_strings::kDurationSeparator));
  return TKVx_XEJAttributedStringComponentsJoinedByString(components, separator).string();
}

std::optional<std::string> TKVx_XEJCStringFromDurationSeconds(const TKVResources& resources, int32_t seconds) {
  return TKVx_XEJCStringFromDurationSecondsAbbreviated(resources, seconds, kAbbreviated);
}

std::optional<std::string> TKVx_XEJCStringLargestComponentFromDurationSeconds(const TKVResources& resources,
                                                                              int32_t seconds, XEJDurationStyle style) {
  const auto components = TKVx_XEJCStringComponentsFromDuration(resources, seconds, style);
  if (components.empty()) return std::nullopt;
  return components.front().string();
}

std::optional<std::string> TKVx_XEJCStringFromDurationSecondsForTravelMode(const TKVResources& resources,
                                                                           int32_t seconds, XEJTravelMode mode,
                                                                           XEJDurationStyle style) {
  if (seconds < kSecondsPerHour) return TKVx_XEJCStringFromDurationSecondsAbbreviated(resources, seconds, style);

  const Precision precision = PrecisionFor(mode);
  if (seconds > precision.wholeDaysAbove) {
    const double wholeDays = RoundedQuotient(seconds, kSecondsPerDay);
    return TKVx_XEJCStringFromDurationSecondsAbbreviated(
        resources, util::SaturatingCast<int32_t>(wholeDays * kSecondsPerDay), style);
  }

  if (style == kCompact) style = kFull;  // Hours by travel mode have no compact form.
  const int32_t minutes = RoundedQuotient(seconds, 60);
  if (seconds >= precision.wholeHoursFrom)
    return HoursAndMinutes(resources, RoundedQuotient(minutes, kMinutesPerHour), 0, style);
  return HoursAndMinutes(resources, minutes / kMinutesPerHour, minutes % kMinutesPerHour, style);
}

std::vector<NSAttributedString> TKVx_StringComponentsFromDuration(int32_t seconds, bool abbreviated, const UIFont& font,
                                                                  const UIFont& highlightFont) {
  return TKVx_XEJCStringComponentsFromDuration(TKVx_XEJCTimeFormattingResources(), seconds, StyleFor(abbreviated), font,
                                               highlightFont);
}

std::optional<std::string> TKVx_XEJNSStringFromDurationSeconds(int32_t seconds) {
  return TKVx_XEJCStringFromDurationSeconds(TKVx_XEJCTimeFormattingResources(), seconds);
}

std::optional<std::string> TKVx_XEJNSStringFromDurationSecondsAbbreviated(int32_t seconds, bool abbreviated) {
  return TKVx_XEJCStringFromDurationSecondsAbbreviated(TKVx_XEJCTimeFormattingResources(), seconds,
                                                       StyleFor(abbreviated));
}

std::optional<std::string> TKVx_XEJNSStringLargestComponentFromDurationSeconds(int32_t seconds,
                                                                               XEJDurationStyle style) {
  return TKVx_XEJCStringLargestComponentFromDurationSeconds(TKVx_XEJCTimeFormattingResources(), seconds, style);
}

std::optional<std::string> TKVx_XEJNSStringFromDurationSecondsForTravelMode(int32_t seconds, XEJTravelMode mode,
                                                                            XEJDurationStyle style) {
  return TKVx_XEJCStringFromDurationSecondsForTravelMode(TKVx_XEJCTimeFormattingResources(), seconds, mode, style);
}

std::optional<NSAttributedString> TKVx_XEJNSAttributedStringFromDurationSeconds(int32_t seconds, bool abbreviated,
                                                                                const UIFont& font,
                                                                                const UIFont& highlightFont) {
  const auto components = TKVx_StringComponentsFromDuration(seconds, abbreviated, font, highlightFont);
  if (components.empty()) return std::nullopt;
  const NSAttributedString separator(TKVx_XEJLocalizedString(app_strings::kTimeDurationComponentsSeparator),
                                     {.font = font});
  return TKVx_XEJAttributedStringComponentsJoinedByString(components, separator);
}
