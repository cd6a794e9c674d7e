#include "offline_store/tiles/snaptile_store.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include <gmock/gmock.h>

#include "offline_store/graph/global_rgraph.h"
#include "proto/offline/routing_resource.pb.h"
#include "proto/tiles/routile.pb.h"
#include "support/platform/test_platform.h"

namespace maps_prw_offline::routing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr absl::Time kNow = absl::FromUnixSeconds(1000);

/// A tile of zoom 13 in a grid of zoom 15.
DeliveredSnaptile Tile(int x, int version = 7, absl::Time expiration = absl::InfiniteFuture()) {
  pathfinder::Snaptile tile;
  tile.mutable_header()->mutable_tile_id()->set_x(x * 4);
  tile.mutable_header()->mutable_tile_id()->set_y(200);
  tile.mutable_header()->set_level(15);
  tile.mutable_header()->set_cell_zoom_level(13);
  DeliveredSnaptile delivery{.bytes = tile.SerializeAsString(), .expiration = expiration};
  delivery.dataset.set_version(version);
  delivery.dataset.mutable_tiling()->set_level(15);
  return delivery;
}

bool Add(SnaptileStore& store, const DeliveredSnaptile& tile) { return store.AddSnaptiles({&tile, 1}).front().ok(); }

/// "version:x,y,zoom" of each tile in two overlapping regions.
std::vector<std::string> List(SnaptileStore& store) {
  tile_fetcher::QueryTilesRequest request;
  request.add_selectors()->set_tile_type(tile_fetcher::SNAPTILE);
  for (int high_x : {104, 1000}) {
    pathfinder::Rectangle& region = *request.add_regions();
    region.mutable_low()->set_y(200);
    region.mutable_high()->set_x(high_x);
    region.mutable_high()->set_y(204);
  }
  std::vector<std::string> tiles;
  const auto answer = store.QueryTiles(request);
  for (const auto& set : answer.Get()->tile_sets()) {
    for (const auto& tile : set.tiles()) {
      tiles.push_back(absl::StrFormat("%d:%d,%d,%d", set.version().version(), tile.coordinate().x(),
                                      tile.coordinate().y(), tile.coordinate().zoom()));
    }
  }
  return tiles;
}

/// A query for snaptiles of every version in the top-left corner of the world.
tile_fetcher::QueryTilesRequest Everywhere() {
  tile_fetcher::QueryTilesRequest request;
  request.add_selectors()->set_tile_type(tile_fetcher::SNAPTILE);
  request.add_regions()->mutable_high()->set_x(1000);
  request.mutable_regions(0)->mutable_high()->set_y(1000);
  return request;
}

StatusCode Fetch(SnaptileStore& store, int x) {
  tile_fetcher::GetTileRequest request;
  request.set_tile_type(tile_fetcher::SNAPTILE);
  request.mutable_version()->set_version(7);
  request.mutable_coordinate()->set_x(x);
  request.mutable_coordinate()->set_y(50);
  request.mutable_coordinate()->set_zoom(13);
  return store.GetDeserializedTile(request).Get().code();
}

std::shared_ptr<SnaptileStore> Open(const TemporaryFolder& folder, absl::Time now = kNow,
                                    common::PosixIO& io = common::PosixIO::instance()) {
  return *SnaptileStore::Open(folder.path(), now, [](const auto&) { return true; }, io);
}

TEST(SnaptileStore, ListsEachTileOnceByVersionAndForgetsExpiredOnes) {
  const TemporaryFolder folder;
  auto store = Open(folder);
  EXPECT_THAT(List(*store), IsEmpty());
  const auto outcomes =
      store->AddSnaptiles(std::vector{Tile(25), {.bytes = "garbage"}, Tile(26, 3, kNow + absl::Hours(1)), Tile(25)});
  EXPECT_THAT(outcomes,
              ElementsAre(testing::Truly(std::mem_fn(&Status::ok)),
                          testing::Property(&Status::code, StatusCode::kInvalidArgument), testing::_, testing::_));
  EXPECT_THAT(List(*store), ElementsAre("3:26,50,13", "7:25,50,13"));
  EXPECT_EQ(Fetch(*store, 26), StatusCode::kNotFound);

  store.reset();
  store = Open(folder, kNow + absl::Hours(2));
  EXPECT_THAT(List(*store), ElementsAre("7:25,50,13"));
  EXPECT_EQ(Fetch(*store, 25), StatusCode::kOk);
}

