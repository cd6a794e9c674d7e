#include "maps/prw/snapping/tiles/patchwork_snaptile_map.h"

#include <gmock/gmock.h>

#include "maps/prw/snapping/hypotheses/fuzzer.h"
#include "maps/prw/snapping/road_marks/local_road_marks.h"
#include "maps/prw/snapping/tiles/background_executor.h"
#include "maps/prw/snapping/tiles/loaded_snaptile.h"
#include "maps/prw/snapping/tiles/tile_query.h"
#include "support/tiles/loaded_map.h"

namespace maps_prw_snapping {
namespace {

using maps_prw_geometry::M2CellUnion;
using maps_prw_snapping_metrics::MetricsHistogram;
using maps_prw_snapping_metrics::SnappingEvent;
using ::testing::Contains;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::Field;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::SizeIs;

constexpr TileId kWest = support::Layout().tile;
constexpr TileId kEast = {kWest.x + 1, kWest.y, kWest.zoom};
constexpr TileId kFarAway = {100, 100, 15};

class PatchworkSnaptileMapTest : public ::testing::Test {
 protected:
  PatchworkSnaptileMap& map() {
    if (!map_) map_.emplace(&provider_, &executor_, options_, fuzzer_, &metrics_);
    return *map_;
  }

  /// A pass a second after the last, whose query is left waiting.
  void Touch(const TileId& tile = kWest, bool synchronous = false) {
    map().TouchCellsTouchingBoundsInternal(now_ms_ += 1000, tile.GetCenterPoint(), M2CellUnion(tile.ToM2CellId()), true,
                                           synchronous);
  }
  void Load(const TileId& tile = kWest) { Touch(tile, true); }

  void Store(const TileId& tile, int version) { provider_.snaptiles[{tile, version}] = town_.MakeSnaptiles().at(tile); }
  MapSegmentRef Segment(std::string_view from_to) { return support::FindSegment(map(), town_, from_to); }
  int CountOf(SnappingEvent event) {
    return metrics_.histograms[MetricsHistogram::kSnappingEvents][static_cast<int>(event)];
  }

