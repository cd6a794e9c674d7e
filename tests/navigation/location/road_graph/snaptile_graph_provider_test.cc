#include "navigation/location/road_graph/snaptile_graph_provider.h"

#include <atomic>
#include <set>

#include <gmock/gmock.h>

#include "map_framework/messages/request_ids.h"
#include "map_framework/messages/road_graph.pb.h"
#include "map_framework/services/host.h"
#include "map_framework/services/registry.h"
#include "map_framework/services/services.h"
#include "maps/prw/offline/common/files.h"
#include "platform/dispatch/run_loop.h"
#include "platform/foundation/files.h"
#include "platform/foundation/notification_center.h"
#include "support/platform/scripted_network.h"
#include "support/platform/test_platform.h"
#include "support/tile_server/tile_server.h"
#include "util/logging.h"

namespace {

class SnaptileGraphProviderTest : public PlatformTest {
 protected:
  void start() {
    const auto services = TKVServices::sharedServicesSync();
    provider = TKVNXSnaptileGraphProviderMake(services->clock(), *services->clientParameters(), services->connection());
    dispatch::RunUntilIdle();
  }

  TKVDSnaptileGraphResult loadAround(char node) {
    TKVDSnaptileGraphResult result;
    const auto bounds =
        tkvcore::model::Rectangle2D::MakeAroundPoint({town.PointOf(node).x, town.PointOf(node).y}, 1000);
    provider->loadGraphInBounds(bounds, 10, [&](const auto& loaded) { result = loaded; });
    dispatch::RunUntilIdle();
    return result;
  }

  const support::RoadNetwork town{"A----B----C", {{"AB", "High Street", 1, 0}, {"BC", "Quay", 1, 0}}};
  std::shared_ptr<TKVDSnaptileGraphProvider> provider;
};

TEST_F(SnaptileGraphProviderTest, FetchesMissingTilesAndHasThemAfterARestartWithoutAService) {
  const auto transport = ScriptedTransport::install();
  start();
  EXPECT_GT(loadAround('B').snaptileIdsNotFound, 0);
  ServeTiles(town, *transport);
  EXPECT_EQ(provider->failedRequestBatchCount(), 0);

  provider.reset();
  platform.restart();
  start();
  const TKVDSnaptileGraphResult result = loadAround('B');
  EXPECT_EQ(result.snaptileIdsNotFound, 0);
  const auto& segments = result.graph->segments;
  ASSERT_EQ(segments.size(), 2);
  EXPECT_NEAR(segments[0]->bearing(), 90, 1);
  ASSERT_EQ(segments[0]->connections().size(), 1);
  EXPECT_EQ(segments[0]->connections()[0].lock(), segments[1]);
  const tkvcore::model::Rectangle2D bound = segments[0]->bound();
  EXPECT_EQ(bound.min.x, segments[0]->startPoint().x - 10);
  EXPECT_EQ(bound.max.x, segments[0]->endPoint().x + 10);
  EXPECT_EQ(bound.max.y, segments[0]->endPoint().y + 10);

  // A way on that lies outside the area is left out.
  const TKVDSnaptileGraphResult west = loadAround('A');
  ASSERT_EQ(west.graph->segments.size(), 1);
  EXPECT_TRUE(west.graph->segments[0]->connections().empty());
}

TEST_F(SnaptileGraphProviderTest, AsksOnlyForTilesOfThePrefetchVersionYetCountsEveryBatch) {
  const auto transport = ScriptedTransport::install();
  start();
  const maps_prw_snapping::TileId tile = support::Layout().tile;
  EXPECT_FALSE(provider->fetchTileIDs({{tile, provider->prefetchVersion() + 1}}));
  ServeTiles(town, *transport);
  EXPECT_EQ(provider->failedRequestBatchCount(), 1) << "nothing was asked for, so nothing arrived";
}

TEST_F(SnaptileGraphProviderTest, AStoreThatCannotBeKeptIsNamedOnceWithWhy) {
  const std::filesystem::path store = platform.storage() / "Support/OfflineData/ReroutingResources";
  ASSERT_TRUE(foundation::CreateFolder(store.parent_path()));
  ASSERT_TRUE(foundation::WriteFileAtomically(store, "a file"));
  std::vector<std::string> logged;
  const util::LogSink previous = util::SetLogSink([&](const util::LogEntry& entry) {
    if (entry.severity == util::LogSeverity::kError) logged.emplace_back(entry.text);
  });
  const auto transport = ScriptedTransport::install();
  start();
  loadAround('B');
  ServeTiles(town, *transport);
  loadAround('B');
  util::SetLogSink(previous);
  EXPECT_THAT(logged, testing::ElementsAre("Not used: " + store.string() + " is a file, not a folder",
                                           "Road-graph tiles are not kept in " + store.string() + ": Not a directory"));
}

TEST_F(SnaptileGraphProviderTest, HasNoGraphUntilItHasStarted) {
  const auto services = TKVServices::sharedServicesSync();
  provider = TKVNXSnaptileGraphProviderMake(services->clock(), *services->clientParameters(), services->connection());
  EXPECT_FALSE(provider->started());
  const auto bounds = maps_prw_geometry::M2CellUnion(maps_prw_geometry::M2CellId::FromPoint(town.PointOf('B')));
  const TKVDSnaptileGraphResult early = provider->graphForBounds(bounds, 10);
  EXPECT_EQ(early.graph, nullptr);
  ASSERT_TRUE(early.error);
  EXPECT_TRUE(early.error->is(TKVDSnaptileGraphProvider::kErrorDomain, 1));

  dispatch::RunUntilIdle();
  EXPECT_TRUE(provider->started());
  EXPECT_FALSE(loadAround('B').error);
}

/// The storage root's files on a disk that fills up when told.
class FillingDisk : public maps_prw_offline::common::PosixIO {
 public:
  using PosixIO::PosixIO;
  ssize_t write(int file, std::string_view bytes) override {
    if (!full) return PosixIO::write(file, bytes);
    errno = ENOSPC;
    return -1;
  }
  std::atomic<bool> full = false;
};

TEST_F(SnaptileGraphProviderTest, ADiskThatFillsUpIsNamedOnceWithWhyAndLeavesNoPartOfATile) {
  const auto disk = std::make_shared<FillingDisk>(platform.storage());
  TKVx_QNVRegistry::shared().install<maps_prw_offline::common::PosixIO>(disk);
  std::vector<std::string> logged;
  const util::LogSink previous = util::SetLogSink([&](const util::LogEntry& entry) {
    if (entry.severity == util::LogSeverity::kError) logged.emplace_back(entry.text);
  });
  const auto transport = ScriptedTransport::install();
  start();
  loadAround('B');  // The store is opened on a disk with room.
  const std::filesystem::path store = platform.storage() / "Support/OfflineData/ReroutingResources";
  const auto files = [&] {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(store)) names.insert(entry.path().filename());
    return names;
  };
  const std::set<std::string> before = files();
  disk->full = true;
  ServeTiles(town, *transport);
  loadAround('B');
  ServeTiles(town, *transport);
  util::SetLogSink(previous);
  EXPECT_THAT(logged, testing::ElementsAre(
                          testing::AllOf(testing::StartsWith("Road-graph tiles are not kept in " + store.string() +
                                                             ": a tile could not be written (logged code "),
                                         testing::EndsWith(", errno 28)"))));
  EXPECT_EQ(files(), before);

