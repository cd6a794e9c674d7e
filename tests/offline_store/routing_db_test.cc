#include "offline_store/database/routing_db.h"

#include <array>
#include <filesystem>
#include <functional>
#include <latch>
#include <thread>

#include <absl/container/flat_hash_set.h>
#include <absl/strings/str_join.h>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include "maps/prw/offline/common/flate.h"
#include "offline_store/database/routing_db_provider.h"
#include "offline_store/graph/global_rgraph.h"
#include "proto/offline/routing_resource.pb.h"
#include "support/platform/test_platform.h"

namespace maps_prw_offline::routing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using Key = RoutingDB::PrimaryKey;

const Key kCell{{1000, 700}, 12, 1, 1};

class RoutingDBTest : public ::testing::Test {
 protected:
  /// Stages the metadata of a dataset of `version` tiled at `level`.
  static void StageDataset(RoutingDB& db, int version, int level) {
    pathfinder::RoutileDatasetMetadata dataset;
    dataset.set_version(version);
    dataset.mutable_tiling()->set_level(level);
    db.SetRoutileDatasetMetadata(dataset);
  }
  std::shared_ptr<RoutingDBSnapshotManager> Open(common::PosixIO& io = common::PosixIO::instance()) {
    return *RoutingDBSnapshotManager::Load(folder_.path(), folder_.path(), io);
  }
  std::string Folder() const { return folder_.path(); }
  std::string Path(const std::string& name) { return folder_.path() / name; }

  std::vector<std::string> Files() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path()))
      names.push_back(entry.path().filename());
    return names;
  }

  static void Add(RoutingDB& db, const Key& key, const std::string& file_id = "") {
    RCellHeader header;
    key.cell_id.ToProto(header.mutable_header()->mutable_cell());
    header.mutable_header()->set_level(key.zoom);
    if (!file_id.empty()) {
      header.add_data_file_ids(file_id);
      ASSERT_TRUE(common::SetFileContents(common::PosixIO::instance(), db.DataFilename(file_id), "data").ok());
    }
    ASSERT_TRUE(db.SetRCellHeader(key, header).ok());
  }

  static std::vector<int> ColumnsAt(const RoutingDB& db, pathfinder::RoutileGridCoords coords) {
    std::vector<int> columns;
    EXPECT_TRUE(db.ForEachRCellAtCoordinates(coords, [&](const auto& cell) {
                    return columns.push_back(cell.header.cell().x()), true;
                  }).ok());
    return columns;
  }

 private:
  TemporaryFolder folder_;
};

TEST_F(RoutingDBTest, AlternatesSuperblockFilesAndSurvivesReopening) {
  RoutingDB db(Open());
  Add(db, kCell);
  ASSERT_TRUE(db.Persist().ok());
  EXPECT_THAT(Files(), UnorderedElementsAre("index", "superblock-125-87-z9-a"));
  ASSERT_TRUE(db.AddRCellToRegion("home", kCell).ok());
  ASSERT_TRUE(db.Persist().ok());
  EXPECT_THAT(Files(), UnorderedElementsAre("index", "superblock-125-87-z9-b"));

  const RoutingDB reopened(Open());
  std::vector<Key> found;
  ASSERT_TRUE(
      reopened.ForEachRCellInRegion("home", [&](const Key& key, const auto&) { return found.push_back(key), true; })
          .ok());
  EXPECT_THAT(found, ElementsAre(kCell));
  EXPECT_FALSE(*reopened.HasRCell({{1000, 700}, 12, 1, /*num_layers=*/2}));
  EXPECT_EQ(reopened.stats().reads, 2);
}

TEST_F(RoutingDBTest, AnUnusableIndexWipesTheFolder) {
  RCellIndex old_format, escaping;
  old_format.set_format_version(7);
  escaping.set_format_version(8);
  escaping.add_superblocks()->set_file_id("x/../../elsewhere");
  for (const RCellIndex& index : {old_format, escaping}) {
    ASSERT_TRUE(SetCompressedFileContents(common::PosixIO::instance(), Path("index"), index.SerializeAsString()).ok());
    EXPECT_TRUE(RoutingDB(Open()).IsEmpty());
    EXPECT_THAT(Files(), IsEmpty());
  }
  // Far larger than any index: damaged too, and never taken into memory.
  ASSERT_TRUE(SetCompressedFileContents(common::PosixIO::instance(), Path("index"), "").ok());
  std::filesystem::resize_file(Path("index"), uint64_t{64} << 30);
  EXPECT_TRUE(RoutingDB(Open()).IsEmpty());
  EXPECT_THAT(Files(), IsEmpty());
}

TEST_F(RoutingDBTest, ADatasetStoredWithoutItsGridTakesTheLevelOfItsTiling) {
  RCellIndex index;
  index.set_format_version(8);
  DatasetEntry& entry = *index.add_datasets();
  entry.set_data_version(3);
  entry.mutable_routile_dataset_metadata()->mutable_tiling()->set_level(12);
  ASSERT_TRUE(SetCompressedFileContents(common::PosixIO::instance(), Path("index"), index.SerializeAsString()).ok());
  const StatusOr<DatasetEntry> dataset = RoutingDB(Open()).GetDatasetMetadata(3);
  ASSERT_TRUE(dataset.ok());
  EXPECT_EQ(dataset->grid_zoom(), 12);
}

TEST_F(RoutingDBTest, ADeletedCellStaysUntilItsLastReaderGoes) {
  const auto manager = Open();
  RoutingDB writer(manager);
  Add(writer, kCell, "old");
  ASSERT_TRUE(writer.Persist().ok());
  auto reader = RoutingDB::LoadImmutable(manager);

  ASSERT_TRUE(writer.DeleteRCellHeader(kCell).ok());
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(writer.Persist().ok());
  ASSERT_TRUE(writer.CleanupUnusedRGraphDataFiles().ok());
  EXPECT_FALSE(*writer.HasRCell(kCell));
  EXPECT_TRUE(*reader->HasRCell(kCell));
  EXPECT_THAT(Files(), UnorderedElementsAre("index", "rgraph-old.data"));
  reader.reset();
  EXPECT_THAT(Files(), ElementsAre("index"));
}

TEST_F(RoutingDBTest, AReservedDataFileOutlivesTheReaderThatWasItsLastUser) {
  const auto manager = Open();
  RoutingDB writer(manager);
  Add(writer, kCell, "old");
  Add(writer, {{1001, 700}, 12, 1, 1}, "reused");
  ASSERT_TRUE(writer.Persist().ok());
  auto reader = RoutingDB::LoadImmutable(manager);

  ASSERT_TRUE(writer.DeleteRCellHeader(kCell).ok());
  ASSERT_TRUE(writer.DeleteRCellHeader({{1001, 700}, 12, 1, 1}).ok());
  ASSERT_TRUE(writer.Persist().ok());
  ASSERT_TRUE(writer.CleanupUnusedRGraphDataFiles().ok());
  writer.ReserveDataFileForWriting("reused");
  reader.reset();
  EXPECT_THAT(Files(), UnorderedElementsAre("index", "rgraph-reused.data"));
}

/// Fails every rename, as when the disk fills up just before the index is replaced.
struct NoRenameIO : common::PosixIO {
  int rename(const std::string&, const std::string&) override { return errno = ENOSPC, -1; }
};

