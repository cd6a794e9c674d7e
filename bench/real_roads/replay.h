#pragma once

#include <filesystem>

#include <nlohmann/json.hpp>

#include "world.h"

namespace bench {

/// Snaps a recorded drive twice, the second time with every tile it needs already stored, and gives the cost of each
/// fix on the second pass. A fix counts as loading tiles when it or the one before fetched any on the first pass.
nlohmann::ordered_json ReplayDrive(World& world, const std::filesystem::path& csv);

}  // namespace bench
