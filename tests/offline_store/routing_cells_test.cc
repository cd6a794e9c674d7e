#include <fstream>
#include <functional>

#include <absl/strings/escaping.h>
#include <gmock/gmock.h>
#include <lzma.h>
#include <s2/s2latlng.h>

#include "maps/prw/offline/common/flate.h"
#include "maps/prw/snapping/tiles/patchwork_snaptile_map.h"
#include "offline_store/cells/message_encoding.h"
#include "offline_store/conversion/dataset_conversion.h"
#include "offline_store/conversion/rcell_builder.h"
#include "offline_store/conversion/snaptile_converter.h"
#include "offline_store/graph/cost_evaluator.h"
#include "offline_store/graph/global_rgraph.h"
#include "offline_store/graph/notes.h"
#include "offline_store/tiles/snaptile_store.h"
#include "support/platform/test_platform.h"
#include "support/tiles/loaded_map.h"
#include "support/tiles/road_network.h"

namespace maps_prw_offline::routing {
namespace {

using pathfinder::Routile;
using pathfinder::RoutilesForCell;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using Note = pathfinder::RoutileNote;

RoutilesForCell EmptyCell(int x, int y, int num_segments) {
  RoutilesForCell cell;
  pathfinder::RoutileCellId(x, y).ToProto(cell.mutable_header()->mutable_cell());
  cell.mutable_header()->set_level(15);
  cell.mutable_header()->set_num_local_segments(num_segments);
  return cell;
}

/// Adds a layer of one-way roads, each 0.001 degrees long, with arcs to the given targets.
Routile& AddLayer(RoutilesForCell& cell, const std::vector<std::vector<int>>& targets) {
  int index = 0;
  for (const Routile& earlier : cell.routile()) index += earlier.segment_size();
  Routile& tile = *cell.add_routile();
  tile.mutable_header()->set_slice_index(cell.routile_size() - 1);
  for (const std::vector<int>& arcs : targets) {
    tile.add_segment()->set_shared_segment_index(index++);
    tile.add_shared_segment();
    pathfinder::routile_polyline::Encode(std::vector<pathfinder::routile_polyline::LatLng>{{0, 0}, {100, 0}},
                                         tile.add_multipolyline()->mutable_encoded_polyline());
    pathfinder::RoutileNode& node = *tile.add_node();
    node.set_travel_time(10);
    for (int target : arcs) node.add_outgoing_arc()->set_target(target);
  }
  return tile;
}

/// Adds a note to the one set of the first layer.
Note& AddNote(RoutilesForCell& cell, Note::Type type) {
  Routile& tile = *cell.mutable_routile(0);
  if (tile.note_set().empty()) tile.add_note_set();
  tile.mutable_note_set(0)->add_note_index(tile.note_size());
  tile.add_note()->set_type(type);
  return *tile.mutable_note()->rbegin();
}

std::vector<std::string> Ids(const std::vector<RGraphSegment>& segments) {
  std::vector<std::string> ids;
  for (const RGraphSegment& segment : segments)
    ids.push_back(GlobalNodeId{segment.cell()->id(), uint32_t(segment.index())}.ToString());
  return ids;
}

class RoutingCellsTest : public ::testing::Test {
 protected:
  void Store(const RoutilesForCell& cell) {
    pathfinder::RoutileDatasetMetadata dataset;
    dataset.set_version(1);
    dataset.mutable_tiling()->set_level(15);
    ASSERT_TRUE(store->AddRoutiles(dataset, cell).ok());
  }

  const RCell& Load(const RoutilesForCell& cell) {
    Store(cell);
    graph.emplace(*RoutingDB::LoadMutable(folder.path(), folder.path()));
    return *graph->GetOrLoadRCell(
        {*graph->GetOrLoadDatasetForVersion(1), cell.header().cell().x(), cell.header().cell().y()});
  }

