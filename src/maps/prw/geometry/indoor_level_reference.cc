#include "maps/prw/geometry/indoor_level_reference.h"

#include <absl/strings/str_format.h>

#include "proto/geometry/indoor_level_reference.pb.h"

namespace maps_prw_geometry {

std::string IndoorLevelReference::ToString() const {
  if (empty()) return "{level=unknown}";
  if (outdoors) return "{level=outdoors}";
  return absl::StrFormat("{level=%x}", level_id);
}

IndoorLevelReference IndoorLevelReferenceFromProto(const IndoorLevelReferenceProto& proto) {
  if (proto.outdoors()) return {.outdoors = true};
  return {.level_id = proto.level_id()};
}

IndoorLevelReferenceProto ProtoFromIndoorLevelReference(const IndoorLevelReference& level) {
  IndoorLevelReferenceProto proto;
  if (level.outdoors) {
    proto.set_outdoors(true);
  } else if (level.level_id != 0) {
    proto.set_level_id(level.level_id);
  }
  return proto;
}

}  // namespace maps_prw_geometry