TEST_F(RoutingDBTest, AFailedPersistLeavesTheDatabaseAsItWas) {
  NoRenameIO failing;
  RoutingDB db(Open(failing));
  Add(db, kCell);
  const Status failed = db.Persist();
  EXPECT_EQ(failed.code(), StatusCode::kOutOfSpace);
  EXPECT_FALSE(*db.HasRCell(kCell));
  EXPECT_TRUE(db.IsEmpty());
  EXPECT_TRUE(RoutingDB(Open()).IsEmpty());

  RoutingDB retried(Open());
  Add(retried, kCell);
  ASSERT_TRUE(retried.Persist().ok());
  EXPECT_THAT(Files(), UnorderedElementsAre("index", "superblock-125-87-z9-a"));
}

TEST_F(RoutingDBTest, AFileWithAnotherNameIsReplacedRatherThanWrittenThrough) {
  const TemporaryFolder user;
  const std::string mine = user.path() / "mine";
  ASSERT_TRUE(common::SetFileContents(common::PosixIO::instance(), mine, "mine").ok());
  // At the names that the next commit writes: a superblock and a data file.
  for (const std::string name : {"superblock-125-87-z9-a", "rgraph-fresh.data"}) {
    ASSERT_EQ(link(mine.c_str(), Path(name).c_str()), 0);
  }
  RoutingDB db(Open());
  Add(db, kCell, "fresh");
  ASSERT_TRUE(db.Persist().ok());
  const StatusOr<std::string> kept = common::GetFileContents(common::PosixIO::instance(), mine, 1 << 20);
  ASSERT_TRUE(kept.ok());
  EXPECT_EQ(*kept, "mine");
  struct stat status;
  ASSERT_EQ(stat(mine.c_str(), &status), 0);
  EXPECT_EQ(status.st_nlink, 1);
  EXPECT_THAT(Files(), UnorderedElementsAre("index", "superblock-125-87-z9-a", "rgraph-fresh.data"));
  EXPECT_TRUE(*RoutingDB(Open()).HasRCell(kCell));
}

TEST_F(RoutingDBTest, ASnapshotSeesTheLatestSuperblockVersionNotAfterIt) {
  const auto manager = Open();
  std::map<uint64_t, RoutingDBSnapshotManager::SnapshotPtr> snapshots;
  std::map<uint64_t, SuperblockPtr> superblocks;
  for (uint64_t version = 0; version <= 5; ++version) {
    if (version > 0) {
      RCellIndex index;
      index.set_format_version(8);
      ASSERT_TRUE(manager->SetNewIndex(index).ok());
    }
    snapshots[version] = manager->GetCurrentSnapshot();
    if (version == 2 || version == 5) {
      superblocks[version] = RoutingDBSnapshotManager::AllocateSuperblock();
      manager->LoadSuperblockForTest({1, 1}, superblocks[version]);
    }
  }
  RoutingDBStats stats;
  for (const auto& [version, expected] : {std::pair{1, 2}, {3, 2}, {4, 2}, {5, 5}}) {
    EXPECT_EQ(*manager->GetSuperblock({1, 1}, *snapshots[version], stats), superblocks[expected]) << version;
  }
}

TEST_F(RoutingDBTest, StartsAfreshAfterDeletingEverything) {
  RoutingDB db(Open());
  Add(db, kCell);
  ASSERT_TRUE(db.Persist().ok());
  ASSERT_TRUE(db.DeleteAllData().ok());
  ASSERT_TRUE(db.Persist().ok());
  EXPECT_TRUE(RoutingDB(Open()).IsEmpty());
}

TEST_F(RoutingDBTest, FindsCellsLargerThanASuperblockAndInTheLastColumn) {
  RoutingDB db(Open());
  Add(db, {{3, 5}, 7, 1, 1});
  Add(db, {{32767, 32767}, 15, 1, 1});
  for (const char* state : {"staged", "stored"}) {
    EXPECT_THAT(ColumnsAt(db, {4 * 256 - 1, 6 * 256 - 1}), ElementsAre(3)) << state;
    EXPECT_THAT(ColumnsAt(db, {4 * 256, 6 * 256 - 1}), IsEmpty()) << state;
    EXPECT_THAT(ColumnsAt(db, {32767, 32767}), ElementsAre(32767)) << state;
    ASSERT_TRUE(db.Persist().ok());
  }
  EXPECT_EQ(db.GetRCellHeader({{0, 0}, 40, 1, 1}).error().logged_code, kCoordinatesOffGrid);
}

TEST_F(RoutingDBTest, ACellCoversTheWholeSquareOfItsCellZoom) {
  RoutingDB db(Open());
  RCellHeader header;
  pathfinder::RoutileCellId(40, 41).ToProto(header.mutable_header()->mutable_cell());
  header.mutable_header()->set_level(13);
  header.mutable_header()->set_cell_zoom_level(11);  // 16 finest cells a side, from (160, 164).
  ASSERT_TRUE(db.SetRCellHeader({{40, 41}, 13, 1, 1}, header).ok());
  // Coarser than a superblock: 256 finest cells a side from (256, 256), kept in the superblock at (4, 4).
  pathfinder::RoutileCellId(8, 8).ToProto(header.mutable_header()->mutable_cell());
  header.mutable_header()->set_level(10);
  header.mutable_header()->set_cell_zoom_level(7);
  ASSERT_TRUE(db.SetRCellHeader({{8, 8}, 10, 1, 1}, header).ok());
  for (const char* state : {"staged", "stored"}) {
    EXPECT_THAT(ColumnsAt(db, {175, 179}), ElementsAre(40)) << state;
    EXPECT_THAT(ColumnsAt(db, {176, 164}), IsEmpty()) << state;
    EXPECT_THAT(ColumnsAt(db, {511, 511}), ElementsAre(8)) << state;
    ASSERT_TRUE(db.Persist().ok());
  }
}

TEST_F(RoutingDBTest, ARegionNeedsItsDataset) {
  RoutingDB db(Open());
  EXPECT_EQ(db.SetRegionDataVersion("home", 4).error(), NotFound(kMissingReferent));
  StageDataset(db, 4, 13);
  ASSERT_TRUE(db.SetRegionDataVersion("home", 4).ok());
  ASSERT_TRUE(db.Persist().ok());
  EXPECT_EQ(db.GetRegionMetadata("home")->grid_zoom(), 13);
  db.DeleteDatasetMetadata(4);
  EXPECT_EQ(db.GetRegionMetadata("home").code(), StatusCode::kNotFound);
}

TEST_F(RoutingDBTest, TheBestCellHasTheMostLayersAndOfEqualsTheFirstStored) {
  const auto db = std::make_shared<RoutingDB>(Open());
  pathfinder::RoutileDatasetMetadata dataset;
  dataset.set_version(1);
  dataset.mutable_tiling()->set_level(15);
  db->SetRoutileDatasetMetadata(dataset);
  // Cells at one place that differ in their grid and layers, told apart by their expiration time.
  const auto add = [&](int zoom, int layers, int tag) {
    RCellHeader header;
    pathfinder::RoutileCellId(5, 5).ToProto(header.mutable_header()->mutable_cell());
    header.mutable_header()->set_level(15);
    header.set_format_version(kCellFormatVersion);
    header.set_expiration_time(tag);
    for (int i = 0; i < layers; ++i) header.mutable_segments()->add_layer_begin_offset(0);
    ASSERT_TRUE(db->SetRCellHeader({{5, 5}, zoom, 1, layers}, header).ok());
  };
  const auto best = [&](std::shared_ptr<const RoutingDB> reader) {
    GlobalRGraph graph(std::move(reader));
    const RCell* cell = graph.GetOrLoadRCell({*graph.GetOrLoadDatasetForVersion(1), 5, 5});
    return cell == nullptr ? -1 : cell->header().expiration_time();
  };
  const auto order = [&](const RoutingDB& reader) {
    std::vector<int64_t> tags;
    EXPECT_TRUE(reader
                    .ForEachRCell([&](const Key&, const RCellHeader& header) {
                      return tags.push_back(header.expiration_time()), true;
                    })
                    .ok());
    return tags;
  };

  add(15, 1, 1);
  add(14, 1, 2);
  EXPECT_EQ(best(db), 1);
  add(13, 2, 3);
  EXPECT_EQ(best(db), 3);
  ASSERT_TRUE(db->DeleteRCellHeader({{5, 5}, 15, 1, 1}).ok());
  EXPECT_THAT(order(*db), ElementsAre(3, 2));  // The last took the place of the one deleted.
  ASSERT_TRUE(db->Persist().ok());
  const auto stored = std::make_shared<const RoutingDB>(Open());
  EXPECT_THAT(order(*stored), ElementsAre(3, 2));
  EXPECT_EQ(best(stored), 3);
}

