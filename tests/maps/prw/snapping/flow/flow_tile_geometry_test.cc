#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "maps/prw/snapping/flow/builder/flow_tile_builder.h"
#include "support/tiles/road_network.h"

namespace maps_prw_snapping {
namespace {

namespace geo = maps_prw_geometry;
using ::testing::DoubleNear;
using ::testing::Pair;
using ::testing::UnorderedElementsAre;
using Point = MapSegment::Point;

constexpr int kVersion = 3;
const TileId kHome = support::Layout().tile;

/// The builder's work on the home tile of a drawing, one-way roads numbered in the order of their ways.
class Drawing {
 public:
  Drawing(std::string_view drawing, std::vector<support::Way> ways, double meters_per_character)
      : network(drawing, std::move(ways), {.meters_per_character = meters_per_character}),
        messages(network.MakeSnaptiles()) {}

  pathfinder::Snaptile& message() { return messages.at(kHome); }
  pathfinder::SnaptileSharedSegment& shared(int index) { return *message().mutable_shared_segment(index); }

  FlowTileContents Build(FlowLineSnaptileOptions options = {}) {
    FlowTileBuilder builder(SnaptileId{kHome, kVersion}, message(), nullptr, options);
    EXPECT_TRUE(builder.SetPolylines(*DecodePolylines(message(), AltitudeDecoding::kNone)));
    std::optional<FlowTileContents> contents = std::move(builder).BuildFlowLineMapSegments();
    EXPECT_TRUE(contents.has_value());
    return contents ? std::move(*contents) : FlowTileContents();
  }

  /// Metres east and north of a node.
  geometry3d::Vector2<double> From(char node, Point point) const {
    return (point - network.PointOf(node)).Cast<double>() / geo::WorldUnitsPerMeterAtY(point.y);
  }