  // The border runs between B and C; the roads from C on are in the eastern tile.
  const support::RoadNetwork town_{R"(
      A-----B--C--D
               |
               E )",
                                   {{"ABCD"}, {"CE"}},
                                   {.meters_per_character = 100}};
  support::InMemoryTileProvider provider_;
  BackgroundExecutor executor_;
  PatchworkSnaptileMap::Options options_;
  Fuzzer fuzzer_;
  Metrics metrics_;
  int64_t now_ms_ = 1'000'000;
  std::optional<PatchworkSnaptileMap> map_;
};

TEST_F(PatchworkSnaptileMapTest, NamesMissingTilesAndThenLoadsThemFourAtATimeNearestFirst) {
  map().UpdatePrefetchingVersion(7);
  Touch();
  executor_.ExecuteQueue();
  const auto missing = map().GetAndClearOnlineTilesNeededButMissing();
  EXPECT_THAT(missing, SizeIs(9));
  EXPECT_THAT(missing, Contains(SnaptileId{kEast, 7}));
  EXPECT_THAT(map().GetAndClearOnlineTilesNeededButMissing(), IsEmpty());

  provider_.Add(town_, 7);
  for (const size_t loaded : {0, 4, 8, 9}) {
    Touch();
    executor_.ExecuteQueue();
    EXPECT_THAT(map().GetLoadedTileIds(), SizeIs(loaded));
    EXPECT_THAT(map().GetAndClearOnlineTilesNeededButMissing(), IsEmpty());
    EXPECT_EQ(map().HaveMapForEntireBounds(town_.BoundsAround('A', 10)), loaded == 9);
  }
  EXPECT_EQ(TileIdOf(provider_.fetches[0].coordinate()), kWest);
  EXPECT_THAT(provider_.fetches, SizeIs(9));
  EXPECT_EQ(CountOf(SnappingEvent::kLoadedTileOfBestVersion), 3);
}

TEST_F(PatchworkSnaptileMapTest, AnEmptyMapHasNothingAndACancelledOneKeepsItsReport) {
  EXPECT_THAT(map().GetSegmentsTouchingBounds(town_.Bounds()), IsEmpty());
  EXPECT_THAT(map().GetSegmentsStartingNear(town_.PointOf('A'), 10), IsEmpty());
  EXPECT_FALSE(map().HaveMapForEntireBounds(town_.Bounds()));
  EXPECT_EQ(map().VersionAtPoint(town_.PointOf('A')), 0);
  EXPECT_EQ(map().GetTileStateDebugString(), "");

  map().UpdatePrefetchingVersion(7);
  Touch();
  executor_.ExecuteQueue();
  map().CancelAllBackgroundWork();
  EXPECT_THAT(map().GetAndClearOnlineTilesNeededButMissing(), SizeIs(9));
}

TEST_F(PatchworkSnaptileMapTest, AsksAgainForACompleteAreaOnlyAfterNinetySeconds) {
  provider_.Add(town_);
  Load();
  now_ms_ += 89'000;
  Load();
  EXPECT_THAT(provider_.queries, SizeIs(1));
  Load();
  EXPECT_THAT(provider_.queries, SizeIs(2));
  now_ms_ -= 10'000;  // A clock that went back counts as a long time.
  Load();
  EXPECT_THAT(provider_.queries, SizeIs(3));
  EXPECT_THAT(provider_.fetches, SizeIs(9));
}

TEST_F(PatchworkSnaptileMapTest, KeepsOneQueryInFlightUntilItIsAMinuteOld) {
  Touch();
  Touch();
  EXPECT_EQ(executor_.num_pending_closures(), 1);
  now_ms_ += 60'000;
  Touch();
  EXPECT_EQ(executor_.ExecuteQueue(), 2);
  EXPECT_THAT(provider_.queries, SizeIs(1));
  Touch();
  EXPECT_EQ(CountOf(SnappingEvent::kTileWorkAbandoned), 1);

  Touch();
  Load();  // A synchronous pass does not wait for the query in flight.
  EXPECT_THAT(provider_.queries, SizeIs(2));
}

TEST_F(PatchworkSnaptileMapTest, AQueryIsInFlightForLessThanAMinute) {
  Touch();
  now_ms_ += 58'000;
  Touch();
  EXPECT_EQ(executor_.num_pending_closures(), 1);
  Touch();  // A minute on, to the millisecond.
  EXPECT_EQ(executor_.num_pending_closures(), 2);
  EXPECT_EQ(executor_.ExecuteQueue(), 2);  // The first is not stale yet either.
  EXPECT_THAT(provider_.queries, SizeIs(2));
}

TEST_F(PatchworkSnaptileMapTest, AsksForTilesInALanguageOnlyWithItsRegion) {
  Store(kWest, 1);
  options_.localization_field_1 = "de";
  Load();
  options_.localization_field_2 = "CH";
  map_.reset();
  Load();
  ASSERT_THAT(provider_.fetches, SizeIs(2));
  EXPECT_FALSE(provider_.fetches[0].has_localization_info());
  EXPECT_EQ(provider_.fetches[1].localization_info().language(), "de");
  EXPECT_EQ(provider_.fetches[1].localization_info().region(), "CH");
}

TEST_F(PatchworkSnaptileMapTest, ReportsTilesThatStayMissingEverLessOften) {
  options_.max_missing_tile_report_interval = 8;
  map().UpdatePrefetchingVersion(7);
  std::vector<int> reported;
  for (int query = 1; query <= 26; ++query) {
    if (query == 26) Store(kWest, 7);  // A delivery ends the back-off.
    Load();
    if (!map().GetAndClearOnlineTilesNeededButMissing().empty()) reported.push_back(query);
  }
  EXPECT_THAT(reported, ElementsAre(1, 3, 7, 15, 23, 26));

  // Each delivery starts the gap again from one query.
  reported.clear();
  for (int query = 27; query <= 34; ++query) {
    if (query == 27) Store(kEast, 7);
    Load(query == 27 ? kWest : kFarAway);
    if (!map().GetAndClearOnlineTilesNeededButMissing().empty()) reported.push_back(query);
  }
  EXPECT_THAT(reported, ElementsAre(27, 29, 33));
}

TEST_F(PatchworkSnaptileMapTest, QueriesThatFindNothingMissingLeaveTheGapAsItWas) {
  options_.max_missing_tile_report_interval = 8;
  map().UpdatePrefetchingVersion(7);
  provider_.Add(town_, 7);
  for (int query = 1; query <= 3; ++query) {
    Load();
    EXPECT_THAT(map().GetAndClearOnlineTilesNeededButMissing(), IsEmpty()) << query;
  }
  std::vector<int> reported;
  for (int query = 4; query <= 10; ++query) {
    Load(kFarAway);
    if (!map().GetAndClearOnlineTilesNeededButMissing().empty()) reported.push_back(query);
  }
  EXPECT_THAT(reported, ElementsAre(4, 6, 10));
}

TEST_F(PatchworkSnaptileMapTest, WithoutABackOffEveryQueryReportsAfreshEvenNothing) {
  map().UpdatePrefetchingVersion(7);
  Load();  // Reports the whole area, which is not read.
  provider_.Add(town_, 7);
  Load();
  EXPECT_THAT(map().GetAndClearOnlineTilesNeededButMissing(), IsEmpty());
}

TEST_F(PatchworkSnaptileMapTest, FetchesTheBetterVersionFirst) {
  provider_.Add(town_, 1);
  provider_.Add(town_, 2);
  map().UpdatePrefetchingVersion(2);
  Touch();
  executor_.ExecuteQueue();
  ASSERT_THAT(provider_.fetches, SizeIs(4));
  for (const auto& fetch : provider_.fetches) EXPECT_EQ(fetch.version().version(), 2);

  // The version that the store itself prefers is better still.
  map_.reset();
  provider_.fetches.clear();
  provider_.edit_answer = [](tile_fetcher::QueryTilesResponse& answer) { answer.set_preferred_snaptile_version(1); };
  Touch();
  executor_.ExecuteQueue();
  ASSERT_THAT(provider_.fetches, SizeIs(4));
  for (const auto& fetch : provider_.fetches) EXPECT_EQ(fetch.version().version(), 1);
}

TEST_F(PatchworkSnaptileMapTest, LaneTilesWithoutAPairingKeyAreNotFetched) {
  provider_.Add(town_);
  provider_.lane_tiles[{kWest, 1}] = LaneTile();
  provider_.edit_answer = [](tile_fetcher::QueryTilesResponse& answer) {
    for (auto& set : *answer.mutable_tile_sets()) set.clear_pairing_key();
  };
  options_.fetch_lane_tiles = true;
  Load();
  ASSERT_THAT(provider_.fetches, Not(IsEmpty()));
  for (const auto& fetch : provider_.fetches) EXPECT_EQ(fetch.tile_type(), tile_fetcher::SNAPTILE);
}

TEST_F(PatchworkSnaptileMapTest, AnEmbeddedLaneTileIsReadOnlyWhenLaneTilesAreUsed) {
  pathfinder::Snaptile snaptile = town_.MakeSnaptiles().at(kWest);
  snaptile.mutable_dev_addendum()->set_type_name("vorbel.vehicle.datalayers.proto.schema.LaneTile");
  snaptile.mutable_dev_addendum()->set_payload(LaneTile().SerializeAsString());
  bool had_lanes = true;
  options_.use_flow_line_tiles = true;
  options_.flow_line_tile_decoder = [&](const SnaptileId& id, const pathfinder::Snaptile& tile, const LaneTile* lanes,
                                        const auto&, const auto&) {
    had_lanes = lanes != nullptr;
    return std::make_shared<LoadedSnaptile>(id, tile, LoadedSnaptile::Options());
  };
  DecodeSnaptileProto({kWest, 1}, snaptile, nullptr, options_);
  EXPECT_FALSE(had_lanes);
  options_.use_lane_tile = true;
  DecodeSnaptileProto({kWest, 1}, snaptile, nullptr, options_);
  EXPECT_TRUE(had_lanes);
}

TEST_F(PatchworkSnaptileMapTest, CountsFailuresAndRecoversFromThem) {
  Store(kWest, 1);
  provider_.fail_queries = true;
  Load();
  EXPECT_EQ(CountOf(SnappingEvent::kTileQueryFailed), 1);

  provider_.fail_queries = false;
  provider_.fail_fetches = true;
  Load();
  EXPECT_EQ(CountOf(SnappingEvent::kTileLoadFailed), 1);
  EXPECT_EQ(CountOf(SnappingEvent::kTileInvalid), 1);

  provider_.fail_fetches = false;
  Load();
  EXPECT_EQ(map().GetTileStateDebugString(), "i0x17000y11400z15v1/uc1");
  // Each failure is counted once.
  EXPECT_EQ(CountOf(SnappingEvent::kTileQueryFailed), 1);
  EXPECT_EQ(CountOf(SnappingEvent::kTileLoadFailed), 1);
}

TEST_F(PatchworkSnaptileMapTest, ARoadCrossesTheBorderOnceTheNeighbourIsLoaded) {
  Store(kWest, 1);
  Load();
  ASSERT_EQ(Segment("BC").ConnectionCount(), 2);
  EXPECT_THAT(Segment("BC").NonNullConnections(), IsEmpty());

  Store(kEast, 1);
  Load();
  EXPECT_THAT(Segment("BC").NonNullConnections(), ElementsAre(Segment("CD"), Segment("CE")));
  EXPECT_THAT(Segment("DC").NonNullConnections(), ElementsAre(Segment("CE"), Segment("CB")));
  EXPECT_FALSE(map().GetAndClearPinnedConnectionsComputed());
}

/// Two one-way roads south from P and Q, 100 m inside the eastern tile.
support::RoadNetwork TwoOneWayRoadsInTheEast() {
  return support::RoadNetwork(R"(
      P   Q
      |   |
      R   S )",
                              {{.nodes = "PR", .backward_lanes = 0}, {.nodes = "QS", .backward_lanes = 0}},
                              {.meters_per_character = 1, .tile = kEast, .inset_meters = 100});
}

