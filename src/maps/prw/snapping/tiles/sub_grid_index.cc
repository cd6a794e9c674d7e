#include "maps/prw/snapping/tiles/sub_grid_index.h"

#include <algorithm>

namespace maps_prw_snapping {
namespace {

using maps_prw_geometry::M2CellId;
using maps_prw_geometry::M2CellUnion;
using maps_prw_geometry::M2CellUnionBuilder;

M2CellUnionBuilder CellsCrossedBy(const MapSegment& segment, int level) {
  M2CellUnionBuilder crossed;
  if (segment.IsCurved()) {
    crossed.AddBezier(level, segment.GetStart(), segment.GetControl(), segment.GetEnd());
  } else {
    crossed.AddLineSegment(level, segment.GetStart(), segment.GetEnd());
  }
  return crossed;
}

}  // namespace

SubGridIndex::SubGridIndex(const TileId& tile, int32_t segment_count,
                           absl::FunctionRef<const MapSegment&(int32_t)> segment_at)
    : SubGridIndex(
          Of(tile, segment_count, [&](int32_t i, int level) { return CellsCrossedBy(segment_at(i), level); })) {}

SubGridIndex SubGridIndex::Of(const TileId& tile, int32_t count, CellsOfItem cells_of) {
  SubGridIndex index;
  index.origin_ = tile.GetCorrespondingIdAtZoomLevel(tile.zoom + kExtraLevels);
  M2CellUnionBuilder coverage;
  coverage.Add(tile.ToM2CellId());
  absl::flat_hash_map<Key, std::vector<int32_t>> lists;
  for (int32_t i = 0; i < count; ++i) {
    const M2CellUnionBuilder crossed = cells_of(i, index.origin_.zoom);
    for (const M2CellId cell : crossed.cells()) {
      coverage.Add(cell.parent(tile.zoom));
      lists[index.SubGridCoordsFromM2CellId(cell)].push_back(i);
    }
  }
  index.coverage_ = coverage.Build();
  index.coverage_.Pack();

  index.list_offsets_.reserve(lists.size());
  for (const auto& [key, list] : lists) {
    index.list_offsets_.emplace(key, static_cast<int32_t>(index.lists_.size()));
    index.lists_.insert(index.lists_.end(), list.begin(), list.end());
    index.lists_.push_back(kEndOfList);
  }
  return index;
}

bool SubGridIndex::CanSpan(int tile_zoom, MapSegment::Point a, MapSegment::Point b) {
  constexpr double kMaxLengthInTiles = 1024;
  return maps_prw_geometry::DistanceBetween(a, b) <= kMaxLengthInTiles * M2CellId::SizeAtLevel(tile_zoom);
}

void SubGridIndex::ForEachCandidate(const M2CellUnion& bounds, absl::FunctionRef<void(int32_t)> visit) const {
  // Every query of every tile on this thread gathers into the same memory. It is taken for the length of the query,
  // so that a query made while visiting gathers into fresh memory rather than into this one's.
  thread_local std::vector<int32_t> scratch;
  std::vector<int32_t> candidates = std::move(scratch);
  candidates.clear();
  bounds.Intersection(coverage_).ForEachCellAtLevel(origin_.zoom, [&](M2CellId cell) {
    const auto list = list_offsets_.find(SubGridCoordsFromM2CellId(cell));
    if (list == list_offsets_.end()) return true;
    for (int32_t at = list->second; lists_[at] != kEndOfList; ++at) candidates.push_back(lists_[at]);
    return true;
  });
  std::sort(candidates.begin(), candidates.end());
  candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
  for (const int32_t candidate : candidates) visit(candidate);
  // A rare wide query should not hold on to its memory.
  if (candidates.capacity() > kScratchKeptWhateverItsUse && candidates.size() < candidates.capacity() / 10) {
    candidates.shrink_to_fit();
  }
  scratch = std::move(candidates);
}

SubGridIndex::Key SubGridIndex::SubGridCoordsFromM2CellId(M2CellId cell) const {
  const TileId place(cell);
  return {static_cast<int8_t>(place.x - origin_.x), static_cast<int8_t>(place.y - origin_.y)};
}

}  // namespace maps_prw_snapping
