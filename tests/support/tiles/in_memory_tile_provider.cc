#include "support/tiles/in_memory_tile_provider.h"

#include <algorithm>

namespace support {
namespace {

using maps_prw_offline::common::Failure;
using maps_prw_offline::common::StatusCode;
using maps_prw_offline::common::StatusOr;
using maps_prw_snapping::SnaptileId;
using maps_prw_snapping::TileId;
using tile_fetcher::DeserializedTile;
using tile_fetcher::FutureResult;
using tile_fetcher::GetTileRequest;
using tile_fetcher::GetTileResponse;
using tile_fetcher::QueryTilesRequest;
using tile_fetcher::QueryTilesResponse;

template <typename T>
FutureResult<T> Answer(StatusOr<T> result) {
  return concurrent::Past(std::move(result));
}

bool IsAskedFor(const TileId& tile, const QueryTilesRequest& request) {
  const pathfinder::Rectangle own =
      maps_prw_snapping::MakeQueryTilesRequest(std::span(&tile, 1), std::nullopt, tile_fetcher::SNAPTILE).regions(0);
  return std::ranges::any_of(request.regions(), [&own](const pathfinder::Rectangle& region) {
    return own.low().x() < region.high().x() && region.low().x() < own.high().x() &&
           own.low().y() < region.high().y() && region.low().y() < own.high().y();
  });
}

template <typename Tile>
void AppendTileSets(const std::map<SnaptileId, Tile>& tiles, tile_fetcher::TileType type,
                    const QueryTilesRequest& request, QueryTilesResponse& response) {
  std::map<int, tile_fetcher::TileSetMetadata> sets;
  for (const auto& [id, tile] : tiles) {
    if (IsAskedFor(id.tile, request)) *sets[id.version].add_tiles() = maps_prw_snapping::MakeTileMetadata(id.tile);
  }
  for (auto& [version, set] : sets) {
    set.set_tile_type(type);
    set.mutable_version()->set_version(version);
    set.set_pairing_key(version);
    if (type == tile_fetcher::SNAPTILE) set.mutable_snaptile_metadata()->set_version(version);
    *response.add_tile_sets() = std::move(set);
  }
}

template <typename Tile>
StatusOr<DeserializedTile> Find(const std::map<SnaptileId, Tile>& tiles, const GetTileRequest& request) {
  const auto found = tiles.find({maps_prw_snapping::TileIdOf(request.coordinate()), request.version().version()});
  if (found == tiles.end()) return Failure(StatusCode::kNotFound);
  return DeserializedTile(std::make_unique<Tile>(found->second));
}

}  // namespace

void InMemoryTileProvider::Add(const RoadNetwork& network, int version) {
  for (auto& [tile, message] : network.MakeSnaptiles()) snaptiles[{tile, version}] = std::move(message);
}

FutureResult<QueryTilesResponse> InMemoryTileProvider::QueryTiles(const QueryTilesRequest& request) {
  queries.push_back(request);
  if (fail_queries) return Answer<QueryTilesResponse>(Failure(StatusCode::kError));
  QueryTilesResponse response;
  for (const tile_fetcher::TileSetSelector& selector : request.selectors()) {
    const tile_fetcher::TileType type = selector.tile_type();
    if (type == tile_fetcher::SNAPTILE) AppendTileSets(snaptiles, type, request, response);
    if (type == tile_fetcher::LANE_TILE) AppendTileSets(lane_tiles, type, request, response);
  }
  if (edit_answer) edit_answer(response);
  return Answer<QueryTilesResponse>(std::move(response));
}

FutureResult<GetTileResponse> InMemoryTileProvider::GetTile(const GetTileRequest& request) {
  const FutureResult<DeserializedTile> tile = GetDeserializedTile(request);
  if (!tile.Get().ok()) return Answer<GetTileResponse>(tile.Get().error());
  GetTileResponse response;
  response.set_tile(
      std::visit([](const auto& message) { return message->SerializeAsString(); }, tile.Get().ValueOrDie()));
  return Answer<GetTileResponse>(std::move(response));
}

FutureResult<DeserializedTile> InMemoryTileProvider::GetDeserializedTile(const GetTileRequest& request) {
  fetches.push_back(request);
  if (fail_fetches) return Answer<DeserializedTile>(Failure(StatusCode::kError));
  return Answer(request.tile_type() == tile_fetcher::LANE_TILE ? Find(lane_tiles, request) : Find(snaptiles, request));
}

}  // namespace support