TEST_F(RoutingDBTest, AStagedDeletionHidesItsRegionAndCountsAsAChangeUntilPersisted) {
  RoutingDB db(Open());
  StageDataset(db, 4, 13);
  ASSERT_TRUE(db.SetRegionDataVersion("home", 4).ok());
  ASSERT_TRUE(db.Persist().ok());

  db.DeleteRegionDataVersion("home");
  db.DeleteDatasetMetadata(4);
  EXPECT_EQ(db.GetRegionMetadata("home").code(), StatusCode::kNotFound);
  std::vector<std::string> regions;
  db.ForEachRegion([&](const std::string& id, int) { return regions.push_back(id), true; });
  EXPECT_THAT(regions, IsEmpty());
  EXPECT_FALSE(db.IsEmpty());
  ASSERT_TRUE(db.Persist().ok());
  EXPECT_TRUE(db.IsEmpty());
  EXPECT_TRUE(RoutingDB(Open()).IsEmpty());
}

TEST_F(RoutingDBTest, AnyStagedEditMakesAnEmptyDatabaseNonEmpty) {
  const std::pair<const char*, std::function<void(RoutingDB&)>> edits[] = {
      {"cell", [](RoutingDB& db) { Add(db, kCell); }},
      {"dataset", [](RoutingDB& db) { StageDataset(db, 1, 12); }},
      {"dataset deletion", [](RoutingDB& db) { db.DeleteDatasetMetadata(1); }},
      {"region deletion", [](RoutingDB& db) { db.DeleteRegionDataVersion("home"); }},
  };
  for (const auto& [name, edit] : edits) {
    RoutingDB db(Open());
    ASSERT_TRUE(db.IsEmpty());
    edit(db);
    EXPECT_FALSE(db.IsEmpty()) << name;
  }
}

TEST_F(RoutingDBTest, AStoredSuperblockWithStagedEditsIsWalkedOnceAsEdited) {
  RoutingDB db(Open());
  Add(db, kCell);
  ASSERT_TRUE(db.Persist().ok());
  const Key neighbour{{1001, 700}, 12, 1, 1};  // In the same superblock.
  Add(db, neighbour);
  std::vector<Key> keys;
  ASSERT_TRUE(db.ForEachRCell([&](const Key& key, const RCellHeader&) { return keys.push_back(key), true; }).ok());
  EXPECT_THAT(keys, UnorderedElementsAre(kCell, neighbour));
}

TEST_F(RoutingDBTest, LeavingARegionKeepsTheCellsAndEditsEachSuperblockAsItIsReached) {
  const Key elsewhere{{0, 0}, 12, 1, 1};
  RoutingDB db(Open());
  StageDataset(db, 1, 12);
  for (const Key& key : {kCell, elsewhere}) {
    Add(db, key);
    ASSERT_TRUE(db.AddRCellToRegion("home", key).ok());
  }
  ASSERT_TRUE(db.AddRCellToRegion("work", kCell).ok());
  EXPECT_EQ(db.AddRCellToRegion("home", {{1, 1}, 12, 1, 1}).error(), NotFound(kMissingReferent));
  ASSERT_TRUE(db.Persist().ok());

  const auto regions_of = [](const RoutingDB& reader, const Key& key) {
    std::vector<std::string> ids;
    EXPECT_TRUE(reader
                    .ForEachRegionContainingRCell(key.cell_id, key.zoom, key.data_version,
                                                  [&](const std::string& id) { return ids.push_back(id), true; })
                    .ok());
    return ids;
  };
  for (bool stored : {false, true}) {
    RoutingDB reader(Open());
    if (!stored) {
      ASSERT_TRUE(reader.AddRCellToRegion("home", kCell).ok());  // Its superblock is now an edited one.
    }
    ASSERT_TRUE(reader.DeleteRCellsFromRegion("home").ok());
    EXPECT_THAT(regions_of(reader, kCell), ElementsAre("work")) << stored;
    EXPECT_THAT(regions_of(reader, elsewhere), IsEmpty()) << stored;
    EXPECT_TRUE(*reader.HasRCell(elsewhere)) << stored;
    EXPECT_EQ((*reader.GetRCellHeader(elsewhere))->header().level(), 12) << stored;
  }

  // The index lists (0, 0) first. When the other superblock cannot be read, the first is edited all the same.
  std::filesystem::remove(Path("superblock-125-87-z9-a"));
  RoutingDB reader(Open());
  EXPECT_EQ(reader.DeleteRCellsFromRegion("home").code(), StatusCode::kNotFound);
  EXPECT_THAT(regions_of(reader, elsewhere), IsEmpty());
}

TEST_F(RoutingDBTest, PlacesACellInTheSuperblockOfItsTopLeftCorner) {
  const RoutingDB db(Open());
  EXPECT_EQ(db.index_zoom_level(), kDefaultSuperblockZoom);
  const struct {
    int x, y, zoom;
    SuperblockCoords superblock;
  } cases[] = {{1000, 700, 12, {125, 87}}, {3, 5, 7, {12, 20}}, {511, 0, 9, {511, 0}}, {32767, 1, 15, {511, 0}}};
  for (const auto& c : cases) {
    EXPECT_EQ(db.SuperblockCoordsForCell({c.x, c.y}, c.zoom), c.superblock) << c.x << ":" << c.y << " z" << c.zoom;
  }
  EXPECT_EQ(db.FileIdForSuperblock({125, 87}, true), "125-87-z9-b");

  // An index of another superblock zoom names and places its superblocks at that zoom.
  RCellIndex finer;
  finer.set_format_version(kIndexFormatVersion);
  finer.set_superblock_zoom(10);
  ASSERT_TRUE(SetCompressedFileContents(common::PosixIO::instance(), Path("index"), finer.SerializeAsString()).ok());
  const RoutingDB at_ten(Open());
  EXPECT_EQ(at_ten.SuperblockCoordsForCell({1000, 700}, 12), (SuperblockCoords{250, 175}));
  EXPECT_EQ(at_ten.FileIdForSuperblock({250, 175}, false), "250-175-z10-a");
  const absl::flat_hash_set<SuperblockCoords> distinct = {{125, 87}, {87, 125}, {125, 87}};
  EXPECT_EQ(distinct.size(), 2u);
}

TEST_F(RoutingDBTest, PersistingNothingWritesTheIndexAgainWithItsZoomStated) {
  RCellIndex unzoomed;
  unzoomed.set_format_version(kIndexFormatVersion);
  ASSERT_TRUE(SetCompressedFileContents(common::PosixIO::instance(), Path("index"), unzoomed.SerializeAsString()).ok());
  const auto manager = Open();
  RoutingDB db(manager);
  ASSERT_TRUE(db.Persist().ok());
  EXPECT_EQ(manager->GetCurrentSnapshot()->version(), 1u);
  RoutingDBStats stats;
  RCellIndex written;
  ASSERT_TRUE(written.ParseFromString(*GetCompressedFileContents(common::PosixIO::instance(), Path("index"), stats)));
  EXPECT_EQ(written.format_version(), kIndexFormatVersion);
  EXPECT_TRUE(written.has_superblock_zoom());
  EXPECT_EQ(written.superblock_zoom(), kDefaultSuperblockZoom);
}

