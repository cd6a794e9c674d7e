#include "navigation/directions/model/steps/speed_limit_change.h"

#include "map_framework/messages/step.pb.h"
#include "platform/foundation/archive.h"

TKVx_SpeedLimitChange TKVx_SpeedLimitChange::withProto(const TKVx_QELVDStep_SpeedLimitChange& message) {
  constexpr double kMetersPerKilometer = 1000;
  constexpr double kHoursPerSecond = 1.0 / 3600;
  return {.speedLimit = message.speed_limit_kph() * kMetersPerKilometer * kHoursPerSecond,
          .displayUnits = static_cast<TKVDSpeedUnits>(message.default_display_units()),
          .offset = static_cast<double>(message.step_offset_meters())};
}

std::vector<TKVx_SpeedLimitChange> TKVx_SpeedLimitChange::speedLimitChangesFromProtos(
    const RepeatedMessages<TKVx_QELVDStep_SpeedLimitChange>& messages) {
  std::vector<TKVx_SpeedLimitChange> changes;
  for (const auto& message : messages) changes.push_back(withProto(message));
  return changes;
}

void TKVx_SpeedLimitChange::fields(foundation::Archive& archive) {
  archive("speedLimit", speedLimit);
  archive("displayUnits", displayUnits);
  archive("offset", offset);
}
