#pragma once

#include <cstdint>

#include "navigation/directions/model/location/location.h"

/// Predicts where the user will be one period after a fix.
class TKVDLocationExtrapolator {
 public:
  /// In milliseconds.
  static constexpr int64_t extrapolationPeriod() { return 1500; }

  /// Along the fix's likely path, or else its bearing. A fix without position, bearing or speed comes back unchanged.
  static TKVDLocation extrapolateUserLocationFrom(const TKVDLocation& location);
};
