#include "maps/prw/geometry/m2_cell_union.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include <gmock/gmock.h>

#include "maps/prw/geometry/line_segment.h"
#include "maps/prw/geometry/quadratic_bezier.h"

namespace maps_prw_geometry {
namespace {

using P = Point2<int>;
using ::testing::UnorderedElementsAre;

constexpr int kLevel = 26;  // Cells of 16 world units.
constexpr int kEdge = kHalfWorldSize;

M2CellId Cell(P p, int level = kLevel) { return M2CellId::FromPoint(p).parent(level); }

std::vector<M2CellId> CellsAt(const M2CellUnion& region, int level) {
  std::vector<M2CellId> cells;
  region.ForEachCellAtLevel(level, [&](M2CellId cell) {
    cells.push_back(cell);
    return true;
  });
  return cells;
}

TEST(M2CellUnion, VisitsEachCellOfALevelOnceInOrder) {
  const M2CellUnion coarse(Cell({0, 0}, kLevel - 2));
  EXPECT_EQ(CellsAt(coarse, kLevel).size(), 16);
  EXPECT_TRUE(std::ranges::is_sorted(CellsAt(coarse, kLevel)));
  EXPECT_EQ(M2CellUnion(CellsAt(coarse, kLevel)), coarse);
  EXPECT_THAT(CellsAt(M2CellUnion(std::vector{Cell({1, 1}, 30), Cell({9, 9}, 30)}), kLevel),
              UnorderedElementsAre(Cell({0, 0})));
  int visits = 0;
  coarse.ForEachCellAtLevel(kLevel, [&](M2CellId) { return ++visits < 3; });
  EXPECT_EQ(visits, 3);
}

TEST(M2CellUnion, ExpandWrapsAtTheSeamAndStopsAtThePoles) {
  const struct {
    M2CellId cell;
    size_t count;
    P reached;
  } cases[] = {
      {Cell({100, 100}, 30), 9, {80, 127}},
      {Cell({-kEdge, 0}), 9, {kEdge - 1, -1}},
      {Cell({kEdge - 1, kEdge + 99}), 6, {-kEdge, kEdge - 32}},
      {Cell({0, -kEdge}), 6, {-1, -kEdge + 31}},
      {Cell({0, 0}, kLevel - 2), 36, {79, -16}},
  };
  for (const auto& [cell, count, reached] : cases) {
    M2CellUnion region(cell);
    region.Expand(kLevel);
    EXPECT_EQ(CellsAt(region, kLevel).size(), count) << reached;
    EXPECT_TRUE(region.Contains(M2CellId::FromPoint(reached))) << reached;
  }
}

TEST(M2CellUnion, CoversRectangles) {
  const M2CellUnion seam = M2CellUnion::ForRectangle({{kEdge - 100, 0}, {kEdge + 100, 50}});
  EXPECT_TRUE(seam.Contains(M2CellId::FromPoint({kEdge - 100, 0})));
  EXPECT_TRUE(seam.Contains(M2CellId::FromPoint({-kEdge + 100, 50})));
  EXPECT_FALSE(seam.Intersects(Cell({0, 0}, 2)));
  EXPECT_TRUE(M2CellUnion::ForRectangle({{1, 0}, {0, 9}}).empty());
  EXPECT_TRUE(M2CellUnion::ForRectangle({{-kEdge, 0}, {kEdge, 9}}).Contains(M2CellId::FromPoint({0, 0})));
  // At most eight cells unless asked otherwise.
  const geometry3d::Rectangle<int> square{{-500, -300}, {700, 900}};
  EXPECT_LE(M2CellUnion::ForRectangle(square).size(), 8);
  EXPECT_GT(M2CellUnion::ForRectangle(square, {.max_cells = 100}).size(), 8);
  EXPECT_EQ(M2CellUnion::ForRectangle(square, {.max_cells = 1}).size(), 1);
}

TEST(M2CellId, WrapsXClampsYAndSizesLevels) {
  EXPECT_EQ(M2CellId::FromPoint({kEdge + 5, 7}), M2CellId::FromPoint({-kEdge + 5, 7}));
  EXPECT_EQ(M2CellId::FromPoint({0, kEdge + 99}), M2CellId::FromPoint({0, kEdge - 1}));
  EXPECT_NE(M2CellId::FromPoint({0, kEdge - 1}), M2CellId::FromPoint({0, kEdge - 2}));
  EXPECT_EQ(M2CellId::FromPoint({0, -kEdge - 99}), M2CellId::FromPoint({0, -kEdge}));
  const std::pair<int64_t, int> levels[] = {{0, 30}, {1, 30}, {2, 29}, {16, 26}, {17, 25}, {int64_t{1} << 31, 0}};
  for (const auto& [size, level] : levels) EXPECT_EQ(M2CellId::LevelForSize(size), level) << size;
}

TEST(M2CellUnionDeathTest, VisitsNoNegativeLevel) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(M2CellUnion(Cell({0, 0})).ForEachCellAtLevel(-1, [](M2CellId) { return true; }), "level >= 0");
}

TEST(M2CellUnion, SetOperations) {
  const M2CellUnion block(Cell({0, 0}, kLevel - 1));
  const M2CellUnion quarter(Cell({16, 16}));
  M2CellUnion region = block;
  region -= quarter;
  EXPECT_EQ(region.size(), 3);
  EXPECT_FALSE(region.Intersects(quarter));
  EXPECT_TRUE(region.Intersects(block));
  EXPECT_FALSE(region.Contains(block));
  EXPECT_EQ(region |= Cell({16, 16}), block);
  EXPECT_EQ(region &= quarter, quarter);
  region.EnforceMaxCellLevel(kLevel - 1);
  EXPECT_EQ(region, block);
}

TEST(M2CellUnionBuilder, WalksSegmentsThroughCornersAndAcrossTheSeam) {
  const auto cells = [](P p, P q) { return M2CellUnionBuilder().AddLineSegment(kLevel, p, q).cells(); };
  EXPECT_THAT(cells({3, 3}, {3, 3}), UnorderedElementsAre(Cell({0, 0})));
  EXPECT_THAT(cells({8, 8}, {24, 24}), UnorderedElementsAre(Cell({0, 0}), Cell({16, 16})));
  EXPECT_THAT(cells({24, 8}, {8, 24}), UnorderedElementsAre(Cell({0, 16}), Cell({16, 16}), Cell({16, 0})));
  EXPECT_THAT(cells({kEdge - 5, 0}, {-kEdge + 5, 0}), UnorderedElementsAre(Cell({kEdge - 1, 0}), Cell({-kEdge, 0})));
  // At the finest level every unit the segment advances is a cell of its own.
  EXPECT_EQ(M2CellUnionBuilder().AddLineSegment(30, {0, 0}, {7, -3}).cells().size(), 11);
}

TEST(M2CellUnionBuilder, CoversACurveLongerThanHalfTheWorld) {
  // A curve is split until no side of a piece could be taken the other way round the world.
  const auto missed = [](int level, P p0, P p1, P p2) {
    M2CellUnionBuilder builder;
    const auto& cells = builder.AddBezier(level, p0, p1, p2).cells();
    int count = 0;
    for (int i = 0; i <= 2000; ++i) {
      const Point2<double> on = quadratic_bezier::PointAtT(p0, p1, p2, i / 2000.0);
      count += !cells.contains(Cell({int(std::floor(on.x)), int(std::floor(on.y))}, level));
    }
    return count;
  };
  EXPECT_EQ(missed(8, {-kEdge + 10, 0}, {0, 0}, {kEdge - 10, 0}), 0);
  EXPECT_EQ(missed(8, {-kEdge + 10, 0}, {0, 1000}, {kEdge - 10, 0}), 0);
  EXPECT_EQ(missed(8, {-kEdge + 10, 0}, {kEdge - 10, 0}, {kEdge - 10, 0}), 0) << "a straight curve";
  // Its chord neither: taken across the seam, that would climb the seam past cells the curve is nowhere near.
  M2CellUnionBuilder rising;
  rising.AddBezier(8, {-kEdge + 10, 0}, {0, 25'000'000}, {kEdge - 10, 50'000'000});
  EXPECT_EQ(missed(8, {-kEdge + 10, 0}, {0, 25'000'000}, {kEdge - 10, 50'000'000}), 0);
  EXPECT_FALSE(rising.cells().contains(Cell({kEdge - 1, 25'000'000}, 8)));
}

// Halves meet between whole units, and at the finest levels a unit is a whole cell.
TEST(M2CellUnionBuilder, CoversEveryCellACurvePassesThroughAndNoneFurtherThanTheNextCell) {
  const auto check = [](int level, P p0, P p1, P p2) {
    const absl::flat_hash_set<M2CellId> cells = M2CellUnionBuilder().AddBezier(level, p0, p1, p2).cells();
    absl::flat_hash_set<M2CellId> near;
    int missed = 0;
    for (int i = 0; i <= 4000; ++i) {
      const Point2<double> on = quadratic_bezier::PointAtT(p0, p1, p2, i / 4000.0);
      const M2CellId cell = Cell({int(std::floor(on.x)), int(std::floor(on.y))}, level);
      missed += !cells.contains(cell);
      near.insert(cell);
      std::vector<M2CellId> ring;
      cell.AppendAllS2Neighbors(level, &ring);
      near.insert(ring.begin(), ring.end());
    }
    const int far = std::ranges::count_if(cells, [&](M2CellId cell) { return !near.contains(cell); });
    return std::pair(missed, far);
  };
  const struct {
    int level;
    P p0, p1, p2;
  } cases[] = {
      {30, {0, 0}, {10, 0}, {10, 10}},    {30, {10, 10}, {10, 0}, {0, 0}}, {30, {0, 0}, {5, 8}, {10, 0}},
      {30, {-3, 7}, {-40, -25}, {31, 2}}, {28, {0, 0}, {60, 0}, {60, 60}}, {kLevel, {0, 0}, {500, -300}, {900, 700}},
  };
  for (const auto& [level, p0, p1, p2] : cases) {
    EXPECT_EQ(check(level, p0, p1, p2), std::pair(0, 0)) << level << p0 << p1 << p2;
  }
  std::mt19937 random(7);
  for (const int level : {30, 28}) {
    for (int i = 0; i < 100; ++i) {
      const auto point = [&] { return P{int(random() % 400) - 200, int(random() % 400) - 200}; };
      const P p0 = point(), p1 = point(), p2 = point();
      EXPECT_EQ(check(level, p0, p1, p2), std::pair(0, 0)) << level << p0 << p1 << p2;
    }
  }
}

TEST(M2CellUnionBuilder, CoversADiscWithNineCells) {
  const P center = WorldUnitPointFromLatLng(60, 10);
  const int radius = static_cast<int>(50 * WorldUnitsPerMeterAtY(center.y));
  const M2CellUnion disc = M2CellUnionBuilder().ExpandAroundPointMeters(center, 50).Build();
  EXPECT_TRUE(disc.Contains(M2CellId::FromPoint(center + Vector2<int>{radius, -radius})));
  EXPECT_EQ(CellsAt(disc, 18).size(), 9);
  EXPECT_EQ(CellsAt(M2CellUnionBuilder().ExpandAroundPointMeters(center, 0).Build(), 30).size(), 9);
}

TEST(M2CellUnion, IntersectionTestsNeverMissAndRejectDistantCells) {
  std::mt19937 random(2);
  const auto point = [&] { return P{int(random() % 4000) - 2000, int(random() % 4000) - 2000}; };
  const auto around = [](Point2<double> p) { return M2CellUnion(Cell({int(std::floor(p.x)), int(std::floor(p.y))})); };
  for (int i = 0; i < 300; ++i) {
    const P p0 = point(), p1 = point(), p2 = point();
    const double t = double(random() % 997) / 997;
    EXPECT_TRUE(around(internal::InterpolateInternal(p0, p2, t)).MayIntersectLine(p0, p2)) << p0 << p2 << t;
    EXPECT_TRUE(around(quadratic_bezier::PointAtT(p0, p1, p2, t)).MayIntersectBezier(p0, p1, p2))
        << p0 << p1 << p2 << t;
  }
  // A shape is rasterised coarsely enough to span about eight cells (a curve sixteen), so a cell beside it may count.
  const M2CellUnion beside(M2CellId::FromPoint({500, 100}));
  EXPECT_TRUE(beside.MayIntersectLine({0, 0}, {1000, 0}));
  const M2CellUnion above_curve(M2CellId::FromPoint({500, 40}));
  EXPECT_TRUE(above_curve.MayIntersectBezier({0, 0}, {500, 0}, {1000, 0}));
  const M2CellUnion corner(Cell({100, 900}));
  EXPECT_FALSE(corner.MayIntersectLine({0, 0}, {1000, 1000}));
  EXPECT_FALSE(corner.MayIntersectBezier({0, 0}, {100, 900}, {1000, 1000}));
}

}  // namespace
}  // namespace maps_prw_geometry
