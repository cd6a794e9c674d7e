// How the patchwork map's tile loading behaves off the owner's thread: wrappers that outlive their targets, answers
// that never come, and a real worker thread.

#include <memory>
#include <optional>

#include <gmock/gmock.h>

#include "maps/prw/snapping/hypotheses/fuzzer.h"
#include "maps/prw/snapping/tiles/background_executor.h"
#include "maps/prw/snapping/tiles/patchwork_snaptile_map.h"
#include "maps/prw/snapping/tiles/tile_query.h"
#include "support/tiles/in_memory_tile_provider.h"
#include "support/tiles/road_network.h"
#include "thread/pool/thread_pool.h"

namespace maps_prw_snapping {
namespace {

using maps_prw_geometry::M2CellUnion;
using maps_prw_offline::common::StatusCode;
using ::testing::IsEmpty;
using ::testing::SizeIs;

constexpr TileId kWest = support::Layout().tile;
constexpr TileId kFarAway = {100, 100, 15};

/// Keeps its answers back on request, as a provider does whose disk or network has hung, or gives a set answer.
class ScriptedTileProvider final : public support::InMemoryTileProvider {
 public:
  using InMemoryTileProvider::InMemoryTileProvider;

  tile_fetcher::FutureResult<tile_fetcher::QueryTilesResponse> QueryTiles(
      const tile_fetcher::QueryTilesRequest& request) override {
    if (stall_queries) return tile_fetcher::FutureResult<tile_fetcher::QueryTilesResponse>();
    if (answer) return concurrent::Past(maps_prw_offline::common::StatusOr(*answer));
    return InMemoryTileProvider::QueryTiles(request);
  }
  tile_fetcher::FutureResult<tile_fetcher::DeserializedTile> GetDeserializedTile(
      const tile_fetcher::GetTileRequest& request) override {
    if (stall_fetches) return tile_fetcher::FutureResult<tile_fetcher::DeserializedTile>();
    return InMemoryTileProvider::GetDeserializedTile(request);
  }

  bool stall_queries = false;
  bool stall_fetches = false;
  std::optional<tile_fetcher::QueryTilesResponse> answer;
};

const support::RoadNetwork& Town() {
  static const support::RoadNetwork town(R"(
      A-----B--C--D
               |
               E )",
                                         {{"ABCD"}, {"CE"}}, {.meters_per_character = 100});
  return town;
}

TEST(BackgroundExecutor, TakesEveryTaskItIsOffered) {
  BackgroundExecutor executor;
  int runs = 0;
  EXPECT_TRUE(executor.TrySchedule([&] { ++runs; }));
  EXPECT_TRUE(executor.ScheduleIfReadyToRun([&] { ++runs; }));
  EXPECT_EQ(executor.ExecuteQueue(), 2);
  EXPECT_EQ(runs, 2);
}

TEST(UnloadableExecutor, ForwardsUntilUnloadedAndThenRunsTasksAtOnce) {
  BackgroundExecutor inner;
  UnloadableExecutor executor(&inner);
  int runs = 0;
  executor.Schedule([&] { ++runs; });
  EXPECT_EQ(executor.num_pending_closures(), 1);
  EXPECT_EQ(runs, 0);

  executor.Unload();
  executor.Unload();
  EXPECT_EQ(executor.num_pending_closures(), 0);
  EXPECT_TRUE(executor.TrySchedule([&] { ++runs; }));
  EXPECT_TRUE(executor.ScheduleIfReadyToRun([&] { ++runs; }));
  executor.ScheduleAt(absl::InfiniteFuture(), [&] { ++runs; });
  EXPECT_EQ(runs, 3);
  EXPECT_EQ(inner.ExecuteQueue(), 1);
  EXPECT_EQ(runs, 4);

  UnloadableExecutor without_inner(nullptr);
  without_inner.Schedule([&] { ++runs; });
  EXPECT_EQ(runs, 5);
}

/// Turns every task away, noting when each was asked to run.
class RefusingExecutor final : public thread::Executor {
 public:
  void Schedule(thread::Task) override { times.push_back(absl::InfinitePast()); }
  bool TrySchedule(thread::Task) override { return false; }
  bool ScheduleIfReadyToRun(thread::Task) override { return false; }
  void ScheduleAt(absl::Time when, thread::Task) override { times.push_back(when); }
  int num_pending_closures() const override { return 0; }