/// A road B-C across the west tile that ends 1 m short of the east one.
support::RoadNetwork RoadUpToTheEastTile() {
  const double tile_width =
      maps_prw_geometry::M2CellId::SizeAtLevel(15) / maps_prw_geometry::WorldUnitsPerMeterAtY(kWest.GetBound().hi.y);
  return support::RoadNetwork("B-C", {{"BC"}}, {.meters_per_character = (tile_width - 1) / 2});
}

// Serves the road up to the east tile as version 1 of the west tile and `redrawn` as version 2 of the east tile, so
// the road leads into data of another version; answers the old road.
support::RoadNetwork ServeOldRoadAndRedrawnEast(support::InMemoryTileProvider& provider,
                                                const support::RoadNetwork& redrawn) {
  support::RoadNetwork old = RoadUpToTheEastTile();
  provider.snaptiles[{kWest, 1}] = old.MakeSnaptiles().at(kWest);
  provider.snaptiles[{kEast, 2}] = redrawn.MakeSnaptiles().at(kEast);
  return old;
}

TEST_F(PatchworkSnaptileMapTest, ARoadIntoAnotherVersionTakesNearbyRoadsForAsManyWaysOnAsItHad) {
  // In the newer data the roads start about 1 m and 5 m east of C.
  const support::RoadNetwork redrawn = TwoOneWayRoadsInTheEast();
  const support::RoadNetwork old = ServeOldRoadAndRedrawnEast(provider_, redrawn);
  const auto ways_on = [&](int own_count) {
    map_.reset();
    Load();
    const MapSegmentRef road = support::FindSegment(map(), old, "BC");
    std::vector<MapSegment::Point> starts;
    for (int i = 0; i < map().GetConnectionCountOverride(1, road.get(), own_count); ++i) {
      starts.push_back(road.Connection(i)->GetStart());
    }
    return starts;
  };
  EXPECT_THAT(ways_on(2), ElementsAre(redrawn.PointOf('P'), redrawn.PointOf('Q')));
  EXPECT_THAT(ways_on(1), ElementsAre(redrawn.PointOf('P')));
  EXPECT_TRUE(map().GetAndClearPinnedConnectionsComputed());

  // A patched way on counts after those taken.
  const MapSegmentRef road = support::FindSegment(map(), old, "BC");
  const std::vector<MapSegment::Point> route = {old.PointOf('C'), redrawn.PointOf('Q'), redrawn.PointOf('S')};
  ASSERT_FALSE(
      map().patched_segment_holder()->AddPatchedSegmentsForGap({road.get(), {{0, 0}, {1, 1}}, &route, {}}).empty());
  EXPECT_EQ(map().GetConnectionCountOverride(1, road.get(), 1), 2);
}

