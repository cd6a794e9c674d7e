#pragma once

#include "local_service/directions/maneuvers.h"

namespace local_service {

/// Gives a step the English instruction for a maneuver, shown and spoken, and the cues that it names.
void WriteInstruction(const Maneuver& maneuver, Step& step);

Step::HeadingType HeadingOf(double bearing);

}  // namespace local_service
