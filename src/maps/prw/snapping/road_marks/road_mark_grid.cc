#include "maps/prw/snapping/road_marks/road_mark_grid.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace maps_prw_snapping {

void RoadMarkGrid::Clear() {
  cells_.fill({});
  mark_index_lists_.clear();
  nearby_marks_.clear();
}

void RoadMarkGrid::DrawRoadMarkIntoSpatialIndex(int32_t mark_index, GridPoint from, GridPoint to) {
  constexpr int kMaxCells = 10000;
  const auto is_in_reach = [](GridPoint p) { return std::abs(p.x) <= kMaxCells && std::abs(p.y) <= kMaxCells; };
  if (!is_in_reach(from) || !is_in_reach(to) || from == to) return;
  if (to.x < from.x) std::swap(from, to);
  const double rise = to.y - from.y;
  const double slope = rise / (to.x - from.x);  // Infinite for a vertical vector.

  GridPoint at = from;
  for (int step = 0; step < kMaxCells; ++step) {
    const double column = std::floor(at.x);
    const double row = rise >= 0 ? std::floor(at.y) : std::ceil(at.y) - 1;
    AddMarkIndexToSpatialIndexCell(mark_index, static_cast<int>(column), static_cast<int>(row));

    // Leave the cell through whichever border comes first.
    const double border_x = column + 1;
    const double border_y = rise >= 0 ? row + 1 : row;
    const double crossing_x = (border_y - from.y) / slope + from.x;
    at = std::isfinite(crossing_x) && crossing_x < border_x ? GridPoint{crossing_x, border_y}
                                                            : GridPoint{border_x, (border_x - from.x) * slope + from.y};
    if (at.x >= to.x && (rise >= 0 ? at.y >= to.y : at.y <= to.y)) return;
  }
}

void RoadMarkGrid::AddMarkIndexToSpatialIndexCell(int32_t mark_index, int x, int y) {
  if (x < 0 || x >= kSize || y < 0 || y >= kSize) return;
  const int32_t next = std::exchange(CellAt(x, y).head, static_cast<int32_t>(mark_index_lists_.size()));
  mark_index_lists_.push_back({next, mark_index});
}

std::span<const int32_t> RoadMarkGrid::GetNearbyMarks(GridPoint point) {
  const auto is_inner = [](double coordinate) { return coordinate >= 1 && coordinate < kSize - 1; };
  if (!is_inner(point.x) || !is_inner(point.y)) return {};
  const auto [x, y] = point.Cast<int>();
  std::optional<Run>& nearby = CellAt(x, y).nearby;
  if (!nearby) nearby = GatherNearbyMarks(x, y);
  return std::span(nearby_marks_).subspan(nearby->offset, nearby->size);
}

RoadMarkGrid::Run RoadMarkGrid::GatherNearbyMarks(int x, int y) {
  const size_t offset = nearby_marks_.size();
  for (int row = y - 1; row <= y + 1; ++row) {
    for (int column = x - 1; column <= x + 1; ++column) {
      for (int32_t node = CellAt(column, row).head; node != kEndOfList; node = mark_index_lists_[node].next) {
        nearby_marks_.push_back(mark_index_lists_[node].mark_index);
      }
    }
  }
  const auto first = nearby_marks_.begin() + offset;
  std::sort(first, nearby_marks_.end());
  nearby_marks_.erase(std::unique(first, nearby_marks_.end()), nearby_marks_.end());
  return {offset, nearby_marks_.size() - offset};
}

}  // namespace maps_prw_snapping
