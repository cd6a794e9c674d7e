#include "maps/prw/snapping/tiles/generic_snaptile.h"

#include <algorithm>

#include <absl/strings/str_format.h>

#include "maps/pathfinder/offline/client/routile_polyline.h"
#include "proto/tiles/snaptile.pb.h"

namespace maps_prw_snapping {
namespace {

/// A list that is too short goes on repeating its last difference.
uint64_t DeltaAt(const google::protobuf::RepeatedField<int64_t>& deltas, int index) {
  return deltas.empty() ? 0 : deltas[std::min(index, deltas.size() - 1)];
}

}  // namespace

MapSegmentRef GenericSnaptile::GetHeadSegment(int segment_index, int lane_index,
                                              const SnaptileMap::ExternalSegmentRef*) const {
  return GetHeadSegment(segment_index, lane_index);
}

std::shared_ptr<GenericSnaptile> GenericSnaptile::GetReplacementTile() const { return nullptr; }

void GenericSnaptile::AddLocalRoadMarks(LocalRoadMarks*) const {}

std::string GenericSnaptile::ShortDebugString() const {
  const auto& [tile, version] = snaptile_id();
  return absl::StrFormat("i%dx%dy%dz%dv%d", load_index_, tile.x, tile.y, tile.zoom, version);
}

void GenericSnaptile::DecodeBeacons(const pathfinder::Snaptile& message) {
  const pathfinder::SnaptileBeacons& beacons = message.beacons();
  std::vector<pathfinder::routile_polyline::LatLng> positions;
  if (!pathfinder::routile_polyline::Append(beacons.encoded_positions(), &positions)) return;

  uint64_t high = 0;
  uint64_t low = 0;
  for (int i = 0; i < std::ssize(positions); ++i) {
    high += DeltaAt(beacons.id_high_delta(), i);
    low += DeltaAt(beacons.id_low_delta(), i);
    beacons_[absl::MakeUint128(high, low)] =
        maps_prw_geometry::WorldUnitPointFromLatLngE5(positions[i].lat, positions[i].lng);
  }
}

std::string InvalidSnaptile::ShortDebugString() const { return "Invalid:" + GenericSnaptile::ShortDebugString(); }

}  // namespace maps_prw_snapping
