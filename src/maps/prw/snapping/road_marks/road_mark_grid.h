#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "util/geometry/point.h"

namespace maps_prw_snapping {

/// Which road-mark vectors pass through each cell of a square grid. Coordinates are in cells.
class RoadMarkGrid {
 public:
  using GridPoint = geometry3d::Point2<double>;
  static constexpr int kSize = 24;

  void Clear();
  /// Registers a vector in every cell that it crosses.
  void DrawRoadMarkIntoSpatialIndex(int32_t mark_index, GridPoint from, GridPoint to);
  /// The vectors in the point's cell and the eight around it, in order of index; none in the outermost ring of cells.
  /// Valid until the next call.
  std::span<const int32_t> GetNearbyMarks(GridPoint point);

 private:
  static constexpr int32_t kEndOfList = -1;

  struct MarkIndexListNode {
    int32_t next;
    int32_t mark_index;
  };
  struct Run {
    size_t offset;
    size_t size;
  };
  struct Cell {
    int32_t head = kEndOfList;  ///< In `mark_index_lists_`.
    std::optional<Run> nearby;  ///< In `nearby_marks_`, once asked for.
  };

  void AddMarkIndexToSpatialIndexCell(int32_t mark_index, int x, int y);
  Run GatherNearbyMarks(int x, int y);
  Cell& CellAt(int x, int y) { return cells_[x + kSize * y]; }

  std::array<Cell, kSize * kSize> cells_;
  std::vector<MarkIndexListNode> mark_index_lists_;
  std::vector<int32_t> nearby_marks_;
};

}  // namespace maps_prw_snapping
