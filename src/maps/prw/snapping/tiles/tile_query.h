#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include <absl/time/time.h>

#include "maps/prw/snapping/tiles/interthread_shared_data.h"
#include "maps/prw/snapping/tiles/m2_cell_union_map.h"

namespace maps_prw_snapping {

/// One round of asking the provider for tiles. It reaches the map only through the shared data.
struct TileQuery {
  std::shared_ptr<InterthreadSharedData> shared;
  /// The map regards the query as in flight for as long as this is held.
  std::shared_ptr<const int64_t> deadline_ms;
  tile_fetcher::QueryTilesRequest request;
  std::optional<geometry3d::Point2<int>> position;
  /// The area of interest, and what the map already has there.
  M2CellUnionMap cell_map;
  /// A synchronous query fetches every useful tile, not just the first few.
  bool synchronous;
  /// How long to wait for each answer of the provider before giving the query up.
  absl::Duration provider_timeout = absl::Seconds(15);
};

/// Learns which tiles are stored, reports those to be fetched online, and decodes and publishes the ones that improve
/// the map. Blocks on the provider. Failures are counted, and left to a later query to make good.
void RunTileQuery(TileQuery query);

/// `lane_tile` may be null. The result is never null, but may have failed to load.
std::shared_ptr<GenericSnaptile> DecodeSnaptileProto(const SnaptileId& id, const pathfinder::Snaptile& snaptile,
                                                     const LaneTile* lane_tile,
                                                     const PatchworkSnaptileMapOptions& options);

}  // namespace maps_prw_snapping