TEST_F(PatchworkSnaptileMapTest, ARoadIntoAnotherVersionTakesTheNearestRoadsWithinTenMetersFirst) {
  // The newer data lists a road about 8 m east of C before one about 1 m east of it.
  const support::RoadNetwork redrawn(R"(
      P      T
      |      |
      R      U )",
                                     {{.nodes = "TU", .backward_lanes = 0}, {.nodes = "PR", .backward_lanes = 0}},
                                     {.meters_per_character = 1, .tile = kEast, .inset_meters = 100});
  const support::RoadNetwork old = ServeOldRoadAndRedrawnEast(provider_, redrawn);
  const auto ways_on = [&](int own_count) {
    map_.reset();
    Load();
    const MapSegmentRef road = support::FindSegment(map(), old, "BC");
    EXPECT_TRUE(map().GetConnectionOverride(1, road.get(), own_count, -1).IsNull());
    std::vector<MapSegment::Point> starts;
    for (int i = 0; i < map().GetConnectionCountOverride(1, road.get(), own_count); ++i) {
      starts.push_back(map().GetConnectionOverride(1, road.get(), own_count, i)->GetStart());
    }
    return starts;
  };
  EXPECT_THAT(ways_on(1), ElementsAre(redrawn.PointOf('P')));
  EXPECT_THAT(ways_on(2), ElementsAre(redrawn.PointOf('P'), redrawn.PointOf('T')));
}