TEST(SnaptileStore, ACellFromATileTakesItsHeaderAndSaysItsOneFileIsNeitherSplitNorCompressed) {
  TemporaryFolder folder;
  // One tile names its segment count and a cell zoom; the other has neither, and its cell must not gain a zoom.
  const auto with = [](DeliveredSnaptile delivery, const std::function<void(pathfinder::SnaptileHeader&)>& change) {
    pathfinder::Snaptile tile;
    EXPECT_TRUE(tile.ParseFromString(delivery.bytes));
    change(*tile.mutable_header());
    delivery.bytes = tile.SerializeAsString();
    return delivery;
  };
  {
    const auto store = Open(folder);
    ASSERT_TRUE(Add(*store, with(Tile(25), [](auto& header) { header.set_num_local_segments(9); })));
    ASSERT_TRUE(Add(*store, with(Tile(30), [](auto& header) { header.clear_cell_zoom_level(); })));
  }
  std::vector<std::string> headers;
  ASSERT_TRUE((*RoutingDB::LoadMutable(folder.path(), folder.path()))
                  ->ForEachRCell([&](const auto&, const auto& cell) {
                    const pathfinder::RoutileCellHeader& header = cell.header();
                    return headers.push_back(absl::StrFormat(
                               "%d,%d z%d/%d l%d segments %d secondary %d/%d xz %d/%d", header.cell().x(),
                               header.cell().y(), header.has_cell_zoom_level(), header.cell_zoom_level(),
                               header.level(), header.num_local_segments(), header.has_num_secondary_file_slices(),
                               header.num_secondary_file_slices(), header.has_first_xz_slice(),
                               header.first_xz_slice())),
                           true;
                  })
                  .ok());
  EXPECT_THAT(headers, testing::UnorderedElementsAre("100,200 z1/13 l15 segments 9 secondary 1/0 xz 1/0",
                                                     "120,200 z0/0 l15 segments 0 secondary 1/0 xz 1/0"));
}

TEST(SnaptileStore, ATileThatFailsWhileStagedLeavesNothingOfItselfToTheOthers) {
  const TemporaryFolder folder;
  const auto store = Open(folder);
  const DeliveredSnaptile off_the_grid = Tile(9000, 9);  // Passes its checks, but its cell cannot be placed.
  EXPECT_FALSE(Add(*store, off_the_grid));               // Alone, and then among good ones.
  const auto outcomes = store->AddSnaptiles(std::vector{Tile(25), off_the_grid, Tile(26)});
  EXPECT_THAT(outcomes, ElementsAre(testing::Truly(std::mem_fn(&Status::ok)),
                                    testing::Not(testing::Truly(std::mem_fn(&Status::ok))),
                                    testing::Truly(std::mem_fn(&Status::ok))));
  EXPECT_THAT(List(*store), ElementsAre("7:25,50,13", "7:26,50,13"));

  std::vector<int> datasets;
  (*RoutingDB::LoadMutable(folder.path(), folder.path()))->ForEachDataset([&](const DatasetEntry& entry) {
    return datasets.push_back(entry.data_version()), true;
  });
  EXPECT_THAT(datasets, ElementsAre(7));
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) files.push_back(entry.path().filename());
  EXPECT_THAT(files, testing::UnorderedElementsAre("index", testing::StartsWith("superblock-"),
                                                   testing::StartsWith("rgraph-100-200-z15-v7-"),
                                                   testing::StartsWith("rgraph-104-200-z15-v7-")));
}

TEST(SnaptileStore, RecoversFromAFlippedByteInAnyFile) {
  for (const char* name : {"index", "superblock-1-3-z9-a", "rgraph-100-200-z15-v7-0.data"}) {
    SCOPED_TRACE(name);
    const TemporaryFolder folder;
    ASSERT_TRUE(Add(*Open(folder), Tile(25)));
    std::fstream file(folder.path() / name);
    ASSERT_TRUE(file.seekp(8).put('\xEE').flush());

    const auto store = Open(folder);
    EXPECT_NE(Fetch(*store, 25), StatusCode::kOk);
    EXPECT_THAT(List(*store), IsEmpty());
    ASSERT_TRUE(Add(*store, Tile(25)));
    EXPECT_EQ(Fetch(*store, 25), StatusCode::kOk);
  }
}

/// Changes nothing on the disk after some calls, as when the disk is full or the process has been killed.
struct FailingIO : common::PosixIO {
  bool Fails() { return calls_left-- <= 0 && (errno = ENOSPC); }
  ssize_t write(int file, std::string_view bytes) override {
    return Fails() ? -1 : PosixIO::write(file, bytes.substr(0, 40));
  }
  int fsync(int file) override { return Fails() ? -1 : PosixIO::fsync(file); }
  int rename(const std::string& from, const std::string& to) override {
    return Fails() ? -1 : PosixIO::rename(from, to);
  }
  int unlink(const std::string& path) override { return Fails() ? -1 : PosixIO::unlink(path); }

