// A snaptile as it arrives from the tile service, decoded for snapping at road level and at lane level with the lane
// tile in its addendum, then walked as snapping walks it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "maps/prw/snapping/flow/flow_line_snaptile.h"
#include "maps/prw/snapping/hypotheses/fuzzer.h"
#include "maps/prw/snapping/tiles/loaded_snaptile.h"
#include "maps/prw/snapping/tiles/patchwork_snaptile_map.h"
#include "proto/tiles/lane_tile_reader.h"
#include "proto/tiles/snaptile.pb.h"

namespace {

using namespace maps_prw_snapping;

// A map with no tiles of its own, to which the tile under test links; it never loads, so needs no provider.
SnaptileMap& EmptyMap() {
  static PatchworkSnaptileMapSync* const map = new PatchworkSnaptileMapSync(nullptr, {}, nullptr);
  return *map;
}

void Walk(GenericSnaptile& tile) {
  tile.AssociateWithSnaptileMap(&EmptyMap());
  if (!tile.IsLoadedSuccessfully()) return;
  for (const MapSegmentRef& segment : tile.GetAllSegments()) {
    segment->GetLengthMeters();
    for (int i = 0; i < segment.ConnectionCount(); ++i) segment.Connection(i);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pathfinder::Snaptile message;
  if (!message.ParseFromArray(data, static_cast<int>(size))) return 0;
  const SnaptileId id{TileId(), 1};
  Walk(*std::make_shared<LoadedSnaptile>(
      id, message,
      LoadedSnaptile::Options{
          .decode_altitudes = true, .decode_car_segment_supplements = true, .decode_beacons = true}));
  const std::optional<LaneTile> lanes = vorbel::vehicle::datalayers::proto::schema::EmbeddedLaneTile(message);
  const FlowLineSnaptileOptions options = {.decode_beacons = true,
                                           .serialise_geometry = true,
                                           .decode_altitudes = true,
                                           .use_lane_tile = true,
                                           .decode_snaptile_lanes = true,
                                           .lanes_in_bounds_queries = true};
  Walk(*std::make_shared<FlowLineSnaptile>(id, message, lanes ? &*lanes : nullptr, options, Fuzzer()));
  return 0;
}