TEST_F(PatchworkSnaptileMapTest, AShortRoadIntoAnotherVersionIsNotItsOwnWayOn) {
  // A 5 m road from the west tile crosses 3 m into the east one, where the newer data has a road 1 m on; the short
  // road's own start lies as near.
  const double tile_width =
      maps_prw_geometry::M2CellId::SizeAtLevel(15) / maps_prw_geometry::WorldUnitsPerMeterAtY(kWest.GetBound().hi.y);
  const support::RoadNetwork old("B-C", {{.nodes = "BC", .backward_lanes = 0}},
                                 {.meters_per_character = 2.5, .inset_meters = tile_width - 2});
  const support::RoadNetwork redrawn("Z\nPR", {{.nodes = "PR", .backward_lanes = 0}},
                                     {.meters_per_character = tile_width - 6, .tile = kEast, .inset_meters = 4});
  provider_.snaptiles[{kWest, 1}] = old.MakeSnaptiles().at(kWest);
  provider_.snaptiles[{kEast, 2}] = redrawn.MakeSnaptiles().at(kEast);
  Load();
  const MapSegmentRef road = support::FindSegment(map(), old, "BC");
  std::vector<MapSegment::Point> starts;
  for (int i = 0; i < map().GetConnectionCountOverride(1, road.get(), 2); ++i) {
    starts.push_back(map().GetConnectionOverride(1, road.get(), 2, i)->GetStart());
  }
  EXPECT_THAT(starts, ElementsAre(redrawn.PointOf('P')));
}

TEST_F(PatchworkSnaptileMapTest, ARoadIntoAnotherVersionFindsItsWaysOnAgainWhenThatTileIsReplaced) {
  const support::RoadNetwork redrawn = TwoOneWayRoadsInTheEast();
  const support::RoadNetwork thinned(R"(
          Q
          |
          S )",
                                     {{.nodes = "QS", .backward_lanes = 0}},
                                     {.meters_per_character = 1, .tile = kEast, .inset_meters = 100});
  const support::RoadNetwork old = ServeOldRoadAndRedrawnEast(provider_, redrawn);
  Load();
  const MapSegmentRef road = support::FindSegment(map(), old, "BC");
  const auto ways_on = [&] {
    std::vector<MapSegmentRef> connections;
    for (int i = 0; i < map().GetConnectionCountOverride(1, road.get(), 2); ++i)
      connections.push_back(road.Connection(i));
    return connections;
  };
  ASSERT_THAT(ways_on(),
              ElementsAre(support::FindSegment(map(), redrawn, "PR"), support::FindSegment(map(), redrawn, "QS")));
  // A pass that brings no tile keeps the ways on that were found.
  ASSERT_TRUE(map().GetAndClearPinnedConnectionsComputed());
  Load();
  EXPECT_THAT(ways_on(), SizeIs(2));
  EXPECT_FALSE(map().GetAndClearPinnedConnectionsComputed());

  // The newer tile gives way to one without P: the ways on are those of the tile now loaded.
  provider_.snaptiles[{kEast, 3}] = thinned.MakeSnaptiles().at(kEast);
  map().UpdatePrefetchingVersion(3);
  Load();
  Load();
  ASSERT_THAT(map().GetLoadedTileIds(), Contains(SnaptileId{kEast, 3}));
  EXPECT_THAT(ways_on(), ElementsAre(support::FindSegment(map(), thinned, "QS")));
}

TEST_F(PatchworkSnaptileMapTest, RoadsIntoAnotherVersionAreJoinedOnceEachWhileTheTilesStay) {
  // Two old roads, C and G 99 m into the newer eastern tile: asking for one between the other's lookups must not
  // make the other be joined, and counted as joined, again.
  const double tile_width =
      maps_prw_geometry::M2CellId::SizeAtLevel(15) / maps_prw_geometry::WorldUnitsPerMeterAtY(kWest.GetBound().hi.y);
  const support::RoadNetwork old("B-C\nF-G", {{"BC"}, {"FG"}}, {.meters_per_character = (tile_width - 1) / 2});
  provider_.snaptiles[{kWest, 1}] = old.MakeSnaptiles().at(kWest);
  provider_.snaptiles[{kEast, 2}] = TwoOneWayRoadsInTheEast().MakeSnaptiles().at(kEast);
  Load();
  std::vector<bool> joined;
  for (const char* name : {"BC", "FG", "BC", "FG", "BC"}) {
    map().GetConnectionCountOverride(1, support::FindSegment(map(), old, name).get(), 1);
    joined.push_back(map().GetAndClearPinnedConnectionsComputed());
  }
  EXPECT_THAT(joined, ElementsAre(true, true, false, false, false));
}