TEST_F(RoutingDBTest, SnaptilesAreListedOnceEachByVersionZoomAndPlace) {
  const auto db = std::make_shared<RoutingDB>(Open());
  const auto add = [&](const Key& key, std::optional<int> cell_zoom = std::nullopt) {
    RCellHeader header;
    key.cell_id.ToProto(header.mutable_header()->mutable_cell());
    header.mutable_header()->set_level(key.zoom);
    if (cell_zoom) header.mutable_header()->set_cell_zoom_level(*cell_zoom);
    ASSERT_TRUE(db->SetRCellHeader(key, header).ok());
  };
  add({{5, 1}, 13, 2, 1});
  add({{4, 2}, 13, 2, 1});  // Before the one above: x counts before y.
  add({{0, 0}, 14, 1, 1});
  add({{40, 41}, 13, 1, 1}, 11);  // A zoom-11 tile counted in the zoom-13 grid.
  add({{1, 1}, 14, 7, 1});
  ASSERT_TRUE(db->Persist().ok());
  const GlobalRGraph graph(db);

  const auto query = [&](std::optional<int> version) {
    pathfinder::QuerySnaptilesRequest request;
    for (int side : {30, 200}) {  // Overlapping, so that most tiles are found twice.
      pathfinder::Rectangle& region = *request.add_regions();
      region.mutable_low()->set_x(0);
      region.mutable_low()->set_y(0);
      region.mutable_high()->set_x(side);
      region.mutable_high()->set_y(side);
    }
    if (version) request.set_version(*version);
    std::vector<std::tuple<int, int, int, int>> tiles;
    const auto result = graph.QuerySnaptiles(request);
    EXPECT_TRUE(result.ok()) << result.error();
    if (!result.ok()) return tiles;
    for (const auto& tile : result->tile()) tiles.emplace_back(tile.version(), tile.zoom(), tile.x(), tile.y());
    return tiles;
  };
  EXPECT_THAT(query(std::nullopt),
              ElementsAre(std::tuple(1, 11, 10, 10), std::tuple(1, 14, 0, 0), std::tuple(2, 13, 4, 2),
                          std::tuple(2, 13, 5, 1), std::tuple(7, 14, 1, 1)));
  EXPECT_THAT(query(7), ElementsAre(std::tuple(7, 14, 1, 1)));
  EXPECT_EQ(graph.QuerySnaptiles({}).code(), StatusCode::kInvalidArgument);
}

TEST_F(RoutingDBTest, SnaptileQueriesTakeHalfOpenRegionsOfFinestCells) {
  const auto db = std::make_shared<RoutingDB>(Open());
  RCellHeader header;
  const Key key{{25, 50}, 13, 3, 1};  // Finest cells 100 to 103 and 200 to 203.
  key.cell_id.ToProto(header.mutable_header()->mutable_cell());
  header.mutable_header()->set_level(key.zoom);
  ASSERT_TRUE(db->SetRCellHeader(key, header).ok());
  ASSERT_TRUE(db->Persist().ok());
  const GlobalRGraph graph(db);

  struct Case {
    std::array<int, 4> low_high;  // low x, low y, high x, high y.
    int found;                    // Tiles found, or -1 for a failed request.
  };
  const Case cases[] = {
      {{100, 200, 104, 204}, 1},   {{103, 203, 104, 204}, 1},    {{0, 0, 101, 201}, 1},
      {{104, 200, 200, 204}, 0},   {{100, 204, 104, 300}, 0},    {{0, 0, 100, 300}, 0},
      {{0, 0, 300, 200}, 0},       {{0, 0, 32767, 32767}, 1},    {{100, 200, 32768, 204}, 1},
      {{100, 200, 104, 32768}, 1}, {{100, 200, 32769, 204}, -1}, {{100, 200, 104, 32769}, -1},
      {{-1, 200, 104, 204}, -1},   {{100, -1, 104, 204}, -1},    {{32768, 200, 32768, 204}, -1},
  };
  for (const auto& [corners, found] : cases) {
    pathfinder::QuerySnaptilesRequest request;
    pathfinder::Rectangle& region = *request.add_regions();
    region.mutable_low()->set_x(corners[0]);
    region.mutable_low()->set_y(corners[1]);
    region.mutable_high()->set_x(corners[2]);
    region.mutable_high()->set_y(corners[3]);
    const auto result = graph.QuerySnaptiles(request);
    const std::string label = absl::StrJoin(corners, ",");
    if (found < 0) {
      EXPECT_FALSE(result.ok()) << label;
      continue;
    }
    ASSERT_TRUE(result.ok()) << label << " " << result.error();
    ASSERT_EQ(result->tile_size(), found) << label;
    if (found == 0) continue;
    const pathfinder::SnaptileMetadata& tile = result->tile(0);
    EXPECT_EQ(std::tuple(tile.version(), tile.zoom(), tile.x(), tile.y()), std::tuple(3, 13, 25, 50)) << label;
  }

  // A bad region fails the whole request, even after a good one.
  pathfinder::QuerySnaptilesRequest request;
  for (const int high : {104, 32769}) {
    pathfinder::Rectangle& region = *request.add_regions();
    region.mutable_low()->set_x(100);
    region.mutable_low()->set_y(200);
    region.mutable_high()->set_x(high);
    region.mutable_high()->set_y(204);
  }
  EXPECT_FALSE(graph.QuerySnaptiles(request).ok());
}

TEST(RoutingDBKey, PrintsStoresAndComparesAllItsNumbers) {
  const Key key{{1000, 700}, 12, 3, 2};
  EXPECT_EQ(key.DebugString(), "1000:700 v3 l2");
  const RoutilePrimaryKeyProto proto = key.ToProto();
  EXPECT_EQ(
      std::tuple(proto.cell_id().x(), proto.cell_id().y(), proto.zoom(), proto.data_version(), proto.num_layers()),
      std::tuple(1000, 700, 12, 3, 2));
  EXPECT_EQ(Key::FromProto(proto), key);

  RoutileGroupIdentifier group;
  group.add_cell_id()->set_x(1);
  pathfinder::RoutileCellId(1000, 700).ToProto(group.add_cell_id());
  group.set_zoom(12);
  group.set_data_version(3);
  group.set_num_layers(2);
  EXPECT_EQ(Key::FromRoutileGroup(group, 1), key);
  for (const Key& other : {Key{{1001, 700}, 12, 3, 2}, Key{{1000, 701}, 12, 3, 2}, Key{{1000, 700}, 11, 3, 2},
                           Key{{1000, 700}, 12, 4, 2}, Key{{1000, 700}, 12, 3, 1}}) {
    EXPECT_NE(other, key) << other.DebugString();
  }
}

