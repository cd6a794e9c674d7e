#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include "map_framework/geometry/coordinate.h"

namespace local_service {

/// Keys and values as OpenStreetMap uses them.
using Tags = std::map<std::string, std::string, std::less<>>;

/// Empty when the key is absent.
inline std::string_view Tag(const Tags& tags, std::string_view key) {
  const auto entry = tags.find(key);
  return entry == tags.end() ? std::string_view() : entry->second;
}

/// A map as it was surveyed or drawn, before any of it is interpreted. References may dangle, as at an extract's edge.
struct MapData {
  using Id = int64_t;

  struct Way {
    Id id = 0;
    std::vector<Id> nodes;
    Tags tags;
  };

  struct Restriction {
    std::vector<Id> ways;  ///< From, any number of via ways, to.
    Id viaNode = 0;        ///< Of a restriction without via ways.
    Tags tags;
  };

  absl::flat_hash_map<Id, TKVCoordinate> nodes;
  absl::flat_hash_map<Id, Tags> nodeTags;  ///< Of barriers and numbered exits.
  std::vector<Way> ways;
  std::vector<Restriction> restrictions;
};

}  // namespace local_service