  support::RoadNetwork network;
  support::RoadNetwork::Snaptiles messages;
};

auto Near(double meters) { return DoubleNear(meters, 0.1); }

TEST(FlowTileGeometry, TakesOnlyPolylinesOfTwoPointsOrMoreWithAnAltitudeForEachOrNone) {
  Drawing town("A----B", {{.nodes = "AB", .backward_lanes = 0}}, 20);
  const SnaptilePolyline road = DecodePolylines(town.message(), AltitudeDecoding::kNone)->at(0);
  ASSERT_EQ(road.points.size(), 2u);
  const struct {
    std::vector<Point> points;
    std::vector<float> altitudes;
    bool taken;
  } cases[] = {
      {road.points, {}, true},       {road.points, {10, 20}, true},
      {road.points, {10}, false},    {road.points, {10, 20, 30}, false},
      {{road.points[0]}, {}, false},
  };
  for (const auto& [points, altitudes, taken] : cases) {
    FlowTileBuilder builder(SnaptileId{kHome, kVersion}, town.message(), nullptr, {});
    EXPECT_EQ(builder.SetPolylines({{points, altitudes}}), taken) << points.size() << " " << altitudes.size();
  }
}

TEST(FlowTileGeometry, LengthensALonePointToALongitudeStep) {
  Drawing town("A----B", {{.nodes = "AB", .backward_lanes = 0}}, 20);
  town.message() = support::OnePolylineUnderManyRoads(town.message(), town.network.PointOf('A'), 1, 1);
  const FlowTileContents contents = town.Build();
  ASSERT_EQ(contents.map_segments.size(), 1u);
  const FlowLineMapSegment& road = contents.map_segments[0];
  // Not the single unit east that the decoder gives it, but the 30 or so of a step of the stored longitude.
  EXPECT_GE(road.GetEnd().x - road.GetStart().x, 30);
  EXPECT_EQ(road.GetEnd().y, road.GetStart().y);
}

TEST(FlowTileGeometry, LeadsInOnlyByArcsThatMayBeFollowed) {
  Drawing town("A----B", {{.nodes = "AB", .backward_lanes = 0}}, 20);
  support::AddLeadIns(town.message(), kHome, 0, {{.tiles_west = 1}, {.tiles_west = 2, .followable = false}});
  const FlowTileContents contents = town.Build();
  EXPECT_EQ(contents.map_segments.size(), 2u) << "one lead-in and the road";
  EXPECT_TRUE(contents.lead_in_index.empty());
}

TEST(FlowTileGeometry, TakesAnArcToOneOfItsOwnRoadsAsItsOwnWhereItsHeaderCountsFewer) {
  Drawing town("A----B----C", {{.nodes = "AB", .backward_lanes = 0}, {.nodes = "BC", .backward_lanes = 0}}, 20);
  town.message().mutable_header()->set_num_local_segments(1);
  const FlowTileContents contents = town.Build();
  ASSERT_FALSE(contents.map_segments.empty());
  const FlowLineMapSegment& last = contents.map_segments[contents.first_map_segment[1] - 1];
  ASSERT_EQ(last.internal_connections().size(), 1u);
  EXPECT_EQ(last.internal_connections()[0].segment_index, contents.first_map_segment[1]);
}

TEST(FlowTileGeometry, TurnsAShortRoadToTheBearingItsTileGivesOnlyWhereItIsOneStretch) {
  // 6 m long and never cut back, the road is told it leaves A to the north-east.
  for (const char* nodes : {"AC", "ABC"}) {
    Drawing town("A-B-C", {{.nodes = nodes, .backward_lanes = 0}}, 1.5);
    town.shared(0).set_start_retraction_meters(-1);
    town.shared(0).set_end_retraction_meters(-1);
    town.shared(0).set_start_retraction_tangent(45);
    const FlowTileContents contents = town.Build();
    ASSERT_FALSE(contents.map_segments.empty());
    const auto start = town.From('A', contents.map_segments.front().GetStart());
    EXPECT_EQ(std::hypot(start.x, start.y) > 1, std::string_view(nodes) == "AC") << nodes;
  }
}

TEST(FlowTileGeometry, DropsTheVerticesThatTheTileAsksFor) {
  // A lone one-way road: nothing leads in, so only its end is cut back by the width rule, 10 m.
  const struct {
    const char* nodes;
    int start_vertices;
    int end_vertices;
    char start_node;
    double start_east;
    char end_node;
    double end_east;
  } cases[] = {
      {"ABCD", 2, 0, 'C', 0, 'D', -10},
      {"ABCD", 0, 1, 'A', 0, 'C', 0},
      // The second vertex would leave one stretch: its length is cut instead, keeping a metre, and the end has no
      // room left to give.
      {"ABC", 2, 0, 'C', -1, 'C', 0},
  };
  for (const auto& [nodes, start_vertices, end_vertices, start_node, start_east, end_node, end_east] : cases) {
    SCOPED_TRACE(testing::Message() << nodes << " " << start_vertices << " " << end_vertices);
    Drawing town("A-B-C-D", {{.nodes = nodes, .backward_lanes = 0}}, 10);
    if (start_vertices > 0) town.shared(0).set_start_retraction_vertices(start_vertices);
    if (end_vertices > 0) town.shared(0).set_end_retraction_vertices(end_vertices);
    const FlowTileContents contents = town.Build();
    ASSERT_FALSE(contents.map_segments.empty());
    EXPECT_THAT(town.From(start_node, contents.map_segments.front().GetStart()).x, Near(start_east));
    EXPECT_THAT(town.From(end_node, contents.map_segments.back().GetEnd()).x, Near(end_east));
  }
}

TEST(FlowTileGeometry, TrimsTheMetresThatTheTileAsksForKeepingAMetreOfEachRoad) {
  // The lone one-way road's end is cut back by the width rule, 10 m, unless the tile gives that end too.
  const struct {
    const char* drawing;
    double meters_per_character;
    int start_meters, end_meters;
    char start_node;
    double start_east;  // Of the start node.
    double end_east;    // Of the last node.
  } cases[] = {
      {"A-B-C-D", 10, 19, 0, 'B', -1, -10},  // A metre short of the second vertex, which stays.
      {"A-B-C-D", 10, 20, 0, 'B', 0, -10},   // Within a metre of it: the vertex goes.
      {"A-B-C-D", 10, 30, 0, 'B', 10, -10},  // Past it: the rest is cut from the next stretch.
      // Cuts that leave less than 2 m are scaled to leave half a metre, and then the last metre is kept.
      {"AB", 21.5, 12, 12, 'A', 10.5, -10},
      {"AB", 21.5, 10, 10, 'A', 10.5, -10},
      // A road with cuts of its own never collapses: here its end is cut by the width rule, at most to its middle
      // less a metre.
      {"AB", 10.5, 1, 0, 'A', 1, -4},
      // A road under a metre long, one step of longitude, is not lengthened by a cut larger than itself.
      {"AB", 0.75, 0, 5, 'A', 0, 0},
  };
  for (const auto& [drawing, meters_per_character, start_meters, end_meters, start_node, start_east, end_east] :
       cases) {
    SCOPED_TRACE(testing::Message() << drawing << " " << start_meters << " " << end_meters);
    std::string nodes(drawing);
    std::erase(nodes, '-');
    Drawing town(drawing, {{.nodes = nodes, .backward_lanes = 0}}, meters_per_character);
    town.shared(0).set_start_retraction_meters(start_meters);
    if (end_meters > 0) town.shared(0).set_end_retraction_meters(end_meters);
    const FlowTileContents contents = town.Build();
    ASSERT_FALSE(contents.map_segments.empty());
    // Nodes lie a little off the metres drawn.
    EXPECT_THAT(town.From(start_node, contents.map_segments.front().GetStart()).x, DoubleNear(start_east, 0.2));
    EXPECT_THAT(town.From(nodes.back(), contents.map_segments.back().GetEnd()).x, DoubleNear(end_east, 0.2));
  }
}

/// The first and last pieces of a road's own curve, leaving out its lead-ins and connectors.
std::pair<const FlowLineMapSegment*, const FlowLineMapSegment*> EndPieces(const FlowTileContents& contents, int road) {
  const FlowLineMapSegment* first = nullptr;
  const FlowLineMapSegment* last = nullptr;
  for (const FlowLineMapSegment& piece : contents.map_segments) {
    if (piece.segment_index() != road || piece.connector_index() != 0) continue;
    if (!first) first = &piece;
    last = &piece;
  }
  return {first, last};
}

TEST(FlowTileGeometry, CollapsesARoadWithNoRoomBetweenItsJunctionsToAMetreBesideItsMiddle) {
  // A lone one-way road keeps its start, where nothing leads in, and is cut back 10 m at its end. Where that leaves
  // under a metre, its end is half a metre past its middle, moved aside as far as its farthest vertex lies off the
  // line between its ends (the first such on a tie).
  const struct {
    const char* drawing;
    const char* nodes;
    double meters_per_character;
    char farthest;  // Or none.
  } cases[] = {
      {" B\nA C", "ABC", 2, 'B'},
      {"A C\n B", "ABC", 2, 'B'},
      {" B\nA  D\n  C", "ABCD", 1, 'B'},
      {"AB", "AB", 10.5, 0},  // Within a metre of room it collapses too.
  };
  for (const auto& [drawing, nodes, meters_per_character, farthest] : cases) {
    SCOPED_TRACE(drawing);
    Drawing town(drawing, {{.nodes = nodes, .backward_lanes = 0}}, meters_per_character);
    const FlowTileContents contents = town.Build();
    ASSERT_EQ(contents.map_segments.size(), 1);
    const FlowLineMapSegment& road = contents.map_segments[0];
    const auto last = town.From('A', town.network.PointOf(std::string_view(nodes).back()));
    const auto along = last / last.Norm();
    const auto left = geometry3d::Vector2<double>(-along.y, along.x);
    const double aside = farthest ? town.From('A', town.network.PointOf(farthest)).DotProd(left) : 0;
    const auto end = last * 0.5 + left * aside + along * 0.5;
    EXPECT_THAT(town.From('A', road.GetStart()).Norm(), DoubleNear(0, 0.1));
    EXPECT_THAT((town.From('A', road.GetEnd()) - end).Norm(), DoubleNear(0, 0.1));
  }
}

TEST(FlowTileGeometry, KeepsBothEndsWhereTheOnlyWayOnIsBackAlongTheSameRoad) {
  for (const double meters_per_character : {20.0, 1.0}) {
    SCOPED_TRACE(meters_per_character);
    Drawing town("A----B", {{"AB"}}, meters_per_character);
    pathfinder::Snaptile& message = town.message();
    message.mutable_segment(0)->add_outgoing_arc()->set_target(1);  // A U-turn at B.
    // Entered from another tile, the short road has no room to cut its start back and collapses, keeping its end.
    message.mutable_segment(0)->set_has_incoming_external_arc(true);
    const FlowTileContents contents = town.Build({.keep_redundant_connectors = true});
    EXPECT_THAT(town.From('B', EndPieces(contents, 0).second->GetEnd()).x, DoubleNear(0, 0.1));
    EXPECT_THAT(town.From('B', EndPieces(contents, 1).first->GetStart()).x, DoubleNear(0, 0.1));
  }
}

TEST(FlowTileGeometry, DropsTheFirstAndLastVertexOfARoadThatLeadsIntoItselfUnlessItsTileSaysOtherwise) {
  for (const bool formal : {false, true}) {
    Drawing town("A--B\n|  |\nD--C", {{.nodes = "ABCDA", .backward_lanes = 0}}, 10);
    ASSERT_EQ(town.message().segment(0).outgoing_arc(0).target(), 0);
    if (formal) town.shared(0).set_start_retraction_vertices(2);
    const FlowTileContents contents = town.Build({.keep_redundant_connectors = true});
    const auto [first, last] = EndPieces(contents, 0);
    EXPECT_THAT(town.From(formal ? 'C' : 'B', first->GetStart()).Norm(), DoubleNear(0, 0.1));
    if (!formal) {
      EXPECT_THAT(town.From('D', last->GetEnd()).Norm(), DoubleNear(0, 0.1));
    }
  }
}

TEST(FlowTileGeometry, DropsTheVerticesOfTheFarEndOfItsPolylineFromTheStartOfARoadAgainstIt) {
  Drawing town("A-B-C-D", {{"ABCD"}}, 10);
  town.shared(0).set_start_retraction_vertices(2);
  const FlowTileContents contents = town.Build();
  const auto [first, last] = EndPieces(contents, 1);
  EXPECT_THAT(town.From('D', first->GetStart()).x, DoubleNear(0, 0.1)) << "nothing leads in";
  EXPECT_THAT(town.From('C', last->GetEnd()).x, DoubleNear(0, 0.1));
}

TEST(FlowTileGeometry, CountsAConnectorAsPartOfTheRoadAheadByTheVerticesDroppedFromIt) {
  // The first road is cut back 10 m, the second by two vertices, 40 m: the connector is shared out 10 to 40.
  Drawing town("A---B-C-D---E", {{.nodes = "AB", .backward_lanes = 0}, {.nodes = "BCDE", .backward_lanes = 0}}, 10);
  town.shared(1).set_start_retraction_vertices(2);
  const FlowTileContents contents =
      town.Build({.divide_connectors_to_base_segments = true, .keep_redundant_connectors = true});
  const auto ahead = std::ranges::find_if(contents.map_segments, [](const FlowLineMapSegment& piece) {
    return piece.connector_index() != 0 && piece.segment_index() == 1;
  });
  ASSERT_NE(ahead, contents.map_segments.end());
  EXPECT_THAT(town.From('B', ahead->GetStart()).x, DoubleNear(0, 0.2));
}

TEST(FlowTileGeometry, MovesEachCarriagewayOfABendAsideAlongTheLineThatHalvesTheTurn) {
  // Three lanes each way: each carriageway lies 5.4 m from the centre line, and the two pass the corner on either side.
  for (const char* drawing : {"A------------B\n\n\n\n\n\n\n\n\n\n\n\n            C",
                              "A------------B\n\n\n\n\n\n                         C"}) {
    Drawing town(drawing, {{.nodes = "ABC", .forward_lanes = 3, .backward_lanes = 3}}, 10);
    const FlowTileContents contents = town.Build();
    geometry3d::Vector2<double> nearest[2];
    for (const FlowLineMapSegment& piece : contents.map_segments) {
      if (piece.connector_index() != 0) continue;
      geometry3d::Vector2<double>& best = nearest[piece.segment_index()];
      const geometry3d::Vector2<double> end = town.From('B', piece.GetEnd());
      if (best.Norm() == 0 || end.Norm() < best.Norm()) best = end;
    }
    for (const auto& corner : nearest) EXPECT_THAT(corner.Norm(), DoubleNear(5.4, 0.2)) << drawing;
    EXPECT_LT((nearest[0] + nearest[1]).Norm(), 0.3) << drawing;
  }
}

TEST(FlowTileGeometry, SharesAConnectorOutByAllThatIsCutFromEitherRoadWithTheVerticesDropped) {
  // Six vertices asked of a road of three points drop the far stretch, 62 m, and then trim five times the whole metres
  // of the stretch left, 11 m: 117 m in all, against 40 m asked of the other road.
  const struct {
    bool from_the_road_left;
    double split_east_of_b;
  } cases[] = {{true, 11.2}, {false, -11.2}};
  for (const auto& [from_the_road_left, split_east_of_b] : cases) {
    Drawing town("A-----X------------------------------B------------------------------Y-----C",
                 {{.nodes = "AXB", .backward_lanes = 0}, {.nodes = "BYC", .backward_lanes = 0}}, 2);
    if (from_the_road_left) {
      town.shared(0).set_end_retraction_vertices(6);
      town.shared(1).set_start_retraction_meters(40);
    } else {
      town.shared(0).set_end_retraction_meters(40);
      town.shared(1).set_start_retraction_vertices(6);
    }
    const FlowTileContents contents =
        town.Build({.divide_connectors_to_base_segments = true, .keep_redundant_connectors = true});
    const auto entered = std::ranges::find_if(contents.map_segments, [](const FlowLineMapSegment& piece) {
      return piece.connector_index() != 0 && piece.segment_index() == 1;
    });
    ASSERT_NE(entered, contents.map_segments.end());
    EXPECT_THAT(town.From('B', entered->GetStart()).x, DoubleNear(split_east_of_b, 0.3)) << from_the_road_left;
  }
}

TEST(FlowTileGeometry, TurnsAShortRoadToItsStoredBearings) {
  const struct {
    int start_bearing;
    int end_bearing;
    double east;  // Of the end from the start, in metres per metre of length.
    double north;
  } cases[] = {
      {90, 0, -1, 0},  // The start bearing points out of the start, so the road now runs west.
      {-1, 0, 0, 1},   // -1 stands for no bearing.
      {-1, -1, 1, 0},
  };
  for (const auto& [start_bearing, end_bearing, east, north] : cases) {
    SCOPED_TRACE(testing::Message() << start_bearing << " " << end_bearing);
    Drawing town("A-B", {{.nodes = "AB", .backward_lanes = 0}}, 2.5);
    town.shared(0).set_start_retraction_tangent(start_bearing);
    town.shared(0).set_end_retraction_tangent(end_bearing);
    const FlowTileContents contents = town.Build();
    ASSERT_FALSE(contents.map_segments.empty());
    const geometry3d::Vector2<double> along = town.From('A', contents.map_segments.back().GetEnd()) -
                                              town.From('A', contents.map_segments.front().GetStart());
    const double length = along.Norm();
    EXPECT_GT(length, 1);
    EXPECT_THAT(along.x / length, DoubleNear(east, 0.01));
    EXPECT_THAT(along.y / length, DoubleNear(north, 0.01));
  }
}

TEST(FlowTileGeometry, EntersARoadFromEachOfSeveralNeighbours) {
  for (const bool repeated : {false, true}) {  // A lead-in from the first neighbour again keeps the first's entry.
    SCOPED_TRACE(repeated);
    Drawing town("A----B", {{.nodes = "AB", .backward_lanes = 0}}, 20);
    pathfinder::Snaptile& message = town.message();
    const int first_external = support::AddLeadIns(
        message, kHome, 0, {{.tiles_west = 1, .segment_index = 5}, {.tiles_west = 2, .segment_index = 10}});
    if (repeated) message.mutable_segment(0)->add_incoming_external_arc()->set_target(first_external);
    const FlowTileContents contents = town.Build();

    const auto from = [&](int x, int segment) {
      return FlowTileContents::LeadInKey(0, {{TileId(kHome.x - x, kHome.y, kHome.zoom), kVersion}, segment});
    };
    EXPECT_THAT(contents.lead_in_index, UnorderedElementsAre(Pair(from(1, 5), 0), Pair(from(2, 10), 1)));
    EXPECT_EQ(contents.first_map_segment[0], 0);
    const int lead_ins = repeated ? 3 : 2;
    ASSERT_EQ(contents.map_segments.size(), lead_ins + 1);
    for (int lead_in = 0; lead_in < lead_ins; ++lead_in) {
      const FlowLineMapSegment& piece = contents.map_segments[lead_in];
      EXPECT_EQ(piece.GetStart(), town.network.PointOf('A'));
      ASSERT_EQ(piece.internal_connections().size(), 1);
      EXPECT_EQ(piece.internal_connections()[0].segment_index, lead_ins);
      EXPECT_EQ(piece.connector_index(), lead_in + 1) << "numbered among the pieces of its polyline";
    }
    EXPECT_THAT(town.From('A', contents.map_segments[lead_ins].GetStart()).x, Near(10));
  }
}

TEST(FlowTileGeometry, LinksTheBendsOfAConnectorThatStepsSideways) {
  // The one-way road keeps to the centre line, the two-way road beyond moves to its side: the connector is two bends
  // joined by a sideways step that is not a piece of it. Its lanes are cut from one curve and have no step.
  Drawing town("A-B-C", {{.nodes = "AB", .backward_lanes = 0}, {"BC"}}, 10);
  for (pathfinder::SnaptileSegment& road : *town.message().mutable_segment()) {
    pathfinder::SnaptileLane* lane = road.add_lane();
    if (road.outgoing_arc_size() > 0) lane->add_connection()->set_target_lane(0);
  }
  const FlowTileContents contents = town.Build({.decode_snaptile_lanes = true});

  const std::vector<FlowLineMapSegment>& pieces = contents.map_segments;
  ASSERT_EQ(contents.first_map_segment[1], 3) << "one road piece and two connector pieces";
  const FlowLineMapSegment& first = pieces[1];
  const FlowLineMapSegment& second = pieces[2];
  EXPECT_NE(first.connector_index(), 0);
  EXPECT_NE(second.connector_index(), 0);
  EXPECT_THAT((town.From('B', second.GetStart()) - town.From('B', first.GetEnd())).Norm(), Near(1.8));
  ASSERT_EQ(first.internal_connections().size(), 1);
  EXPECT_EQ(first.internal_connections()[0].segment_index, 2);
  ASSERT_EQ(second.internal_connections().size(), 1);
  EXPECT_EQ(second.internal_connections()[0].segment_index, 3);

  ASSERT_EQ(contents.LanesOf(1).size(), 1);
  ASSERT_EQ(contents.LanesOf(2).size(), 1);
  EXPECT_EQ(contents.LanesOf(1)[0].GetEnd(), contents.LanesOf(2)[0].GetStart());
  EXPECT_EQ(contents.LanesOf(0)[0].GetEnd(), contents.LanesOf(1)[0].GetStart());
}

/// The connector pieces from the end of a road, for each of its ways on in turn.
std::vector<std::vector<const FlowLineMapSegment*>> ConnectorsOf(const FlowTileContents& contents, int road) {
  std::vector<std::vector<const FlowLineMapSegment*>> ways_on;
  for (const auto& way_on : EndPieces(contents, road).second->internal_connections()) {
    std::vector<const FlowLineMapSegment*>& pieces = ways_on.emplace_back();
    for (const FlowLineMapSegment* piece = &contents.map_segments[way_on.segment_index];
         piece->connector_index() != 0;) {
      pieces.push_back(piece);
      if (piece->internal_connections().empty()) break;  // It leaves the tile.
      piece = &contents.map_segments[piece->internal_connections()[0].segment_index];
    }
  }
  return ways_on;
}

TEST(FlowTileGeometry, SmoothsARoadWithinAMetreOfItsVerticesLeavingAlongItsFirstStretch) {
  Drawing town("      B\n\nA            C", {{.nodes = "ABC", .backward_lanes = 0}}, 5);
  const FlowTileContents contents = town.Build();
  const auto from_a = [&](MapSegment::Point point) { return town.From('A', point); };
  const geometry3d::Vector2<double> b = from_a(town.network.PointOf('B'));
  double nearest = INFINITY;
  for (const FlowLineMapSegment& piece : contents.map_segments) {
    const geometry3d::Vector2<double> start = from_a(piece.GetStart()), control = from_a(piece.GetControl()),
                                      end = from_a(piece.GetEnd());
    for (double t = 0; t <= 1; t += 0.005) {
      const auto at = start * ((1 - t) * (1 - t)) + control * (2 * t * (1 - t)) + end * (t * t);
      nearest = std::min(nearest, (at - b).Norm());
    }
  }
  EXPECT_LE(nearest, 1.05);
  const FlowLineMapSegment& first = contents.map_segments.front();
  EXPECT_GT((from_a(first.GetControl()) - from_a(first.GetStart())).DotProd(b), 0);
}

TEST(FlowTileGeometry, BendsAConnectorTwiceWhereLanesOnlyPartOrJoinAndMarksNoEdgesAcrossASharpFork) {
  // The first road's ways on, each with its number of pieces and whether it draws no lane edges.
  struct WayOn {
    size_t pieces;
    bool no_edge_marks;
    bool operator==(const WayOn&) const = default;
  };
  const struct {
    const char* drawing;
    std::vector<support::Way> ways;
    std::vector<WayOn> ways_on;
  } cases[] = {
      // Two lanes part into one each, or do not: the shallow fork is forced into two bends or not.
      {"A-----B------C\n\n              D",
       {{"AB", "", 2, 0}, {"BC", "", 1, 0}, {"BD", "", 1, 0}},
       {{2, false}, {2, false}}},
      {"A-----B------C\n\n              D",
       {{"AB", "", 1, 0}, {"BC", "", 1, 0}, {"BD", "", 1, 0}},
       {{1, false}, {1, false}}},
      // A branch that turns by more than 20 degrees is neither forced nor marked at its edges.
      {"A-----B------C\n\n\n\n            D",
       {{"AB", "", 2, 0}, {"BC", "", 1, 0}, {"BD", "", 1, 0}},
       {{2, false}, {1, true}}},
      {"A-----B\n\n\n\n\n\n      D", {{"AB", "", 1, 0}, {"BD", "", 1, 0}}, {{1, false}}},  // No fork.
      // Two roads join into as many lanes as they bring, or into fewer.
      {"A-----B------C\n\nD", {{"AB", "", 1, 0}, {"DB", "", 1, 0}, {"BC", "", 2, 0}}, {{2, false}}},
      {"A-----B------C\n\nD", {{"AB", "", 1, 0}, {"DB", "", 1, 0}, {"BC", "", 1, 0}}, {{1, false}}},
      {"A-----B------C", {{"AB", "", 1, 0}, {"BC", "", 1, 0}}, {{1, false}}},
      // A fork is no join, though one of its branches takes as many lanes as come into it from here and elsewhere.
      {"     E\n\nA-----B------C\n\n              D",
       {{"AB", "", 2, 0}, {"BC", "", 3, 0}, {"BD", "", 1, 0}, {"EB", "", 1, 0}},
       {{1, false}, {1, false}}},
  };
  for (const auto& [drawing, ways, ways_on] : cases) {
    SCOPED_TRACE(drawing);
    Drawing town(drawing, ways, 10);
    const FlowTileContents contents = town.Build({.keep_redundant_connectors = true});
    std::vector<WayOn> found;
    for (const auto& pieces : ConnectorsOf(contents, 0)) {
      found.push_back({pieces.size(), !pieces.empty() && pieces[0]->no_lane_edge_marks()});
    }
    EXPECT_EQ(found, ways_on) << ways[0].forward_lanes;
  }
}

TEST(FlowTileGeometry, LeadsInAndOutHalfWayAlongTheTangent) {
  // Entered from another tile, the road starts 10 m in, or where its tile forbids a cut, at its first vertex; the
  // control point is half that distance back along its start, but at least a metre.
  for (const int start_meters : {0, -1}) {
    Drawing town("A----B", {{.nodes = "AB", .backward_lanes = 0}}, 20);
    town.message().mutable_segment(0)->set_has_incoming_external_arc(true);
    if (start_meters != 0) town.shared(0).set_start_retraction_meters(start_meters);
    const FlowTileContents contents = town.Build();
    const FlowLineMapSegment& lead_in = contents.map_segments[0];
    ASSERT_NE(lead_in.connector_index(), 0);
    EXPECT_THAT(town.From('A', lead_in.GetStart()).x, DoubleNear(0, 0.1));
    EXPECT_THAT(town.From('A', lead_in.GetControl()).x, DoubleNear(start_meters == 0 ? 5 : -1, 0.1));
  }

  // Leaving the tile, the road runs on to its last vertex with its control point half-way.
  Drawing town("A-------B-C", {{.nodes = "AB", .backward_lanes = 0}, {.nodes = "BC", .backward_lanes = 0}}, 100);
  const FlowTileContents contents = town.Build();
  const std::vector<const FlowLineMapSegment*> lead_out = ConnectorsOf(contents, 0).at(0);
  ASSERT_EQ(lead_out.size(), 1);
  const geometry3d::Vector2<double> start = town.From('A', lead_out[0]->GetStart());
  const geometry3d::Vector2<double> end = town.From('A', lead_out[0]->GetEnd());
  EXPECT_THAT((town.From('A', lead_out[0]->GetControl()) - (start + end) * 0.5).Norm(), DoubleNear(0, 0.1));
  EXPECT_THAT((end - start).Norm(), DoubleNear(10, 0.2));
}

TEST(FlowTileGeometry, TurnsBackOrAsideByTwoCurvesThatReachTheRoadAhead) {
  for (const char* drawing : {"A-----B\n\n\n C", "A-----B\n     C"}) {
    Drawing town(drawing, {{"AB", "", 1, 0}, {"BC", "", 1, 0}}, 10);
    const FlowTileContents contents = town.Build({.keep_redundant_connectors = true});
    const std::vector<const FlowLineMapSegment*> pieces = ConnectorsOf(contents, 0).at(0);
    ASSERT_EQ(pieces.size(), 2u) << drawing;
    EXPECT_EQ(pieces[1]->GetEnd(), contents.map_segments[contents.first_map_segment[1]].GetStart()) << drawing;
  }
}

TEST(FlowTileGeometry, DividesAConnectorAmongItsRoadsByTheirLengthsWithoutLeavingAPieceUnderAMetre) {
  // The share of the road entered ends just short of a bend's end.
  for (const double retraction : {16.0, 17.0}) {
    Drawing town("A-----B\n\n\n C", {{"AB", "", 1, 0}, {"BC", "", 1, 0}}, 10);
    town.shared(0).set_end_retraction_meters(0);
    town.shared(1).set_start_retraction_meters(retraction);
    const FlowTileContents contents =
        town.Build({.divide_connectors_to_base_segments = true, .keep_redundant_connectors = true});
    const std::vector<const FlowLineMapSegment*> pieces = ConnectorsOf(contents, 0).at(0);
    ASSERT_GE(pieces.size(), 2u);
    for (const FlowLineMapSegment* piece : pieces) EXPECT_GE(piece->GetLengthMeters(), 1) << retraction;
  }

  // Cut back 10 m and 20 m, the two roads share the shorter curve round the corner about a third and two thirds.
  Drawing town("A-----B\n\n\n C", {{"AB", "", 1, 0}, {"BC", "", 1, 0}}, 10);
  town.shared(0).set_end_retraction_meters(10);
  town.shared(1).set_start_retraction_meters(20);
  const FlowTileContents contents =
      town.Build({.divide_connectors_to_base_segments = true, .keep_redundant_connectors = true});
  double left = 0, total = 0;
  const std::vector<const FlowLineMapSegment*> shared = ConnectorsOf(contents, 0).at(0);
  for (const FlowLineMapSegment* piece : shared) {
    total += piece->GetLengthMeters();
    if (piece->segment_index() == 0) left += piece->GetLengthMeters();
  }
  EXPECT_NEAR(left / total, 1.0 / 3, 0.05);
}

TEST(FlowTileGeometry, JoinsRoadsInLineByTwoBendsAndAStepAndOthersByACurveThatMaySwingBothWays) {
  // In line: turning under 20 degrees and crossing no road inside the junction, with the junction lying within both
  // roads' widths of either end's line. The step between the bends is not a piece of the connector.
  enum class Setting { kAsDrawn, kSecondRoadInside, kCutBackLittle };
  const struct {
    const char* name;
    const char* drawing;
    std::vector<support::Way> ways;
    Setting setting;
    double step;
  } cases[] = {
      {"a carriageway 5.4 m aside, within both widths",
       "A-B-C",
       {{.nodes = "AB", .backward_lanes = 0}, {.nodes = "BC", .forward_lanes = 3, .backward_lanes = 3}},
       Setting::kAsDrawn,
       5.4},
      {"across a road inside the junction",
       "A-BX-C",
       {{.nodes = "AB", .backward_lanes = 0},
        {.nodes = "BX", .backward_lanes = 0},
        {.nodes = "XC", .forward_lanes = 2, .backward_lanes = 2}},
       Setting::kSecondRoadInside,
       0},
      // Cut back little, the carriageway south of the centre line meets the road turning north beyond its line.
      {"turning 34 degrees",
       "        C\n\nA----B",
       {{.nodes = "AB", .forward_lanes = 3, .backward_lanes = 3}, {.nodes = "BC", .backward_lanes = 0}},
       Setting::kCutBackLittle,
       0},
  };
  for (const auto& [name, drawing, ways, setting, step] : cases) {
    Drawing town(drawing, ways, 10);
    if (setting == Setting::kSecondRoadInside) town.shared(1).set_fully_retracted(true);
    if (setting == Setting::kCutBackLittle) {
      town.shared(0).set_end_retraction_meters(5);
      town.shared(1).set_start_retraction_meters(5);
    }
    const FlowTileContents contents = town.Build({.keep_redundant_connectors = true});
    const std::vector<const FlowLineMapSegment*> pieces = ConnectorsOf(contents, 0).at(0);
    ASSERT_EQ(pieces.size(), 2u) << name;
    EXPECT_THAT((town.From('B', pieces[1]->GetStart()) - town.From('B', pieces[0]->GetEnd())).Norm(),
                DoubleNear(step, 0.1))
        << name;
  }
}

TEST(FlowTileGeometry, KeepsTheConnectorOfARoadInsideAJunctionWholeAsItsOwn) {
  // The road inside is written, as it is entered from another tile; the road it leads into is cut back 30 m.
  Drawing town("A----BC----D", {{"AB", "", 1, 0}, {"BC", "", 1, 0}, {"CD", "", 1, 0}}, 10);
  town.shared(1).set_fully_retracted(true);
  town.message().mutable_segment(1)->set_has_incoming_external_arc(true);
  town.shared(2).set_start_retraction_meters(30);
  const FlowTileContents contents =
      town.Build({.divide_connectors_to_base_segments = true, .keep_redundant_connectors = true});
  const std::vector<const FlowLineMapSegment*> pieces = ConnectorsOf(contents, 1).at(0);
  ASSERT_FALSE(pieces.empty());
  for (const FlowLineMapSegment* piece : pieces) EXPECT_EQ(piece->segment_index(), 1);
}

TEST(FlowTileGeometry, GivesAWayOutOfTheTileToTheRoadItLeavesWhateverRoadHasTheNumberOfItsReference) {
  Drawing town("A-------B-C\n\nD-E", {{"AB", "", 1, 0}, {"BC", "", 1, 0}, {"DE", "", 1, 0}}, 100);
  pathfinder::Snaptile& message = town.message();
  // The way out is the second external reference; the second road, cut back 30 m at its start, leads nowhere.
  *message.add_external_ref() = message.external_ref(0);
  message.mutable_segment(0)->mutable_outgoing_arc(0)->set_target(message.header().num_local_segments() + 1);
  town.shared(message.segment(1).shared_segment_index()).set_start_retraction_meters(30);
  const FlowTileContents contents =
      town.Build({.divide_connectors_to_base_segments = true, .keep_redundant_connectors = true});
  int lead_out_pieces = 0;
  for (const FlowLineMapSegment& piece : contents.map_segments) {
    if (piece.connector_index() == 0) continue;
    EXPECT_EQ(piece.segment_index(), 0);
    ++lead_out_pieces;
  }
  EXPECT_EQ(lead_out_pieces, 1);
}

TEST(FlowTileGeometry, MergesAConnectorIntoTheRoadBeforeOrAheadWhereItContinuesIt) {
  constexpr char kFork[] = "A-----B------C\n\n              D";
  constexpr char kJoin[] = "A-----B------C\n\nD";
  const std::vector<support::Way> fork = {{"AB", "", 1, 0}, {"BC", "", 1, 0}, {"BD", "", 1, 0}};
  const std::vector<support::Way> join = {{"AB", "", 1, 0}, {"DB", "", 1, 0}, {"BC", "", 1, 0}};
  constexpr char kBend[] = "    C\n\nA----B";
  const std::vector<support::Way> bend = {{"AB", "", 3, 3}, {"BC", "", 1, 0}};
  const struct {
    const char* drawing;
    const std::vector<support::Way>& ways;
    bool lead_in;  // Into the second road.
    bool divided;  // With the first road's end not cut back, so that its connector counts as the road ahead.
    size_t pieces;
  } cases[] = {
      {kFork, fork, false, false, 0},  // Into the road ahead, its only way in.
      {kFork, fork, true, false, 1},   // Not where it is entered from another tile too.
      {kJoin, join, false, false, 0},  // Into the road before, its only way on.
      {kJoin, join, false, true, 1},   // Not where it counts as the road ahead.
      {kBend, bend, false, false, 0},  // Both bends of a sharp turn, each within 2 m of a road's own curve.
  };
  for (const auto& [drawing, ways, lead_in, divided, pieces] : cases) {
    Drawing town(drawing, ways, 10);
    town.message().mutable_segment(1)->set_has_incoming_external_arc(lead_in);
    if (divided) town.shared(0).set_end_retraction_meters(-1);
    const FlowTileContents contents = town.Build({.divide_connectors_to_base_segments = divided});
    EXPECT_EQ(ConnectorsOf(contents, 0).at(0).size(), pieces) << drawing << lead_in << divided;
  }
}

TEST(FlowTileGeometry, CountsAConnectorAsPartOfTheRoadAheadWhereTheRoadBeforeIsNotCutBack) {
  Drawing town("A-----B------C", {{"AB", "", 1, 0}, {"BC", "", 1, 0}}, 10);
  town.shared(0).set_end_retraction_meters(-1);
  const FlowTileContents contents =
      town.Build({.divide_connectors_to_base_segments = true, .keep_redundant_connectors = true});
  const std::vector<const FlowLineMapSegment*> pieces = ConnectorsOf(contents, 0).at(0);
  ASSERT_EQ(pieces.size(), 1);
  EXPECT_EQ(pieces[0]->segment_index(), 1);
}

}  // namespace
}  // namespace maps_prw_snapping
