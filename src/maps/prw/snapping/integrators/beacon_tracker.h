#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace maps_prw_snapping {

/// Judges how far away a road beacon is by comparing its signal with the strongest heard lately.
class BeaconTracker {
 public:
  /// In metres, from the strength expected close to the beacon and the one received, in dBm.
  double UncertaintyFromSignalStrength(int64_t time_ms, double reference_level, double received_level) {
    const double ratio = std::pow(10.0, (reference_level - std::min(received_level, kStrongestLevel)) / 20);
    if (best_ratio_ * std::exp2(static_cast<double>(time_ms - best_time_ms_) / kHalfLifeMs) > ratio) {
      best_ratio_ = ratio;
      best_time_ms_ = time_ms;
    }
    return ratio * kBestUncertaintyMeters / best_ratio_;
  }

 private:
  static constexpr double kStrongestLevel = -50;
  static constexpr double kHalfLifeMs = 5000;
  static constexpr double kBestUncertaintyMeters = 40;

  double best_ratio_ = std::numeric_limits<double>::max();  // Proportional to the distance.
  int64_t best_time_ms_ = 0;
};

}  // namespace maps_prw_snapping
