#pragma once

#include <cstdint>
#include <string>

namespace maps_prw_snapping {
struct LocationIntegratorResult;
}

/// Notes in a track what snapping made of its fixes. A replay does not read it.
struct TKVDLocationIntegratorResultEvent {
  static std::string generateXML(const maps_prw_snapping::LocationIntegratorResult& result, int64_t timeMs);
};
