#include "maps/prw/snapping/tiles/version_tracker.h"

#include <limits>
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