TEST_F(RoutingDBTest, RefusesCellsOffTheGridOfTheirZoom) {
  RoutingDB db(Open());
  for (const Key& key : {Key{{-1, 0}, 12, 1, 1}, Key{{0, -1}, 12, 1, 1}, Key{{4096, 0}, 12, 1, 1},
                         Key{{0, 4096}, 12, 1, 1}, Key{{0, 0}, 16, 1, 1}}) {
    const StatusOr<bool> found = db.HasRCell(key);
    ASSERT_FALSE(found.ok()) << key.DebugString();
    EXPECT_EQ(found.error(), StoreError(kCoordinatesOffGrid)) << key.DebugString();
  }
  EXPECT_TRUE(db.HasRCell({{4095, 4095}, 12, 1, 1}).ok());

  const auto any = [](const RoutingDB::CellSummary&) { return true; };
  EXPECT_EQ(db.ForEachRCellOverlappingRect({0, 0}, {32769, 1}, any).error(), StoreError(kCoordinatesOffGrid));
  EXPECT_EQ(db.ForEachRCellOverlappingRect({0, 0}, {1, -1}, any).error(), StoreError(kCoordinatesOffGrid));

  // Nor is a cell kept whose header has zooms that cannot be used.
  RCellHeader coarser_than_its_grid;
  coarser_than_its_grid.mutable_header()->set_level(12);
  coarser_than_its_grid.mutable_header()->set_cell_zoom_level(13);
  EXPECT_EQ(db.SetRCellHeader(kCell, coarser_than_its_grid).error(), StoreError(kCoordinatesOffGrid));
  EXPECT_FALSE(*db.HasRCell(kCell));
}

// Three versions, two at one place and one of them in two regions, and the third in another superblock, so that each
// superblock holds cells of one side of the current format; both as staged and as stored.
TEST_F(RoutingDBTest, WalksPickCellsByRegionVersionAndFormatAndStopWhenAsked) {
  RoutingDB db(Open());
  const Key v1{{1000, 700}, 12, 1, 1}, v2{{1000, 700}, 12, 2, 1}, v3{{2000, 700}, 12, 3, 1};
  for (const Key& key : {v1, v2, v3}) Add(db, key);
  for (const char* region : {"home", "work", "home"}) ASSERT_TRUE(db.AddRCellToRegion(region, v2).ok());
  ASSERT_TRUE(db.OverrideFormatVersionForTest(v1, 10).ok());
  ASSERT_TRUE(db.OverrideFormatVersionForTest(v3, 12).ok());
  EXPECT_EQ(db.OverrideFormatVersionForTest({{1, 1}, 12, 1, 1}, 10).code(), StatusCode::kNotFound);
  EXPECT_TRUE(db.DeleteRCellHeader({{1, 1}, 12, 1, 1}).ok());

  using Walk = std::function<Status(const RoutingDB&, RoutingDB::CellVisitor)>;
  const std::pair<Walk, std::vector<Key>> walks[] = {
      {[](const RoutingDB& reader, auto visit) { return reader.ForEachRCellNeedingConversion(visit); }, {v1, v3}},
      {[](const RoutingDB& reader, auto visit) { return reader.ForEachRCellInRegion("work", visit); }, {v2}},
      {[](const RoutingDB& reader, auto visit) { return reader.ForEachRCellInDatasetForTest(3, visit); }, {v3}},
  };
  for (const char* state : {"staged", "stored"}) {
    SCOPED_TRACE(state);
    const RoutingDB reader(Open());
    const RoutingDB& seen = std::string(state) == "staged" ? db : reader;
    for (const auto& [walk, expected] : walks) {
      std::vector<Key> keys;
      ASSERT_TRUE(walk(seen, [&](const Key& key, const RCellHeader&) { return keys.push_back(key), true; }).ok());
      EXPECT_EQ(keys, expected);
    }
    int visited = 0;
    ASSERT_TRUE(seen.ForEachRCell([&](const Key&, const RCellHeader&) { return ++visited, false; }).ok());
    EXPECT_EQ(visited, 1);

    std::vector<std::string> regions;
    const auto collect = [&](const std::string& id) { return regions.push_back(id), true; };
    ASSERT_TRUE(seen.ForEachRegionContainingRCell(v2.cell_id, 12, 2, collect).ok());
    ASSERT_TRUE(seen.ForEachRegionContainingRCell(v1.cell_id, 12, 1, collect).ok());
    EXPECT_THAT(regions, ElementsAre("home", "work"));
    regions.clear();
    ASSERT_TRUE(seen.ForEachRegionContainingRCell(v2.cell_id, 12, 2,
                                                  [&](const std::string& id) { return regions.push_back(id), false; })
                    .ok());
    EXPECT_THAT(regions, ElementsAre("home"));

    std::vector<std::tuple<int, int, int>> summaries;
    ASSERT_TRUE(seen.ForEachRCellAtCoordinates(
                        {1000 * 8, 700 * 8},
                        [&](const RoutingDB::CellSummary& cell) {
                          return summaries.emplace_back(cell.data_version, cell.num_layers, cell.num_regions), true;
                        })
                    .ok());
    EXPECT_THAT(summaries, ElementsAre(std::tuple(1, 0, 0), std::tuple(2, 0, 2)));
    ASSERT_TRUE(db.Persist().ok());
  }
}

TEST_F(RoutingDBTest, DatasetsAndRegionsListStoredOnesFirstAndStagedOnesByKey) {
  RoutingDB db(Open());
  StageDataset(db, 5, 12);
  StageDataset(db, 2, 12);
  pathfinder::SnaptileDatasetMetadata snaptiles;
  snaptiles.set_version(9);
  snaptiles.mutable_tiling()->set_level(14);
  db.SetSnaptileDatasetMetadata(snaptiles);
  ASSERT_TRUE(db.SetRegionDataVersion("zeta", 5).ok());
  ASSERT_TRUE(db.SetRegionDataVersion("alpha", 2).ok());
  ASSERT_TRUE(db.Persist().ok());

  StageDataset(db, 5, 13);
  StageDataset(db, 3, 12);
  ASSERT_TRUE(db.SetRegionDataVersion("beta", 3).ok());
  ASSERT_TRUE(db.SetRegionDataVersion("zeta", 3).ok());
  std::vector<std::pair<int, int>> datasets;
  db.ForEachDataset(
      [&](const DatasetEntry& entry) { return datasets.emplace_back(entry.data_version(), entry.grid_zoom()), true; });
  EXPECT_THAT(datasets, ElementsAre(std::pair(2, 12), std::pair(9, 14), std::pair(3, 12), std::pair(5, 13)));
  std::vector<std::pair<std::string, int>> regions;
  db.ForEachRegion([&](const std::string& id, int version) { return regions.emplace_back(id, version), true; });
  EXPECT_THAT(regions, ElementsAre(std::pair("alpha", 2), std::pair("beta", 3), std::pair("zeta", 3)));
  EXPECT_EQ(db.GetDatasetMetadata(9)->grid_zoom(), 14);
  EXPECT_TRUE(db.GetDatasetMetadata(9)->has_snaptile_dataset_metadata());

  db.DeleteDatasetMetadata(2);
  EXPECT_EQ(db.GetDatasetMetadata(2).code(), StatusCode::kNotFound);
  ASSERT_TRUE(db.DeleteAllData().ok());
  EXPECT_TRUE(db.IsEmpty());
}

TEST(RoutingDBFiles, NamesDataFilesAndKnowsThemByTheirLastComponent) {
  for (const auto& [directory, path] : {std::pair{"", "rgraph-7.data"},
                                        {"bulk", "bulk/rgraph-7.data"},
                                        {"bulk/", "bulk/rgraph-7.data"},
                                        {"/", "/rgraph-7.data"}}) {
    EXPECT_EQ(DataFilePath(directory, "7"), path) << directory;
  }
  for (const auto& [path, id] : std::initializer_list<std::pair<const char*, std::optional<std::string>>>{
           {"bulk/rgraph-7.data", "7"},
           {"rgraph-x/bulk/rgraph-.data", ""},
           {"rgraph-7.data", std::nullopt},
           {"bulk/old-rgraph-7.data", std::nullopt},
           {"bulk/rgraph-7.data.tmp", std::nullopt},
           {"bulk/rgraph-7.dat", std::nullopt}}) {
    EXPECT_EQ(MatchFileId(path), id) << path;
  }
}

