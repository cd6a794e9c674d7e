#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace maps_prw_guidance {

/// Lists trip ids for debugging, with a star before each that equals `highlighted`: "7, *8, 9".
std::string TripIdsString(std::span<const int64_t> ids, std::optional<int64_t> highlighted);

}  // namespace maps_prw_guidance
