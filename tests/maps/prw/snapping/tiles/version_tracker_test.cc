#include "maps/prw/snapping/tiles/version_tracker.h"

#include <functional>
#include <limits>
#include <optional>
#include <thread>

#include <gmock/gmock.h>

#include "maps/prw/snapping/tiles/rcu_view.h"
#include "proto/tiles/dataset_metadata.pb.h"

namespace maps_prw_snapping {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(SnaptileVersionTracker, PrefersTheProvidersChoiceThenRankThenNewness) {
  SnaptileVersionTracker tracker;
  EXPECT_LT(tracker.Compare(9, 8), 0);
  EXPECT_THAT(tracker.VersionsToRequest(kNoVersion), IsEmpty());
  EXPECT_THAT(tracker.VersionsToRequest(9), IsEmpty());
  EXPECT_GT(tracker.Compare(kNoVersion, 9), 0) << "no version is worse than any";

  tracker.UpdatePrefetchingVersion(7);
  tracker.AddVersionMetadata(9, std::make_shared<pathfinder::SnaptileDatasetMetadata>());
  EXPECT_EQ(tracker.best_version(), 7);
  EXPECT_THAT(tracker.VersionsToRequest(kNoVersion), ElementsAre(7));
  EXPECT_THAT(tracker.VersionsToRequest(9), ElementsAre(7));
  EXPECT_THAT(tracker.VersionsToRequest(7), IsEmpty());

  auto car_tiles = std::make_shared<pathfinder::SnaptileDatasetMetadata>();
  car_tiles->set_routile_type(pathfinder::ROUTILE_TYPE_1);
  tracker.AddVersionMetadata(6, car_tiles);
  tracker.AddVersionMetadata(6, nullptr);
  EXPECT_EQ(tracker.best_version(), 6);

