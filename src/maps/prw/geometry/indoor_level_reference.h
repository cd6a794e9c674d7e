#pragma once

#include <cstdint>
#include <string>

namespace maps_prw_geometry {

class IndoorLevelReferenceProto;

/// A floor of a building, or outdoors. The default value is the unknown level.
struct IndoorLevelReference {
  uint64_t level_id = 0;
  bool outdoors = false;

  /// True for the unknown level.
  bool empty() const { return level_id == 0 && !outdoors; }
  std::string ToString() const;

  bool operator==(const IndoorLevelReference&) const = default;
};

/// In both directions, outdoors wins over a level id.
IndoorLevelReference IndoorLevelReferenceFromProto(const IndoorLevelReferenceProto& proto);
IndoorLevelReferenceProto ProtoFromIndoorLevelReference(const IndoorLevelReference& level);

}  // namespace maps_prw_geometry
