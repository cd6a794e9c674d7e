#include "maps/prw/snapping/tiles/tile_id.h"

#include <cmath>
#include <limits>

#include <gmock/gmock.h>

#include "maps/prw/snapping/tiles/tile_requests.h"

namespace maps_prw_snapping {
namespace {

using maps_prw_geometry::kHalfWorldSize;
using maps_prw_geometry::M2CellId;
using Rectangle = geometry3d::Rectangle<int>;

TEST(TileId, AgreesWithTheCellsOfItsPointsAtEveryZoom) {
  for (int zoom = 0; zoom <= TileId::kMaxZoom; ++zoom) {
    SCOPED_TRACE(zoom);
    const TileId tile = TileId::GetTileIdClosestToPoint(123'456'789, -234'567'891, zoom);
    EXPECT_TRUE(tile.GetBound().Contains({123'456'789, -234'567'891}));
    EXPECT_EQ(tile.ToM2CellId(), M2CellId::FromPoint(tile.GetCenterPoint()).parent(zoom));
    EXPECT_EQ(TileId(tile.ToM2CellId()), tile);
  }
}

TEST(TileId, ColumnsWrapAndRowsDoNot) {
  EXPECT_EQ(TileId::GetTileIdClosestToPoint(kHalfWorldSize, -kHalfWorldSize, 3), TileId(0, 7, 3));
  EXPECT_EQ(TileId::GetTileIdClosestToPoint(0, 0, 1), TileId(1, 1, 1)) << "a point on a tile's northern edge";
  EXPECT_EQ(TileId(-1, 2, 3).ToM2CellId(), TileId(7, 2, 3).ToM2CellId());
  EXPECT_EQ(TileId(9, 2, 3).ToM2CellId(), TileId(1, 2, 3).ToM2CellId());
  EXPECT_THAT(TileId(0, 0, 3).GetAdjacentIds(), testing::ElementsAre(TileId(7, 0, 3), TileId(7, 1, 3), TileId(0, 1, 3),
                                                                     TileId(1, 0, 3), TileId(1, 1, 3)));
}

TEST(TileId, ChangesZoomAndClampsTheZoomOfAPoint) {
  EXPECT_EQ(TileId::GetBound(0, 0, 0),
            (Rectangle{{-kHalfWorldSize, -kHalfWorldSize}, {kHalfWorldSize, kHalfWorldSize}}));
  EXPECT_EQ(TileId(0, 0, 0).GetCenterPoint(), (geometry3d::Point2<int>{0, 0}));
  const struct {
    TileId tile;
    int zoom;
    TileId expected;
  } cases[] = {{{5, 7, 12}, 10, {1, 1, 10}}, {{5, 7, 12}, 14, {20, 28, 14}}, {{5, 7, 12}, 12, {5, 7, 12}}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.tile.GetCorrespondingIdAtZoomLevel(c.zoom), c.expected) << c.zoom;
    TileId converted = c.tile;
    converted.ConvertToZoom(c.zoom);
    EXPECT_EQ(converted, c.expected) << c.zoom;
  }
  EXPECT_EQ(TileId::GetTileIdClosestToPoint(12345, 6789, 40).zoom, 30);
  EXPECT_EQ(TileId::GetTileIdClosestToPoint(12345, 6789, 0), TileId(0, 0, 0));
  EXPECT_EQ(TileId::GetTileIdClosestToPoint(12345, 6789, -3), TileId(0, 0, 0));
  EXPECT_THAT(TileId(0, 5, 3).GetAdjacentIds(), testing::Contains(TileId(7, 4, 3)));
  EXPECT_THAT(TileId(0, 6, 3).GetAdjacentIds(), testing::Contains(TileId(0, 7, 3)));
  EXPECT_EQ(TileId(1, 2, 3).PlotwispString("label", "outline", PlotwispPersistence::kTransient), " ");
  // A row below the grid maps onto the cell of its last row.
  EXPECT_EQ(TileId(0, 8, 3).ToM2CellId(), TileId(0, 7, 3).ToM2CellId());
}

TEST(TileRequests, AskInHalfOpenRectanglesAtTheQueryZoom) {
  const TileId tiles[] = {{3, 5, 13}, {9, 11, 16}};
  const auto request =
      MakeQueryTilesRequest(tiles, maps_prw_geometry::WorldUnitPointFromLatLng(48, -2), tile_fetcher::SNAPTILE);
  EXPECT_EQ(request.regions(0).high().x(), 16);
  EXPECT_EQ(MaxZoomRectFrom(request.regions(0)), (Rectangle{{12, 20}, {15, 23}}));
  EXPECT_EQ(MaxZoomRectFrom(request.regions(1)), (Rectangle{{4, 5}, {4, 5}}));
  pathfinder::Rectangle damaged;  // No low corner, which reads as the origin, and the least high x.
  damaged.mutable_high()->set_x(std::numeric_limits<int32_t>::min());
  EXPECT_EQ(MaxZoomRectFrom(damaged), (Rectangle{{std::numeric_limits<int32_t>::min(), -1}, {0, 0}}));
  EXPECT_NEAR(request.preferred_routile_version_parameters().location().longitude_e7(), -20'000'000, 3);

  // Rectangles of tiles are asked for as they are.
  const Rectangle block = {{1, 2}, {3, 4}};
  EXPECT_EQ(MaxZoomRectFrom(MakeQueryTilesRequest(block, std::nullopt, tile_fetcher::SNAPTILE).regions(0)), block);
  EXPECT_EQ(MaxZoomRectFrom(MakeQuerySnaptilesRequest(block).regions(0)), block);

  // The location is cut to 1e-7 degree, not rounded.
  bool checked = false;
  for (int y = 0; y < 64 && !checked; ++y) {
    const geometry3d::Point2<int> point = {12345, 300'000'000 + y};
    const double lat_e7 = maps_prw_geometry::LatLngFromWorldUnits(point).lat * 1e7;
    if (lat_e7 - std::floor(lat_e7) < 0.5) continue;
    EXPECT_EQ(MakeQueryTilesRequest(block, point, tile_fetcher::SNAPTILE)
                  .preferred_routile_version_parameters()
                  .location()
                  .latitude_e7(),
              static_cast<int32_t>(std::floor(lat_e7)));
    checked = true;
  }
  EXPECT_TRUE(checked);
  // West of Greenwich, towards zero.
  checked = false;
  for (int x = 0; x < 64 && !checked; ++x) {
    geometry3d::Point2<int> point = maps_prw_geometry::WorldUnitPointFromLatLng(48, -2);
    point.x += x;
    const double lng_e7 = maps_prw_geometry::LatLngFromWorldUnits(point).lng * 1e7;
    if (std::ceil(lng_e7) - lng_e7 < 0.5) continue;
    EXPECT_EQ(MakeQueryTilesRequest(block, point, tile_fetcher::SNAPTILE)
                  .preferred_routile_version_parameters()
                  .location()
                  .longitude_e7(),
              static_cast<int32_t>(std::ceil(lng_e7)));
    checked = true;
  }
  EXPECT_TRUE(checked);

  const auto fetch = MakeGetTileRequest(SnaptileId{{3, 5, 15}, 7}, tile_fetcher::SNAPTILE, "");
  EXPECT_EQ(fetch.version().version(), 7);
  EXPECT_EQ(fetch.coordinate().zoom(), 15);
  EXPECT_FALSE(fetch.has_name());
  EXPECT_EQ(MakeGetTileRequest(TileId(3, 5, 15), 7, tile_fetcher::SNAPTILE, "fr").name(), "fr");

  const pathfinder::SnaptileMetadata metadata = MakeSnaptileMetadata(SnaptileId{{3, 5, 15}, 7});
  EXPECT_EQ(metadata.x(), 3);
  EXPECT_EQ(metadata.y(), 5);
  EXPECT_EQ(metadata.zoom(), 15);
  EXPECT_EQ(metadata.version(), 7);
}

}  // namespace
}  // namespace maps_prw_snapping