TEST_F(PatchworkSnaptileMapTest, ARoadIntoAnotherVersionLosesItsWaysOnWhenThatTileIsDropped) {
  const support::RoadNetwork redrawn = TwoOneWayRoadsInTheEast();
  const support::RoadNetwork old = ServeOldRoadAndRedrawnEast(provider_, redrawn);
  Load();
  const MapSegmentRef road = support::FindSegment(map(), old, "BC");
  ASSERT_EQ(map().GetConnectionCountOverride(1, road.get(), 2), 2);

  Load({kWest.x - 2, kWest.y, kWest.zoom});  // Far enough for the eastern tile only.
  ASSERT_THAT(map().GetLoadedTileIds(), ElementsAre(SnaptileId{kWest, 1}));
  EXPECT_EQ(map().GetConnectionCountOverride(1, road.get(), 2), SnaptileMap::kNoOverride);
}

TEST_F(PatchworkSnaptileMapTest, ABetterVersionHidesAndThenReplacesTheWorse) {
  provider_.Add(town_, 1);
  Load();
  const MapSegmentRef old_road = Segment("AB");

  provider_.Add(town_, 2);
  map().UpdatePrefetchingVersion(2);
  Load();
  EXPECT_THAT(map().GetLoadedTileIds(), SizeIs(18));
  EXPECT_THAT(map().GetSegmentsTouchingBounds(town_.Bounds()), Each(testing::Property(&MapSegmentRef::MapId, 2)));
  EXPECT_THAT(old_road.NonNullConnections(), ElementsAre(Segment("BC")));
  // A road that leaves a tile for its neighbour stays in its own version, whatever the zoom it names the tile at.
  const TileId finer = kEast.GetCorrespondingIdAtZoomLevel(kEast.zoom + 1);
  for (const int version : {1, 2}) {
    EXPECT_EQ(map().GetRemoteConnection({kEast, version}, 0, 0, nullptr).MapId(), version);
    EXPECT_EQ(map().GetRemoteConnection({finer, version}, 0, 0, nullptr).MapId(), version);
  }

  Load();
  EXPECT_THAT(map().GetLoadedTileIds(), Each(Field(&SnaptileId::version, 2)));
  EXPECT_TRUE(map().ShouldMigrateSegment(old_road));
  EXPECT_FALSE(map().ShouldMigrateSegment(Segment("AB")));
}

TEST_F(PatchworkSnaptileMapTest, ACoveredTileShowsOnlyRoadsWithNeitherEndInABetterTile) {
  Store(kWest, 1);
  Store(kEast, 1);
  Load();
  Store(kWest, 2);
  map().UpdatePrefetchingVersion(2);
  Load();
  ASSERT_THAT(map().GetLoadedTileIds(), SizeIs(3));
  // The older western tile is covered: its roads across the border, BC and CB, have one end in the newer one.
  const auto west = kWest.GetBound();
  int old_roads = 0;
  for (const MapSegmentRef& s : map().GetSegmentsTouchingBounds(town_.Bounds())) {
    if (s.MapId() != 1) continue;
    ++old_roads;
    EXPECT_FALSE(west.Contains(s->GetStart()) || west.Contains(s->GetEnd()));
  }
  EXPECT_EQ(old_roads, 4);  // CD, CE and their reverses, from the eastern tile.

  // The roads that start at B are the newer tile's, BC too, though it ends in the older eastern tile.
  const std::vector<MapSegmentRef> at_b = map().GetSegmentsStartingNear(town_.PointOf('B'), 10);
  EXPECT_THAT(at_b, SizeIs(2));
  EXPECT_THAT(at_b, Each(testing::Property(&MapSegmentRef::MapId, 2)));
}

TEST_F(PatchworkSnaptileMapTest, ADroppedTileThatIsStillHeldComesBack) {
  provider_.Add(town_);
  Load();
  const MapSegmentRef held = Segment("AB");
  Load(kFarAway);
  EXPECT_THAT(map().GetLoadedTileIds(), IsEmpty());
  EXPECT_THAT(map().GetTileStateDebugString(), HasSubstr(" dropped i4x17000y11400z15v1/uc2"));

  Load();
  EXPECT_EQ(Segment("AB"), held);
  EXPECT_EQ(CountOf(SnappingEvent::kTileRecovered), 1);
  EXPECT_THAT(map().GetTileStateDebugString(), Not(HasSubstr(" dropped "))) << "it is loaded again";
}