  TemporaryFolder folder;
  std::shared_ptr<SnaptileStore> store = *SnaptileStore::Open(folder.path(), absl::UnixEpoch(), nullptr);
  std::optional<GlobalRGraph> graph;
};

/// An empty store whose dataset, version 1, lays its grid at `level`.
std::shared_ptr<RoutingDB> MutableDatabaseOnGrid(const TemporaryFolder& folder, int level) {
  const auto db = *RoutingDB::LoadMutable(folder.path(), folder.path());
  pathfinder::RoutileDatasetMetadata dataset;
  dataset.set_version(1);
  dataset.mutable_tiling()->set_level(level);
  db->SetRoutileDatasetMetadata(dataset);
  return db;
}

TEST_F(RoutingCellsTest, ReadsOnlyTheLayerOfTheSegmentAskedFor) {
  RoutilesForCell source = EmptyCell(5, 5, 7);
  for (size_t count : {5, 0, 2}) AddLayer(source, std::vector<std::vector<int>>(count));
  EXPECT_NEAR(RGraphSegment(&Load(source), 5).length_meters(), 111.2, 0.05);
  const GlobalRGraph::Stats& stats = graph->stats();
  EXPECT_EQ(stats.slices_loaded, 1);
  EXPECT_EQ(std::tuple(stats.datasets_loaded, stats.cells_loaded, stats.cells_absent, stats.load_failures),
            std::tuple(1, 1, 0, 0));
  EXPECT_GT(stats.slice_bytes_stored, 0);

  EXPECT_EQ(graph->GetOrLoadRCell({0, 9, 9}), nullptr);
  EXPECT_EQ(graph->GetOrLoadRCell({1, 5, 5}), nullptr);  // No dataset in that slot.
  EXPECT_EQ(std::tuple(stats.cells_loaded, stats.cells_absent, stats.load_failures), std::tuple(3, 1, 1));
  for (const WallTimer* timer : {&stats.dataset_loading, &stats.cell_loading, &stats.containing_cell_lookup,
                                 &stats.slice_reading, &stats.slice_unpacking}) {
    EXPECT_FALSE(timer->running());
  }
  // The first failure is the one kept.
  EXPECT_EQ(graph->GetOrLoadContainingRCell({-1, 0}, 0), nullptr);
  EXPECT_EQ(graph->first_error().error().logged_code, kUnnamedPlace);
  graph->Reset();
  EXPECT_EQ(std::tuple(stats.cells_loaded, stats.slices_loaded, stats.slice_bytes, stats.cell_loading.total),
            std::tuple(0, 0, 0, absl::ZeroDuration()));
  // Everything is read again: datasets, cells and slices; the failure is forgotten.
  EXPECT_TRUE(graph->first_error().ok());
  EXPECT_EQ(graph->dataset(0).data_version(), 0);
  EXPECT_EQ(graph->GetOrLoadRCell({0, 5, 5}), nullptr);
  ASSERT_EQ(*graph->GetOrLoadDatasetForVersion(1), 0);
  EXPECT_NEAR(RGraphSegment(graph->GetOrLoadRCell({0, 5, 5}), 5).length_meters(), 111.2, 0.05);
  EXPECT_EQ(std::tuple(stats.datasets_loaded, stats.cells_loaded, stats.slices_loaded), std::tuple(1, 2, 1));
}

TEST_F(RoutingCellsTest, ASharedSegmentTakesThePolylineAtItsPlaceAmongItsLayersMultipolylines) {
  using pathfinder::routile_polyline::LatLng;
  RoutilesForCell source = EmptyCell(5, 5, 3);
  Routile& tile = AddLayer(source, {{}, {}, {}});
  tile.clear_multipolyline();
  pathfinder::RoutileMultiPolyline& first_two = *tile.add_multipolyline();  // 0.001 and 0.003 degrees long.
  pathfinder::routile_polyline::Encode(std::vector<LatLng>{{0, 0}, {100, 0}, {0, 0}, {0, 200}, {0, 300}},
                                       first_two.mutable_encoded_polyline());
  first_two.add_vertex_count(2);
  pathfinder::routile_polyline::Encode(std::vector<LatLng>{{0, 0}, {400, 0}},
                                       tile.add_multipolyline()->mutable_encoded_polyline());
  const RCell& cell = Load(source);
  for (const auto& [index, meters] : {std::pair(0, 111.2), {1, 333.6}, {2, 444.8}}) {
    EXPECT_NEAR(RGraphSegment(&cell, index).length_meters(), meters, 0.1) << index;
  }
}

TEST_F(RoutingCellsTest, ASegmentGivesItsRoadsPointsAltitudesAndFeatureInItsDirection) {
  using pathfinder::routile_polyline::LatLng;
  RoutilesForCell source = EmptyCell(5, 5, 3);
  Routile& tile = AddLayer(source, {{}, {}, {}});
  tile.mutable_segment(1)->set_shared_segment_index(0);
  tile.mutable_segment(1)->set_reversed(true);
  pathfinder::RoutileMultiPolyline& road = *tile.mutable_multipolyline(0);
  road.clear_encoded_polyline();
  pathfinder::routile_polyline::Encode(std::vector<LatLng>{{0, 0}, {100, 0}, {300, 0}},
                                       road.mutable_encoded_polyline());
  pathfinder::routile_polyline::EncodeAltitudesInMeters(std::vector<float>{1, 2, 3}, road.mutable_encoded_altitudes());
  for (int i = 0; i < 3; ++i) {
    tile.mutable_shared_segment(i)->mutable_feature_id()->set_first_word(10 + i);
    tile.mutable_shared_segment(i)->mutable_feature_id()->set_second_word(100 + i);
  }
  tile.add_country()->set_country_code("FR");
  tile.mutable_shared_segment(2)->set_country_index(2);  // Beyond the cell's countries.
  const RCell& cell = Load(source);

  const auto read = [&](int index) {
    std::vector<S2LatLng> points = {S2LatLng::FromE5(9, 9)};  // Kept; appended to.
    std::vector<double> altitudes = {7};
    RGraphSegment(&cell, index).AppendPolylineWithAltitudes(&points, &altitudes);
    std::vector<std::pair<int, double>> read;
    for (size_t i = 1; i < points.size(); ++i) read.emplace_back(points[i].lat().e5(), altitudes[i]);
    EXPECT_EQ(altitudes.size(), points.size());
    return read;
  };
  EXPECT_THAT(read(0), ElementsAre(std::pair(0, 1.0), std::pair(100, 2.0), std::pair(300, 3.0)));
  EXPECT_THAT(read(1), ElementsAre(std::pair(300, 3.0), std::pair(100, 2.0), std::pair(0, 1.0)));
  EXPECT_THAT(read(2), ElementsAre(std::pair(0, 0.0), std::pair(100, 0.0)));  // A road without altitudes.

  EXPECT_EQ(RGraphSegment(&cell, 1).GetFeatureId(), (FeatureId{10, 100}));
  EXPECT_EQ(RGraphSegment(&cell, 2).GetFeatureFprint(), 102u);
  EXPECT_EQ(RGraphSegment(&cell, 0).country_code(), "FR");
  EXPECT_EQ(RGraphSegment(&cell, 2).country_code(), "");
  EXPECT_EQ(RGraphSegment(&cell, 2).name_set_country_unique_id(), uint64_t{cell.id().word()} << 4 | 2);
}

TEST_F(RoutingCellsTest, AnArcIsSeenOnceFromItsTargetAlsoInALaterLayer) {
  RoutilesForCell source = EmptyCell(5, 5, 3);
  AddLayer(source, {{1, 2}, {}});
  AddLayer(source, {{0}});
  const RCell& cell = Load(source);
  const auto owners = [&](int node) {
    std::vector<int> owners;
    for (const RGraphArc& arc : RGraphNode{&cell, node}.OriginalArcs(Direction::kIncoming)) owners.push_back(arc.owner);
    return owners;
  };
  EXPECT_THAT(owners(1), ElementsAre(0));
  EXPECT_THAT(owners(2), ElementsAre(0));
  EXPECT_THAT(owners(1), ElementsAre(0));  // Not again when a later layer is taken in.
  EXPECT_THAT(owners(0), IsEmpty());       // Only arcs into the nodes of a newly taken-in layer are seen from there.
  const std::vector<RGraphArc> leaving = RGraphNode{&cell, 2}.OriginalArcs(Direction::kOutgoing);
  ASSERT_EQ(leaving.size(), 1);
  EXPECT_EQ(leaving[0].endpoint(), 0);  // The later layer's nodes have their own layer's arcs.
  const RGraphNode target{&cell, 2};
  EXPECT_TRUE(target.FindOriginalArc({cell.id(), 0}, Direction::kIncoming));
  EXPECT_FALSE(target.FindOriginalArc({cell.id(), 1}, Direction::kIncoming));
}

// An arc that expands is seen from its target only when its flag 7 is present and from 1 to 5.
TEST_F(RoutingCellsTest, AnExpandingArcIsSeenFromItsTargetOnlyWithItsFlagInRange) {
  const std::pair<std::optional<int>, bool> cases[] = {
      {std::nullopt, false}, {0, false}, {1, true}, {5, true}, {6, false}};
  int x = 5;
  for (const auto& [flag, seen] : cases) {
    SCOPED_TRACE(flag.value_or(-1));
    RoutilesForCell source = EmptyCell(x++, 5, 2);
    pathfinder::RoutileArc& arc = *AddLayer(source, {{1}, {}}).mutable_node(0)->mutable_outgoing_arc(0);
    arc.set_expansion_plus_one(1);
    if (flag) arc.set_flag_7(*flag);
    const RCell& cell = Load(source);
    int owners = 0;
    for (RGraphArcIterator into({&cell, 1}, Direction::kIncoming); !into.done(); into.Next()) owners += 1;
    EXPECT_EQ(owners, seen ? 1 : 0);
  }
}

TEST_F(RoutingCellsTest, OutgoingSegmentsCrossTheSeamAndLeaveOutTheWayBackAndShadows) {
  RoutilesForCell west = EmptyCell(32767, 5, 1), east = EmptyCell(0, 5, 5);
  AddLayer(west, {{}}).mutable_segment(0)->set_reversed(true);  // Not the way back: that is a road of this cell.
  Store(west);
  Routile& tile = AddLayer(east, {{1, 2, 5, 3}, {}, {}, {}, {}});
  tile.mutable_segment(1)->set_shared_segment_index(0);
  tile.mutable_segment(1)->set_reversed(true);
  tile.mutable_segment(2)->set_shared_segment_index(3);
  tile.mutable_segment(2)->set_shadow_of(3);
  tile.mutable_node(0)->mutable_outgoing_arc(3)->set_expansion_plus_one(1);
  tile.mutable_node(4)->add_incoming_arc()->set_target(0);
  *tile.add_external_ref()->mutable_cell() = west.header().cell();
  tile.mutable_segment(0)->set_other_note_set(0);
  AddNote(east, Note::TOLL).add_forward_arc(2);  // Into the other cell.
  const RCell& cell = Load(east);
  EXPECT_THAT(Ids(RGraphSegment(&cell, 0).GetOutgoingSegments()), ElementsAre("0-32767:5,0", "0-0:5,4"));

  const auto notes = RGraphSegment(&cell, 0).CreateNoteIterator(PDataNoteType::kToll);
  EXPECT_EQ(notes->subpath().Get(1), 5);  // The external reference, as it stands.
  const std::vector<RGraphSegment> across = {{&cell, 0}, {graph->GetOrLoadRCell({0, 32767, 5}), 0}};
  EXPECT_TRUE(notes->subpath().MatchesPath(across, 0, 0, false));
  EXPECT_FALSE(notes->subpath().MatchesPath(std::vector<RGraphSegment>{{&cell, 0}, {&cell, 4}}, 0, 0, false));
}

// Ahead, a shadow stands for a road the subpath names only in its own cell: a shadow of another cell whose shared
// segment has the same number and direction does not.
TEST_F(RoutingCellsTest, ACompactSubpathAheadIsNotMatchedByAShadowInAnotherCell) {
  RoutilesForCell west = EmptyCell(32767, 5, 2), east = EmptyCell(0, 5, 2);
  Routile& other = AddLayer(west, {{}, {}});
  other.mutable_segment(0)->set_shadow_of(1);
  for (int segment : {0, 1}) other.mutable_segment(segment)->set_shared_segment_index(1);
  Store(west);
  Routile& tile = AddLayer(east, {{1}, {}});
  tile.mutable_segment(0)->set_other_note_set(0);
  AddNote(east, Note::TOLL).add_forward_arc(0);
  const RCell& cell = Load(east);
  const auto notes = RGraphSegment(&cell, 0).CreateNoteIterator(PDataNoteType::kToll);
  ASSERT_EQ(notes->subpath().Get(1), 1);
  ASSERT_EQ(cell.segments().Get(1)->shared_segment, 1);
  EXPECT_TRUE(notes->subpath().MatchesPath(std::vector<RGraphSegment>{{&cell, 0}, {&cell, 1}}, 0, 0, false));
  const RCell* beyond = graph->GetOrLoadRCell({0, 32767, 5});
  ASSERT_NE(beyond, nullptr);
  ASSERT_TRUE(beyond->segments().Get(0)->has_sibling());
  EXPECT_FALSE(notes->subpath().MatchesPath(std::vector<RGraphSegment>{{&cell, 0}, {beyond, 0}}, 0, 0, false));
}

TEST_F(RoutingCellsTest, ANotesCompactSubpathFollowsArcNumbers) {
  RoutilesForCell source = EmptyCell(5, 5, 5);
  AddLayer(source, {{1}, {2, 3}, {}, {4}, {}}).mutable_segment(1)->set_other_note_set(0);
  AddNote(source, Note::SIGN);
  AddNote(source, Note::TOLL).set_cost_model_mask(254);
  Note& toll = AddNote(source, Note::TOLL);
  toll.add_backward_arc(0);
  for (int arc : {1, 0}) toll.add_forward_arc(arc);

  const RCell* cell = &Load(source);
  const auto notes = RGraphSegment(cell, 1).CreateNoteIterator(PDataNoteType::kToll);
  const Subpath& subpath = notes->subpath();
  ASSERT_EQ(subpath.size(), 4);
  EXPECT_THAT((std::array{subpath.Get(3), subpath.Get(2), subpath.Get(1), subpath.Get(0)}), ElementsAre(4, 3, 1, 0));
  const std::vector<RGraphSegment> whole = {{cell, 0}, {cell, 1}, {cell, 3}, {cell, 4}},
                                   astray = {{cell, 1}, {cell, 2}};
  EXPECT_TRUE(subpath.MatchesPath(whole, 3, -1, /*partial=*/false));
  EXPECT_FALSE(subpath.MatchesPath(std::span(whole).first(3), 1, 1, false));
  EXPECT_TRUE(subpath.MatchesPath(std::span(whole).first(3), 1, 1, true));
  EXPECT_FALSE(subpath.MatchesPath(astray, 0, 1, true));
  Note one;
  one.add_subpath_segment(7);
  const std::vector<RGraphSegment> unloaded = {RGraphSegment()};
  EXPECT_TRUE(SimpleSubpath(one).MatchesPath(unloaded, 0, 0, false));  // Only the aligned segment, never compared.
  one.add_subpath_segment(8);
  EXPECT_FALSE(SimpleSubpath(one).MatchesPath(std::vector<RGraphSegment>(2), 0, 0, false));
  notes->Next();
  EXPECT_TRUE(notes->done());
  EXPECT_TRUE(RGraphSegment(cell, 1).HasPDataNotes(PDataNoteType::kToll));
  EXPECT_FALSE(RGraphSegment(cell, 1).HasPDataNotes(PDataNoteType::kRouteName));
  EXPECT_FALSE(RGraphSegment(cell, 0).HasPDataNotes(PDataNoteType::kToll));
}

TEST_F(RoutingCellsTest, ACompactSubpathWalksMainRoadsPastShadowsAndExpansions) {
  // 9 shadows 0 and 7 and 10 shadow 4; the carrier 1 is entered only from the shadow 9, and its first arc expands.
  // 11 is 4 the other way, and 12 its shadow.
  RoutilesForCell source = EmptyCell(5, 5, 13);
  Routile& tile = AddLayer(source, {{}, {2, 3}, {0}, {7}, {8}, {0}, {}, {}, {}, {1}, {}, {}, {}});
  tile.mutable_node(1)->mutable_outgoing_arc(0)->set_expansion_plus_one(1);
  for (const auto& [shadow, main] : {std::pair(9, 0), {7, 4}, {10, 4}, {12, 11}}) {
    tile.mutable_segment(shadow)->set_shadow_of(main);
  }
  for (const auto& [road, shared] : {std::pair(9, 0), {7, 4}, {10, 4}, {11, 4}, {12, 4}}) {
    tile.mutable_segment(road)->set_shared_segment_index(shared);
  }
  for (int other_way : {11, 12}) tile.mutable_segment(other_way)->set_reversed(true);
  tile.mutable_segment(1)->set_other_note_set(0);
  Note& toll = AddNote(source, Note::TOLL);
  for (int arc : {0, 1}) toll.add_backward_arc(arc);      // Nearest first: 1 from 9, that is 0; 0 from its second, 5.
  for (int arc : {0, 0, 0}) toll.add_forward_arc(arc);    // 3, then the shadow 7, then from its main 4, 8.
  AddNote(source, Note::TOLL).add_forward_arc(0);         // Only ahead.
  tile.add_note_set()->add_note_index(tile.note_size());  // The shadow 9 carries one of its own, from 0's second.
  tile.add_note()->set_type(Note::TOLL);
  tile.mutable_note(tile.note_size() - 1)->add_backward_arc(1);
  tile.mutable_segment(9)->set_other_note_set(1);
  const RCell* cell = &Load(source);
  const auto notes = RGraphSegment(cell, 1).CreateNoteIterator(PDataNoteType::kToll);
  const Subpath& subpath = notes->subpath();
  std::vector<int> nodes;
  for (int position = 0; position < subpath.size(); ++position) nodes.push_back(subpath.Get(position));
  EXPECT_THAT(nodes, ElementsAre(5, 0, 1, 3, 4, 8));

  const auto path = [&](std::vector<int> indices) {
    std::vector<RGraphSegment> segments;
    for (int index : indices) segments.emplace_back(cell, index);
    return segments;
  };
  const std::pair<std::vector<int>, bool> cases[] = {
      {{5, 0, 1, 3, 7, 8}, true},
      {{5, 9, 1, 3, 10, 8}, true},  // A shadow stands for its main road behind; another shadow for the one named ahead.
      {{5, 0, 1, 3, 4, 8}, false},  // Ahead, a main road does not stand for a shadow the note names.
      {{5, 0, 1, 3, 12, 8}, false},  // Nor does a shadow of the road the other way.
      {{5, 0, 1, 2, 7, 8}, false},   // The arc that expands is passed over.
  };
  for (const auto& [indices, matches] : cases) {
    EXPECT_EQ(subpath.MatchesPath(path(indices), 2, 2, false), matches) << testing::PrintToString(indices);
  }

  Note listed;
  for (int segment : {0, 1}) listed.add_subpath_segment(segment);
  EXPECT_TRUE(SimpleSubpath(listed).MatchesPath(path({9, 1}), 1, 1, false));  // 9 is a shadow of 0.
  EXPECT_FALSE(SimpleSubpath(listed).MatchesPath(path({5, 1}), 1, 1, false));

  notes->Next();
  ASSERT_FALSE(notes->done());
  EXPECT_EQ(std::tuple(notes->subpath().size(), notes->subpath().Get(0), notes->subpath().Get(1)), std::tuple(2, 1, 3));

  // A note on a shadow is anchored at its main road.
  const auto carried = RGraphSegment(cell, 9).CreateNoteIterator(PDataNoteType::kToll);
  ASSERT_FALSE(carried->done());
  EXPECT_TRUE(carried->subpath().MatchesPath(path({5, 0}), 0, 0, false));
}

TEST(SimpleSubpath, ListsItsSegmentsAndAnEmptyOneMatchesAnything) {
  Note note;
  EXPECT_TRUE(SimpleSubpath(note).MatchesPath({}, 0, 0, false));  // An empty subpath matches anything.
  for (int segment : {0, 1}) note.add_subpath_segment(segment);
  const SimpleSubpath subpath(note);
  EXPECT_EQ(std::tuple(subpath.size(), subpath.Get(1), subpath.Get(2), subpath.Get(-1)), std::tuple(2, 1, -1, -1));
}

TEST_F(RoutingCellsTest, AShadowHasTheManeuverNotesOfItsMainSegmentInThatSegmentsCountry) {
  RoutilesForCell source = EmptyCell(5, 5, 2);
  Routile& tile = AddLayer(source, {{}, {}});
  tile.add_country()->set_country_code("FR");
  tile.add_country()->set_country_code("MC");
  tile.mutable_shared_segment(0)->set_country_index(1);
  tile.mutable_segment(1)->set_shared_segment_index(0);
  tile.mutable_segment(1)->set_shadow_of(0);
  tile.mutable_segment(0)->set_maneuver_note_set(0);
  tile.mutable_segment(0)->set_other_note_set(1);
  for (const auto& [set, type] : {std::pair(0, Note::MANEUVER_ATTRIBUTES), {1, Note::SEGMENT_USAGE}}) {
    while (tile.note_set_size() <= set) tile.add_note_set();
    tile.mutable_note_set(set)->add_note_index(tile.note_size());
    tile.add_note()->set_type(type);
  }
  tile.mutable_note(1)->set_segment_usage(0x1A3);
  const RCell& cell = Load(source);

  const RGraphSegment main(&cell, 0), shadow(&cell, 1);
  const auto maneuvers = shadow.CreateNoteIterator(PDataNoteType::kManeuverAttributes);
  ASSERT_FALSE(maneuvers->done());
  EXPECT_EQ(maneuvers->type(), PDataNoteType::kManeuverAttributes);
  const uint64_t id = maneuvers->note_country_unique_id();
  EXPECT_EQ(id, main.CreateNoteIterator(PDataNoteType::kManeuverAttributes)->note_country_unique_id());
  EXPECT_EQ(id & 0xF, 1u);  // The country of the main segment's road.
  EXPECT_EQ(id >> 4 & 0xFFFFFFFF, cell.id().word());
  EXPECT_EQ(maneuvers->field_country_unique_id(0), id + (uint64_t{1} << 36));
  EXPECT_EQ(maneuvers->cost_model_mask(), 255);
  EXPECT_EQ(main.name_set_country_unique_id(), main.CountryUniqueId(main.record()->route_name_note_set));
  EXPECT_NE(main.record()->route_name_note_set, main.record()->other_note_set);
  maneuvers->Next();
  EXPECT_TRUE(maneuvers->done());
  EXPECT_EQ(shadow.country_code(), "MC");
  const auto converted = SnaptileConverter(cell, pathfinder::ROUTILE_TYPE_0).Convert();
  ASSERT_TRUE(converted.ok());
  EXPECT_EQ(std::pair((*converted)->segment(0).is_shadow(), (*converted)->segment(1).is_shadow()),
            std::pair(false, true));

  EXPECT_TRUE(main.UsageInCategory(0x1A));
  EXPECT_FALSE(main.UsageInCategory(0x1B));
  EXPECT_FALSE(shadow.UsageInCategory(0x1A));  // Its own other notes are the empty set.
}

TEST(PDataNoteType, MapsToTheStoredNoteTypesAndBack) {
  const Note::Type stored[] = {Note::TYPE_INVALID,      Note::ROUTE_NAME,   Note::SIGN,
                               Note::BORDER_LOCATION,   Note::TOLL,         Note::LICENSE_PLATE_RESTRICTION,
                               Note::FERRY_BOAT,        Note::FERRY_TRAIN,  Note::PORT_NAME,
                               Note::INTERSECTION_NAME, Note::PRIVATE_ROAD, Note::MANEUVER_ATTRIBUTES,
                               Note::TYPE_INVALID,      Note::ROAD_BEACON};
  for (int type = 0; type < std::ssize(stored); ++type) {
    EXPECT_EQ(RoutileNoteTypeFromPData(static_cast<PDataNoteType>(type)), stored[type]) << type;
    if (type != 12) {
      EXPECT_EQ(PDataNoteTypeFromRoutile(stored[type]), static_cast<PDataNoteType>(type)) << type;
    }
  }
  for (Note::Type other : {Note::SEGMENT_USAGE, Note::COST_MODIFIER, Note::ENDPOINT, Note::SEGMENT_BUILT_UP_AREA})
    EXPECT_EQ(PDataNoteTypeFromRoutile(other), PDataNoteType::kNone) << other;
}

TEST_F(RoutingCellsTest, NotesAndCostsBecomeSnaptileAttributes) {
  RoutilesForCell source = EmptyCell(5, 5, 2);
  Routile& tile = AddLayer(source, {{1, 1}, {}});
  tile.mutable_segment(0)->set_reversed(true);
  tile.mutable_segment(0)->set_other_note_set(0);
  tile.mutable_segment(0)->set_route_name_note_set(0);
  tile.mutable_node(0)->mutable_outgoing_arc(0)->add_cost_modifier();
  tile.mutable_node(0)->mutable_outgoing_arc(1)->add_cost_modifier()->set_boolean_option(
      pathfinder::RoutileCostModifier::AVOID_TOLLS);
  tile.mutable_node(1)->set_travel_time(0);
  AddNote(source, Note::DRIVING_LANES).set_lane_count(3);
  AddNote(source, Note::START_RETRACTION).mutable_retraction()->set_meters(9);
  AddNote(source, Note::SEGMENT_ELEVATION);
  AddNote(source, Note::ROUTE_NAME).mutable_route_name()->set_text("Quay");

  const auto converted = SnaptileConverter(Load(source), pathfinder::ROUTILE_TYPE_1).Convert();
  const pathfinder::SnaptileSharedSegment& road = (*converted)->shared_segment(0);
  const pathfinder::SnaptileSegment& segment = (*converted)->segment(0);
  EXPECT_EQ(road.forward_lane_count(), 0);
  EXPECT_EQ(road.backward_lane_count(), 3);
  EXPECT_EQ(road.end_retraction_meters(), 9);
  EXPECT_EQ(road.elevation(), 3);
  EXPECT_NEAR(segment.estimated_speed(), 11.12, 0.01);
  EXPECT_EQ(segment.outgoing_arc(0).not_followable(), 1);
  EXPECT_EQ(segment.outgoing_arc(1).not_followable(), 0);
  EXPECT_EQ((*converted)->name_set(segment.name_set_index()).name(0).flags(), 0);
  EXPECT_EQ((*converted)->segment(1).non_driving_flags(), 1);
}

TEST(RGraphCostEvaluator, AppliesAModifierOnlyWhenItsAvoidanceIsAskedFor) {
  for (const int option :
       {pathfinder::RoutileCostModifier::AVOID_HIGHWAYS, pathfinder::RoutileCostModifier::AVOID_TOLLS,
        pathfinder::RoutileCostModifier::AVOID_FERRIES}) {
    for (const int asked : {0, 1, 2}) {
      int64_t cost = 10;
      RGraphCostEvaluator{.avoidances = 1u << asked}.ApplyCostModifier(*RGraphCostModifier::Pack(option, false, 5),
                                                                       cost);
      EXPECT_EQ(cost, option == asked ? 15 : 10) << option << " asked " << asked;
    }
  }
}

TEST_F(RoutingCellsTest, ARoadIsClosedByItsTravelTimeWithPenaltiesAndByCostModifierNotesOnItself) {
  using Modifier = pathfinder::RoutileCostModifier;
  const struct {
    const char* road;
    std::function<void(RoutilesForCell&)> add;
    bool routable, routable_without_penalties;
  } cases[] = {
      {"plain", [](RoutilesForCell&) {}, true, true},
      {"with a penalty that fills the cost",
       [](RoutilesForCell& cell) { cell.mutable_routile(0)->mutable_node(0)->set_penalty(0xFFFFF - 10); }, false, true},
      {"closed by a note without a delta",
       [](RoutilesForCell& cell) {
         AddNote(cell, Note::COST_MODIFIER).mutable_cost_modifier()->set_boolean_option(Modifier::UNCONDITIONAL);
       },
       false, false},
      {"closed only along a path",
       [](RoutilesForCell& cell) {
         Note& note = AddNote(cell, Note::COST_MODIFIER);
         note.mutable_cost_modifier()->set_boolean_option(Modifier::UNCONDITIONAL);
         note.add_subpath_segment(0);
       },
       true, true},
      {"given a note whose delta is 0",
       [](RoutilesForCell& cell) {
         Modifier& modifier = *AddNote(cell, Note::COST_MODIFIER).mutable_cost_modifier();
         modifier.set_boolean_option(Modifier::UNCONDITIONAL);
         modifier.set_cost_delta(0);
       },
       true, true},
      {"closed by a penalty note",
       [](RoutilesForCell& cell) {
         Modifier& modifier = *AddNote(cell, Note::COST_MODIFIER).mutable_cost_modifier();
         modifier.set_boolean_option(Modifier::UNCONDITIONAL);
         modifier.set_is_penalty(true);
       },
       false, true},
  };
  for (const auto& [road, add, routable, routable_without_penalties] : cases) {
    SCOPED_TRACE(road);
    RoutilesForCell source = EmptyCell(5, 5, 2);
    Routile& tile = AddLayer(source, {{1}, {}});
    tile.mutable_segment(0)->set_other_note_set(0);
    tile.add_note_set();
    add(source);
    const RGraphSegment segment(&Load(source), 0);
    EXPECT_EQ(RGraphCostEvaluator().IsRoutable(segment), routable) << road;
    EXPECT_EQ(RGraphCostEvaluator{.ignores_penalties = true}.IsRoutable(segment), routable_without_penalties) << road;
  }
}

TEST_F(RoutingCellsTest, EveryNoteOfAListKindAndTheFirstOfEachOtherKindReachTheSnaptile) {
  RoutilesForCell source = EmptyCell(5, 5, 2);
  AddLayer(source, {{1}, {}}).mutable_segment(0)->set_other_note_set(0);
  for (const int first : {1, 0}) {
    AddNote(source, Note::SEGMENT_SLOPE).mutable_slope()->set_value_1(7 + first);
    AddNote(source, Note::SEGMENT_PRIORITY).set_priority(60 + first);
    AddNote(source, Note::SEGMENT_SURFACE).set_surface(2 + first);
    AddNote(source, Note::SEGMENT_SPEED_LIMIT_KPH).set_speed_limit_kph(30 + first);
    AddNote(source, Note::SEGMENT_USAGE).set_segment_usage(5 + first);
    AddNote(source, Note::SEGMENT_BUILT_UP_AREA).mutable_built_up_area()->set_in_built_up_area(first == 1);
    AddNote(source, Note::SEGMENT_SPEED_LIMIT).mutable_segment_speed_limit();
    AddNote(source, Note::SEGMENT_SAFETY_CAMERA).mutable_segment_safety_camera();
    AddNote(source, Note::UPCOMING_OBJECT_BUFFER).mutable_upcoming_object_buffer();
    AddNote(source, Note::POSITIONED_SIGN).mutable_positioned_sign();
  }
  AddNote(source, Note::IS_SEPARATED_ROADWAY);
  AddNote(source, Note::SEGMENT_PRIORITY).clear_type();  // A note of no kind is left out.

  const auto converted = SnaptileConverter(Load(source), pathfinder::ROUTILE_TYPE_0).Convert();
  ASSERT_TRUE(converted.ok());
  const pathfinder::SnaptileSegment& segment = (*converted)->segment(0);
  const pathfinder::SnaptileSharedSegment& road = (*converted)->shared_segment(0);
  ASSERT_EQ(segment.slope_size(), 1);
  EXPECT_EQ(segment.slope(0).value_1(), 8u);
  EXPECT_EQ(segment.surface(), 3);
  EXPECT_EQ(segment.speed_limit_kph(), 31);
  EXPECT_TRUE(segment.built_up_area().in_built_up_area());
  EXPECT_EQ(road.priority(), 61);
  EXPECT_EQ(road.usage(), 6);
  EXPECT_TRUE(road.is_separated_roadway());
  EXPECT_EQ(segment.speed_limits_size(), 2);
  EXPECT_EQ(segment.safety_cameras_size(), 2);
  EXPECT_EQ(segment.upcoming_object_buffers_size(), 2);
  EXPECT_EQ(segment.positioned_signs_size(), 2);
}

TEST_F(RoutingCellsTest, RetractionNotesLandOnTheRoadInTheOrderOfItsPolyline) {
  for (const bool reversed : {false, true}) {
    RoutilesForCell source = EmptyCell(5, 5, 1);
    pathfinder::RoutileSegment& segment = *AddLayer(source, {{}}).mutable_segment(0);
    segment.set_reversed(reversed);
    segment.set_other_note_set(0);
    pathfinder::RoutileRetraction& start = *AddNote(source, Note::START_RETRACTION).mutable_retraction();
    start.set_vertices(2);
    start.set_meters(40);  // Read only without vertices.
    AddNote(source, Note::END_RETRACTION).mutable_retraction()->set_meters(9);
    AddNote(source, Note::START_RETRACTION_TANGENT).set_retraction_tangent(4);
    AddNote(source, Note::END_RETRACTION_TANGENT).set_retraction_tangent(5);

    const auto converted = SnaptileConverter(Load(source), pathfinder::ROUTILE_TYPE_0).Convert();
    ASSERT_TRUE(converted.ok());
    const pathfinder::SnaptileSharedSegment& road = (*converted)->shared_segment(0);
    EXPECT_EQ(std::tuple(road.start_retraction_vertices(), road.start_retraction_meters(),
                         road.end_retraction_vertices(), road.end_retraction_meters()),
              reversed ? std::tuple(0, 9, 2, 0) : std::tuple(2, 0, 0, 9));
    EXPECT_EQ(std::pair(road.start_retraction_tangent(), road.end_retraction_tangent()),
              reversed ? std::pair(5, 4) : std::pair(4, 5));
    // One lane, the default, is left out; the way nobody drives has none.
    EXPECT_EQ(std::pair(road.has_forward_lane_count(), road.has_backward_lane_count()), std::pair(reversed, !reversed));
    EXPECT_EQ(road.forward_lane_count() + road.backward_lane_count(), 1);

    AddNote(source, Note::FULLY_RETRACTED);
    const auto retracted = SnaptileConverter(Load(source), pathfinder::ROUTILE_TYPE_0).Convert();
    ASSERT_TRUE(retracted.ok());
    const pathfinder::SnaptileSharedSegment& gone = (*retracted)->shared_segment(0);
    EXPECT_TRUE(gone.fully_retracted());
    EXPECT_EQ(gone.start_retraction_case(), pathfinder::SnaptileSharedSegment::START_RETRACTION_NOT_SET);
    EXPECT_EQ(gone.end_retraction_case(), pathfinder::SnaptileSharedSegment::END_RETRACTION_NOT_SET);
    EXPECT_FALSE(gone.has_start_retraction_tangent());
  }
}

TEST(RCell, CoversTheSquareOfItsCellZoomOrOneGridSquare) {
  const TemporaryFolder folder;
  const auto db = MutableDatabaseOnGrid(folder, 13);
  GlobalRGraph graph(db);
  ASSERT_EQ(*graph.GetOrLoadDatasetForVersion(1), 0);

  const auto cell_at = [&](std::optional<int> cell_zoom, int level = 13) {
    auto header = std::make_shared<RCellHeader>();
    pathfinder::RoutileCellId(40, 48).ToProto(header->mutable_header()->mutable_cell());
    header->mutable_header()->set_level(level);
    if (cell_zoom) header->mutable_header()->set_cell_zoom_level(*cell_zoom);
    return std::make_unique<RCell>(header, graph, 0);
  };
  const auto large = cell_at(10), small = cell_at(std::nullopt);
  const std::tuple<pathfinder::RoutileGridCoords, bool, bool> cases[] = {
      {{40, 48}, true, true},   {{47, 55}, true, false},  {{48, 55}, false, false}, {{47, 56}, false, false},
      {{39, 50}, false, false}, {{41, 47}, false, false}, {{41, 48}, true, false},  {{40, 49}, true, false},
  };
  for (const auto& [coords, in_large, in_small] : cases) {
    EXPECT_EQ(large->ContainsCoords(coords), in_large) << coords.x << "," << coords.y;
    EXPECT_EQ(small->ContainsCoords(coords), in_small) << coords.x << "," << coords.y;
  }
  const auto [low, high] = large->GetRectAtMaxZoom();
  EXPECT_EQ(std::tuple(low.x, low.y, high.x, high.y), std::tuple(160, 192, 192, 224));
  const auto [small_low, small_high] = small->GetRectAtMaxZoom();
  EXPECT_EQ(std::tuple(small_low.x, small_low.y, small_high.x, small_high.y), std::tuple(160, 192, 164, 196));

  // Neighbours wrap round the world east and west; one off the grid north or south is the cell at (0, 0).
  EXPECT_EQ(large->NeighborId({.node = 4, .dx = -41, .dy = 1}).ToString(), "0-8191:49");
  EXPECT_EQ(large->NeighborId({.node = 4, .dx = 1, .dy = (1 << 13) - 48}).ToString(), "0-0:0");
  EXPECT_EQ(large->NeighborId({.node = 4, .dx = 1, .dy = -49}).ToString(), "0-0:0");

  // A header whose zooms no grid has covers nothing, and its rectangle is the empty one at the origin.
  for (const auto& [level, cell_zoom] : {std::pair(20, 25), {13, 16}, {13, -1}}) {
    const auto odd = cell_at(cell_zoom, level);
    EXPECT_FALSE(odd->ContainsCoords({40, 48})) << level << " " << cell_zoom;
    const auto [odd_low, odd_high] = odd->GetRectAtMaxZoom();
    EXPECT_EQ(std::tuple(odd_low.x, odd_low.y, odd_high.x, odd_high.y), std::tuple(0, 0, 0, 0));
  }
}

TEST(GlobalRGraph, FindsTheFirstCellOfTheDatasetAtAPointAndListsCellsBySlot) {
  const TemporaryFolder folder;
  const auto db = MutableDatabaseOnGrid(folder, 13);
  pathfinder::RoutileDatasetMetadata second;
  second.set_version(2);
  second.mutable_tiling()->set_level(13);
  db->SetRoutileDatasetMetadata(second);
  const auto add = [&](int version, int x, int y, std::optional<int> cell_zoom) {
    RCellHeader header;
    pathfinder::RoutileCellId(x, y).ToProto(header.mutable_header()->mutable_cell());
    header.mutable_header()->set_level(13);
    if (cell_zoom) header.mutable_header()->set_cell_zoom_level(*cell_zoom);
    header.set_format_version(kCellFormatVersion);
    ASSERT_TRUE(db->SetRCellHeader({{x, y}, 13, version, 1}, header).ok());
  };
  add(1, 40, 48, 11);  // Covers 40 to 43 and 48 to 51.
  add(1, 41, 49, std::nullopt);
  add(2, 42, 50, std::nullopt);
  GlobalRGraph graph(db);
  ASSERT_EQ(*graph.GetOrLoadDatasetForVersion(1), 0);
  ASSERT_EQ(*graph.GetOrLoadDatasetForVersion(2), 1);

  std::vector<std::string> ids;
  for (const RCellId id : graph.GetAllRCellIdsForTest()) ids.push_back(id.ToString());
  EXPECT_THAT(ids, UnorderedElementsAre("0-40:48", "0-41:49", "1-42:50"));
  const auto containing = [&](int x, int y, int slot) {
    const RCell* cell = graph.GetOrLoadContainingRCell({x, y}, slot);
    return cell ? cell->id().ToString() : "none";
  };
  EXPECT_EQ(containing(42, 50, 0), "0-40:48");
  EXPECT_EQ(containing(42, 50, 1), "1-42:50");
  EXPECT_EQ(containing(41, 49, 0), "0-40:48");  // Both hold it: the first the walk meets.
  EXPECT_EQ(containing(44, 48, 0), "none");
  EXPECT_TRUE(graph.first_error().ok());

  // A dataset already loaded keeps its slot; a graph holds three at most.
  EXPECT_EQ(*graph.GetOrLoadDatasetForVersion(1), 0);
  for (int version : {3, 4}) {
    second.set_version(version);
    db->SetRoutileDatasetMetadata(second);
  }
  EXPECT_EQ(*graph.GetOrLoadDatasetForVersion(3), 2);
  EXPECT_FALSE(graph.GetOrLoadDatasetForVersion(4).ok());
  EXPECT_EQ(graph.stats().datasets_loaded, 3);
}

/// A cell whose regions are laid out by hand over plain slices of one data file.
class HandMadeCellTest : public ::testing::Test {
 protected:
  HandMadeCellTest() {
    pathfinder::RoutileCellId(40, 48).ToProto(header_->mutable_header()->mutable_cell());
    header_->mutable_header()->set_level(13);
    header_->add_data_file_ids("hand");
    EXPECT_EQ(*graph_.GetOrLoadDatasetForVersion(1), 0);
  }

