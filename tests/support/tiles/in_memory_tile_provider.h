#pragma once

#include <functional>
#include <map>
#include <vector>

#include "maps/prw/offline/common/offline_tile_provider.h"
#include "maps/prw/snapping/tiles/tile_requests.h"
#include "support/tiles/road_network.h"

namespace support {

namespace tile_fetcher = maps_prw_offline::tile_fetcher;

/// A tile store for one thread that answers at once. A test may change and inspect its members at any time.
class InMemoryTileProvider : public tile_fetcher::OfflineTileProvider {
 public:
  static constexpr int kDefaultVersion = 1;

  InMemoryTileProvider() = default;
  explicit InMemoryTileProvider(const RoadNetwork& network) { Add(network); }

  void Add(const RoadNetwork& network, int version = kDefaultVersion);

  tile_fetcher::FutureResult<tile_fetcher::QueryTilesResponse> QueryTiles(
      const tile_fetcher::QueryTilesRequest& request) override;
  tile_fetcher::FutureResult<tile_fetcher::GetTileResponse> GetTile(
      const tile_fetcher::GetTileRequest& request) override;
  tile_fetcher::FutureResult<tile_fetcher::DeserializedTile> GetDeserializedTile(
      const tile_fetcher::GetTileRequest& request) override;

  std::map<maps_prw_snapping::SnaptileId, pathfinder::Snaptile> snaptiles;
  /// Each is paired with the snaptile of the same id.
  std::map<maps_prw_snapping::SnaptileId, vorbel::vehicle::datalayers::proto::schema::LaneTile> lane_tiles;
  /// Changes each answer to a query before it is given, where set.
  std::function<void(tile_fetcher::QueryTilesResponse&)> edit_answer;
  bool fail_queries = false;
  bool fail_fetches = false;

  std::vector<tile_fetcher::QueryTilesRequest> queries;
  std::vector<tile_fetcher::GetTileRequest> fetches;
};

}  // namespace support
