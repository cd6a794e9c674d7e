#include "maps/prw/snapping/tiles/tile_requests.h"

#include <algorithm>
#include <vector>

#include "util/saturating_cast.h"

namespace maps_prw_snapping {
namespace {

using Point = geometry3d::Point2<int>;
using tile_fetcher::QueryTilesRequest;
using tile_fetcher::TileType;

geometry3d::Rectangle<int> RectangleAtQueryZoom(const TileId& tile) {
  const TileId first = tile.GetCorrespondingIdAtZoomLevel(kQueryZoom);
  const int others = (1 << std::max(kQueryZoom - tile.zoom, 0)) - 1;
  return {{first.x, first.y}, {first.x + others, first.y + others}};
}

QueryTilesRequest RequestWithoutRegions(std::optional<Point> location, TileType type) {
  QueryTilesRequest request;
  request.add_selectors()->set_tile_type(type);
  if (location) {
    constexpr double kE7 = 1e7;
    const auto [lat, lng] = maps_prw_geometry::LatLngFromWorldUnits(*location);
    auto* lat_lng = request.mutable_preferred_routile_version_parameters()->mutable_location();
    lat_lng->set_latitude_e7(util::SaturatingCast<int32_t>(lat * kE7));
    lat_lng->set_longitude_e7(util::SaturatingCast<int32_t>(lng * kE7));
  }
  return request;
}

}  // namespace

pathfinder::Rectangle MakeRectangle(const geometry3d::Rectangle<int>& tiles) {
  pathfinder::Rectangle rectangle;
  rectangle.mutable_low()->set_x(tiles.lo.x);
  rectangle.mutable_low()->set_y(tiles.lo.y);
  rectangle.mutable_high()->set_x(tiles.hi.x + 1);
  rectangle.mutable_high()->set_y(tiles.hi.y + 1);
  return rectangle;
}

geometry3d::Rectangle<int> MaxZoomRectFrom(const pathfinder::Rectangle& rectangle) {
  // The message may come from elsewhere: a high corner at the least integer stays there.
  const auto last_of = [](int32_t high) { return util::SaturatingCast<int>(int64_t{high} - 1); };
  const Point a = {rectangle.low().x(), rectangle.low().y()};
  const Point b = {last_of(rectangle.high().x()), last_of(rectangle.high().y())};
  return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

QueryTilesRequest MakeQueryTilesRequest(const maps_prw_geometry::M2CellUnion& cells, std::optional<Point> location,
                                        TileType type) {
  return MakeQueryTilesRequest(std::vector<TileId>(cells.begin(), cells.end()), location, type);
}

QueryTilesRequest MakeQueryTilesRequest(std::span<const TileId> tiles, std::optional<Point> location, TileType type) {
  QueryTilesRequest request = RequestWithoutRegions(location, type);
  for (const TileId& tile : tiles) *request.add_regions() = MakeRectangle(RectangleAtQueryZoom(tile));
  return request;
}

QueryTilesRequest MakeQueryTilesRequest(const geometry3d::Rectangle<int>& tiles, std::optional<Point> location,
                                        TileType type) {
  QueryTilesRequest request = RequestWithoutRegions(location, type);
  *request.add_regions() = MakeRectangle(tiles);
  return request;
}

pathfinder::QuerySnaptilesRequest MakeQuerySnaptilesRequest(const geometry3d::Rectangle<int>& tiles) {
  pathfinder::QuerySnaptilesRequest request;
  *request.add_regions() = MakeRectangle(tiles);
  return request;
}

tile_fetcher::TileCoordinate MakeTileCoordinate(const TileId& tile) {
  tile_fetcher::TileCoordinate coordinate;
  coordinate.set_x(tile.x);
  coordinate.set_y(tile.y);
  coordinate.set_zoom(tile.zoom);
  return coordinate;
}

TileId TileIdOf(const tile_fetcher::TileCoordinate& coordinate) {
  return {coordinate.x(), coordinate.y(), coordinate.zoom()};
}

tile_fetcher::TileMetadata MakeTileMetadata(const TileId& tile) {
  tile_fetcher::TileMetadata metadata;
  *metadata.mutable_coordinate() = MakeTileCoordinate(tile);
  return metadata;
}

pathfinder::SnaptileMetadata MakeSnaptileMetadata(const TileId& tile, int version) {
  pathfinder::SnaptileMetadata metadata;
  metadata.set_x(tile.x);
  metadata.set_y(tile.y);
  metadata.set_zoom(tile.zoom);
  metadata.set_version(version);
  return metadata;
}

pathfinder::SnaptileMetadata MakeSnaptileMetadata(const SnaptileId& id) {
  return MakeSnaptileMetadata(id.tile, id.version);
}

tile_fetcher::GetTileRequest MakeGetTileRequest(const TileId& tile, int version, TileType type,
                                                const std::string& name) {
  tile_fetcher::GetTileRequest request;
  *request.mutable_coordinate() = MakeTileCoordinate(tile);
  request.mutable_version()->set_version(version);
  request.set_tile_type(type);
  if (!name.empty()) request.set_name(name);
  return request;
}

tile_fetcher::GetTileRequest MakeGetTileRequest(const SnaptileId& id, TileType type, const std::string& name) {
  return MakeGetTileRequest(id.tile, id.version, type, name);
}

}  // namespace maps_prw_snapping
