#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "local_service/directions/maneuvers.h"

namespace local_service {

/// Gives a step the English instruction for a maneuver, shown and spoken, and the cues that it names.
void WriteInstruction(const Maneuver& maneuver, Step& step);

/// Every instruction as it is said without names, by the id of its recorded clip. An id depends only on the words, so
/// a stored voice bundle never says the wrong thing.
const std::map<int32_t, std::string>& RecordedInstructions();

Step::HeadingType HeadingOf(double bearing);

}  // namespace local_service