  disk->full = false;  // Not kept for now is not refused: the tiles are asked for again, and kept.
  dispatch::RunFor(300);
  loadAround('B');
  ServeTiles(town, *transport);
  EXPECT_EQ(loadAround('B').snaptileIdsNotFound, 0);
}

TEST_F(SnaptileGraphProviderTest, AsksNoMoreForTilesTheStoreRefusesWhileTheVersionStays) {
  // Tiles too large for the store to read back: were they kept, they would be taken for damage and fetched anew.
  std::vector<std::string> logged;
  const util::LogSink previous = util::SetLogSink([&](const util::LogEntry& entry) {
    if (entry.severity == util::LogSeverity::kError) logged.emplace_back(entry.text);
  });
  const auto transport = ScriptedTransport::install();
  start();
  const auto tiles = town.MakeSnaptiles();
  const auto serveTooLarge = [&](size_t first) {
    const auto calls = transport->calls(kTKVRequestIDRoadGraphTile);
    size_t tilesAsked = 0;
    for (size_t i = first; i < calls.size(); ++i) {
      const auto request = calls[i].message<TKVRoadGraphTileRequestProto>();
      TKVRoadGraphTileResponseProto response;
      response.set_version(1);
      response.set_tiling_level(15);
      response.set_lifetime_seconds(3600);
      const auto& coords = request.coords();
      if (const auto tile = tiles.find({coords.x(), coords.y(), coords.zoom()});
          request.has_coords() && tile != tiles.end()) {
        pathfinder::Snaptile large = tile->second;
        large.mutable_dev_addendum()->set_payload(std::string(size_t{1} << 20, 'x'));
        response.set_snaptile(large.SerializeAsString());
        ++tilesAsked;
      }
      calls[i].respond(response);
    }
    return std::pair{calls.size(), tilesAsked};
  };
  EXPECT_GT(loadAround('B').snaptileIdsNotFound, 0);
  const auto [served, tilesAsked] = serveTooLarge(0);
  EXPECT_GT(tilesAsked, 0u);

  dispatch::RunFor(300);
  EXPECT_GT(loadAround('B').snaptileIdsNotFound, 0);
  EXPECT_EQ(serveTooLarge(served).second, 0u);
  util::SetLogSink(previous);
  EXPECT_THAT(logged, testing::IsEmpty());  // Refused bytes are not a store that fails.
}

TEST_F(SnaptileGraphProviderTest, BacksOffWhileRequestsBringNothing) {
  start();
  const auto isSentAfter = [&](double seconds) {
    dispatch::RunFor(seconds);
    const std::optional<foundation::Error> refused = provider->fetchTileIDs({{{17000, 11400, 15}, 1}});
    if (refused) {
      EXPECT_TRUE(refused->is(TKVDSnaptileGraphProvider::kErrorDomain, 3));
    }
    return !refused;
  };
  EXPECT_FALSE(provider->fetchTileIDs({})) << "an empty batch is no batch";
  EXPECT_TRUE(isSentAfter(0));
  EXPECT_FALSE(isSentAfter(1.5));
  EXPECT_TRUE(isSentAfter(1));
  for (int batch = 0; batch < 10; ++batch) EXPECT_TRUE(isSentAfter(256));
  EXPECT_FALSE(isSentAfter(255));
  foundation::NotificationCenter::defaultCenter().post(kTKVNetworkMonitoringNetworkFound);
  EXPECT_TRUE(isSentAfter(0));
}

}  // namespace
