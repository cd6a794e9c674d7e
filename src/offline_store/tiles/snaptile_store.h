#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include <absl/time/time.h>

#include "maps/prw/offline/common/offline_tile_provider.h"
#include "offline_store/database/routing_db_provider.h"

namespace pathfinder {
class RoutilesForCell;
}

namespace maps_prw_offline::routing {

class RoutingResource;
class RoutingResourceIdentifier;

/// A whole tile as the tile service delivers it.
struct DeliveredSnaptile {
  pathfinder::SnaptileDatasetMetadata dataset;
  std::string bytes;
  absl::Time expiration = absl::InfiniteFuture();
};

/// Keeps delivered snaptiles in a routing database and serves them to the snaptile map. Thread-safe: every read works
/// on a snapshot of its own, answers at once and does not wait for a write.
class SnaptileStore final : public tile_fetcher::OfflineTileProvider {
 public:
  /// Tells whether the map can decode a tile. One that it cannot would be loaded again and again if it were stored.
  using TileCheck = std::function<bool(const pathfinder::Snaptile&)>;

  /// Opens the store in a flat folder of its own and drops the tiles that have expired. Damage empties it.
  static StatusOr<std::shared_ptr<SnaptileStore>> Open(const std::string& directory, absl::Time now, TileCheck check,
                                                       common::PosixIO& io = common::PosixIO::instance());

  /// Stores the tiles in one transaction and gives the outcome of each. A tile that succeeded is on the disk.
  std::vector<Status> AddSnaptiles(std::span<const DeliveredSnaptile> tiles);
  /// Stores the routing tiles of one cell, which is then served as a snaptile.
  Status AddRoutiles(const pathfinder::RoutileDatasetMetadata& dataset, const pathfinder::RoutilesForCell& routiles);
  /// Stores what a request for a routing resource brought: the metadata of a dataset, which must be of the version
  /// asked for, or the routing tiles of cells of a dataset already stored. All of it is stored, or nothing.
  Status AddRoutingResource(const RoutingResourceIdentifier& request, const RoutingResource& resource);

  tile_fetcher::FutureResult<tile_fetcher::QueryTilesResponse> QueryTiles(
      const tile_fetcher::QueryTilesRequest& request) override;
  tile_fetcher::FutureResult<tile_fetcher::GetTileResponse> GetTile(
      const tile_fetcher::GetTileRequest& request) override;
  /// A tile that turns out to be damaged fails and is dropped, so that it is fetched anew.
  tile_fetcher::FutureResult<tile_fetcher::DeserializedTile> GetDeserializedTile(
      const tile_fetcher::GetTileRequest& request) override;

 private:
  SnaptileStore(const std::string& directory, TileCheck check, common::PosixIO& io)
      : provider_(directory, directory, io), check_(std::move(check)), io_(io) {}

  Status StageSnaptile(const DeliveredSnaptile& tile);
  Status StageRoutiles(const RoutileGroupIdentifier& group, const RoutingResource& resource);
  /// Commits what is staged, or drops it all when `staged` failed.
  Status CommitIfStaged(const Status& staged);
  Status StageCell(int data_version, RCellHeader header, std::string_view data_file);
  std::string ReserveFreshFileId(const RoutingDB::PrimaryKey& key);
  Status DropCellsIf(RoutingDB::CellVisitor should_drop);
  Status Commit();
  StatusOr<tile_fetcher::QueryTilesResponse> Query(const tile_fetcher::QueryTilesRequest& request);
  StatusOr<std::unique_ptr<pathfinder::Snaptile>> Read(const tile_fetcher::GetTileRequest& request);

  RoutingDBProvider provider_;
  const TileCheck check_;
  common::PosixIO& io_;
  std::mutex writer_mutex_;
  std::shared_ptr<RoutingDB> writer_;  // Also keeps the database open between reads.
};

}  // namespace maps_prw_offline::routing