  /// Gives the number of a new slice holding `bytes`.
  int AddSlice(std::string_view bytes) {
    RCellSliceProto& slice = *header_->add_slices();
    slice.set_file_index(0);
    slice.set_begin_offset(std::ssize(data_));
    slice.set_end_offset(std::ssize(data_ += bytes));
    return header_->slices_size() - 1;
  }
  static void AddLayer(MemoryRegionProto& region, int slice, int begin, int end) {
    region.add_layer_begin_offset(begin);
    region.add_layer_end_offset(end);
    region.add_layer_slice(slice);
  }
  const RCell& Open() {
    EXPECT_TRUE(common::SetFileContents(common::PosixIO::instance(), db_->DataFilename("hand"), data_).ok());
    cell_ = std::make_unique<RCell>(header_, graph_, 0);
    return *cell_;
  }

  const TemporaryFolder folder_;
  const std::shared_ptr<RoutingDB> db_ = MutableDatabaseOnGrid(folder_, 13);
  GlobalRGraph graph_{db_};
  const std::shared_ptr<RCellHeader> header_ = std::make_shared<RCellHeader>();
  std::string data_;
  std::unique_ptr<RCell> cell_;
};

TEST(RCellId, HoldsSlotRowAndColumnInOneWord) {
  const RCellId id(1, 17, 9);
  EXPECT_EQ(id.word(), 1u << 30 | 9u << 15 | 17u);
  EXPECT_EQ(std::tuple(id.slot(), id.x(), id.y()), std::tuple(1, 17, 9));
  const GlobalNodeId node{id, 4};
  EXPECT_EQ(node.value(), uint64_t{4} << 32 | id.word());
  EXPECT_EQ(node.ToString(), "1-17:9,4");
}

TEST_F(HandMadeCellTest, ACellTakesTheGridOfItsDatasetsSlotOrNoneBeyondTheLoadedOnes) {
  pathfinder::RoutileDatasetMetadata dataset;
  dataset.set_version(2);
  dataset.mutable_tiling()->set_level(10);
  db_->SetRoutileDatasetMetadata(dataset);
  ASSERT_EQ(*graph_.GetOrLoadDatasetForVersion(2), 1);
  for (const auto& [slot, grid_zoom] : {std::pair(0, 13), {1, 10}, {2, 0}}) {
    EXPECT_EQ(RCell(header_, graph_, slot).grid_zoom(), grid_zoom) << slot;
  }
  // Neighbours keep the slot, also the stand-in for one off the grid.
  const RCell second(header_, graph_, 1);
  EXPECT_EQ(second.NeighborId({.node = 0, .dx = 1, .dy = 0}).ToString(), "1-41:48");
  EXPECT_EQ(second.NeighborId({.node = 0, .dx = 0, .dy = -49}).ToString(), "1-0:0");
}

TEST_F(HandMadeCellTest, APatchIsTheWholeOfItsNamedSliceWhenThatHoldsAnything) {
  header_->set_patch_slice_index(0);
  EXPECT_FALSE(Open().ReadPatch());  // Named, but the cell lists no slice at all: nothing to read, nothing wrong.
  header_->clear_patch_slice_index();
  AddSlice("first");
  AddSlice("patch");
  AddSlice("");
  EXPECT_FALSE(Open().ReadPatch());  // None named.
  EXPECT_TRUE(graph_.first_error().ok());
  const struct {
    int slice;
    std::optional<std::string_view> expected;
  } cases[] = {{1, "patch"}, {0, "first"}, {2, std::nullopt}, {3, std::nullopt}};
  for (const auto& [slice, expected] : cases) {
    header_->set_patch_slice_index(slice);
    EXPECT_TRUE(Open().PatchAvailable());
    EXPECT_EQ(cell_->ReadPatch(), expected) << slice;
  }
}

TEST_F(HandMadeCellTest, KdTreesAndTheSnaptileAreLayersOfTheirSlices) {
  const int plain = AddSlice("0123456789"), other = AddSlice("abcdef");
  MemoryRegionProto& trees = *header_->mutable_kd_tree();
  AddLayer(trees, plain, 2, 5);
  AddLayer(trees, 9, 4, 4);  // Empty, so its slice, which the cell lacks, is never asked for.
  AddLayer(trees, other, 1, 3);
  const RCell& cell = Open();
  EXPECT_FALSE(cell.ReadSnaptile());
  const std::pair<int, std::optional<std::string_view>> cases[] = {
      {0, "234"}, {1, ""}, {2, "bc"}, {-1, std::nullopt}, {3, std::nullopt}};
  for (const auto& [index, expected] : cases) {
    const std::optional<RCell::KdTree> tree = cell.ReadKdTree(index);
    EXPECT_EQ(tree ? std::optional(tree->bytes) : std::nullopt, expected) << index;
    if (tree) {
      EXPECT_EQ(tree->format, 3);
    }
  }

  MemoryRegionProto& snaptile = *header_->mutable_snaptile();
  AddLayer(snaptile, other, 0, 2);
  AddLayer(snaptile, plain, 0, 1);  // Only the first layer counts.
  EXPECT_EQ(Open().ReadSnaptile(), "ab");
  snaptile.set_layer_end_offset(0, 0);
  EXPECT_EQ(Open().ReadSnaptile(), "");
}

TEST_F(HandMadeCellTest, FeatureIdsAreHeldWhenAnyLayerHasBytes) {
  EXPECT_FALSE(Open().has_feature_ids());
  MemoryRegionProto& ids = *header_->mutable_feature_ids();
  AddLayer(ids, 0, 16, 16);
  EXPECT_FALSE(Open().has_feature_ids());
  AddLayer(ids, 0, 0, 16);
  EXPECT_TRUE(Open().has_feature_ids());
}

TEST_F(HandMadeCellTest, ALayerOfRecordsShorterThanItsCountIsRefusedAndTheFailureKept) {
  MemoryRegionProto& modifiers = *header_->mutable_cost_modifiers();
  AddLayer(modifiers, AddSlice(std::string(8, '\0')), 0, 8);
  modifiers.add_layer_num_elements(3);
  const RCell& cell = Open();
  EXPECT_EQ(cell.cost_modifiers().Get(0), nullptr);
  EXPECT_FALSE(graph_.first_error().ok());
}

TEST_F(HandMadeCellTest, BeaconsAndAddendaAreOneMessageALayerAndNoneForAnEmptyLayer) {
  pathfinder::RoutileCellAddendum addendum;
  std::string bytes;
  proto_encoding::Encode(addendum, &bytes);
  bytes += "later bytes";
  const int slice = AddSlice(bytes);
  MemoryRegionProto& addenda = *header_->mutable_cell_addendums();
  AddLayer(addenda, slice, 0, std::ssize(bytes));
  AddLayer(addenda, slice, 0, 0);
  const RCell& cell = Open();
  EXPECT_NE(cell.cell_addendums().layer_begin(0), nullptr);
  EXPECT_EQ(cell.cell_addendums().layer_begin(1), nullptr);
  EXPECT_EQ(cell.cell_addendums().size(), 2);
}

TEST_F(HandMadeCellTest, ASegmentsNotesAreItsSetsRunOfWantedTypeThatDecode) {
  std::string bytes = "\x00";  // No small data.
  std::vector<int> positions;
  const auto add = [&](Note::Type type, int tag) {
    Note note;
    note.set_type(type);
    note.add_subpath_segment(tag);
    note.mutable_intersection_name()->set_text("crossing " + std::to_string(tag));
    note.mutable_port_name()->set_text("port " + std::to_string(tag));
    std::string encoded;
    ASSERT_TRUE(routile_note_encoding::Encode(note, &encoded).ok());
    positions.push_back(std::ssize(bytes));
    bytes += encoded;
  };
  positions.push_back(std::ssize(bytes));
  bytes += "\x04\x02\xFF\xFF";  // A toll note that does not decode.
  add(Note::SIGN, 1);
  add(Note::TOLL, 2);
  add(Note::TOLL, 3);  // The set of the second segment, right after the first's.
  const int slice = AddSlice(bytes);
  AddLayer(*header_->mutable_note_data(), slice, 0, std::ssize(bytes));

  constexpr uint32_t kNext = 1u << 31;
  const std::vector<uint32_t> entries = {RCellNoteSetEntry::kEmptySet, kNext | positions[0], kNext | positions[1],
                                         static_cast<uint32_t>(positions[2]), static_cast<uint32_t>(positions[3])};
  const std::string words(reinterpret_cast<const char*>(entries.data()), entries.size() * 4);
  AddLayer(*header_->mutable_note_sets(), AddSlice(words), 0, std::ssize(words));

  std::string records;
  RCellSegment::Encode(std::vector<RCellSegment>{{.other_note_set = 1}, {.other_note_set = 4}}, &records);
  AddLayer(*header_->mutable_segments(), AddSlice(records), 0, std::ssize(records));
  header_->mutable_segments()->add_layer_num_elements(2);
  const RCell& cell = Open();

  const auto tags = [&](int segment, Note::Type type) {
    std::vector<int> tags;
    for (RGraphNoteIterator notes(RGraphSegment(&cell, segment), type); !notes.done(); notes.Next())
      tags.push_back(notes.note().subpath_segment(0));
    return tags;
  };
  EXPECT_THAT(tags(0, Note::TOLL), ElementsAre(2));
  EXPECT_THAT(tags(1, Note::TOLL), ElementsAre(3));
  EXPECT_THAT(tags(0, Note::SIGN), ElementsAre(1));
  EXPECT_THAT(tags(0, Note::ROUTE_NAME), IsEmpty());
  EXPECT_TRUE(RGraphSegment(&cell, 0).HasPDataNotes(PDataNoteType::kSign));
  EXPECT_FALSE(RGraphSegment(&cell, 1).HasPDataNotes(PDataNoteType::kSign));

  const auto tolls = RGraphSegment(&cell, 1).CreateNoteIterator(PDataNoteType::kToll);
  EXPECT_EQ(tolls->intersection_name().text(), "crossing 3");
  EXPECT_EQ(tolls->port_name().text(), "port 3");
  EXPECT_EQ(tolls->serialized_step_icon(), "");
}

TEST_F(HandMadeCellTest, SlicesOfTwoFilesAtOneOffsetAreKeptApart) {
  AddSlice("in the first file");
  header_->add_data_file_ids("second");
  RCellSliceProto& other = *header_->add_slices();
  other.set_file_index(1);
  other.set_begin_offset(0);
  other.set_end_offset(6);
  ASSERT_TRUE(common::SetFileContents(common::PosixIO::instance(), db_->DataFilename("second"), "second").ok());
  MemoryRegionProto& trees = *header_->mutable_kd_tree();
  AddLayer(trees, 0, 0, 6);
  AddLayer(trees, 1, 0, 6);
  const RCell& cell = Open();
  EXPECT_EQ(cell.ReadKdTree(0)->bytes, "in the");
  EXPECT_EQ(cell.ReadKdTree(1)->bytes, "second");
}

TEST_F(HandMadeCellTest, SmallDataIsReadOnlyForACellWithSegments) {
  RCellSmallData small;
  small.add_country()->set_country_code("FR");
  std::string bytes;
  proto_encoding::Encode(small, &bytes);
  AddLayer(*header_->mutable_note_data(), AddSlice(bytes), 0, std::ssize(bytes));
  EXPECT_EQ(Open().small_data().country_size(), 0);
  EXPECT_EQ(graph_.stats().slices_loaded, 0);

  AddLayer(*header_->mutable_segments(), AddSlice(""), 0, 0);
  header_->mutable_segments()->add_layer_num_elements(1);
  const RCell& cell = Open();
  ASSERT_EQ(cell.small_data().country_size(), 1);
  EXPECT_EQ(cell.small_data().country(0).country_code(), "FR");
  EXPECT_EQ(&cell.small_data(), &cell.small_data());
}

/// The lines "Slice 0 of a stored cell, compressed with XZ." to "Slice 39 ...", as the xz tool writes them at -9.
const std::string_view kXzStream(
    "\xFD\x37\x7A\x58\x5A\x00\x00\x04\xE6\xD6\xB4\x46\x02\x00\x21\x01\x1C\x00\x00\x00\x10\xCF\x58\xCC\xE0"
    "\x07\x4D\x00\x81\x5D\x00\x29\x9B\x09\x26\x46\xBF\x0D\xF3\x45\x44\x68\xA4\x4D\xE2\x03\x3A\x87\xBE\xDA"
    "\xBB\x60\xD3\xBC\x32\x7C\x3B\x5D\xD8\xFD\x9E\xE9\xCE\xF1\x39\x4C\x42\x1C\xE3\xB2\x00\x8E\xA3\xD9\x24"
    "\x52\x31\x79\x32\x51\x4B\xEB\x62\x15\x17\x81\xB5\xEB\xE8\xB6\x0F\x0E\x5B\xFC\x57\x48\x17\xA2\xC0\x53"
    "\x9C\xD2\xCC\x8F\xC7\x44\x0A\x15\x8B\xB9\x5E\x11\x02\x93\x0A\x93\xA5\x36\xC9\x08\xF8\xE1\x88\xE1\x2B"
    "\x82\xEF\xDD\xA4\xA7\xAF\x43\x68\x26\x9E\x14\xE8\xA4\x22\x56\x67\x4E\xB1\xE3\xE9\xDE\xFD\x35\x1E\x87"
    "\x4F\x36\xDD\x62\x53\x8C\x18\x64\x2B\x00\x00\x00\x00\x00\xDD\x9B\xEB\xC7\x48\x3C\x2F\x91\x00\x01\x9D"
    "\x01\xCE\x0E\x00\x00\xCF\x4C\xC1\xC3\xB1\xC4\x67\xFB\x02\x00\x00\x00\x00\x04\x59\x5A",
    196);

std::string XzStreamContents() {
  std::string lines;
  for (int i = 0; i < 40; ++i) lines += absl::StrFormat("Slice %d of a stored cell, compressed with XZ.\n", i);
  return lines;
}

std::string XzCompress(std::string_view bytes) {
  std::string compressed(lzma_stream_buffer_bound(bytes.size()), '\0');
  size_t size = 0;
  EXPECT_EQ(
      lzma_easy_buffer_encode(6, LZMA_CHECK_CRC64, nullptr, reinterpret_cast<const uint8_t*>(bytes.data()),
                              bytes.size(), reinterpret_cast<uint8_t*>(compressed.data()), &size, compressed.size()),
      LZMA_OK);
  compressed.resize(size);
  return compressed;
}

/// Loads and converts a cell whose data or header has one byte changed behind its checksums' back.
class DamagedCellTest : public ::testing::Test {
 protected:
  DamagedCellTest() {
    RoutilesForCell source = EmptyCell(5, 5, 4);
    Routile& tile = AddLayer(source, {{1, 4}, {2}});
    tile.mutable_segment(0)->set_other_note_set(0);
    tile.mutable_segment(0)->set_route_name_note_set(0);
    tile.mutable_node(0)->mutable_outgoing_arc(0)->add_cost_modifier();
    pathfinder::RoutileCellId(4, 5).ToProto(tile.add_external_ref()->mutable_cell());
    AddNote(source, Note::DRIVING_LANES).set_lane_count(3);
    AddNote(source, Note::ROUTE_NAME).mutable_route_name()->set_text("Quay");
    AddNote(source, Note::TOLL).add_forward_arc(0);
    AddLayer(source, {{3}, {0}});
    built = *BuildRCell(source);
    built.header.add_data_file_ids("cell");
    built.header.add_data_file_flags(false);
    built.header.add_data_file_keys("");

    pathfinder::RoutileDatasetMetadata dataset;
    dataset.set_version(1);
    dataset.mutable_tiling()->set_level(15);
    db->SetRoutileDatasetMetadata(dataset);
  }

