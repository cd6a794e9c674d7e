#include "maps/prw/snapping/tiles/sub_grid_index.h"

#include <gmock/gmock.h>

namespace maps_prw_snapping {
namespace {

using maps_prw_geometry::M2CellUnion;
using maps_prw_geometry::M2CellUnionBuilder;
using ::testing::Each;
using ::testing::ElementsAre;

constexpr TileId kTile(4242, 1717, 13);

TileId SubCell(int dx, int dy) {
  const TileId origin = kTile.GetCorrespondingIdAtZoomLevel(kTile.zoom + SubGridIndex::kExtraLevels);
  return {origin.x + dx, origin.y + dy, origin.zoom};
}

TEST(SubGridIndex, KeysCountSubCellsFromTheTilesCorner) {
  const SubGridIndex index = SubGridIndex::Of(kTile, 0, [](int32_t, int) { return M2CellUnionBuilder(); });
  const std::pair<int, int> cells[] = {{0, 0}, {3, 5}, {15, 0}, {-1, 16}};
  for (const auto& [dx, dy] : cells) {
    EXPECT_EQ(index.SubGridCoordsFromM2CellId(SubCell(dx, dy).ToM2CellId()), SubGridIndex::Key(dx, dy))
        << dx << "," << dy;
  }
}

TEST(SubGridIndex, AQueryMadeWhileVisitingLeavesTheOuterQuerysCandidatesWhole) {
  // Item i lies in the sub-cells (i, 0) and (i + 1, 0), so neighbours share a cell and each item is listed twice.
  const SubGridIndex index = SubGridIndex::Of(kTile, 6, [](int32_t i, int) {
    M2CellUnionBuilder cells;
    cells.Add(SubCell(i, 0).ToM2CellId()).Add(SubCell(i + 1, 0).ToM2CellId());
    return cells;
  });

  // The query inside gathers fewer candidates, and others, than the one outside still has to visit.
  const M2CellUnion ends = M2CellUnionBuilder().Add(SubCell(0, 0).ToM2CellId()).Add(SubCell(6, 0).ToM2CellId()).Build();
  std::vector<int32_t> outer;
  std::vector<std::vector<int32_t>> inner;
  index.ForEachCandidate(M2CellUnionBuilder().Add(kTile.ToM2CellId()).Build(), [&](int32_t i) {
    outer.push_back(i);
    index.ForEachCandidate(ends, [&](int32_t j) {
      if (inner.size() < outer.size()) inner.emplace_back();
      inner.back().push_back(j);
    });
  });
  EXPECT_THAT(outer, ElementsAre(0, 1, 2, 3, 4, 5));
  EXPECT_THAT(inner, Each(ElementsAre(0, 5)));
}

}  // namespace
}  // namespace maps_prw_snapping