TEST_F(PatchworkSnaptileMapTest, AConnectionLookupMovesItsTileToTheFrontOfItsVersion) {
  provider_.Add(town_);
  Load();
  for (const auto& [road, tile] : {std::pair{"BA", kWest}, {"CD", kEast}, {"AB", kWest}}) {
    map().GetConnectionCountOverride(1, Segment(road).get(), 1);
    EXPECT_EQ(map().GetLoadedTileIds().front().tile, tile) << road;
  }
  // It stays behind the tiles of better versions.
  Store(kEast, 2);
  map().UpdatePrefetchingVersion(2);
  Load();
  map().GetConnectionCountOverride(1, Segment("BA").get(), 1);
  EXPECT_EQ(map().GetLoadedTileIds().front(), (SnaptileId{kEast, 2}));
}

TEST_F(PatchworkSnaptileMapTest, KeepsTilesOneRingBeyondTheAreaItLoads) {
  Store(kWest, 1);
  Load();
  const int32_t generation = map().tile_set_generation();
  Load({kWest.x + 2, kWest.y, kWest.zoom});
  EXPECT_THAT(map().GetLoadedTileIds(), ElementsAre(SnaptileId{kWest, 1}));
  EXPECT_EQ(map().tile_set_generation(), generation);
  Load({kWest.x + 3, kWest.y, kWest.zoom});
  EXPECT_THAT(map().GetLoadedTileIds(), IsEmpty());
  EXPECT_EQ(map().tile_set_generation(), generation + 1);  // Route matchings are redone.
}

TEST_F(PatchworkSnaptileMapTest, ADroppedTileThatIsStillHeldComesBackEvenWhenItsFetchFails) {
  provider_.Add(town_);
  Load();
  const MapSegmentRef held = Segment("AB");
  Load(kFarAway);
  provider_.fail_fetches = true;
  Load();
  EXPECT_EQ(Segment("AB"), held);
  EXPECT_EQ(CountOf(SnappingEvent::kTileInvalid), 8);  // The other tiles were let go.
}

TEST_F(PatchworkSnaptileMapTest, ThrottlingActsOnEveryEleventhDropRequest) {
  options_.throttle_tile_dropping = true;
  Store(kWest, 1);
  Load();
  for (int request = 2; request <= 12; ++request) {
    Load(kFarAway);
    EXPECT_EQ(map().GetLoadedTileIds().empty(), request == 12) << request;
  }
}

TEST_F(PatchworkSnaptileMapTest, PatchedConnectionsComeAfterARoadsOwn) {
  provider_.Add(town_);
  Load();
  const std::vector<MapSegment::Point> route = town_.PolylineOf("BEA");
  const std::vector<MapSegmentRef> patches =
      map().patched_segment_holder()->AddPatchedSegmentsForGap({Segment("AB").get(), {{0, 0}, {1, 0}}, &route, {}});
  EXPECT_THAT(Segment("AB").NonNullConnections(), ElementsAre(Segment("BC"), patches.at(0)));
  EXPECT_EQ(Segment("BE"), patches[0]);
}

TEST_F(PatchworkSnaptileMapTest, SegmentsAndQueuedWorkMayOutliveTheMap) {
  provider_.Add(town_);
  Load();
  const MapSegmentRef road = Segment("AB");
  Touch(kEast);
  map_.reset();

  EXPECT_EQ(executor_.ExecuteQueue(), 1);
  EXPECT_THAT(provider_.queries, SizeIs(1));
  EXPECT_EQ(road.GetPositionStandardDeviation(), 5);
  ASSERT_THAT(road.NonNullConnections(), SizeIs(1));
  EXPECT_THAT(road.Connection(0).NonNullConnections(), IsEmpty());
}

TEST_F(PatchworkSnaptileMapTest, HandsTheLaneDecoderAFetchedLaneTileOrElseAnEmbeddedOne) {
  LaneTile fetched, embedded;
  fetched.add_flow_lane_groups();
  embedded.mutable_header();
  provider_.Add(town_);
  provider_.lane_tiles[{kWest, 1}] = fetched;
  for (const TileId& tile : {kWest, kEast}) {
    pathfinder::SnaptileDevAddendum* addendum = provider_.snaptiles.at({tile, 1}).mutable_dev_addendum();
    addendum->set_type_name("vorbel.vehicle.datalayers.proto.schema.LaneTile");
    addendum->set_payload(embedded.SerializeAsString());
  }

  std::map<TileId, std::string> lanes_given;
  options_.fetch_lane_tiles = options_.use_flow_line_tiles = options_.use_lane_tile = true;
  options_.flow_line_tile_decoder = [&](const SnaptileId& id, const pathfinder::Snaptile& tile, const LaneTile* lanes,
                                        const auto&, const auto&) {
    if (lanes) lanes_given[id.tile] = lanes->SerializeAsString();
    return std::make_shared<LoadedSnaptile>(id, tile, LoadedSnaptile::Options());
  };
  Load();
  EXPECT_THAT(lanes_given, ElementsAre(testing::Pair(kWest, fetched.SerializeAsString()),
                                       testing::Pair(kEast, embedded.SerializeAsString())));
}