  /// Whether the cell could be read whole.
  bool Convert(const RCellHeader& header, const std::string& data) {
    std::ofstream(db->DataFilename("cell"), std::ios::binary | std::ios::trunc) << data;
    if (!db->SetRCellHeader(kKey, header).ok()) return false;
    GlobalRGraph graph(db);
    const RCell* cell = graph.GetOrLoadRCell({*graph.GetOrLoadDatasetForVersion(1), 5, 5});
    if (cell == nullptr) return false;
    for (int index = 0; index < cell->segments().size(); ++index) {
      for (const RGraphSegment& next : RGraphSegment(cell, index).GetOutgoingSegments()) (void)next.length_meters();
      for (auto notes = RGraphSegment(cell, index).CreateNoteIterator(PDataNoteType::kToll); notes && !notes->done();)
        notes->Next();
    }
    return SnaptileConverter(*cell, pathfinder::ROUTILE_TYPE_1).Convert().ok() && graph.first_error().ok();
  }

  const RoutingDB::PrimaryKey kKey{{5, 5}, 15, 1, 2};
  TemporaryFolder folder;
  std::shared_ptr<RoutingDB> db = *RoutingDB::LoadMutable(folder.path(), folder.path());
  BuiltRCell built;
};

TEST_F(DamagedCellTest, ReadsACellOfXzSlicesAndFailsItWhenOneIsDamaged) {
  RCellHeader header = built.header;
  std::string data;
  for (RCellSliceProto& slice : *header.mutable_slices()) {
    std::string bytes = built.data_file.substr(slice.begin_offset(), slice.end_offset() - slice.begin_offset());
    if (slice.compression() == RCellSliceProto::COMPRESSION_FLATE)
      bytes = *common::FlateDecompress(bytes, slice.uncompressed_size());
    slice.clear_crc32();
    slice.set_compression(RCellSliceProto::COMPRESSION_XZ);
    slice.set_uncompressed_size(std::ssize(bytes));
    slice.set_begin_offset(std::ssize(data));
    slice.set_end_offset(std::ssize(data += XzCompress(bytes)));
  }
  ASSERT_TRUE(Convert(header, data));
  for (const RCellSliceProto& slice : header.slices()) {
    std::string damaged = data;
    damaged[(slice.begin_offset() + slice.end_offset()) / 2] ^= 0x01;
    EXPECT_FALSE(Convert(header, damaged));
  }
}

TEST_F(DamagedCellTest, AnyChangedByteOfTheDataFailsOrReadsWithoutHarm) {
  ASSERT_TRUE(Convert(built.header, built.data_file));
  int refused = 0;
  for (size_t at = 0; at < built.data_file.size(); ++at) {
    for (const char mask : {'\x01', '\x80', '\xFF'}) {
      std::string data = built.data_file;
      data[at] ^= mask;
      RCellHeader header = built.header;
      for (RCellSliceProto& slice : *header.mutable_slices()) {
        if (slice.has_crc32())
          slice.set_crc32(common::Crc32(
              std::string_view(data).substr(slice.begin_offset(), slice.end_offset() - slice.begin_offset())));
      }
      refused += !Convert(header, data);
    }
  }
  EXPECT_GT(refused, 0);
}

TEST_F(DamagedCellTest, AnyChangedByteOfTheHeaderFailsOrReadsWithoutHarm) {
  const std::string stored = built.header.SerializeAsString();
  int refused = 0;
  for (size_t at = 0; at < stored.size(); ++at) {
    for (const char mask : {'\x01', '\x80', '\xFF'}) {
      std::string bytes = stored;
      bytes[at] ^= mask;
      RCellHeader header;
      if (header.ParseFromString(bytes)) refused += !Convert(header, built.data_file);
    }
  }
  EXPECT_GT(refused, 0);
}

TEST(GlobalRGraph, ReadsAnXzSliceByteForByteAndRefusesOneThatDoesNotHoldItsSizeOrHoldsMoreThanACell) {
  const TemporaryFolder folder;
  const auto db = MutableDatabaseOnGrid(folder, 15);
  const std::string contents = XzStreamContents();
  std::optional<GlobalRGraph> graph;
  const auto read = [&](std::string_view stored, int64_t size) {
    std::ofstream(db->DataFilename("cell"), std::ios::binary | std::ios::trunc) << stored;
    RCellHeader header;
    pathfinder::RoutileCellId(5, 5).ToProto(header.mutable_header()->mutable_cell());
    header.mutable_header()->set_level(15);
    header.set_format_version(kCellFormatVersion);
    header.add_data_file_ids("cell");
    header.add_data_file_flags(false);
    header.add_data_file_keys("");
    header.add_slices()->set_compression(RCellSliceProto::COMPRESSION_XZ);
    header.mutable_slices(0)->set_uncompressed_size(size);
    EXPECT_TRUE(db->SetRCellHeader({{5, 5}, 15, 1, 1}, header).ok());
    graph.emplace(db);
    const RCell* cell = graph->GetOrLoadRCell({*graph->GetOrLoadDatasetForVersion(1), 5, 5});
    return cell == nullptr ? nullptr : graph->GetOrLoadRCellSlice(*cell, 0, 0);
  };

  const std::string* slice = read(kXzStream, std::ssize(contents));
  ASSERT_NE(slice, nullptr);
  EXPECT_EQ(*slice, contents);
  EXPECT_TRUE(graph->first_error().ok());

  const std::string stream(kXzStream);
  std::vector<std::pair<std::string, int64_t>> damaged = {{stream, std::ssize(contents) - 1},
                                                          {stream, std::ssize(contents) + 1},
                                                          {stream, -1},
                                                          {stream.substr(0, 100), std::ssize(contents)},
                                                          {stream + '\0', std::ssize(contents)},
                                                          {"", 0}};
  // More than any cell holds, though the stream has it all: a few kilobytes that unpack to a megabyte.
  const std::string too_large = XzCompress(std::string((1 << 20) + 1, '\0'));
  damaged.emplace_back(too_large, (1 << 20) + 1);
  damaged.emplace_back(too_large, int64_t{1} << 32);
  for (size_t at = 0; at < stream.size(); ++at) {
    damaged.emplace_back(stream, std::ssize(contents));
    damaged.back().first[at] ^= 0x10;
  }
  for (const auto& [stored, size] : damaged) {
    SCOPED_TRACE(absl::StrFormat("%d bytes stored for %d", stored.size(), size));
    EXPECT_EQ(read(stored, size), nullptr);
    EXPECT_FALSE(graph->first_error().ok());
  }
}

TEST(GlobalRGraph, HoldsNoMoreThan64MiBOfSlicesThoughAHeaderNamesTheSameBytesAtManyOffsets) {
  const TemporaryFolder folder;
  const auto db = MutableDatabaseOnGrid(folder, 15);
  constexpr int kSlices = 100;  // Each a megabyte of one file a little larger.
  std::ofstream(db->DataFilename("cell"), std::ios::binary | std::ios::trunc) << std::string((1 << 20) + kSlices, 'x');
  RCellHeader header;
  pathfinder::RoutileCellId(5, 5).ToProto(header.mutable_header()->mutable_cell());
  header.mutable_header()->set_level(15);
  header.set_format_version(kCellFormatVersion);
  header.add_data_file_ids("cell");
  header.add_data_file_flags(false);
  header.add_data_file_keys("");
  for (int i = 0; i < kSlices; ++i) {
    RCellSliceProto& slice = *header.add_slices();
    slice.set_begin_offset(i);
    slice.set_end_offset(i + (1 << 20));
  }
  ASSERT_TRUE(db->SetRCellHeader({{5, 5}, 15, 1, 1}, header).ok());
  GlobalRGraph graph(db);
  const RCell* cell = graph.GetOrLoadRCell({*graph.GetOrLoadDatasetForVersion(1), 5, 5});
  ASSERT_NE(cell, nullptr);
  int read = 0;
  for (int i = 0; i < kSlices; ++i) read += graph.GetOrLoadRCellSlice(*cell, i, 0) != nullptr;
  EXPECT_EQ(read, 64);
  EXPECT_EQ(graph.stats().slice_bytes, int64_t{64} << 20);
  EXPECT_FALSE(graph.first_error().ok());
  EXPECT_NE(graph.GetOrLoadRCellSlice(*cell, 0, 0), nullptr) << "one already held is still given";
}

TEST(BuildRCell, RefusesTilesThatContradictThemselves) {
  const std::function<void(Routile&)> faults[] = {
      [](Routile& tile) { tile.mutable_header()->set_slice_index(-1); },
      [](Routile& tile) { tile.mutable_segment(1)->set_shared_segment_index(0); },
      [](Routile& tile) { tile.mutable_segment(1)->set_shadow_of(0); },
      [](Routile& tile) { tile.mutable_segment(1)->set_other_note_set(0); },
      [](Routile& tile) { tile.mutable_shared_segment(1)->mutable_feature_id(); },
      [](Routile& tile) { tile.mutable_node(0)->mutable_outgoing_arc(0)->set_target(-1); },
      [](Routile& tile) { tile.add_note()->set_type(Note::TYPE_INVALID); },
  };
  for (const auto& fault : faults) {
    RoutilesForCell source = EmptyCell(5, 5, 2);
    fault(AddLayer(source, {{1}, {}}));
    EXPECT_FALSE(BuildRCell(source).ok()) << &fault - faults;
  }

  const struct {
    const char* fault;
    std::function<void(RoutilesForCell&, Routile&)> make;
  } cell_faults[] = {
      {"no header", [](RoutilesForCell& cell, Routile&) { cell.clear_header(); }},
      {"a cell beyond its level", [](RoutilesForCell& cell, Routile&) { cell.mutable_header()->set_level(2); }},
      {"a neighbour beyond the grid",
       [](RoutilesForCell&, Routile& tile) {
         pathfinder::RoutileCellId(5, 1 << 15).ToProto(tile.add_external_ref()->mutable_cell());
       }},
      {"more nodes than segments", [](RoutilesForCell&, Routile& tile) { tile.add_node(); }},
      {"a cost model with more nodes than segments",
       [](RoutilesForCell&, Routile& tile) { tile.add_cost_model()->set_num_nodes(3); }},
      {"a shadow with maneuvers",
       [](RoutilesForCell&, Routile& tile) {
         pathfinder::RoutileSegment& shadow = *tile.mutable_segment(1);
         shadow.set_shared_segment_index(0);
         shadow.set_shadow_of(0);
         shadow.set_maneuver_note_set(0);
         tile.add_note_set();
       }},
      {"both expansions",
       [](RoutilesForCell&, Routile& tile) {
         pathfinder::RoutileArc& arc = *tile.mutable_node(0)->mutable_outgoing_arc(0);
         arc.set_expansion_plus_one(1);
         arc.set_expansion_minus_255(0);
       }},
      {"an expansion plus one of 0",
       [](RoutilesForCell&, Routile& tile) {
         tile.mutable_node(0)->mutable_outgoing_arc(0)->set_expansion_plus_one(0);
       }},
      {"a modifier with a float cost",
       [](RoutilesForCell&, Routile& tile) {
         tile.mutable_node(0)->mutable_outgoing_arc(0)->add_cost_modifier()->set_float_cost(1);
       }},
  };
  for (const auto& [fault, make] : cell_faults) {
    RoutilesForCell source = EmptyCell(5, 5, 2);
    make(source, AddLayer(source, {{1}, {}}));
    EXPECT_FALSE(BuildRCell(source).ok()) << fault;
  }
  RoutilesForCell sound = EmptyCell(5, 5, 2);
  AddLayer(sound, {{1}, {}}).add_cost_model()->set_num_nodes(2);
  EXPECT_TRUE(BuildRCell(sound).ok());

  // Even a cell without roads needs its header.
  RoutilesForCell empty = EmptyCell(5, 5, 0);
  AddLayer(empty, {});
  EXPECT_TRUE(BuildRCell(empty).ok());
  empty.clear_header();
  EXPECT_FALSE(BuildRCell(empty).ok());
}

TEST_F(RoutingCellsTest, ANeighbourInTheLastColumnOfTheWorldLiesWestOfTheFirst) {
  RoutilesForCell source = EmptyCell(0, 5, 2);
  Routile& tile = AddLayer(source, {{2}, {}});
  pathfinder::RoutileExternalRef& west = *tile.add_external_ref();
  pathfinder::RoutileCellId((1 << 15) - 1, 5).ToProto(west.mutable_cell());
  west.set_segment_index(4);
  const auto converted = SnaptileConverter(Load(source), pathfinder::ROUTILE_TYPE_0).Convert();
  ASSERT_TRUE(converted.ok());
  ASSERT_EQ((*converted)->external_ref_size(), 1);
  const pathfinder::SnaptileExternalRef& ref = (*converted)->external_ref(0);
  EXPECT_EQ(std::tuple(ref.tile_id().x(), ref.tile_id().y(), ref.segment_index()), std::tuple((1 << 15) - 1, 5, 4));
}

TEST_F(RoutingCellsTest, NodesPastTheCostModelsCountAreEmpty) {
  RoutilesForCell source = EmptyCell(5, 5, 2);
  AddLayer(source, {{1}, {0}}).add_cost_model()->set_num_nodes(1);
  const auto converted = SnaptileConverter(Load(source), pathfinder::ROUTILE_TYPE_0).Convert();
  ASSERT_TRUE(converted.ok());
  EXPECT_EQ((*converted)->segment(0).outgoing_arc_size(), 1);
  EXPECT_EQ((*converted)->segment(1).outgoing_arc_size(), 0);
  EXPECT_EQ((*converted)->segment(1).non_driving_flags(), 1) << "no travel time";
  EXPECT_FALSE((*converted)->segment(0).has_estimated_speed()) << "only routing data of type 1 gives speeds";
}

TEST_F(RoutingCellsTest, ASegmentsExperimentCountsOnlyWhereSomeTileOfTheCellHasATable) {
  for (const bool table : {false, true}) {
    RoutilesForCell source = EmptyCell(5, 5, 3);
    AddLayer(source, {{1}, {}}).mutable_segment(0)->set_experiment_index(1);
    Routile& second = AddLayer(source, {{}});
    if (table) second.add_segment_experiment_table()->add_experiments(7);
    const auto converted = SnaptileConverter(Load(source), pathfinder::ROUTILE_TYPE_0).Convert();
    ASSERT_TRUE(converted.ok());
    EXPECT_EQ((*converted)->segment(0).has_experiment_index(), table);
    EXPECT_EQ((*converted)->segment_experiment_table_size(), table ? 1 : 0);
  }
}

TEST_F(RoutingCellsTest, ASnaptileSegmentListsOnlyTheWaysInFromOtherCells) {
  RoutilesForCell source = EmptyCell(5, 5, 2);
  Routile& tile = AddLayer(source, {{1}, {}});
  pathfinder::RoutileCellId(4, 5).ToProto(tile.add_external_ref()->mutable_cell());
  tile.mutable_node(0)->add_incoming_arc()->set_target(2);  // From the neighbour.
  tile.mutable_node(0)->add_incoming_arc()->set_target(1);
  const auto converted = SnaptileConverter(Load(source), pathfinder::ROUTILE_TYPE_0).Convert();
  ASSERT_TRUE(converted.ok());
  const pathfinder::SnaptileSegment& entered = (*converted)->segment(0);
  ASSERT_EQ(entered.incoming_external_arc_size(), 1);
  EXPECT_EQ(entered.incoming_external_arc(0).target(), 2);
  EXPECT_TRUE(entered.has_incoming_external_arc());
  EXPECT_EQ((*converted)->segment(1).incoming_external_arc_size(), 0);
  EXPECT_FALSE((*converted)->segment(1).has_has_incoming_external_arc());
}

TEST_F(RoutingCellsTest, RetractionsReachTheNeighboursOnlyWhenThereIsOneForEach) {
  for (const int retractions : {1, 2}) {
    RoutilesForCell source = EmptyCell(5, 5, 2);
    Routile& tile = AddLayer(source, {{2}, {}});
    pathfinder::RoutileExternalRef& west = *tile.add_external_ref();
    pathfinder::RoutileCellId(4, 5).ToProto(west.mutable_cell());
    for (int i = 0; i < retractions; ++i) tile.mutable_cell_addendum()->add_external_retraction()->set_lat_e5_delta(3);
    const auto converted = SnaptileConverter(Load(source), pathfinder::ROUTILE_TYPE_0).Convert();
    ASSERT_TRUE(converted.ok());
    ASSERT_EQ((*converted)->external_ref_size(), 1);
    EXPECT_EQ((*converted)->external_ref(0).retraction().lat_e5_delta(), retractions == 1 ? 3 : 0) << retractions;
  }
}

RoutilesForCell AsRoutiles(const pathfinder::Snaptile& snaptile) {
  RoutilesForCell cell =
      EmptyCell(snaptile.header().tile_id().x(), snaptile.header().tile_id().y(), snaptile.segment_size());
  Routile& tile = *cell.add_routile();
  tile.add_country();
  for (int i = 0; i < snaptile.shared_segment_size(); ++i) tile.add_shared_segment();
  for (const auto& group : snaptile.multipolyline())
    tile.add_multipolyline()->ParseFromString(group.SerializeAsString());
  for (const auto& ref : snaptile.external_ref()) tile.add_external_ref()->ParseFromString(ref.SerializeAsString());
  for (const auto& source : snaptile.segment()) {
    pathfinder::RoutileSegment& segment = *tile.add_segment();
    segment.set_shared_segment_index(source.shared_segment_index());
    segment.set_reversed(source.reversed());
    pathfinder::RoutileNode& node = *tile.add_node();
    node.set_travel_time(10);
    for (const auto& arc : source.outgoing_arc()) node.add_outgoing_arc()->set_target(arc.target());
  }
  return cell;
}

TEST_F(RoutingCellsTest, GivesTheMapTheSameRoadsAsDeliveredTilesDo) {
  const support::LoadedMap delivered(R"(
      A----B--------------C----D
           |              |
           E--------------F )",
                                     {{"ABCD"}, {"BEFC", "", 1, 0}}, {.meters_per_character = 50});
  for (const auto& [id, snaptile] : delivered.network.MakeSnaptiles()) Store(AsRoutiles(snaptile));
  maps_prw_snapping::PatchworkSnaptileMapSync converted(store.get(), {}, nullptr);
  converted.TouchCellsTouchingBoundsInternal(0, std::nullopt, delivered.network.Bounds(), false, /*synchronous=*/true);

