#include "navigation/directions/model/formatting/distance_formatter.h"

#include <limits>

#include "navigation/directions/model/resources/directions_resources.h"
#include "platform/foundation/notification_center.h"

namespace {

TKVx_OBRDistanceFormatter FormatterForCurrentLocale() {
  TKVx_OBRDistanceFormatter formatter(foundation::Locale::current(), TKVDResources::shared().bundle());
  formatter.rounding = {.metersThreshold = 1000,
                        .metersFineRoundingGranularity = 10,
                        .metersCoarseRoundingThreshold = 300,
                        .metersCoarseRoundingGranularity = 50,
                        .feetThreshold = 500,
                        .fractionalDistanceCeiling = 10,
                        .exactDistanceCeiling = std::numeric_limits<int64_t>::max()};
  return formatter;
}

}  // namespace

TKVDDistanceFormatter::TKVDDistanceFormatter(std::shared_ptr<const TKVDUserDefaults> userDefaults)
    : userDefaults_(std::move(userDefaults)),
      formatter_(FormatterForCurrentLocale()),
      localeObservation_(foundation::NotificationCenter::defaultCenter().observe(
          NSCurrentLocaleDidChangeNotification, [this](const auto&) { formatter_ = FormatterForCurrentLocale(); })) {}

void TKVDDistanceFormatter::chooseUnits(XEJDistanceUnit recommendedUnits) {
  using enum XEJDistanceUnit;
  const auto preferred =
      userDefaults_ ? static_cast<XEJDistanceUnit>(userDefaults_->distanceUnitPreference()) : kAutomatic;
  const XEJDistanceUnit units =
      TKVx_XEJConcreteDistanceUnitFromUnit(preferred != kAutomatic ? preferred : recommendedUnits);
  if (units == kMetric || units == kImperial) formatter_.metric = units == kMetric;
}

std::string TKVDDistanceFormatter::stringFromMeters(int32_t meters, XEJDistanceUnit recommendedUnits, bool abbreviate,
                                                    bool compress, TextRange* valueRange, NSUnitLength* units) {
  chooseUnits(recommendedUnits);
  formatter_.abbreviateUnitLabels = abbreviate;
  formatter_.suppressWhitespace = compress;
  OBRDistanceUnit unit;
  std::string text = formatter_.formatMetersAsString(meters, valueRange, &unit);
  if (units) *units = *TKVx_NSUnitForOBRDistanceUnit(unit);
  return text;
}

std::string TKVDDistanceFormatter::stringFromMetersPerSecond(double metersPerSecond, XEJDistanceUnit recommendedUnits,
                                                             bool includeUnits) {
  chooseUnits(recommendedUnits);
  return formatter_.formatMetersPerSecondAsString(metersPerSecond, includeUnits);
}