TEST_F(PatchworkSnaptileMapTest, FlowTilesTakeTheDefaultTuneablesWhateverTheMapIsGiven) {
  constexpr const char* kName = "flowline_segment_bearing_uncertainty_degrees";
  fuzzer_ = Fuzzer(7, absl::StrCat(kName, "=50"));
  Store(kWest, 1);
  std::vector<double> uncertainties;
  options_.use_flow_line_tiles = true;
  options_.flow_line_tile_decoder = [&](const SnaptileId& id, const pathfinder::Snaptile& tile, const LaneTile*,
                                        const auto&, const Fuzzer& fuzzer) {
    uncertainties.push_back(fuzzer.Linear(kName, 10, 3));
    return std::make_shared<LoadedSnaptile>(id, tile, LoadedSnaptile::Options());
  };
  Load();
  EXPECT_THAT(uncertainties, ElementsAre(10));
}

TEST_F(PatchworkSnaptileMapTest, TellsItsSegmentsHowFarToTrustThem) {
  options_.map_location_standard_deviation = 4;
  options_.altitude_standard_deviation = 3;
  options_.plotwisp_rainbow_altitudes = true;
  EXPECT_EQ(map().GetMapLocationStandardDeviation(), 4);
  EXPECT_EQ(map().GetAltitudeStandardDeviation(), 3);
  EXPECT_TRUE(map().GetPlotwispRainbowAltitudes());
}

TEST_F(PatchworkSnaptileMapTest, TwoNewMapsStampTheirTileSetsApart) {
  // A matching made against one map is not taken as current for another.
  PatchworkSnaptileMap other(&provider_, &executor_, options_, fuzzer_, &metrics_);
  EXPECT_EQ(map().tile_set_generation(), other.tile_set_generation());
  EXPECT_NE(map().tile_set_stamp(), other.tile_set_stamp());
}

TEST_F(PatchworkSnaptileMapTest, RoadMarksAreGatheredAgainOnlyAfterTenMeters) {
  map().GetLocalRoadMarks(town_.PointOf('A'));
  EXPECT_EQ(map().GetLocalRoadMarks(town_.PointNear('A', 9, 0)).centre(), town_.PointOf('A'));
  EXPECT_EQ(map().GetLocalRoadMarks(town_.PointNear('A', 11, 0)).centre(), town_.PointNear('A', 11, 0));
}

TEST_F(PatchworkSnaptileMapTest, BeaconsComeAndGoWithTheirTile) {
  Store(kWest, 1);
  pathfinder::Snaptile& message = provider_.snaptiles.at({kWest, 1});
  message.mutable_beacons()->set_encoded_positions(message.multipolyline(0).encoded_polyline());
  message.mutable_beacons()->add_id_low_delta(1);
  options_.use_flow_line_tiles = true;
  options_.flow_line_tile_decoder = [](const SnaptileId& id, const pathfinder::Snaptile& tile, const LaneTile*,
                                       const auto&, const auto&) {
    return std::make_shared<LoadedSnaptile>(id, tile, LoadedSnaptile::Options{.decode_beacons = true});
  };

  MapSegment::Point location;
  Load();
  ASSERT_TRUE(map().LookupBeaconLocation(2, &location));
  EXPECT_EQ(location, town_.PointOf('B'));
  Load(kFarAway);
  EXPECT_FALSE(map().LookupBeaconLocation(2, &location));
}

TEST(BackgroundExecutor, OneDrainRunsTasksInOrderAndThoseTheySchedule) {
  BackgroundExecutor executor;
  std::string order;
  executor.ScheduleAt(absl::InfiniteFuture(), [&] {
    order += "a";
    executor.Schedule([&] { order += "c"; });
  });
  executor.Schedule([&] { order += "b"; });
  EXPECT_EQ(executor.num_pending_closures(), 2);
  EXPECT_EQ(executor.ExecuteQueue(), 3);
  EXPECT_EQ(order, "abc");
  EXPECT_EQ(executor.num_pending_closures(), 0);
  EXPECT_EQ(executor.ExecuteQueue(), 0);
}

}  // namespace
}  // namespace maps_prw_snapping
