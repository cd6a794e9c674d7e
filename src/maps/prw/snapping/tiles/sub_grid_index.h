#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <absl/container/flat_hash_map.h>
#include <absl/functional/function_ref.h>

#include "maps/prw/geometry/m2_cell_union.h"
#include "maps/prw/snapping/segments/map_segment.h"
#include "maps/prw/snapping/tiles/tile_id.h"

namespace maps_prw_snapping {

/// Finds the segments of a tile by place, on a grid of 16 by 16 cells that goes on as far as segments overhang.
class SubGridIndex {
 public:
  using Key = std::pair<int8_t, int8_t>;

  /// How many levels finer than the tile the grid is.
  static constexpr int kExtraLevels = 4;

  SubGridIndex() = default;
  /// Indexes `segment_at(0)` up to `segment_at(segment_count - 1)`.
  SubGridIndex(const TileId& tile, int32_t segment_count, absl::FunctionRef<const MapSegment&(int32_t)> segment_at);

  /// Given an item's index and a level, the cells of that level which the item crosses.
  using CellsOfItem = absl::FunctionRef<maps_prw_geometry::M2CellUnionBuilder(int32_t index, int level)>;
  /// Indexes things other than segments.
  static SubGridIndex Of(const TileId& tile, int32_t count, CellsOfItem cells_of);

  /// False for points further apart than any road runs straight; indexing such a line could exhaust the memory.
  static bool CanSpan(int tile_zoom, MapSegment::Point a, MapSegment::Point b);

  /// Visits the indices, ascending and each once, of the segments that share a grid cell with `bounds`.
  void ForEachCandidate(const maps_prw_geometry::M2CellUnion& bounds, absl::FunctionRef<void(int32_t)> visit) const;

  /// Counted from the tile's north-western cell. Far cells share keys with near ones, which only adds candidates.
  Key SubGridCoordsFromM2CellId(maps_prw_geometry::M2CellId cell) const;

 private:
  static constexpr int32_t kEndOfList = -1;
  static constexpr size_t kScratchKeptWhateverItsUse = 4096;  // Candidates.

  TileId origin_;
  maps_prw_geometry::M2CellUnion coverage_;  // The tile, and the neighbours that its segments reach into.
  absl::flat_hash_map<Key, int32_t> list_offsets_;
  std::vector<int32_t> lists_;
};

}  // namespace maps_prw_snapping
