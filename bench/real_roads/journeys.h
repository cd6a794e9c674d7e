#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

#include "world.h"

namespace bench {

/// Drives `count` random journeys with drifting noise on the fixes, then the same journeys with one wrong turn each,
/// and tells how many arrived, how many steps were announced before the driver reached them, how often speech named a
/// step already passed, how often the route was dropped without cause, and how soon a wrong turn was noticed.
nlohmann::ordered_json RandomJourneys(World& world, int count, uint64_t seed);

/// One session driving random journeys back to back for `hours` on the clock: the cost of a fix and the memory in use,
/// hour by hour.
nlohmann::ordered_json LongDrive(World& world, double hours, uint64_t seed);

}  // namespace bench