  int calls_left = 1000;
};

TEST(SnaptileStore, KeepsEveryConfirmedTileWhereverWritingStops) {
  bool confirmed = false;
  for (int calls = 0; !confirmed; ++calls) {
    SCOPED_TRACE(calls);
    const TemporaryFolder folder;
    FailingIO io;
    auto store = Open(folder, kNow, io);
    ASSERT_TRUE(Add(*store, Tile(25)));
    io.calls_left = calls;
    confirmed = Add(*store, Tile(26));
    io.calls_left = 3;  // Enough for the next tile's data file, but not for its superblock.
    ASSERT_FALSE(Add(*store, Tile(27)));

    store.reset();
    store = Open(folder);
    EXPECT_EQ(Fetch(*store, 25), StatusCode::kOk);
    if (confirmed) {
      EXPECT_EQ(Fetch(*store, 26), StatusCode::kOk);
    }
  }
}

TEST(SnaptileStore, RoutilesThatCannotBeWrittenLeaveNoDatasetForTheNextCommit) {
  const TemporaryFolder folder;
  FailingIO io;
  const auto store = Open(folder, kNow, io);
  const auto add = [&](int version) {
    pathfinder::RoutileDatasetMetadata dataset;
    dataset.set_version(version);
    dataset.mutable_tiling()->set_level(15);
    pathfinder::RoutilesForCell cell;
    pathfinder::RoutileCellId(5, 5).ToProto(cell.mutable_header()->mutable_cell());
    cell.mutable_header()->set_level(15);
    return store->AddRoutiles(dataset, cell).ok();
  };
  io.calls_left = 0;
  ASSERT_FALSE(add(2));
  io.calls_left = 1000;
  ASSERT_TRUE(add(1));

  std::vector<int> datasets;
  (*RoutingDB::LoadMutable(folder.path(), folder.path()))->ForEachDataset([&](const DatasetEntry& entry) {
    return datasets.push_back(entry.data_version()), true;
  });
  EXPECT_THAT(datasets, ElementsAre(1));
}

TEST(SnaptileStore, AnswersEachVersionWithTheDatasetItWasDeliveredWith) {
  const TemporaryFolder folder;
  const auto store = Open(folder);
  DeliveredSnaptile tile = Tile(25);
  tile.dataset.set_rank(5);
  tile.dataset.mutable_routing_version()->set_value_1(42);
  ASSERT_TRUE(Add(*store, tile));
  const auto answer = store->QueryTiles(Everywhere());
  ASSERT_EQ(answer.Get()->tile_sets_size(), 1);
  EXPECT_EQ(answer.Get()->tile_sets(0).snaptile_metadata().SerializeAsString(), tile.dataset.SerializeAsString());
  EXPECT_EQ(answer.Get()->tile_sets(0).pairing_key(), 42);
}

/// A request for the metadata of version `asked`, and the resource it brought.
std::pair<RoutingResourceIdentifier, RoutingResource> MetadataOf(int asked, int brought) {
  RoutingResourceIdentifier request;
  request.mutable_metadata_id()->set_data_version(asked);
  RoutingResource resource;
  pathfinder::RoutileDatasetMetadata& dataset = *resource.mutable_metadata()->mutable_dataset_metadata();
  dataset.set_version(brought);
  dataset.mutable_tiling()->set_level(15);
  dataset.set_routile_type(pathfinder::ROUTILE_TYPE_1);
  dataset.mutable_routing_version()->set_value_1(42);
  return {request, resource};
}

/// A request for the routing tiles of cells of version 7 at (x, 200), and the resource it brought.
std::pair<RoutingResourceIdentifier, RoutingResource> RoutilesAt(std::vector<int> xs) {
  RoutingResourceIdentifier request;
  RoutileGroupIdentifier& group = *request.mutable_routile_id();
  group.set_zoom(15);
  group.set_data_version(7);
  RoutingResource resource;
  for (int x : xs) {
    pathfinder::RoutileCellId(x, 200).ToProto(group.add_cell_id());
    pathfinder::RoutilesForCell& cell = *resource.add_routiles();
    pathfinder::RoutileCellId(x, 200).ToProto(cell.mutable_header()->mutable_cell());
    cell.mutable_header()->set_level(15);
  }
  return {request, resource};
}

