#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "platform/foundation/bundle.h"
#include "platform/foundation/locale.h"
#include "platform/graphics/attributed_string.h"

/// The unit a distance is shown in once formatted.
enum class OBRDistanceUnit : uint32_t {
  kMeters = 1,
  kKilometers = 2,
  kManyKilometers = 3,  ///< More than the largest distance that is shown exactly.
  kFeet = 4,
  kMiles = 5,
  kManyMiles = 6,
};

/// The length units the locale's measurement formatter knows; a "many" unit maps to its plain one.
enum class NSUnitLength { kMeters, kKilometers, kFeet, kMiles };

std::optional<NSUnitLength> TKVx_NSUnitForOBRDistanceUnit(OBRDistanceUnit unit);

/// A distance rounded for display, in its unit.
struct OBRFormattedDistance {
  double value;
  OBRDistanceUnit unit;
};

/// Which unit a distance is shown in, and how finely.
struct OBRDistanceRounding {
  /// Shorter distances are shown in metres or feet, rounded in fine steps up to the coarse threshold.
  int64_t metersThreshold = 100;
  int64_t metersFineRoundingGranularity = 1;
  int64_t metersCoarseRoundingThreshold = std::numeric_limits<int32_t>::max();
  int64_t metersCoarseRoundingGranularity = 1;
  int64_t feetThreshold = 500;
  /// Below 2, feet are not rounded at all.
  int64_t feetRoundingGranularity = 1;
  int64_t feetCoarseRoundingThreshold = std::numeric_limits<int32_t>::max();
  int64_t feetCoarseRoundingGranularity = 1;
  /// Smaller numbers get fraction digits.
  float fractionalDistanceCeiling = 1;
  int maximumFractionDigits = 1;
  /// From this many kilometres or miles on, the text only says "more than".
  int64_t exactDistanceCeiling = 5000;
};

/// Writes distances and speeds with a locale's numbers and a bundle's unit names.
class TKVx_OBRDistanceFormatter {
 public:
  /// Starts with the units of the locale's road signs. Without a bundle, the library's own unit names are used.
  explicit TKVx_OBRDistanceFormatter(foundation::Locale locale = foundation::Locale::current(),
                                     std::optional<foundation::Bundle> resources = std::nullopt);

  bool metric;
  bool abbreviateUnitLabels = false;
  /// "5km". For distances it applies to abbreviated units only.
  bool suppressWhitespace = false;
  OBRDistanceRounding rounding;

  /// `valueRange`, if given, receives where the number stands in the text.
  std::string formatMetersAsString(double meters, TextRange* valueRange = nullptr,
                                   OBRDistanceUnit* unit = nullptr) const;
  /// Per hour, without a sign.
  std::string formatMetersPerSecondAsString(double metersPerSecond, bool includeUnit) const;

  /// The number and unit to show. What rounds up to the threshold is given in the larger unit.
  OBRFormattedDistance formattedDistance(double meters) const;
  /// Whether the number is shown as one.
  bool isSingularUnit(OBRFormattedDistance distance) const;

  static float metersToFeet(double meters);
  static float feetToMeters(double feet);

 private:
  OBRFormattedDistance inLargeUnits(double meters) const;
  std::string numberText(double value) const;
  std::string translationStringForDistance(OBRFormattedDistance distance) const;
  std::string translationStringForSpeed(OBRDistanceUnit unit) const;

  foundation::Locale locale_;
  foundation::Bundle resources_;
};
