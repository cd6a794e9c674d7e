#pragma once

#include <cstdint>
#include <vector>

#include "navigation/directions/model/messages.h"

class TKVx_QELVDStep_SpeedLimitChange;

enum class TKVDSpeedUnits : int32_t { kUnknown = 0, kKilometersPerHour = 1, kMilesPerHour = 2 };

/// A new speed limit somewhere along a step.
struct TKVx_SpeedLimitChange {
  /// Metres per second.
  double speedLimit = 0;
  TKVDSpeedUnits displayUnits = TKVDSpeedUnits::kUnknown;
  /// Metres after the step's maneuver.
  double offset = 0;

  static TKVx_SpeedLimitChange withProto(const TKVx_QELVDStep_SpeedLimitChange& message);
  static std::vector<TKVx_SpeedLimitChange> speedLimitChangesFromProtos(
      const RepeatedMessages<TKVx_QELVDStep_SpeedLimitChange>& messages);

  void fields(foundation::Archive& archive);
  bool operator==(const TKVx_SpeedLimitChange&) const = default;
};
