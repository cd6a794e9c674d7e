#pragma once

#include <cstdint>
#include <string>

#include "kits/style/travel/distance_unit.h"

/// Puts distances into words, rounded to what is easy to take in by ear. Empty for an unknown unit.
class TKVx_SpeechMessageDistanceFormatter {
 public:
  /// "In 300 meters".
  static std::string inXDistanceStringForMeters(int32_t meters, XEJDistanceUnit units);
  /// "Continue for 300 meters", or with a road "Continue on High Street for 300 meters".
  static std::string continueStringForMeters(int32_t meters, XEJDistanceUnit units, const std::string& roadName = {});
};