TEST_F(RoutingDBTest, OpeningWithoutAnIndexLeavesOtherFilesUntilTheFirstSuperblockCleanup) {
  for (const std::string name : {"mine", "superblock-125-87-z9-b", "index.tmp", "rgraph-kept.data"}) {
    ASSERT_TRUE(common::SetFileContents(common::PosixIO::instance(), Path(name), "x").ok());
  }
  const auto manager = Open();
  EXPECT_THAT(manager->GetLiveSnapshotVersionsForTest(), ElementsAre(0u));
  EXPECT_EQ(Files().size(), 4u);

  RoutingDB db(manager);
  Add(db, kCell);
  ASSERT_TRUE(db.Persist().ok());
  EXPECT_EQ(manager->GetCurrentSnapshot()->version(), 1u);
  EXPECT_THAT(Files(), UnorderedElementsAre("index", "superblock-125-87-z9-a", "rgraph-kept.data"));
}

TEST_F(RoutingDBTest, RefusesADamagedSuperblockAndAWriteOfOneNeverRead) {
  RCellIndex index;
  index.set_format_version(8);
  RCellSuperblockEntry& entry = *index.add_superblocks();
  entry.set_superblock_x(125);
  entry.set_superblock_y(87);
  entry.set_file_id("125-87-z9-a");
  ASSERT_TRUE(SetCompressedFileContents(common::PosixIO::instance(), Path("index"), index.SerializeAsString()).ok());
  ASSERT_TRUE(SetCompressedFileContents(common::PosixIO::instance(), Path("superblock-125-87-z9-a"), "\xff\xff").ok());
  const auto manager = Open();
  const StatusOr<bool> found = RoutingDB(manager).HasRCell(kCell);
  ASSERT_FALSE(found.ok());
  EXPECT_EQ(std::tuple(found.code(), found.error().logged_code), std::tuple(StatusCode::kError, kBadSuperblock));

  const Status unread = manager->SetSuperblock(entry, RoutingDBSnapshotManager::AllocateSuperblock());
  ASSERT_FALSE(unread.ok());
  EXPECT_EQ(std::tuple(unread.code(), unread.error().logged_code),
            std::tuple(StatusCode::kError, kSuperblockNotLoaded));
}

TEST_F(RoutingDBTest, AnEmptySuperblockIsANewVersionButNoFile) {
  const auto manager = Open();
  RoutingDBStats stats;
  const auto before = manager->GetCurrentSnapshot();
  ASSERT_TRUE(manager->GetSuperblock({125, 87}, *before, stats).ok());
  RCellSuperblockEntry entry;
  entry.set_superblock_x(125);
  entry.set_superblock_y(87);
  entry.set_file_id("125-87-z9-a");
  const SuperblockPtr emptied = RoutingDBSnapshotManager::AllocateSuperblock();
  ASSERT_TRUE(manager->SetSuperblock(entry, emptied).ok());
  EXPECT_THAT(Files(), IsEmpty());
  RCellIndex index;
  index.set_format_version(kIndexFormatVersion);
  ASSERT_TRUE(manager->SetNewIndex(index).ok());
  EXPECT_EQ(*manager->GetSuperblock({125, 87}, *manager->GetCurrentSnapshot(), stats), emptied);
}

/// Fails the chosen renames (all, or to one name), directory syncs (all, or those after the index is renamed into
/// place) and unlinks.
struct FlakyIO : common::PosixIO {
  int rename(const std::string& from, const std::string& to) override {
    renamed = renamed || to.ends_with("/index");
    const bool fails = fail_rename || (!fail_rename_to.empty() && to.ends_with(fail_rename_to));
    return fails ? (errno = ENOSPC, -1) : PosixIO::rename(from, to);
  }
  int dirsync(const std::string& directory) override {
    if (fail_sync || (fail_sync_after_rename && renamed)) return errno = EIO, -1;
    return PosixIO::dirsync(directory);
  }
  int unlink(const std::string& path) override {
    ++unlinks;
    return fail_unlink ? (errno = EACCES, -1) : PosixIO::unlink(path);
  }
  std::string fail_rename_to;  // The end of the one name that cannot be renamed to.
  bool fail_rename = false, fail_sync = false, fail_sync_after_rename = false, fail_unlink = false, renamed = false;
  int unlinks = 0;
};

TEST_F(RoutingDBTest, AnIndexThatCannotBeMadeDurableIsNotWrittenAndOneReplacedStillCounts) {
  FlakyIO io;
  io.fail_sync = true;
  RoutingDB db(Open(io));
  Add(db, kCell);
  const Status unsynced = db.Persist();
  ASSERT_FALSE(unsynced.ok());
  EXPECT_EQ(unsynced.error().logged_code, kDirectorySyncFailed);
  EXPECT_TRUE(db.IsEmpty());
  EXPECT_TRUE(RoutingDB(Open()).IsEmpty());

  // Renamed into place, but its folder not synced: the index is the disk's now, and memory follows it.
  io.fail_sync = false;
  io.fail_sync_after_rename = true;
  Add(db, kCell);
  EXPECT_FALSE(db.Persist().ok());
  EXPECT_TRUE(*db.HasRCell(kCell));
  EXPECT_TRUE(*RoutingDB(Open()).HasRCell(kCell));
}

// The write fails at the index or at a superblock file.
TEST_F(RoutingDBTest, AnAbandonedWriteLeavesNoTraceInTheNextOne) {
  for (const char* failing : {"/index", "/superblock-125-87-z9-a"}) {
    SCOPED_TRACE(failing);
    ASSERT_TRUE(RoutingDB(Open()).DeleteAllData().ok());
    FlakyIO io;
    io.fail_rename_to = failing;
    RoutingDB db(Open(io));
    Add(db, kCell);
    ASSERT_FALSE(db.Persist().ok());
    EXPECT_FALSE(*db.HasRCell(kCell));
    io.fail_rename_to.clear();
    const Key elsewhere{{2000, 700}, 12, 1, 1};
    Add(db, elsewhere);
    ASSERT_TRUE(db.Persist().ok());
    EXPECT_TRUE(*db.HasRCell(elsewhere));
    EXPECT_FALSE(*db.HasRCell(kCell));
    EXPECT_TRUE(*RoutingDB(Open()).HasRCell(elsewhere));
  }
}

// Three versions: the first holds a cell in file a, the second adds one in file b, the third keeps only b's. File a
// goes once both older readers have gone, whichever goes first; a file no version names goes at the cleanup.
TEST_F(RoutingDBTest, ADataFileGoesWhenTheLastOfTheOlderReadersNamingItGoes) {
  const Key other{{1001, 700}, 12, 1, 1};
  for (const bool newer_goes_first : {false, true}) {
    SCOPED_TRACE(newer_goes_first);
    const auto manager = Open();
    RoutingDB writer(manager);
    ASSERT_TRUE(writer.DeleteAllData().ok());
    Add(writer, kCell, "a");
    ASSERT_TRUE(writer.Persist().ok());
    auto first = RoutingDB::LoadImmutable(manager);
    Add(writer, other, "b");
    ASSERT_TRUE(writer.Persist().ok());
    auto second = RoutingDB::LoadImmutable(manager);
    ASSERT_TRUE(writer.DeleteRCellHeader(kCell).ok());
    ASSERT_TRUE(writer.Persist().ok());
    ASSERT_TRUE(common::SetFileContents(common::PosixIO::instance(), writer.DataFilename("stray"), "x").ok());

    ASSERT_TRUE(writer.CleanupUnusedRGraphDataFiles().ok());
    EXPECT_THAT(Files(), UnorderedElementsAre("index", "superblock-125-87-z9-a", "rgraph-a.data", "rgraph-b.data"));
    (newer_goes_first ? second : first).reset();
    EXPECT_THAT(Files(), UnorderedElementsAre("index", "superblock-125-87-z9-a", "rgraph-a.data", "rgraph-b.data"));
    (newer_goes_first ? first : second).reset();
    EXPECT_THAT(Files(), UnorderedElementsAre("index", "superblock-125-87-z9-a", "rgraph-b.data"));
  }
}