TEST(SnaptileStore, StoresRoutingMetadataOnlyOfTheVersionAskedForAndServesItsCells) {
  const TemporaryFolder folder;
  const auto store = Open(folder);
  const auto add = [&](const auto& fetched) { return store->AddRoutingResource(fetched.first, fetched.second); };

  const Status other_version = add(MetadataOf(7, 8));
  ASSERT_FALSE(other_version.ok());
  EXPECT_EQ(other_version.error(), Failure(StatusCode::kError, 2024));
  EXPECT_EQ(add(RoutilesAt({100})).code(), StatusCode::kNotFound);  // Nothing says what version 7 is.
  EXPECT_EQ(add(std::pair(MetadataOf(0, 0).first, RoutingResource())).code(), StatusCode::kInvalidArgument)
      << "a metadata answer without metadata";

  ASSERT_TRUE(add(MetadataOf(7, 7)).ok());
  auto two_cells = RoutilesAt({100, 101});
  two_cells.second.mutable_routiles(1)->mutable_header()->mutable_cell()->set_x(102);  // Not the cell asked for.
  EXPECT_EQ(add(two_cells).code(), StatusCode::kInvalidArgument);
  two_cells.second.mutable_routiles()->RemoveLast();
  EXPECT_EQ(add(two_cells).code(), StatusCode::kInvalidArgument);
  two_cells.first.mutable_routile_id()->mutable_cell_id()->RemoveLast();
  *two_cells.second.add_routiles() = two_cells.second.routiles(0);  // One more than asked for.
  EXPECT_EQ(add(two_cells).code(), StatusCode::kInvalidArgument);
  EXPECT_THAT(List(*store), IsEmpty());

  ASSERT_TRUE(add(RoutilesAt({100, 101})).ok());
  EXPECT_THAT(List(*store), ElementsAre("7:100,200,15", "7:101,200,15"));
  const auto answer = store->QueryTiles(Everywhere());
  ASSERT_EQ(answer.Get()->tile_sets_size(), 1);
  const tile_fetcher::TileSetMetadata& set = answer.Get()->tile_sets(0);
  EXPECT_EQ(set.snaptile_metadata().routile_type(), pathfinder::ROUTILE_TYPE_1);  // Ranks it as tiles with speeds.
  EXPECT_EQ(set.pairing_key(), 42);
}

TEST(SnaptileStore, KeepsNoCellWithASliceLargerThanItReads) {
  // Kept, such a cell would be taken for damage at its first read and dropped, to be fetched and kept again.
  const TemporaryFolder folder;
  const auto store = Open(folder);
  const auto with_addendum = [](int64_t bytes) {
    DeliveredSnaptile delivery = Tile(25);
    pathfinder::Snaptile tile;
    tile.ParseFromString(delivery.bytes);
    tile.mutable_dev_addendum()->set_payload(std::string(bytes, 'x'));
    delivery.bytes = tile.SerializeAsString();
    return delivery;
  };
  EXPECT_EQ(store->AddSnaptiles(std::vector{with_addendum(kLargestSliceBytes)}).front().code(),
            StatusCode::kInvalidArgument);
  ASSERT_TRUE(store->AddRoutingResource(MetadataOf(7, 7).first, MetadataOf(7, 7).second).ok());
  auto routiles = RoutilesAt({100});
  routiles.second.mutable_routiles(0)->add_routile()->mutable_dev_addendum()->set_payload(
      std::string(kLargestSliceBytes, 'x'));
  EXPECT_EQ(store->AddRoutingResource(routiles.first, routiles.second).code(), StatusCode::kInvalidArgument);
  EXPECT_THAT(List(*store), IsEmpty());

  ASSERT_TRUE(Add(*store, with_addendum(kLargestSliceBytes - 100)));
  EXPECT_EQ(Fetch(*store, 25), StatusCode::kOk);
  EXPECT_EQ(Fetch(*store, 25), StatusCode::kOk);
  EXPECT_THAT(List(*store), ElementsAre("7:25,50,13"));
}

TEST(SnaptileStore, ReadsWhileAnotherThreadReplacesTheTile) {
  const TemporaryFolder folder;
  const auto store = Open(folder);
  ASSERT_TRUE(Add(*store, Tile(25)));
  std::atomic<bool> done = false;
  const std::jthread writer([&] {
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(Add(*store, Tile(25)));
    done = true;
  });
  while (!done) {
    ASSERT_EQ(Fetch(*store, 25), StatusCode::kOk);
    ASSERT_THAT(List(*store), ElementsAre("7:25,50,13"));
  }
}

}  // namespace
}  // namespace maps_prw_offline::routing
