#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "kits/style/travel/distance_unit.h"
#include "navigation/directions/model/formatting/locale_distance_formatter.h"
#include "navigation/settings/user_defaults.h"
#include "util/signal.h"

/// Writes the distances that navigation shows, in the units the user chose, else those recommended for the route, else
/// those of the locale. Main thread only.
class TKVDDistanceFormatter {
 public:
  /// Null defaults hold no preference.
  explicit TKVDDistanceFormatter(std::shared_ptr<const TKVDUserDefaults> userDefaults);
  TKVDDistanceFormatter(const TKVDDistanceFormatter&) = delete;
  TKVDDistanceFormatter& operator=(const TKVDDistanceFormatter&) = delete;

  /// `compress` leaves out the space before an abbreviated unit.
  std::string stringFromMeters(int32_t meters, XEJDistanceUnit recommendedUnits, bool abbreviate, bool compress,
                               TextRange* valueRange = nullptr, NSUnitLength* units = nullptr);
  std::string stringFromMetersPerSecond(double metersPerSecond, XEJDistanceUnit recommendedUnits, bool includeUnits);

  /// Changes last until the locale changes.
  OBRDistanceRounding& rounding() { return formatter_.rounding; }

 private:
  void chooseUnits(XEJDistanceUnit recommendedUnits);

  std::shared_ptr<const TKVDUserDefaults> userDefaults_;
  TKVx_OBRDistanceFormatter formatter_;
  Observation localeObservation_;
};