TEST_F(RoutingDBTest, DeletingEverythingEmptiesBothFoldersAndForgetsWhatWasLoaded) {
  const TemporaryFolder bulk;
  const auto manager = *RoutingDBSnapshotManager::Load(Folder(), bulk.path());
  RoutingDB writer(manager);
  const Key kept{{1001, 700}, 12, 1, 1};
  Add(writer, kCell, "a");
  Add(writer, kept);
  ASSERT_TRUE(writer.Persist().ok());
  auto reader = RoutingDB::LoadImmutable(manager);
  ASSERT_TRUE(writer.DeleteRCellHeader(kCell).ok());
  ASSERT_TRUE(writer.Persist().ok());
  ASSERT_TRUE(writer.CleanupUnusedRGraphDataFiles().ok());

  ASSERT_TRUE(writer.DeleteAllData().ok());
  EXPECT_THAT(Files(), IsEmpty());
  EXPECT_TRUE(std::filesystem::is_empty(bulk.path()));
  EXPECT_THAT(manager->GetLiveSnapshotVersionsForTest(), ElementsAre(manager->GetCurrentSnapshot()->version()));
  EXPECT_FALSE(*RoutingDB(manager).HasRCell(kept));

  // The reader that used the old file goes after a new file of that name is written.
  Add(writer, kCell, "a");
  ASSERT_TRUE(writer.Persist().ok());
  reader.reset();
  EXPECT_TRUE(std::filesystem::exists(writer.DataFilename("a")));
}

TEST_F(RoutingDBTest, AWipeThatCannotRemoveAFileFailsTheOpeningAtTheFirstFile) {
  ASSERT_TRUE(SetCompressedFileContents(common::PosixIO::instance(), Path("index"), "damaged").ok());
  ASSERT_TRUE(common::SetFileContents(common::PosixIO::instance(), Path("other"), "x").ok());
  FlakyIO io;
  io.fail_unlink = true;
  const auto opened = RoutingDBSnapshotManager::Load(Folder(), Folder(), io);
  ASSERT_FALSE(opened.ok());
  EXPECT_EQ(std::tuple(opened.code(), opened.error().logged_code), std::tuple(StatusCode::kError, kUnlinkFailed));
  EXPECT_EQ(io.unlinks, 1);
}

TEST(RoutingRecords, KeepTheirStoredDefaultsAndLayout) {
  EXPECT_EQ(SuperblockZoom(RCellIndex()), 9);
  const RCellHeader header;
  EXPECT_EQ(std::tuple(header.format_version(), header.patch_slice_index(), header.reserved_index()),
            std::tuple(1, -1, -1));
  EXPECT_FALSE(header.has_format_version() || header.has_patch_slice_index() || header.has_reserved_index());
  EXPECT_FALSE(RCellSliceProto().has_begin_offset());
  EXPECT_EQ(RCellSliceProto().compression(), RCellSliceProto::COMPRESSION_NONE);

  MemoryRegionProto region;
  for (int offset : {0, 40, 40}) region.add_layer_begin_offset(offset);
  EXPECT_EQ(region.SerializeAsString(), std::string("\x0A\x0C\0\0\0\0\x28\0\0\0\x28\0\0\0", 14));

  // A variant this system does not know survives as it came.
  const std::string unknown_variant("\x28\x02", 2);
  RoutileGroupIdentifier group;
  ASSERT_TRUE(group.ParseFromString(unknown_variant));
  EXPECT_FALSE(group.has_variant());
  EXPECT_EQ(group.SerializeAsString(), unknown_variant);
}

TEST(RoutingDBProvider, SharesOneWriterAndOneManager) {
  const TemporaryFolder folder;
  RoutingDBProvider provider(folder.path(), folder.path());
  auto writer = *provider.GetMutableRoutingDB();
  writer->DeleteDatasetMetadata(1);  // An edit that only this object knows of.
  EXPECT_EQ(*provider.GetMutableRoutingDB(), writer);
  const auto reader = *provider.GetRoutingDB();
  EXPECT_NE(*provider.GetRoutingDB(), reader);
  EXPECT_EQ(*provider.GetOrMakeSnapshotManager(), *provider.GetOrMakeSnapshotManager());

  writer.reset();
  EXPECT_TRUE((*provider.GetMutableRoutingDB())->IsEmpty());
}

TEST(RoutingDBProvider, ReadersSeeTheWritersEditsAndTheDiskIsReadAgainOnceNothingHoldsTheManager) {
  const TemporaryFolder folder;
  RoutingDBProvider provider(folder.path(), folder.path());
  const auto stage = [](RoutingDB& db, const Key& key) {
    RCellHeader header;
    key.cell_id.ToProto(header.mutable_header()->mutable_cell());
    header.mutable_header()->set_level(key.zoom);
    ASSERT_TRUE(db.SetRCellHeader(key, header).ok());
    ASSERT_TRUE(db.Persist().ok());
  };
  {
    const auto held = *provider.GetRoutingDB();  // Keeps the manager alive.
    stage(**provider.GetMutableRoutingDB(), kCell);
    EXPECT_TRUE(*(*provider.GetRoutingDB())->HasRCell(kCell));
  }
  // Written by someone else while nothing of this provider is alive.
  const Key other{{1, 1}, 12, 1, 1};
  RoutingDB elsewhere(*RoutingDBSnapshotManager::Load(folder.path(), folder.path()));
  stage(elsewhere, other);
  EXPECT_TRUE(*(*provider.GetRoutingDB())->HasRCell(other));
}

TEST(RoutingDBProvider, CallersAskingTogetherShareOneWriterAndOneManager) {
  const TemporaryFolder folder;
  RoutingDBProvider provider(folder.path(), folder.path());
  constexpr int kEach = 4;
  std::vector<std::shared_ptr<RoutingDB>> writers(kEach);
  std::vector<std::shared_ptr<RoutingDBSnapshotManager>> managers(kEach);
  {
    std::latch start(2 * kEach);
    std::vector<std::jthread> threads;
    for (int i = 0; i < kEach; ++i) {
      threads.emplace_back([&, i] { start.arrive_and_wait(), writers[i] = *provider.GetMutableRoutingDB(); });
      threads.emplace_back([&, i] { start.arrive_and_wait(), managers[i] = *provider.GetOrMakeSnapshotManager(); });
    }
  }
  for (int i = 1; i < kEach; ++i) {
    EXPECT_EQ(writers[i], writers[0]);
    EXPECT_EQ(managers[i], managers[0]);
  }
}

/// Fails the first unlink only.
struct OneFailedUnlinkIO : common::PosixIO {
  int unlink(const std::string& path) override { return failed++ ? PosixIO::unlink(path) : (errno = EIO, -1); }
  int failed = 0;
};

TEST(RoutingDBProvider, ADamagedIndexIsWipedOnceTheWipeWorks) {
  const TemporaryFolder folder;
  ASSERT_TRUE(common::SetFileContents(common::PosixIO::instance(), folder.path() / "index", "damaged").ok());
  OneFailedUnlinkIO io;
  RoutingDBProvider provider(folder.path(), folder.path(), io);
  EXPECT_EQ(provider.GetRoutingDB().error().logged_code, kUnlinkFailed);
  const auto db = provider.GetRoutingDB();
  ASSERT_TRUE(db.ok());
  EXPECT_TRUE((*db)->IsEmpty());
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "index"));
}

