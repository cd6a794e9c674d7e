#include "map_framework/services/road_graph/tile_service.h"

#include <future>
#include <latch>
#include <thread>

#include <gmock/gmock.h>

#include "map_framework/messages/request_ids.h"
#include "map_framework/messages/road_graph.pb.h"
#include "map_framework/services/road_graph/tile_service_registry.h"
#include "map_framework/services/services.h"
#include "platform/foundation/notification_center.h"
#include "proto/tiles/dataset_metadata.pb.h"
#include "support/platform/scripted_network.h"
#include "support/platform/test_platform.h"

namespace {

using testing::ElementsAre;
using enum TKVTileStatus;

struct HoldingCache : TKVRoadGraphV2TileDataCache {
  void addSnaptile(const pathfinder::SnaptileDatasetMetadata& dataset, std::string bytes, absl::Time,
                   std::function<void(TKVTileStorage)> stored) override {
    added.emplace_back(dataset.version(), bytes);
    confirm = std::move(stored);
  }
  std::shared_ptr<TKVRoutingHandlerProvider> routingHandlerProvider() const override { return nullptr; }

  std::vector<std::pair<int, std::string>> added;
  std::function<void(TKVTileStorage)> confirm;
};

class TileService : public PlatformTest {
 protected:
  void request() {
    service->requestTile({15, 3, 4},
                         [this](const TKVTileCoords&, TKVTileStatus status) { statuses.push_back(status); });
  }

  void answer(int version, const char* tile) {
    TKVRoadGraphTileResponseProto response;
    response.set_version(version);
    if (tile) response.set_snaptile(tile);
    transport->calls(kTKVRequestIDRoadGraphTile).back().respond(response);
  }

  std::shared_ptr<ScriptedTransport> transport = ScriptedTransport::install();
  std::shared_ptr<HoldingCache> cache = std::make_shared<HoldingCache>();
  std::shared_ptr<TKVRoadGraphV2TileService> service = TKVRoadGraphV2TileService::create(
      TKVServices::sharedServicesSync()->connection(), *TKVx_InjectTKVClientParameters(), cache);
  std::vector<TKVTileStatus> statuses;
};

TEST_F(TileService, LearnsTheServersVersionAndAnnouncesEachChangeOnce) {
  const auto tracker = service->dataVersionTracker();
  std::vector<int> announced;
  const auto observation = foundation::NotificationCenter::defaultCenter().observe(
      TKVx_kRoadGraphV2PrefetchDataVersionUpdated, tracker.get(),
      [&](const auto&) { announced.push_back(tracker->prefetchVersion()); });
  EXPECT_EQ(tracker->prefetchVersion(), 1);
  answer(7, nullptr);
  for (const int version : {7, 0, 9}) {
    request();
    answer(version, nullptr);
  }
  EXPECT_THAT(announced, ElementsAre(7, 9));
  EXPECT_THAT(statuses, ElementsAre(kNotFound, kFailed, kNotFound));
}

TEST_F(TileService, ReportsArrivalToEveryCallerOnlyOnceTheTileIsStored) {
  request();
  request();
  EXPECT_EQ(transport->calls(kTKVRequestIDRoadGraphTile).size(), 2u);  // The version, and the tile once.
  answer(7, "roads");
  EXPECT_THAT(cache->added, ElementsAre(testing::Pair(7, "roads")));
  EXPECT_TRUE(statuses.empty());
  cache->confirm(TKVTileStorage::kStored);
  dispatch::RunUntilIdle();
  EXPECT_THAT(statuses, ElementsAre(kArrived, kArrived));
}

TEST_F(TileService, TheRegistryGivesOneServiceACacheForAsLongAsItIsHeld) {
  TKVTileServiceRegistry& registry = *TKVServices::sharedServicesSync()->tileServiceRegistry();
  const auto versionRequests = [&] { return transport->calls(kTKVRequestIDRoadGraphTile).size(); };
  const size_t before = versionRequests();
  auto held = registry.roadGraphV2TileService(cache);
  EXPECT_EQ(held->roadGraphV2TileDataCache(), cache);
  EXPECT_EQ(registry.roadGraphV2TileService(cache), held);
  EXPECT_EQ(versionRequests(), before + 1);

  const auto otherCache = std::make_shared<HoldingCache>();
  EXPECT_EQ(registry.roadGraphV2TileService(otherCache)->roadGraphV2TileDataCache(), otherCache);
  EXPECT_EQ(versionRequests(), before + 2);

  const std::weak_ptr released = std::exchange(held, nullptr);
  EXPECT_TRUE(released.expired()) << "the registry does not keep a service alive";
  EXPECT_EQ(registry.roadGraphV2TileService(cache)->roadGraphV2TileDataCache(), cache);
  EXPECT_EQ(versionRequests(), before + 3) << "a new service asks for the version again";
}

TEST_F(TileService, TheRegistryGivesTwoThreadsThatAskAtOnceTheServiceKeptFirst) {
  // Holds the first caller inside the making of its service, which reads the cached version, until the second is done.
  struct HeldOnFirstRead : TKVRoadGraphPropertiesProvider {
    int32_t latestCachedDataVersion() const override {
      if (++reads == 1) {
        firstMaking.count_down();
        secondDone.wait();
      }
      return 0;
    }
    mutable std::atomic<int> reads = 0;
    mutable std::latch firstMaking{1};
    std::shared_future<void> secondDone;
  };
  std::promise<void> finish;
  const auto held = std::make_shared<HeldOnFirstRead>();
  held->secondDone = finish.get_future().share();
  TKVx_InjectTKVClientParameters()->setRoadGraphPropertiesProvider(held);
  TKVTileServiceRegistry& registry = *TKVServices::sharedServicesSync()->tileServiceRegistry();

  std::shared_ptr<TKVRoadGraphV2TileService> slow;
  std::thread slowThread([&] { slow = registry.roadGraphV2TileService(cache); });
  held->firstMaking.wait();
  const auto quick = registry.roadGraphV2TileService(cache);
  finish.set_value();
  slowThread.join();

  EXPECT_EQ(slow, quick);
  EXPECT_EQ(registry.roadGraphV2TileService(cache), quick);
}

TEST_F(TileService, FailsWhenOfflineOrWhenTheCacheRefusesTheTile) {
  request();
  transport->calls(kTKVRequestIDRoadGraphTile).back().fail();
  request();
  answer(7, "not kept now");
  cache->confirm(TKVTileStorage::kFailed);
  dispatch::RunUntilIdle();
  EXPECT_THAT(statuses, ElementsAre(kFailed, kFailed));
}

TEST_F(TileService, AsksNoMoreForATileTheCacheRefusedUntilTheVersionChanges) {
  const auto asked = [&] { return transport->calls(kTKVRequestIDRoadGraphTile).size(); };
  request();
  answer(7, "refused");
  cache->confirm(TKVTileStorage::kRefused);
  const size_t before = asked();
  request();
  dispatch::RunUntilIdle();
  EXPECT_EQ(asked(), before);
  EXPECT_THAT(statuses, ElementsAre(kFailed, kFailed));

  service->dataVersionTracker()->setPrefetchVersion(8);
  request();
  EXPECT_EQ(asked(), before + 1);
  answer(8, "roads");
  cache->confirm(TKVTileStorage::kStored);
  dispatch::RunUntilIdle();
  EXPECT_THAT(statuses, ElementsAre(kFailed, kFailed, kArrived));
}

}  // namespace
