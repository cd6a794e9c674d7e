#pragma once

#include <filesystem>
#include <vector>

#include "platform/location/location.h"

namespace drive {

/// What a receiver reported, in order. Timestamps count from 1970 as the recording's own time axis counts from 0.
using Recording = std::vector<CLLocation>;

// These never give an empty recording: they throw `Failure` for a file that is missing or malformed.
Recording ReadFixes(const std::filesystem::path& csv);
Recording ReadTrack(const std::filesystem::path& xml);

}  // namespace drive