TEST(RoutingDBProvider, ReachesItsFolderFromTheRootAndNeitherWritesNorDeletesThroughALink) {
  namespace fs = std::filesystem;
  const TemporaryFolder root, user;
  const fs::path store = root.path() / "Support/ReroutingResources";
  fs::create_directories(store.parent_path());
  fs::create_directory_symlink(user.path(), store);
  ASSERT_TRUE(common::SetFileContents(common::PosixIO::instance(), user.path() / "index", "mine").ok());
  common::PosixIO io(root.path());
  RoutingDBProvider linked(store, store, io);
  EXPECT_FALSE(linked.GetRoutingDB().ok());  // The damaged index is not even read, let alone wiped.
  EXPECT_EQ(*common::GetFileContents(common::PosixIO::instance(), user.path() / "index", 10), "mine");

  // In the store's own folder, a link or a pipe in a file's place is damage: the store is wiped, and only the names go.
  fs::remove(store);
  fs::create_directory(store);
  fs::create_symlink(user.path() / "index", store / "index");
  fs::create_symlink(user.path() / "index", store / "rgraph-1.data");
  ASSERT_EQ(mkfifo((store / "superblock-x").c_str(), 0600), 0);
  ASSERT_TRUE(common::SetFileContents(io, store / "rgraph-1.data", "written").ok());  // In the link's place.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(store / "rgraph-1.data")));
  RoutingDBProvider provider(store, store, io);
  const auto db = provider.GetRoutingDB();
  ASSERT_TRUE(db.ok());
  EXPECT_TRUE((*db)->IsEmpty());
  EXPECT_TRUE(fs::is_empty(store));
  EXPECT_EQ(*common::GetFileContents(common::PosixIO::instance(), user.path() / "index", 10), "mine");
}

TEST(CompressedFile, MustHoldExactlyWhatItsHeaderSays) {
  const std::string stream = common::FlateCompress(std::string(60, 'x'));
  const auto with_length = [&](char high, char low) { return std::string{high, 0, 0, low} + stream; };
  EXPECT_EQ(*DecompressFile(with_length(0, 60)), std::string(60, 'x'));
  EXPECT_EQ(*DecompressFile(with_length(0, 0)), "");
  EXPECT_EQ(*DecompressFile(std::string(4, '\0')), "");  // Nothing needs to follow a header of 0.
  for (const std::string& bad : {with_length(0, 59), with_length(0, 100), with_length(127, 0), std::string("abc")}) {
    EXPECT_EQ(DecompressFile(bad).error().logged_code, kBadCompressedFile);
  }
}

TEST(CompressedFile, ThatSaysItHoldsMoreThanAnyIndexIsRefusedUnread) {
  const auto with_length = [](uint32_t length, std::string_view stream) {
    std::string file;
    for (int shift = 24; shift >= 0; shift -= 8) file.push_back(static_cast<char>(length >> shift));
    return file.append(stream);
  };
  // Really that large: four kilobytes of stream.
  const uint32_t too_large = kLargestManagementData + 1;
  EXPECT_FALSE(DecompressFile(with_length(too_large, common::FlateCompress(std::string(too_large, '\0')))).ok());
  // Four megabytes that say four gigabytes: far within what a stream of that size can expand to.
  const int64_t peak = PeakResidentBytes();
  EXPECT_FALSE(DecompressFile(with_length(0xFFFFFFFF, std::string(4 << 20, 'x'))).ok());
  EXPECT_LT(PeakResidentBytes() - peak, int64_t{256} << 20);
}

TEST(FolderWalk, HandsEachEntryAfterTheGivenPathAndASlashUntilTold) {
  const TemporaryFolder folder;
  for (const char* name : {"a", "b", "c"}) {
    ASSERT_TRUE(common::SetFileContents(common::PosixIO::instance(), folder.path() / name, "").ok());
  }
  const std::string slashed = folder.path().string() + "/";
  std::vector<std::string> paths;
  ASSERT_TRUE(ForEachFileInDirectory(common::PosixIO::instance(), slashed, [&](const std::string& path) {
                return paths.push_back(path), true;
              }).ok());
  EXPECT_THAT(paths, UnorderedElementsAre(slashed + "/a", slashed + "/b", slashed + "/c"));

  int visited = 0;
  EXPECT_TRUE(ForEachFileInDirectory(common::PosixIO::instance(), folder.path(), [&](const std::string&) {
                return ++visited, false;
              }).ok());
  EXPECT_EQ(visited, 1);
  EXPECT_EQ(ForEachFileInDirectory(common::PosixIO::instance(), folder.path() / "missing",
                                   [](const std::string&) { return true; })
                .error()
                .logged_code,
            kListingFailed);
}

TEST(WallTimer, RunsOnlyUnderTheGuardThatStartedIt) {
  WallTimer timer;
  {
    const ScopedTime timing(timer);
  }
  EXPECT_FALSE(timer.running());
  const absl::Duration measured = timer.total;

  timer.start = absl::Now() - absl::Hours(1);  // Someone else's run, which the guard leaves alone.
  {
    const ScopedTime timing(timer);
  }
  EXPECT_TRUE(timer.running());
  EXPECT_EQ(timer.total, measured);

  timer.start = absl::InfinitePast();
  {
    const ScopedTime timing(timer);
    timer.start = absl::InfinitePast();  // Stopped before the guard ends, so it adds nothing.
  }
  EXPECT_EQ(timer.total, measured);
}

TEST_F(RoutingDBTest, StatsCountEveryFileReadAndLeaveEveryTimerStopped) {
  RoutingDB db(Open());
  Add(db, kCell);
  ASSERT_TRUE(db.Persist().ok());
  const RoutingDB reader(Open());
  ASSERT_TRUE(*reader.HasRCell(kCell));
  RoutingDBStats stats = reader.stats();
  EXPECT_EQ(stats.reads, 2);  // The index and the superblock.
  int64_t stored = 0, unpacked = 0;
  for (const std::string& name : Files()) {
    const std::string file = *common::GetFileContents(common::PosixIO::instance(), Path(name), 1 << 20);
    stored += std::ssize(file);
    unpacked += std::ssize(*DecompressFile(file));
  }
  EXPECT_EQ(stats.compressed_bytes, stored);
  EXPECT_EQ(stats.uncompressed_bytes, unpacked);
  stats.Add(reader.stats());
  EXPECT_EQ(stats.reads, 4);
  EXPECT_EQ(stats.compressed_bytes, 2 * stored);
  EXPECT_EQ(stats.uncompressed_bytes, 2 * unpacked);
  EXPECT_EQ(stats.decompressing.total, 2 * reader.stats().decompressing.total);
  for (const WallTimer* timer :
       {&stats.index_reading, &stats.superblock_reading, &stats.decompressing, &stats.superblock_parsing,
        &stats.referenced_file_listing, &stats.unused_file_unlinking}) {
    EXPECT_FALSE(timer->running());
  }
  stats.Reset();
  EXPECT_EQ(stats.DebugString(), "Management data loaded from disk: 0 KiB (0 KiB uncompressed) in 0 reads\n");
  stats.compressed_bytes = 2048;
  stats.uncompressed_bytes = 10239;
  stats.reads = 3;
  EXPECT_EQ(stats.DebugString(), "Management data loaded from disk: 2 KiB (9 KiB uncompressed) in 3 reads\n");
  EXPECT_EQ(stats.index_reading.total, absl::ZeroDuration());
}

}  // namespace
}  // namespace maps_prw_offline::routing
