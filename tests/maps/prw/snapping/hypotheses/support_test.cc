#include <memory>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "maps/prw/snapping/hypotheses/allocation_pool.h"
#include "maps/prw/snapping/hypotheses/fuzzer.h"
#include "maps/prw/snapping/hypotheses/segment_loader_cache.h"

namespace maps_prw_snapping {
namespace {

using ::testing::AllOf;
using ::testing::Ge;
using ::testing::Lt;
using ::testing::Ne;

TEST(Fuzzer, GivesDefaultsWithoutASeedAndStableNearbyValuesWithOne) {
  EXPECT_EQ(Fuzzer().Linear("a", 2.5, 0.1), 2.5);
  EXPECT_EQ(Fuzzer().LogScale("a", 8e-18, 10), 8e-18);
  for (int seed = 1; seed < 20; ++seed) {
    const Fuzzer fuzzer(seed, "");
    EXPECT_THAT(fuzzer.Linear("a", 50, 5), AllOf(Ge(45), Lt(55), Ne(50)));
    EXPECT_THAT(fuzzer.LogScale("a", 4, 2), AllOf(Ge(2), Lt(8), Ne(4)));
    EXPECT_EQ(fuzzer.Uniform01("a"), Fuzzer(seed, "").Uniform01("a"));
    EXPECT_NE(fuzzer.Uniform01("a"), fuzzer.Uniform01("b"));
  }
  // Every device draws the same values from a seed.
  EXPECT_DOUBLE_EQ(Fuzzer(1, "").Uniform01("a"), 0.69909460683863156);
  EXPECT_DOUBLE_EQ(Fuzzer(-7, "").Uniform01("stay_on_route_weight"), 0.021011475188768457);
}

TEST(FuzzerDeathTest, TheFirstOverrideOfANameWinsAndMustBeANumber) {
  const Fuzzer fuzzer(7, "a=1,b=2=9,a=3,c=fast");
  EXPECT_EQ(fuzzer.Linear("a", 50, 5), 1);
  EXPECT_EQ(fuzzer.LogScale("b", 50, 5), 2);
  EXPECT_DEATH(fuzzer.Linear("c", 50, 5), "Failed to parse tuneable fast as double");
}

TEST(AllocationPoolDeathTest, NumbersItsObjectsReusesSlotsAndRefusesStrangers) {
  struct alignas(64) Object {
    int id;
    std::shared_ptr<int> tile;
  };
  const auto tile = std::make_shared<int>();
  AllocationPool pool = AllocationPool::For<Object>(2);
  Object* first = pool.Create<Object>(tile);
  Object* second = pool.Create<Object>(tile);
  EXPECT_EQ(second + 1, first);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % alignof(Object), 0u);
  EXPECT_EQ(pool.Create<Object>(tile), nullptr);
  EXPECT_DEATH(pool.Free(&second->tile), "byte_offset");
  // A slot's width before the first slot or past the last is no slot either.
  EXPECT_DEATH(pool.Free(second - 1), "ptr >= pool_memory_");
  EXPECT_DEATH(pool.Free(first + 1), "ptr < pool_memory_");

  pool.Destroy(first);
  Object* third = pool.Create<Object>(tile);
  EXPECT_EQ(third, first);
  EXPECT_EQ(third->id, 3);
  pool.Destroy(second);
  pool.Destroy(third);
  EXPECT_EQ(tile.use_count(), 1);

  // The slot freed last is the next handed out, before any never used.
  AllocationPool roomy = AllocationPool::For<Object>(3);
  Object* top = roomy.Create<Object>(tile);
  roomy.Destroy(top);
  Object* again = roomy.Create<Object>(tile);
  EXPECT_EQ(again, top);
  roomy.Destroy(again);
}

TEST(SegmentLoaderCache, AsksOnceForAreasThatCoarsenAlike) {
  int loads = 0;
  SegmentLoaderCache cache([&](const maps_prw_geometry::M2CellUnion&) { return std::vector<MapSegmentRef>(++loads); });
  const auto segments_around = [&](int x) {
    return cache
        .GetSegmentsInBounds(maps_prw_geometry::M2CellUnionBuilder().ExpandAroundPointMeters({x, 500}, 1).Build())
        .size();
  };
  EXPECT_EQ(segments_around(300), 1u);
  EXPECT_EQ(segments_around(5000), 2u);
  EXPECT_EQ(segments_around(600), 1u);
}

}  // namespace
}  // namespace maps_prw_snapping
