#pragma once

#include <optional>
#include <span>
#include <string>

#include "maps/prw/geometry/m2_cell_union.h"
#include "maps/prw/snapping/tiles/tile_id.h"
#include "proto/offline/tile_fetcher.pb.h"

namespace maps_prw_snapping {

namespace tile_fetcher = maps_prw_offline::tile_fetcher;

/// Between a closed rectangle of tile coordinates and the half-open one of messages.
pathfinder::Rectangle MakeRectangle(const geometry3d::Rectangle<int>& tiles);
geometry3d::Rectangle<int> MaxZoomRectFrom(const pathfinder::Rectangle& rectangle);

/// Asks which tiles are stored for an area; `location` is where the driver is. Rectangles count at `kQueryZoom`.
tile_fetcher::QueryTilesRequest MakeQueryTilesRequest(const maps_prw_geometry::M2CellUnion& cells,
                                                      std::optional<geometry3d::Point2<int>> location,
                                                      tile_fetcher::TileType type);
tile_fetcher::QueryTilesRequest MakeQueryTilesRequest(std::span<const TileId> tiles,
                                                      std::optional<geometry3d::Point2<int>> location,
                                                      tile_fetcher::TileType type);
tile_fetcher::QueryTilesRequest MakeQueryTilesRequest(const geometry3d::Rectangle<int>& tiles,
                                                      std::optional<geometry3d::Point2<int>> location,
                                                      tile_fetcher::TileType type);
pathfinder::QuerySnaptilesRequest MakeQuerySnaptilesRequest(const geometry3d::Rectangle<int>& tiles);

tile_fetcher::TileCoordinate MakeTileCoordinate(const TileId& tile);
TileId TileIdOf(const tile_fetcher::TileCoordinate& coordinate);
tile_fetcher::TileMetadata MakeTileMetadata(const TileId& tile);
pathfinder::SnaptileMetadata MakeSnaptileMetadata(const TileId& tile, int version);
pathfinder::SnaptileMetadata MakeSnaptileMetadata(const SnaptileId& id);

/// `name` is that of the tile set, and may be empty.
tile_fetcher::GetTileRequest MakeGetTileRequest(const TileId& tile, int version, tile_fetcher::TileType type,
                                                const std::string& name);
tile_fetcher::GetTileRequest MakeGetTileRequest(const SnaptileId& id, tile_fetcher::TileType type,
                                                const std::string& name);

}  // namespace maps_prw_snapping
