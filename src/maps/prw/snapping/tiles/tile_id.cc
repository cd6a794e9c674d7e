#include "maps/prw/snapping/tiles/tile_id.h"

#include <algorithm>

namespace maps_prw_snapping {
namespace {

using maps_prw_geometry::kHalfWorldSize;
using maps_prw_geometry::kWorldSize;
using maps_prw_geometry::M2CellId;

// Coordinates come from tiles and responses, so the arithmetic here is defined for any value.
int ShiftCount(int64_t count) { return static_cast<int>(count & 31); }
int64_t TileSize(int zoom) { return kWorldSize >> ShiftCount(zoom); }
int WestEdge(int64_t column, int zoom) { return static_cast<int>(column * TileSize(zoom) - kHalfWorldSize); }
int NorthEdge(int64_t row, int zoom) { return static_cast<int>(kHalfWorldSize - row * TileSize(zoom)); }

}  // namespace

TileId::TileId(M2CellId cell) : zoom(cell.level()) {
  const geometry3d::Point2<int> corner = cell.GetBound().lo;
  x = (corner.x + kHalfWorldSize) >> (kMaxZoom - zoom);
  y = (kHalfWorldSize - 1 - corner.y) >> (kMaxZoom - zoom);
}

TileId TileId::GetTileIdClosestToPoint(int world_x, int world_y, int zoom) {
  zoom = std::clamp(zoom, 0, kMaxZoom);
  const int64_t last = (1 << zoom) - 1;
  const int64_t column = (int64_t{world_x} + kHalfWorldSize) >> (kMaxZoom - zoom);
  const int64_t row = (int64_t{kHalfWorldSize} - world_y) >> (kMaxZoom - zoom);
  return {static_cast<int>(column & last), static_cast<int>(std::clamp<int64_t>(row, 0, last)), zoom};
}

geometry3d::Rectangle<int> TileId::GetBound(int x, int y, int zoom) {
  return {{WestEdge(x, zoom), NorthEdge(int64_t{y} + 1, zoom)}, {WestEdge(int64_t{x} + 1, zoom), NorthEdge(y, zoom)}};
}

geometry3d::Point2<int> TileId::GetCenterPoint() const {
  const geometry3d::Point2<int> corner = GetBound().lo;
  const int64_t half = TileSize(zoom) / 2;
  return {static_cast<int>(corner.x + half), static_cast<int>(corner.y + half)};
}

M2CellId TileId::ToM2CellId() const {
  const int64_t i = (x * TileSize(zoom)) & (kWorldSize - 1);
  const int64_t j = std::clamp<int64_t>(kWorldSize - 1 - y * TileSize(zoom), 0, kWorldSize - 1);
  return M2CellId::FromIJ(static_cast<int>(i), static_cast<int>(j)).parent(zoom);
}

bool TileId::IsOnGrid() const {
  return zoom >= 0 && zoom <= kMaxZoom && x >= 0 && y >= 0 && x < (1 << zoom) && y < (1 << zoom);
}

std::vector<TileId> TileId::GetAdjacentIds() const {
  const int last = (1 << zoom) - 1;
  std::vector<TileId> adjacent;
  for (const int dx : {-1, 0, 1}) {
    for (const int dy : {-1, 0, 1}) {
      const int row = y + dy;
      if ((dx != 0 || dy != 0) && row >= 0 && row <= last) adjacent.emplace_back((x + dx) & last, row, zoom);
    }
  }
  return adjacent;
}

TileId TileId::GetCorrespondingIdAtZoomLevel(int target_zoom) const {
  const int64_t finer_by = int64_t{target_zoom} - zoom;
  if (finer_by < 0) return {x >> ShiftCount(-finer_by), y >> ShiftCount(-finer_by), target_zoom};
  return {x << ShiftCount(finer_by), y << ShiftCount(finer_by), target_zoom};
}

std::string TileId::PlotwispString(std::string_view, std::string_view, PlotwispPersistence) const {
  return " ";  // Between the label and the outline, whose drawing commands are compiled out.
}

}  // namespace maps_prw_snapping
