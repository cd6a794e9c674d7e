#pragma once

#include <filesystem>

#include <absl/status/statusor.h>

#include "local_service/maps/map_data.h"

namespace local_service {

/// Reads the highways, ferries and turn restrictions of an OpenStreetMap extract (.osm or .osm.pbf). An error's message
/// is one line that names the file.
absl::StatusOr<MapData> ReadOsmFile(const std::filesystem::path& path);

}  // namespace local_service