  const auto describe = [&](const maps_prw_snapping::PatchworkSnaptileMap& map) {
    std::set<std::string> roads;
    for (const auto& segment : map.GetSegmentsTouchingBounds(delivered.network.Bounds())) {
      std::ostringstream road;
      road << segment->GetStart() << segment->GetEnd() << segment.RoadWidth();
      for (const auto& next : segment.NonNullConnections()) road << next->GetEnd();
      roads.insert(road.str());
    }
    return roads;
  };
  EXPECT_EQ(describe(converted).size(), 9);
  EXPECT_EQ(describe(converted), describe(delivered.map));
}

TEST_F(RoutingCellsTest, KeepsTheGeometryAndAltitudesOfDeliveredTiles) {
  const support::RoadNetwork network("A----B----C", {{.nodes = "AB", .altitudes = {10, 20}}, {"BC"}});
  const pathfinder::Snaptile delivered = network.MakeSnaptiles().at(support::Layout().tile);
  const auto converted = SnaptileConverter(Load(AsRoutiles(delivered)), pathfinder::ROUTILE_TYPE_0).Convert();
  ASSERT_TRUE(converted.ok());
  const auto values = [](const pathfinder::SnaptileMultiPolyline& group) {
    return std::tuple(group.encoded_polyline(), std::vector(group.vertex_count().begin(), group.vertex_count().end()),
                      group.encoded_altitudes(),
                      std::vector(group.polyline_without_altitudes().begin(), group.polyline_without_altitudes().end()),
                      group.encoded_sparse_altitudes(), group.sparse_altitude_mask());
  };
  ASSERT_EQ((*converted)->multipolyline_size(), delivered.multipolyline_size());
  for (int i = 0; i < delivered.multipolyline_size(); ++i)
    EXPECT_EQ(values((*converted)->multipolyline(i)), values(delivered.multipolyline(i))) << i;
  EXPECT_FALSE(delivered.multipolyline(0).encoded_altitudes().empty());
}

TEST_F(RoutingCellsTest, KeepsWhichPolylinesOfAGroupHaveAltitudes) {
  RoutilesForCell source = EmptyCell(5, 5, 2);
  Routile& tile = AddLayer(source, {{1}, {}});
  tile.clear_multipolyline();
  pathfinder::RoutileMultiPolyline& group = *tile.add_multipolyline();
  namespace polyline = pathfinder::routile_polyline;
  polyline::Encode(std::vector<polyline::LatLng>{{0, 0}, {100, 0}, {100, 0}, {200, 0}},
                   group.mutable_encoded_polyline());
  group.add_vertex_count(2);
  group.add_polyline_without_altitudes(0);
  // The altitudes of the second polyline, 10 m and 20 m: their differences in decimetres, coded as a vertex pair is.
  polyline::Encode(std::vector<polyline::LatLng>{{100, 100}}, group.mutable_encoded_altitudes());
  const auto converted = SnaptileConverter(Load(source), pathfinder::ROUTILE_TYPE_0).Convert();
  ASSERT_TRUE(converted.ok());
  ASSERT_EQ((*converted)->multipolyline_size(), 1);
  const pathfinder::SnaptileMultiPolyline& out = (*converted)->multipolyline(0);
  EXPECT_THAT(out.vertex_count(), ElementsAre(2));
  EXPECT_THAT(out.polyline_without_altitudes(), ElementsAre(0));
  EXPECT_EQ(out.encoded_altitudes(), group.encoded_altitudes());

  // Altitudes given sparsely, with the mask that says which vertices have none stored.
  group.mutable_encoded_sparse_altitudes()->swap(*group.mutable_encoded_altitudes());
  group.set_sparse_altitude_mask(std::string(1, '\0'));
  const auto sparse = SnaptileConverter(Load(source), pathfinder::ROUTILE_TYPE_0).Convert();
  ASSERT_TRUE(sparse.ok());
  EXPECT_EQ((*sparse)->multipolyline(0).encoded_sparse_altitudes(), group.encoded_sparse_altitudes());
  EXPECT_EQ((*sparse)->multipolyline(0).sparse_altitude_mask(), group.sparse_altitude_mask());
}

TEST_F(RoutingCellsTest, AShadowLeavesTheRoadToItsMainSegment) {
  RoutilesForCell source = EmptyCell(5, 5, 2);
  Routile& tile = AddLayer(source, {{}, {}});
  tile.mutable_segment(1)->set_shared_segment_index(0);
  tile.mutable_segment(1)->set_shadow_of(0);
  tile.mutable_segment(1)->set_other_note_set(0);
  AddNote(source, Note::DRIVING_LANES).set_lane_count(3);
  tile.mutable_shared_segment(0)->set_value_113(300);
  tile.mutable_shared_segment(0)->set_value_114(5);
  const auto converted = SnaptileConverter(Load(source), pathfinder::ROUTILE_TYPE_0).Convert();
  ASSERT_TRUE(converted.ok());
  const pathfinder::SnaptileSharedSegment& road = (*converted)->shared_segment(0);
  EXPECT_FALSE(road.has_forward_lane_count()) << "one lane, from the main segment";
  EXPECT_EQ(std::pair(road.value_16(), road.value_17()), std::pair(300, 5));
}

TEST_F(RoutingCellsTest, ALaneRecordReadBackNamesTheSegmentsItsConnectionsLeadTo) {
  RoutilesForCell source = EmptyCell(5, 5, 4);
  Routile& tile = AddLayer(source, {{1, 2, 4}, {}, {}, {}});
  tile.mutable_segment(2)->set_shared_segment_index(3);
  tile.mutable_segment(2)->set_shadow_of(3);  // Repeats segment 3.
  pathfinder::RoutileExternalRef& west = *tile.add_external_ref();
  pathfinder::RoutileCellId(4, 5).ToProto(west.mutable_cell());
  west.set_segment_index(7);
  tile.mutable_segment(0)->set_lane_data_index(0);
  pathfinder::RoutileLane& lane = *tile.add_lane_data()->add_lane();
  lane.add_connection()->set_arc_number(0);
  lane.add_connection()->set_arc_number(1);
  lane.add_connection()->set_arc_number(2);
  lane.add_connection()->set_target_segment(1);
  lane.add_connection()->set_arc_number(9);  // There is no such arc.
  auto& both = *lane.add_connection();       // The segment it names counts over the arc.
  both.set_arc_number(0);
  both.set_target_segment(3);

  const RCell& cell = Load(source);
  const auto lanes = RGraphSegment(&cell, 0).GetLaneData();
  ASSERT_TRUE(lanes);
  const auto global = [&](int x, int node) { return uint64_t{RCellId(cell.id().slot(), x, 5).word()} << 32 | node; };
  const std::tuple<int, uint64_t> expected[] = {
      {1, global(5, 1)}, {3, global(5, 3)}, {4, global(4, 7)}, {1, global(5, 1)}};
  for (int i = 0; i < 4; ++i) {
    const pathfinder::RoutileLaneConnection& connection = lanes->lane(0).connection(i);
    EXPECT_EQ(std::tuple(connection.target_segment(), connection.target_global_id()), expected[i]) << i;
  }
  EXPECT_FALSE(lanes->lane(0).connection(4).has_target_segment());
  EXPECT_FALSE(lanes->lane(0).connection(4).has_target_global_id());
  EXPECT_EQ(lanes->lane(0).connection(5).target_segment(), 3);
  EXPECT_FALSE(RGraphSegment(&cell, 1).GetLaneData());
}

TEST_F(RoutingCellsTest, LanesAndNamesBecomeSnaptileLanesAndNameSets) {
  RoutilesForCell source = EmptyCell(5, 5, 2);
  Routile& tile = AddLayer(source, {{1}, {}});
  tile.mutable_segment(0)->set_lane_data_index(0);
  tile.mutable_segment(0)->set_route_name_note_set(0);
  pathfinder::RoutileLaneData& lanes = *tile.add_lane_data();
  for (int i = 0; i < 4; ++i) lanes.add_lane()->set_value_2(i);
  lanes.mutable_lane(3)->set_value_5(3);
  lanes.mutable_lane(2)->set_value_5(4);
  lanes.mutable_lane(1)->set_lateral_offset(-18);
  lanes.mutable_lane(1)->set_flag_1(true);
  pathfinder::RoutileLane& connected = *lanes.mutable_lane(0);
  connected.add_connection()->set_arc_number(0);  // With target lane 0: neither is written.
  connected.add_connection()->set_target_segment(1);
  auto& both = *connected.add_connection();
  both.set_arc_number(2);
  both.set_target_segment(1);
  both.set_target_lane(1);

  // Two names may be preferred, so neither is; a repeated text is kept once.
  for (const auto& [text, flags] : {std::pair("Quay", 1u), std::pair("Mill Lane", 0x22u), std::pair("Quay", 0u)}) {
    pathfinder::PDataName& name = *AddNote(source, Note::ROUTE_NAME).mutable_route_name();
    name.set_text(text);
    name.set_flags(flags);
  }
  AddNote(source, Note::ROUTE_NAME).mutable_route_name()->set_text("Quay");

  const auto converted = SnaptileConverter(Load(source), pathfinder::ROUTILE_TYPE_0).Convert();
  ASSERT_TRUE(converted.ok());
  const pathfinder::SnaptileSegment& segment = (*converted)->segment(0);
  ASSERT_EQ(segment.lane_size(), 4);
  EXPECT_FALSE(segment.lane(3).has_value_5());
  EXPECT_EQ(segment.lane(2).value_5(), 4);
  EXPECT_EQ(segment.lane(1).lateral_offset(), -18);
  EXPECT_TRUE(segment.lane(1).flag_6());
  EXPECT_FALSE(segment.lane(0).has_lateral_offset());
  const auto& connections = segment.lane(0).connection();
  ASSERT_EQ(connections.size(), 3);
  EXPECT_EQ(connections[0].ByteSizeLong(), 0u);
  EXPECT_EQ(connections[1].target_segment(), 1);
  EXPECT_FALSE(connections[1].has_arc_number());
  EXPECT_EQ(std::tuple(connections[2].has_target_segment(), connections[2].arc_number(), connections[2].target_lane()),
            std::tuple(false, 2, 1));

  const pathfinder::SnaptileNameSet& names = (*converted)->name_set(segment.name_set_index());
  ASSERT_EQ(names.name_size(), 2);
  EXPECT_EQ(names.name(0).text(), "Quay");
  EXPECT_EQ(names.name(0).flags(), 2u);
  EXPECT_EQ(names.name(1).text(), "Mill Lane");
  EXPECT_EQ(names.name(1).flags(), 3u);  // Bit 5 of the source is carried as bit 0.
  EXPECT_THAT(names.name(1).languages(), ElementsAre("en"));
}

TEST_F(RoutingCellsTest, TheFirstOfEachCellRecordAndOfEachSegmentsDataBecomesTheSnaptilesOwn) {
  RoutilesForCell source = EmptyCell(5, 5, 3);
  Routile& first = AddLayer(source, {{1}, {}});
  for (int i = 0; i < 2; ++i) first.mutable_segment(i)->set_route_name_note_set(0);
  first.mutable_segment(0)->set_other_note_set(0);
  for (const char* text : {"first", "second"})
    AddNote(source, Note::SNAPTILE_SEGMENT_DATA).mutable_snaptile_segment_data()->set_value_20(text);
  AddNote(source, Note::ROUTE_NAME).mutable_route_name()->set_text("Quay");
  pathfinder::RoutileCountry& country = *first.add_country();
  country.set_country_code("FR");
  country.set_distance_units(pathfinder::RoutileCountry::DISTANCE_MILES);
  country.set_drive_on_right(false);
  country.set_flag_4(true);
  first.mutable_beacons()->add_id_high_delta(5);
  first.mutable_dev_addendum()->set_type_name("A");

  Routile& second = AddLayer(source, {{}});
  second.add_country()->set_country_code("MC");
  second.mutable_beacons()->add_id_high_delta(9);
  second.mutable_dev_addendum()->set_type_name("B");

  const auto converted = SnaptileConverter(Load(source), pathfinder::ROUTILE_TYPE_0).Convert();
  ASSERT_TRUE(converted.ok());
  const pathfinder::Snaptile& tile = **converted;
  EXPECT_EQ(tile.segment(0).segment_data().value_20(), "first");
  EXPECT_FALSE(tile.segment(1).has_segment_data());
  // Segments that point to one set of route names share one name set.
  EXPECT_EQ(tile.name_set_size(), 1);
  EXPECT_EQ(std::pair(tile.segment(0).name_set_index(), tile.segment(1).name_set_index()), std::pair(0, 0));
  // The countries of all layers, in order, without their distance units.
  ASSERT_EQ(tile.country_size(), 2);
  EXPECT_EQ(absl::BytesToHexString(tile.country(0).SerializeAsString()), "0a02465218002001");
  EXPECT_EQ(tile.country(1).country_code(), "MC");
  EXPECT_THAT(tile.beacons().id_high_delta(), ElementsAre(5));
  EXPECT_EQ(tile.dev_addendum().type_name(), "A");
}

TEST_F(RoutingCellsTest, ANameIsPreferredWhenItAloneHasBitZeroOrOne) {
  struct Case {
    std::vector<uint32_t> flags;     // Of the names "A", "B", ... in turn.
    std::vector<uint32_t> expected;  // 2 marks a name that is not preferred.
  };
  const Case cases[] = {
      {{2, 0}, {0, 2}},                    // Bit 1 alone.
      {{0, 1}, {2, 0}},                    // Bit 0 alone.
      {{0, 3}, {2, 0}}, {{3, 2}, {2, 2}},  // Two may be preferred: neither is.
      {{4, 0}, {2, 2}},                    // Other bits do not count.
  };
  for (const auto& [flags, expected] : cases) {
    RoutilesForCell source = EmptyCell(5, 5, 2);
    AddLayer(source, {{1}, {}}).mutable_segment(0)->set_route_name_note_set(0);
    for (int i = 0; i < std::ssize(flags); ++i) {
      pathfinder::PDataName& name = *AddNote(source, Note::ROUTE_NAME).mutable_route_name();
      name.set_text(std::string(1, char('A' + i)));
      name.set_flags(flags[i]);
    }
    const auto converted = SnaptileConverter(Load(source), pathfinder::ROUTILE_TYPE_0).Convert();
    ASSERT_TRUE(converted.ok());
    const pathfinder::SnaptileNameSet& names = (*converted)->name_set((*converted)->segment(0).name_set_index());
    std::vector<uint32_t> written;
    for (const pathfinder::SnaptileName& name : names.name()) written.push_back(name.flags());
    EXPECT_EQ(written, expected) << flags[0] << "," << flags[1];
  }
}

TEST(DatasetConversion, CarriesEachFieldThatHasACounterpart) {
  pathfinder::RoutileDatasetMetadata routile;
  routile.set_version(9);
  routile.mutable_tiling()->set_level(13);
  routile.mutable_tiling()->set_value_11(4);
  routile.mutable_tiling()->set_value_6(5);
  routile.add_cost_model_metadata();
  routile.set_routile_type(pathfinder::ROUTILE_TYPE_1);
  routile.set_value_8(pathfinder::DATASET_VALUE5_1);
  routile.set_rank(70);
  routile.mutable_routing_version()->set_value_1(1);
  routile.mutable_routing_version()->set_value_2(2);
  routile.mutable_routing_version()->set_value_3(3);

  pathfinder::SnaptileDatasetMetadata expected;
  expected.set_version(9);
  expected.mutable_tiling()->set_level(13);
  expected.mutable_tiling()->set_value_11(4);
  expected.set_routile_type(pathfinder::ROUTILE_TYPE_1);
  expected.set_value_5(pathfinder::DATASET_VALUE5_1);
  expected.set_rank(70);
  *expected.mutable_routing_version() = routile.routing_version();
  EXPECT_EQ(ConvertRoutileToSnaptileMetadata(routile).SerializeAsString(), expected.SerializeAsString());

  for (const auto value : {pathfinder::DATASET_VALUE5_0, pathfinder::DATASET_VALUE5_2}) {
    routile.set_value_8(value);
    const pathfinder::SnaptileDatasetMetadata converted = ConvertRoutileToSnaptileMetadata(routile);
    EXPECT_EQ(std::pair(converted.has_value_5(), converted.value_5()),
              std::pair(value != pathfinder::DATASET_VALUE5_0, value));
  }
}

TEST(DatasetConversion, CarriesOnlyWhatIsPresentAndMeaningful) {
  pathfinder::RoutileDatasetMetadata routile;
  routile.set_value_8(pathfinder::DATASET_VALUE5_0);
  EXPECT_EQ(ConvertRoutileToSnaptileMetadata(routile).ByteSizeLong(), 0);
  routile.mutable_tiling()->add_values_2(1);
  routile.set_rank(3);
  EXPECT_EQ(ConvertRoutileToSnaptileMetadata(routile).SerializeAsString(), std::string("\x12\x00\x30\x03", 4));
}

TEST(RebuildArc, WritesTheExpansionIndexAndFlagsInTheFieldsThatHoldThem) {
  struct Case {
    std::optional<uint32_t> expansion;
    bool flag_a, flag_b;
    std::optional<int> plus_one, minus_255, flag_5, flag_7;  // Nothing where the field stays absent.
  };
  const Case cases[] = {
      {std::nullopt, true, false, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {0, false, true, 1, std::nullopt, 0, 1},
      {254, true, true, 255, std::nullopt, std::nullopt, 1},
      {255, false, false, std::nullopt, 0, 0, std::nullopt},
      {300, true, false, std::nullopt, 45, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expansion ? std::to_string(*c.expansion) : "none");
    const pathfinder::RoutileArc arc =
        RebuildArc({.target = 7, .cost = 90, .flag_a = c.flag_a, .flag_b = c.flag_b, .expansion = c.expansion});
    const auto field = [](bool has, int value) { return has ? std::optional<int>(value) : std::nullopt; };
    EXPECT_EQ(arc.target(), 7);
    EXPECT_EQ(arc.cost(), 90);
    EXPECT_EQ(field(arc.has_expansion_plus_one(), arc.expansion_plus_one()), c.plus_one);
    EXPECT_EQ(field(arc.has_expansion_minus_255(), arc.expansion_minus_255()), c.minus_255);
    EXPECT_EQ(field(arc.has_flag_5(), arc.flag_5()), c.flag_5);
    EXPECT_EQ(field(arc.has_flag_7(), arc.flag_7()), c.flag_7);
  }
}

TEST(RebuildArc, GivesBackTheTilesArcThroughItsStoredForm) {
  for (const int expansion : {-1, 0, 254, 255, 300}) {
    SCOPED_TRACE(expansion);
    pathfinder::RoutileArc source;
    source.set_target(12345);
    source.set_cost(678);
    source.set_flag_5(expansion == 0 ? 0 : 3);
    source.set_flag_7(expansion == 0 ? 5 : -1);
    if (expansion >= 255) source.set_expansion_minus_255(expansion - 255);
    if (expansion >= 0 && expansion < 255) source.set_expansion_plus_one(expansion + 1);
    pathfinder::RoutileCostModifier& toll = *source.add_cost_modifier();
    toll.set_boolean_option(pathfinder::RoutileCostModifier::AVOID_TOLLS);
    toll.set_is_penalty(true);
    toll.set_cost_delta(4000);
    source.add_cost_modifier()->set_cost_delta(0);

    const std::optional<RCellArc> stored = ConvertArc(source);
    ASSERT_TRUE(stored);
    const pathfinder::RoutileArc rebuilt = RebuildArc(*stored);
    EXPECT_EQ(ConvertArc(rebuilt), stored);
    EXPECT_EQ(rebuilt.target(), source.target());
    EXPECT_EQ(rebuilt.cost(), source.cost());
    EXPECT_EQ(rebuilt.has_expansion_plus_one(), source.has_expansion_plus_one());
    EXPECT_EQ(rebuilt.expansion_plus_one(), source.expansion_plus_one());
    EXPECT_EQ(rebuilt.has_expansion_minus_255(), source.has_expansion_minus_255());
    EXPECT_EQ(rebuilt.expansion_minus_255(), source.expansion_minus_255());
    ASSERT_EQ(rebuilt.cost_modifier_size(), 2);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(rebuilt.cost_modifier(i).boolean_option(), source.cost_modifier(i).boolean_option());
      EXPECT_EQ(rebuilt.cost_modifier(i).is_penalty(), source.cost_modifier(i).is_penalty());
      EXPECT_EQ(rebuilt.cost_modifier(i).cost_delta(), source.cost_modifier(i).cost_delta());
    }
  }
}

}  // namespace
}  // namespace maps_prw_offline::routing
