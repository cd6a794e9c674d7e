#include "navigation/guidance/speed_limit/speed_limit_info.h"

#include <cmath>
#include <functional>
#include <limits>

#include <absl/strings/str_format.h>

namespace {

bool AreClose(double a, double b) { return std::abs(a - b) < std::numeric_limits<double>::epsilon(); }

}  // namespace

std::string TKVNSpeedLimitInfo::formatSpeedValue(double metersPerSecond) const {
  if (AreClose(metersPerSecond, kUnknown)) return "--";
  return absl::StrFormat("%.0f", std::round(metersPerSecond / TKVNMetersPerSecondInUnit(distanceUnit)));
}

bool TKVNSpeedLimitInfo::operator==(const TKVNSpeedLimitInfo& other) const {
  return AreClose(speedLimit, other.speedLimit) && AreClose(speed, other.speed) && style == other.style &&
         distanceUnit == other.distanceUnit && speedingType == other.speedingType;
}

uint64_t TKVNSpeedLimitInfo::hash() const {
  return std::hash<double>()(speedLimit) ^ std::hash<double>()(speed) ^ static_cast<uint64_t>(style) ^
         static_cast<uint64_t>(distanceUnit) ^ static_cast<uint64_t>(speedingType);
}
