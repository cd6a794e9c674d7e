#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "maps/prw/geometry/m2_cell_id.h"
#include "maps/prw/snapping/segments/segment_types.h"

namespace maps_prw_snapping {

/// The zoom at which tiles are asked for. Stored tiles may be coarser.
inline constexpr int kQueryZoom = 15;

/// A square of the grid that divides the world into 2^zoom by 2^zoom tiles.
struct TileId {
  static constexpr int kMaxZoom = maps_prw_geometry::M2CellId::kMaxLevel;

  constexpr TileId() = default;
  constexpr TileId(int x, int y, int zoom) : x(x), y(y), zoom(zoom) {}
  explicit TileId(maps_prw_geometry::M2CellId cell);

  /// Columns wrap; rows and the zoom are clamped to the grid.
  static TileId GetTileIdClosestToPoint(int world_x, int world_y, int zoom);

  /// In world units; the edges are shared with the neighbouring tiles.
  static geometry3d::Rectangle<int> GetBound(int x, int y, int zoom);
  geometry3d::Rectangle<int> GetBound() const { return GetBound(x, y, zoom); }
  geometry3d::Point2<int> GetCenterPoint() const;
  maps_prw_geometry::M2CellId ToM2CellId() const;
  bool IsOnGrid() const;

  /// Up to eight: columns wrap round the world, rows do not.
  std::vector<TileId> GetAdjacentIds() const;
  /// The tile that holds this one, or the north-western of those that this one holds.
  TileId GetCorrespondingIdAtZoomLevel(int target_zoom) const;
  void ConvertToZoom(int target_zoom) { *this = GetCorrespondingIdAtZoomLevel(target_zoom); }

  std::string PlotwispString(std::string_view group, std::string_view color, PlotwispPersistence persistence) const;

  friend auto operator<=>(const TileId&, const TileId&) = default;
  template <typename H>
  friend H AbslHashValue(H state, const TileId& id) {
    return H::combine(std::move(state), id.x, id.y, id.zoom);
  }

  int32_t x = 0;  ///< Eastwards from the antimeridian.
  int32_t y = 0;  ///< Southwards from the northern edge.
  int32_t zoom = 0;
};

/// One dataset version of one tile.
struct SnaptileId {
  TileId tile;
  int32_t version = 0;

  static TileId TileIdFrom(int x, int y, int zoom, int target_zoom) {
    return TileId(x, y, zoom).GetCorrespondingIdAtZoomLevel(target_zoom);
  }

  friend auto operator<=>(const SnaptileId&, const SnaptileId&) = default;
  template <typename H>
  friend H AbslHashValue(H state, const SnaptileId& id) {
    return H::combine(std::move(state), id.tile, id.version);
  }
};

}  // namespace maps_prw_snapping
