#pragma once

#include <string_view>
#include <vector>

#include "maps/prw/snapping/tiles/patchwork_snaptile_map.h"
#include "support/tiles/in_memory_tile_provider.h"
#include "support/tiles/road_network.h"

namespace support {

/// The segment of `map` from one node straight to the next, as in "AB"; null if there is none.
maps_prw_snapping::MapSegmentRef FindSegment(const maps_prw_snapping::PatchworkSnaptileMap& map,
                                             const RoadNetwork& network, std::string_view from_to);

/// A drawn road network with all of it loaded into a map.
///
///     LoadedMap town("A----B----C", {{"ABC", "High Street"}});
///     EXPECT_EQ(town.Segment("AB").Connection(0), town.Segment("BC"));
struct LoadedMap {
  using Options = maps_prw_snapping::PatchworkSnaptileMap::Options;

  /// The map's defaults, but with altitudes.
  static Options DefaultOptions();

  LoadedMap(std::string_view drawing, std::vector<Way> ways, const Layout& layout = {},
            Options options = DefaultOptions());

  /// The segment must exist.
  maps_prw_snapping::MapSegmentRef Segment(std::string_view from_to) const;

  RoadNetwork network;
  InMemoryTileProvider provider;
  maps_prw_snapping::PatchworkSnaptileMapSync map;
};

}  // namespace support