  tracker.SetOfflineTileProviderPreferredVersion(5);
  EXPECT_EQ(tracker.best_version(), 5);
}

TEST(SnaptileVersionTracker, ComparesRankedVersionsByTheirRankDifference) {
  SnaptileVersionTracker tracker;
  const auto ranked = [&](int version, int rank) {
    auto metadata = std::make_shared<pathfinder::SnaptileDatasetMetadata>();
    metadata->set_rank(rank);
    tracker.AddVersionMetadata(version, metadata);
  };
  ranked(3, 40);
  ranked(4, 10);
  ranked(5, std::numeric_limits<int32_t>::min());
  ranked(6, std::numeric_limits<int32_t>::max());
  EXPECT_EQ(tracker.Compare(3, 4), -30);
  EXPECT_EQ(tracker.Compare(4, 3), 30);
  EXPECT_EQ(tracker.Compare(5, 6), std::numeric_limits<int>::max()) << "saturates";
  EXPECT_EQ(tracker.Compare(6, 5), std::numeric_limits<int>::min());
  EXPECT_EQ(tracker.best_version(), 6);
}

std::shared_ptr<pathfinder::SnaptileDatasetMetadata> Metadata(
    std::optional<int> rank, pathfinder::RoutileType kind = pathfinder::ROUTILE_TYPE_1) {
  auto metadata = std::make_shared<pathfinder::SnaptileDatasetMetadata>();
  if (rank) metadata->set_rank(*rank);
  metadata->set_routile_type(kind);
  return metadata;
}

TEST(SnaptileVersionTracker, RanksEachVersionByItsSourceAndKeepsAnEarlierRankWhereTheSourceOnlyAddsOne) {
  // Version 100 has rank 50, so comparing another ranked version with it tells that version's rank.
  constexpr int kReference = 100;
  constexpr int kVersion = 7;
  const auto rank_of_version = [](const SnaptileVersionTracker& tracker) {
    return 50 - tracker.Compare(kVersion, kReference);
  };
  const auto other_kind = pathfinder::ROUTILE_TYPE_0;
  struct Case {
    const char* what;
    std::function<void(SnaptileVersionTracker&)> steps;
    int rank;
  };
  const Case cases[] = {
      {"prefetching", [](auto& t) { t.UpdatePrefetchingVersion(kVersion); }, 32},
      {"ranked, then prefetching",
       [](auto& t) {
         t.AddVersionMetadata(kVersion, Metadata(10));
         t.UpdatePrefetchingVersion(kVersion);
       },
       10},
      {"preferred, then no longer",
       [](auto& t) {
         t.SetOfflineTileProviderPreferredVersion(kVersion);
         t.SetOfflineTileProviderPreferredVersion(8);
       },
       64},
      {"ranked, then preferred, then no longer",
       [](auto& t) {
         t.AddVersionMetadata(kVersion, Metadata(10));
         t.SetOfflineTileProviderPreferredVersion(kVersion);
         t.SetOfflineTileProviderPreferredVersion(8);
       },
       10},
      {"car tiles", [](auto& t) { t.AddVersionMetadata(kVersion, Metadata(std::nullopt)); }, 64},
      {"other tiles", [&](auto& t) { t.AddVersionMetadata(kVersion, Metadata(std::nullopt, other_kind)); }, 16},
      {"rank field", [](auto& t) { t.AddVersionMetadata(kVersion, Metadata(9)); }, 9},
      {"rank field, then another",
       [](auto& t) {
         t.AddVersionMetadata(kVersion, Metadata(9));
         t.AddVersionMetadata(kVersion, Metadata(11));
       },
       11},
      {"prefetching, then metadata",
       [&](auto& t) {
         t.UpdatePrefetchingVersion(kVersion);
         t.AddVersionMetadata(kVersion, Metadata(std::nullopt, other_kind));
       },
       16},
      {"no metadata", [](auto& t) { t.AddVersionMetadata(kVersion, nullptr); }, 2},
  };
  for (const Case& c : cases) {
    SnaptileVersionTracker tracker;
    tracker.AddVersionMetadata(kReference, Metadata(50));
    c.steps(tracker);
    EXPECT_EQ(rank_of_version(tracker), c.rank) << c.what;
  }
}

TEST(SnaptileVersionTracker, AnUnrankedVersionIsComparedByNewnessEvenWithARankedOne) {
  SnaptileVersionTracker tracker;
  tracker.AddVersionMetadata(9, Metadata(10));
  EXPECT_GT(tracker.Compare(9, 12), 0);
  EXPECT_LT(tracker.Compare(12, 9), 0);
}

TEST(SnaptileVersionTracker, AsksForThePrefetchingVersionOnlyWhereItIsBetter) {
  SnaptileVersionTracker tracker;
  tracker.UpdatePrefetchingVersion(7);
  tracker.AddVersionMetadata(9, Metadata(40));
  tracker.AddVersionMetadata(10, Metadata(20));
  tracker.AddVersionMetadata(11, Metadata(60));
  EXPECT_THAT(tracker.VersionsToRequest(9), IsEmpty()) << "ranked above it";
  EXPECT_THAT(tracker.VersionsToRequest(10), ElementsAre(7)) << "ranked below it";
  EXPECT_THAT(tracker.VersionsToRequest(12), ElementsAre(7)) << "unranked";
}

TEST(SnaptileVersionTracker, KeepsTheLatestMetadataOfEachVersion) {
  SnaptileVersionTracker tracker;
  const auto first = Metadata(1);
  const auto second = Metadata(2);
  tracker.AddVersionMetadata(3, first);
  EXPECT_EQ(tracker.GetMetadata(3), first.get());
  tracker.AddVersionMetadata(3, second);
  EXPECT_EQ(tracker.GetMetadata(3), second.get());
  tracker.AddVersionMetadata(3, nullptr);
  EXPECT_EQ(tracker.GetMetadata(3), nullptr);
  EXPECT_EQ(tracker.GetMetadata(4), nullptr);
}

TEST(RcuView, PublishesOnlyOverTheExpectedSnapshotAndMayPublishNull) {
  RcuView<int> view(std::make_unique<int>(1));
  const std::shared_ptr<const int> first = view.Get();
  EXPECT_TRUE(view.TryUpdate(first, std::make_unique<int>(2)));
  EXPECT_FALSE(view.TryUpdate(first, std::make_unique<int>(3)));
  EXPECT_EQ(*view.Get(), 2);
  EXPECT_EQ(*first, 1) << "a snapshot outlives its replacement";

  view.UpdateLoop([](const std::shared_ptr<const int>&) { return std::unique_ptr<int>(); });
  EXPECT_EQ(view.Get(), nullptr);
  view.Update(std::make_unique<int>(4));
  EXPECT_EQ(*view.Get(), 4);
  view.Update(nullptr);
  EXPECT_EQ(view.Get(), nullptr);
}

TEST(RcuView, AnUpdateThatLosesARaceStartsOver) {
  RcuView<int> view(std::make_unique<int>(1));
  view.UpdateLoop([&](const std::shared_ptr<const int>& snapshot) {
    if (*snapshot == 1) std::thread([&] { view.Update(std::make_unique<int>(10)); }).join();
    return std::make_unique<int>(*snapshot + 1);
  });
  EXPECT_EQ(*view.Get(), 11);
}

}  // namespace
}  // namespace maps_prw_snapping