  std::vector<absl::Time> times;
};

TEST(UnloadableExecutor, PassesOnTheInnerExecutorsAnswersAndTimes) {
  RefusingExecutor inner;
  UnloadableExecutor executor(&inner);
  EXPECT_FALSE(executor.TrySchedule([] {}));
  EXPECT_FALSE(executor.ScheduleIfReadyToRun([] {}));
  const absl::Time when = absl::FromUnixSeconds(1'000);
  executor.ScheduleAt(when, [] {});
  EXPECT_THAT(inner.times, ::testing::ElementsAre(when));
}

TEST(UnloadableOfflineTileProvider, FailsEveryCallOnceUnloaded) {
  support::InMemoryTileProvider inner(Town());
  UnloadableOfflineTileProvider provider(&inner);
  const auto request = MakeQueryTilesRequest(M2CellUnion(kWest.ToM2CellId()), std::nullopt, tile_fetcher::SNAPTILE);
  EXPECT_TRUE(provider.QueryTiles(request).Get().ok());
  const auto fetch = MakeGetTileRequest(kWest, 1, tile_fetcher::SNAPTILE, "");
  EXPECT_TRUE(provider.GetTile(fetch).Get().ok());

  provider.Unload();
  const auto answer = provider.QueryTiles(request);
  ASSERT_TRUE(answer.ready());
  ASSERT_FALSE(answer.Get().ok());
  EXPECT_EQ(answer.Get().ReleaseFailure().code, StatusCode::kError);
  EXPECT_FALSE(provider.GetDeserializedTile(fetch).Get().ok());
  EXPECT_FALSE(provider.GetTile(fetch).Get().ok());
  EXPECT_THAT(inner.queries, SizeIs(1));
}

class TileQueryTest : public ::testing::Test {
 protected:
  /// Runs a query of the western tile that waits no time at all for each answer.
  void RunQuery() { RunQuery(shared_); }
  void RunQuery(const std::shared_ptr<InterthreadSharedData>& shared) {
    const M2CellUnion region(kWest.ToM2CellId());
    RunTileQuery({.shared = shared,
                  .deadline_ms = std::make_shared<const int64_t>(60'000),
                  .request = MakeQueryTilesRequest(region, std::nullopt, tile_fetcher::SNAPTILE),
                  .position = std::nullopt,
                  .cell_map = M2CellUnionMap(region),
                  .synchronous = true,
                  .provider_timeout = absl::ZeroDuration()});
  }

  ScriptedTileProvider provider_{Town()};
  const std::shared_ptr<InterthreadSharedData> shared_ =
      std::make_shared<InterthreadSharedData>(PatchworkSnaptileMapOptions(), Fuzzer(), nullptr, &provider_);
};

TEST_F(TileQueryTest, AQueryNotAnsweredInTimeIsDropped) {
  provider_.stall_queries = true;
  RunQuery();
  EXPECT_EQ(shared_->queries_dropped, 1);
  EXPECT_EQ(shared_->work_abandoned, 0);
  EXPECT_EQ(shared_->online_tiles_needed_but_missing.Get(), nullptr);
}

TEST_F(TileQueryTest, AFetchNotAnsweredInTimeAbandonsTheRestOfTheQuery) {
  provider_.stall_fetches = true;
  RunQuery();
  EXPECT_EQ(shared_->work_abandoned, 1);
  EXPECT_EQ(shared_->queries_dropped, 0);
  EXPECT_THAT(*shared_->completed_tiles.Get(), IsEmpty());

  provider_.stall_fetches = false;
  RunQuery();
  EXPECT_THAT(*shared_->completed_tiles.Get(), SizeIs(1));
}

TEST_F(TileQueryTest, CountsEachUnusableTileSetOfAnAnswerAndUsesTheRest) {
  tile_fetcher::QueryTilesResponse& answer = provider_.answer.emplace();
  const auto add_set = [&](tile_fetcher::TileType type, std::optional<int> version, const TileId& tile) {
    tile_fetcher::TileSetMetadata* set = answer.add_tile_sets();
    set->set_tile_type(type);
    if (version) set->mutable_version()->set_version(*version);
    *set->add_tiles()->mutable_coordinate() = MakeTileCoordinate(tile);
  };
  add_set(tile_fetcher::SNAPTILE, std::nullopt, kWest);                // No version.
  add_set(tile_fetcher::SNAPTILE, 1, {1 << 20, kWest.y, kWest.zoom});  // Off the grid.
  add_set(tile_fetcher::LANE_TILE, 1, kWest);                          // Lane tiles not wanted.
  add_set(tile_fetcher::SEGMENT_FEATURE_TILE, 1, kWest);               // Not a kind of road tile.
  add_set(tile_fetcher::SNAPTILE, support::InMemoryTileProvider::kDefaultVersion, kWest);
  RunQuery();
  EXPECT_EQ(shared_->queries_failed, 4);
  EXPECT_THAT(provider_.fetches, SizeIs(1));
  EXPECT_THAT(*shared_->completed_tiles.Get(), SizeIs(1));
}

TEST_F(TileQueryTest, ATileTakesItsFirstSetAndTheNewestLaneTileOfItsPairing) {
  tile_fetcher::QueryTilesResponse& answer = provider_.answer.emplace();
  const auto add_set = [&](tile_fetcher::TileType type, int version, const std::string& name, int pairing_key) {
    tile_fetcher::TileSetMetadata* set = answer.add_tile_sets();
    set->set_tile_type(type);
    set->mutable_version()->set_version(version);
    set->set_name(name);
    set->set_pairing_key(pairing_key);
    *set->add_tiles()->mutable_coordinate() = MakeTileCoordinate(kWest);
  };
  const int version = support::InMemoryTileProvider::kDefaultVersion;
  add_set(tile_fetcher::SNAPTILE, version, "first", 9);
  add_set(tile_fetcher::SNAPTILE, version, "second", 4);
  add_set(tile_fetcher::LANE_TILE, 5, "newer lanes", 9);
  add_set(tile_fetcher::LANE_TILE, 3, "older lanes", 9);
  add_set(tile_fetcher::LANE_TILE, 8, "lanes of the other pairing", 4);
  add_set(tile_fetcher::LANE_TILE, 7, "lanes without a pairing", 0);

  PatchworkSnaptileMapOptions options;
  options.fetch_lane_tiles = true;
  RunQuery(std::make_shared<InterthreadSharedData>(options, Fuzzer(), nullptr, &provider_));
  ASSERT_THAT(provider_.fetches, SizeIs(2));
  EXPECT_EQ(provider_.fetches[0].name(), "first");
  EXPECT_EQ(provider_.fetches[1].tile_type(), tile_fetcher::LANE_TILE);
  EXPECT_EQ(provider_.fetches[1].name(), "newer lanes");
  EXPECT_EQ(provider_.fetches[1].version().version(), 5);
}

/// Waits until the pool has run everything scheduled on it so far.
void AwaitIdle(ThreadPool& pool) {
  auto [done, deliver] = concurrent::MakeFuturePair<bool>();
  pool.Schedule([deliver = std::move(deliver)]() mutable { std::move(deliver)(true); });
  done.Get(absl::InfiniteDuration());
}

TEST(PatchworkSnaptileMapOnAThread, LoadsWhileItIsUsedAndMayGoWhileAQueryRuns) {
  support::InMemoryTileProvider provider(Town());
  ThreadPool pool(1);
  pool.StartWorkers();
  Metrics metrics;
  std::optional<PatchworkSnaptileMap> map;
  map.emplace(&provider, &pool, PatchworkSnaptileMap::Options(), Fuzzer(), &metrics);
  int64_t now_ms = 1'000'000;
  const auto touch = [&](const TileId& tile) {
    map->TouchCellsTouchingBoundsInternal(now_ms += 1000, tile.GetCenterPoint(), M2CellUnion(tile.ToM2CellId()), true,
                                          false);
  };

  // Each round lets at least one query of at most four tiles finish; the second pass of a round races with it.
  int round = 0;
  do {
    touch(kWest);
    touch(kWest);
    AwaitIdle(pool);
  } while (map->GetLoadedTileIds().size() < 9 && ++round < 10);
  touch(kWest);
  EXPECT_THAT(map->GetLoadedTileIds(), SizeIs(9));
  EXPECT_TRUE(map->HaveMapForEntireBounds(M2CellUnion(kWest.ToM2CellId())));

  touch(kFarAway);
  map.reset();
  AwaitIdle(pool);
}

}  // namespace
}  // namespace maps_prw_snapping
