#pragma once

#include <span>

#include "local_service/directions/maneuvers.h"

namespace local_service {

/// A step, and the stretch that leads up to it from the step before.
struct Approach {
  Step* step = nullptr;
  double meters = 0;
  double busyMeters = 0;  ///< The first part of it, in which the maneuver before is still being made.
  double speed = 0;       ///< Metres per second, towards its end.
};

/// Plans when each step of a leg is announced: ahead of time where there is room, and again just before it. No
/// announcement falls due before the maneuver ahead of it, and a step too close to be prepared for is mentioned with
/// that.
void PlanAnnouncements(std::span<const Approach> approaches, Mode mode, bool inMiles);

}  // namespace local_service
