#pragma once

#include <cstdint>
#include <string>

#include "navigation/directions/model/steps/speed_limit_change.h"

/// The sign a limit is drawn on: a rectangle, or the round sign used elsewhere.
enum class TKVNSpeedLimitStyle : uint64_t { kNorthAmerican = 0, kStandard = 1 };
/// How far over the limit the driver is; each level has its own threshold.
enum class TKVNSpeedingType : uint64_t { kUnknown = 0, kNotSpeeding = 1, kMinor = 2, kMajor = 3 };

/// One kilometre or one mile an hour, in metres per second.
constexpr double TKVNMetersPerSecondInUnit(TKVDSpeedUnits unit) {
  return unit == TKVDSpeedUnits::kKilometersPerHour ? 1 / 3.6 : 0.44704;
}

/// The speed limit and how the driver keeps to it. Speeds are in metres per second.
struct TKVNSpeedLimitInfo {
  static constexpr double kUnknown = -1;

  double speedLimit = kUnknown;
  double speed = kUnknown;
  TKVNSpeedLimitStyle style = TKVNSpeedLimitStyle::kStandard;
  TKVDSpeedUnits distanceUnit = TKVDSpeedUnits::kUnknown;
  TKVNSpeedingType speedingType = TKVNSpeedingType::kUnknown;

  /// A whole number in `distanceUnit`, or "--".
  std::string formatSpeedValue(double metersPerSecond) const;
  std::string formattedSpeedLimit() const { return formatSpeedValue(speedLimit); }
  std::string formattedSpeed() const { return formatSpeedValue(speed); }

  bool operator==(const TKVNSpeedLimitInfo& other) const;
  uint64_t hash() const;
};
