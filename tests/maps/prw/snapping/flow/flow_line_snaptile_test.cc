#include "maps/prw/snapping/flow/flow_line_snaptile.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <set>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "maps/pathfinder/offline/client/routile_polyline.h"
#include "maps/prw/snapping/hypotheses/fuzzer.h"
#include "maps/prw/snapping/road_marks/local_road_marks.h"
#include "proto/snapping/geometry_cache.pb.h"
#include "proto/tiles/lane_tile.pb.h"
#include "support/tiles/road_network.h"

namespace maps_prw_snapping {
namespace {

namespace geo = maps_prw_geometry;
namespace lanes = vorbel::vehicle::datalayers::proto::schema;
using ::testing::AllOf;
using ::testing::DoubleNear;
using ::testing::ElementsAre;
using ::testing::Gt;
using ::testing::IsEmpty;
using ::testing::Le;
using ::testing::Pair;
using ::testing::UnorderedElementsAre;
using Point = MapSegment::Point;

constexpr int kVersion = 7;
constexpr FlowLineSnaptileOptions kWithLanes = {.decode_snaptile_lanes = true, .lanes_in_bounds_queries = true};
const TileId kHome = support::Layout().tile;

/// A drawing whose messages a test may edit before it builds them. Roads are numbered in the order of their ways, a
/// two-way stretch taking two numbers.
class Town : public SnaptileMap {
 public:
  Town(std::string_view drawing, std::vector<support::Way> ways, double meters_per_character = 20)
      : network(drawing, std::move(ways), {.meters_per_character = meters_per_character}),
        messages(network.MakeSnaptiles()) {}

  pathfinder::Snaptile& message() { return messages.at(kHome); }

  /// Gives every road its lanes, and leads each to the lane of the same number on every way on.
  void AddLanes() {
    for (auto& [id, tile] : messages) {
      for (pathfinder::SnaptileSegment& road : *tile.mutable_segment()) {
        for (int i = 0; i < tile.shared_segment(road.shared_segment_index()).forward_lane_count(); ++i) {
          pathfinder::SnaptileLane* lane = road.add_lane();
          for (int arc = 0; arc < road.outgoing_arc_size(); ++arc) {
            auto* connection = lane->add_connection();
            connection->set_arc_number(arc);
            connection->set_target_lane(i);
          }
        }
      }
    }
  }

  const FlowLineSnaptile& Build(FlowLineSnaptileOptions options = {}) {
    for (const auto& [id, tile] : messages) {
      tiles_[id] = std::make_shared<FlowLineSnaptile>(SnaptileId{id, kVersion}, tile, &lane_tile, options, Fuzzer());
      tiles_[id]->AssociateWithSnaptileMap(this);
    }
    return *tiles_.at(kHome);
  }

  MapSegmentRef Road(int index, int lane = -1) const { return tiles_.at(kHome)->GetHeadSegment(index, lane); }
  TileId TileOf(char node) const {
    const Point point = network.PointOf(node);
    return TileId::GetTileIdClosestToPoint(point.x, point.y, kHome.zoom);
  }
  MapSegmentRef RoadAt(char node, int index) const { return tiles_.at(TileOf(node))->GetHeadSegment(index, -1); }

  /// Metres east and north of a node.
  geometry3d::Vector2<double> From(char node, Point point) const {
    return (point - network.PointOf(node)).Cast<double>() / geo::WorldUnitsPerMeterAtY(point.y);
  }

  /// The pattern of each marking abreast of a place, and the metres that it lies to the right when facing east.
  std::vector<std::pair<int, double>> MarksAt(char node, double meters_east) const {
    LocalRoadMarks marks(network.PointNear(node, meters_east, 0));
    tiles_.at(kHome)->AddLocalRoadMarks(&marks);
    marks.BuildRoadMarkVectorSpatialIndex();
    std::vector<std::pair<int, double>> found;
    for (const LaneMarking& mark : marks.GetExpectedMarkings(marks.centre(), 90))
      found.emplace_back(mark.pattern, mark.right_m);
    return found;
  }

  /// Writes a line through places given in metres east and north of a node.
  void Survey(lanes::Wgs84CoordinateSequence* line, char node, std::vector<std::pair<double, double>> places) {
    constexpr double kScale = 1e-7;
    lane_tile.mutable_header()->mutable_scale_factors()->set_lat_lng_scale(kScale);
    int64_t last_lat = 0, last_lng = 0;
    for (const auto& [east, north] : places) {
      const auto [lat, lng] = geo::LatLngFromWorldUnits(network.PointNear(node, east, north));
      line->add_latitude_deltas(std::llround(lat / kScale) - std::exchange(last_lat, std::llround(lat / kScale)));
      line->add_longitude_deltas(std::llround(lng / kScale) - std::exchange(last_lng, std::llround(lng / kScale)));
    }
  }

  double GetMapLocationStandardDeviation() const override { return 5; }
  double GetAltitudeStandardDeviation() const override { return 3; }
  bool GetPlotwispRainbowAltitudes() const override { return false; }
  int GetConnectionCountOverride(int, const MapSegment*, int) override { return kNoOverride; }
  MapSegmentRef GetConnectionOverride(int, const MapSegment*, int, int) override { return connection_override; }
  MapSegmentRef GetRemoteConnection(const SnaptileId& id, int segment, int lane,
                                    const ExternalSegmentRef* from) override {
    return tiles_.at(id.tile)->GetHeadSegment(segment, lane, from);
  }

  support::RoadNetwork network;
  support::RoadNetwork::Snaptiles messages;
  LaneTile lane_tile;
  MapSegmentRef connection_override;  ///< Every way on of every road, when set.

 private:
  std::map<TileId, std::shared_ptr<FlowLineSnaptile>> tiles_;
};

auto Near(double meters) { return DoubleNear(meters, 0.1); }

/// The first piece of the road that a connection leads to. The pieces on the way must meet.
MapSegmentRef Across(MapSegmentRef from, int connection) {
  for (;; connection = 0) {
    const MapSegmentRef next = from.Connection(connection);
    EXPECT_LT(geo::DistanceBetweenInMercatorMeters(from->GetEnd(), next->GetStart()), 0.2);
    if (!IsConnectorPolylineId(next.PolylineId())) return next;
    from = next;
  }
}

std::vector<MapSegmentRef> AllAcross(const MapSegmentRef& from) {
  std::vector<MapSegmentRef> roads;
  for (int i = 0; i < from.ConnectionCount(); ++i) roads.push_back(Across(from, i));
  return roads;
}

/// The connector pieces from a piece along one of its connections, up to the road beyond.
std::vector<MapSegmentRef> ConnectorPieces(const MapSegmentRef& from, int connection = 0) {
  std::vector<MapSegmentRef> pieces;
  for (MapSegmentRef next = from.Connection(connection); IsConnectorPolylineId(next.PolylineId());
       next = next.Connection(0)) {
    pieces.push_back(next);
  }
  return pieces;
}

/// Replaces the connections of a lane of the first road by `times` that name a segment and a lane of it.
void NameWayOn(pathfinder::Snaptile& message, int lane, int segment, int to_lane, int times = 1) {
  pathfinder::SnaptileLane& record = *message.mutable_segment(0)->mutable_lane(lane);
  record.clear_connection();
  for (int i = 0; i < times; ++i) {
    auto* connection = record.add_connection();
    connection->set_target_segment(segment);
    connection->set_target_lane(to_lane);
  }
}

constexpr char kCrossroads[] = R"(
         N
         |
         |
    W----X----E
         |
         |
         S)";

TEST(FlowTile, LoadsATileWhosePointsLieTooCloseForAnyCurveWithoutRecursingForEver) {
  // Three points on one another far out, between headings no curve takes: a split of them gives them back.
  const unsigned char bytes[] = {
      0x12, 0x0a, 0x62, 0x02, 0x08, 0x01, 0x18, 0x00, 0x38, 0x00, 0x48, 0x32, 0x12, 0x08, 0x0a, 0x02, 0x08, 0x00, 0x18,
      0x00, 0x20, 0x01, 0x1a, 0x06, 0x10, 0x00, 0x20, 0x30, 0x30, 0x0c, 0x32, 0x00, 0x0a, 0x4a, 0x0a, 0x0a, 0x80, 0x01,
      0x10, 0x01, 0x80, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x69, 0x63, 0x4c, 0x0c, 0x0a, 0x0a, 0x80, 0x62,
      0x02, 0x08, 0x01, 0x18, 0x00, 0x38, 0x00, 0x48, 0x32, 0x12, 0x08, 0x0a, 0x02, 0x08, 0x00, 0x18, 0x00, 0x20, 0x01,
      0x80, 0x01, 0x16, 0x2f, 0x20, 0x04, 0x08, 0x08, 0x8a, 0x01, 0x27, 0x0a, 0x06, 0x08, 0xfd, 0x1f, 0x10, 0x68, 0x65,
      0x6d, 0x61, 0x2e, 0x4c, 0x61, 0x6e, 0x65, 0x20, 0x01, 0x1a, 0x06, 0x10, 0x00, 0x20, 0x0a, 0x30, 0x34, 0x32, 0x00,
      0x4a, 0x31, 0x0a, 0x2f, 0x36, 0x7e, 0x00, 0x00, 0x00, 0xff, 0xff, 0x33, 0xed, 0x00, 0x69, 0x63, 0x0c, 0x0a, 0x0a,
      0x80, 0x29, 0x80, 0x01, 0x16, 0x2f, 0x18, 0x20, 0xba, 0x01, 0x31, 0x0a, 0x60, 0x76, 0x6f, 0x07, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x69, 0x63, 0xff, 0xff, 0x2e, 0x6c, 0x65, 0x12, 0x00};
  pathfinder::Snaptile message;
  ASSERT_TRUE(message.ParseFromArray(bytes, sizeof bytes));
  const FlowLineSnaptileOptions options = {.serialise_geometry = true, .decode_altitudes = true};
  FlowLineSnaptile tile(SnaptileId{TileId(), 1}, message, nullptr, options, Fuzzer());
  SUCCEED();
}

TEST(FlowTile, RefusesASmallTileOfOnePolylineUnderTwentyThousandRoadsInLittleMemory) {
  Town town("A----B", {{"AB"}});
  std::string bytes;
  ASSERT_TRUE(support::OnePolylineUnderManyRoads(town.message(), town.network.PointOf('A'), 20'000, 20'000)
                  .SerializeToString(&bytes));
  EXPECT_LT(bytes.size(), 128u << 10);
  pathfinder::Snaptile message;
  ASSERT_TRUE(message.ParseFromString(bytes));
  const auto peak = [] {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return int64_t{usage.ru_maxrss} << 10;
  };
  const int64_t before = peak();
  FlowLineSnaptile tile(SnaptileId{kHome, kVersion}, message, nullptr, kWithLanes, Fuzzer());
  EXPECT_FALSE(tile.IsLoadedSuccessfully());
  EXPECT_LT(peak() - before, int64_t{64} << 20);
}

TEST(FlowTile, MovesEachCarriagewayToItsOwnSide) {
  for (const bool on_right : {true, false}) {
    Town town("A----B", {{"AB", "High Street"}});
    if (!on_right) town.message().add_country()->set_drive_on_right(false);  // Without countries, traffic keeps right.
    town.Build();
    const MapSegmentRef east = town.Road(0), west = town.Road(1);
    const double left = on_right ? -1.8 : 1.8;
    EXPECT_THAT(town.From('A', east->GetStart()).y, Near(left));
    EXPECT_THAT(town.From('A', west->GetEnd()).y, Near(-left));
    EXPECT_THAT(east.DistanceLeftOfCenterlineWu() / east->GetWupm(), Near(left));
    EXPECT_EQ(east.DriveOnRight(), on_right);
    EXPECT_EQ(east.GetSibling(), west);
    EXPECT_EQ(west.GetSibling(), east);
    EXPECT_EQ(east.RoadId(), west.RoadId());
    EXPECT_EQ(FlowLineMapSegment::MapVersionOfEdgeId(east.GetEdgeSegmentId()), kVersion);
  }
}

TEST(FlowTile, ReadsACountryThatTheTileDoesNotListAsItsFirst) {
  Town town("A----B", {{"AB"}});
  pathfinder::Snaptile& message = town.message();
  for (const auto& [code, on_right] : {std::pair("FR", true), std::pair("GB", false)}) {
    pathfinder::SnaptileCountry& country = *message.add_country();
    country.set_country_code(code);
    country.set_drive_on_right(on_right);
  }
  message.mutable_shared_segment(0)->set_country_index(7);
  town.Build();
  // The carriageway lies on the side that its segments report.
  const MapSegmentRef east = town.Road(0);
  EXPECT_EQ(east.GetCountryCode(), "FR");
  EXPECT_TRUE(east.DriveOnRight());
  EXPECT_THAT(town.From('A', east->GetStart()).y, Near(-1.8));
}

TEST(FlowTile, KeepsTheOffsetOfAWideRoad) {
  Town town("A----B", {{"AB", "", 3, 3}});
  town.Build();
  EXPECT_THAT(town.Road(0).DistanceLeftOfCenterlineWu() / town.Road(0)->GetWupm(), Near(-5.4));
}

TEST(FlowTile, CutsRoadsBackFromTheirJunctions) {
  const struct {
    double length;
    int formal_meters;
    double start;
  } cases[] = {{60, 0, 10}, {21.5, 0, 9}, {60, 25, 25}};
  for (const auto& [length, formal_meters, start] : cases) {
    Town town("ABCD", {{"AB"}, {"BC"}, {"CD"}}, length);
    town.message().mutable_shared_segment(1)->set_start_retraction_meters(formal_meters);
    town.Build({.keep_redundant_connectors = true});
    EXPECT_THAT(town.From('B', town.Road(2)->GetStart()).x, Near(start));
    EXPECT_THAT(town.Road(2).DistanceAlongPolyline(), Near(start));
    EXPECT_THAT(town.From('C', town.Road(2)->GetEnd()).x, Near(-std::min(start, 10.0)));
    EXPECT_THAT(town.From('A', town.Road(0)->GetStart()).x, Near(0)) << "nothing leads into it";
  }

  // A wide road is cut back by its whole width, rounded up, at both ends, and so is the road that leads into it.
  Town wide("ABCD", {{"AB"}, {"BC", "", 2, 2}, {"CD"}}, 60);
  wide.Build({.keep_redundant_connectors = true});
  EXPECT_THAT(wide.From('B', wide.Road(0)->GetEnd()).x, Near(-15));
  EXPECT_THAT(wide.From('B', wide.Road(2)->GetStart()).x, Near(15));
  EXPECT_THAT(wide.From('C', wide.Road(2)->GetEnd()).x, Near(-15));
  EXPECT_THAT(wide.From('C', wide.Road(4)->GetStart()).x, Near(15)) << "the narrower road out of it too";

  Town cramped("ABCD", {{"AB"}, {"BC"}, {"CD"}}, 15);
  cramped.Build({.keep_redundant_connectors = true});
  EXPECT_THAT(cramped.Road(2)->GetLengthMeters(), Near(1));
  cramped.Build();
  EXPECT_EQ(cramped.Road(0).Connection(0), cramped.Road(2)) << "the connector merges into the road";
  EXPECT_EQ(Across(cramped.Road(0), 0), cramped.Road(2)) << "which now meets the next";
}

TEST(FlowTile, CarriesEveryArcAcrossACrossroads) {
  Town town(kCrossroads, {{"WXE", "High Street"}, {"NXS", "Mill Lane"}});
  town.AddLanes();
  for (const int lane : {-1, 0}) {
    std::set<EdgeSegmentId> ids;
    const std::vector<MapSegmentRef> all =
        town.Build(lane < 0 ? FlowLineSnaptileOptions() : kWithLanes).GetAllSegments();
    for (const MapSegmentRef& piece : all)
      EXPECT_TRUE(ids.insert(piece.GetLaneSegment(lane).GetEdgeSegmentId()).second);

    for (const int road : {0, 3, 4, 7}) {
      std::vector<MapSegmentRef> expected;
      for (const auto& arc : town.message().segment(road).outgoing_arc())
        expected.push_back(town.Road(arc.target(), lane));
      EXPECT_EQ(town.Road(road, lane)->IsLane(), lane >= 0);
      EXPECT_EQ(AllAcross(town.Road(road, lane)), expected);
    }
    EXPECT_EQ(Across(town.Road(4, lane), town.Road(4, lane).GetNaturalContinuationIndex()), town.Road(6, lane));
  }
}

TEST(FlowTile, ContinuesOnTheSameNameRatherThanTheStraighterRoad) {
  Town town(R"(
                   D
    A---B

                   C)",
            {{"AB", "High Street"}, {"BD", "Mill Lane"}, {"BC", "High Street"}});
  town.Build();
  const MapSegmentRef road = town.Road(0);
  ASSERT_EQ(road.ConnectionCount(), 2);
  EXPECT_EQ(road.GetNaturalContinuationIndex(), 1);
  EXPECT_EQ(town.Road(3).GetNaturalContinuationIndex(), kNoNaturalContinuation);

  // A name that is there but empty is no name.
  Town unnamed(R"(
                   D
    A---B

                   C)",
               {{"AB"}, {"BD"}, {"BC"}});
  unnamed.Build();
  const int continuation = unnamed.Road(0).GetNaturalContinuationIndex();
  for (const int road : {0, 4}) unnamed.message().mutable_segment(road)->add_formatted_name();
  unnamed.Build();
  EXPECT_EQ(unnamed.Road(0).GetNaturalContinuationIndex(), continuation);
}

TEST(FlowTile, ALaneWithOneWayOnContinuesOnItWhereItsRoadHasNoContinuation) {
  Town town(R"(
                   D
    A---B

                   C)",
            {{"AB"}, {"BD"}, {"BC"}});
  town.AddLanes();
  NameWayOn(town.message(), 0, 4, 0);  // Towards C only.
  town.Build(kWithLanes);
  ASSERT_EQ(town.Road(0).GetNaturalContinuationIndex(), kNoNaturalContinuation);
  const MapSegmentRef lane = town.Road(0, 0);
  ASSERT_TRUE(lane->IsLane());
  ASSERT_EQ(lane.ConnectionCount(), 1);
  EXPECT_EQ(lane.GetNaturalContinuationIndex(), 0);
}

TEST(FlowTile, ContinuesOnTheSameNameOnlyWhereTheRoadDoesNotDoubleBack) {
  // High Street turns back by about 153 degrees in the first drawing and by about 172 in the second.
  for (const bool doubles_back : {false, true}) {
    Town town(doubles_back ? "    A------B\n    C          D" : "    A------B\n         C     D",
              {{"AB", "High Street"}, {"BC", "High Street"}, {"BD", "Mill Lane"}});
    town.AddLanes();
    town.Build(kWithLanes);
    for (const int lane : {-1, 0}) {
      const MapSegmentRef road = town.Road(0, lane);
      ASSERT_EQ(road.ConnectionCount(), 2);
      const int continuation = road.GetNaturalContinuationIndex();
      if (doubles_back) {
        EXPECT_EQ(continuation, kNoNaturalContinuation);
      } else {
        ASSERT_GE(continuation, 0);
        MapSegmentRef next = road.Connection(continuation);
        while (IsConnectorPolylineId(next.PolylineId())) next = next.Connection(0);
        EXPECT_EQ(next.GetRoadSegment(), town.Road(2));
      }
    }
  }
}

TEST(FlowTile, ContinuesByTheHeadingAtTheEndOfACurvedRoad) {
  // High Street's last piece bends from a heading of about 120 degrees to one of about 108: the road east lies nearer
  // the heading of its end, the road south-east nearer that of its start.
  Town town("A\n\n\n   X\n     B-----C\n\n\n        D",
            {{"AXB", "High Street"}, {"BC", "High Street"}, {"BD", "High Street"}}, 5);
  town.Build();
  MapSegmentRef last = town.Road(0);
  while (last.ConnectionCount() == 1 && !IsConnectorPolylineId(last.Connection(0).PolylineId()))
    last = last.Connection(0);
  ASSERT_EQ(last.ConnectionCount(), 2);
  const int continuation = last.GetNaturalContinuationIndex();
  ASSERT_GE(continuation, 0);
  EXPECT_EQ(Across(last, continuation).GetRoadSegment(), town.Road(2));
}

TEST(FlowTile, ContinuesByTheFirstOfTwoWaysOnOfTheSameNameThatTurnAlike) {
  // The tile holds High Street beyond the junction twice, alike.
  Town town("A---B-----C", {{"AB", "High Street", 1, 0}, {"BC", "High Street", 1, 0}, {"BC", "High Street", 1, 0}});
  town.Build();
  ASSERT_EQ(town.Road(0).ConnectionCount(), 2);
  EXPECT_EQ(town.Road(0).GetNaturalContinuationIndex(), 0);
}

TEST(FlowTile, LeavesTheContinuationOfARoadAndItsLaneUnknownWhereAConnectorLeadsOutOfTheTile) {
  // The junction lies just inside the tile; the ways on beyond it leave by connectors, and High Street goes on within.
  Town town("A-----B-----C\n\n      E\n\n            D",
            {{"AB", "High Street", 1, 0}, {"CB", "Beyond", 1, 1}, {"DB", "Other", 1, 1}, {"BE", "High Street", 1, 0}},
            100);
  town.AddLanes();
  town.Build(kWithLanes);
  ASSERT_EQ(town.Road(0).ConnectionCount(), 3);
  EXPECT_EQ(town.Road(0).GetNaturalContinuationIndex(), kNaturalContinuationNotComputed);
  ASSERT_EQ(town.Road(0, 0).ConnectionCount(), 3);
  EXPECT_EQ(town.Road(0, 0).GetNaturalContinuationIndex(), kNaturalContinuationNotComputed);
}

TEST(FlowTile, NumbersTheWaysOnInTheOrderThatItsQueueGivesThem) {
  // Ways on that cross no junction tie in the queue, and four of them leave it as the first, second, fourth, third.
  Town town(R"(
         C    D
    A----B
         E    F)",
            {{"AB", "", 1, 0}, {"BC", "", 1, 0}, {"BD", "", 1, 0}, {"BE", "", 1, 0}, {"BF", "", 1, 0}});
  town.Build();
  const auto& arcs = town.message().segment(0).outgoing_arc();
  ASSERT_EQ(arcs.size(), 4);
  EXPECT_THAT(AllAcross(town.Road(0)), ElementsAre(town.Road(arcs[0].target()), town.Road(arcs[1].target()),
                                                   town.Road(arcs[3].target()), town.Road(arcs[2].target())));
}

TEST(FlowTile, KeepsTheOwnWaysOnOfARoadInsideAJunctionThatRepeatsAnother) {
  Town town("A----BC----D\n      |\n      E", {{"AB", "", 1, 0}, {"BC", "", 1, 0}, {"CD", "", 1, 0}, {"CE", "", 1, 0}});
  pathfinder::Snaptile& message = town.message();
  message.mutable_shared_segment(1)->set_fully_retracted(true);
  // A copy of the road inside the junction, marked as a shadow, leads only to the third road; the first enters it.
  pathfinder::SnaptileSegment& copy = *message.add_segment() = message.segment(1);
  copy.set_is_shadow(true);
  copy.clear_outgoing_arc();
  copy.add_outgoing_arc()->set_target(2);
  message.mutable_header()->set_num_local_segments(message.segment_size());
  message.mutable_segment(0)->mutable_outgoing_arc(0)->set_target(4);
  town.Build();
  EXPECT_THAT(AllAcross(town.Road(0)), ElementsAre(town.Road(2)));
}

TEST(FlowTile, BridgesTheInsideOfAJunctionAndEntersShadowsByTheirOriginals) {
  Town town("A----BC----D", {{"AB", "", 2, 0}, {"BC", "", 2, 0}, {"CD", "", 2, 0}});
  town.AddLanes();
  pathfinder::Snaptile& message = town.message();
  message.mutable_shared_segment(1)->set_fully_retracted(true);
  // Inside the junction the lanes cross: each lane in leads to the other lane out.
  message.mutable_segment(1)->mutable_lane(0)->mutable_connection(0)->set_target_lane(1);
  message.mutable_segment(1)->mutable_lane(1)->mutable_connection(0)->set_target_lane(0);
  *message.add_segment() = message.segment(2);
  message.mutable_segment(3)->set_is_shadow(true);
  message.mutable_segment(1)->mutable_outgoing_arc(0)->set_target(3);
  message.mutable_header()->set_num_local_segments(4);
  NameWayOn(message, 0, 3, 1);  // By the shadow, which stands for the road that it repeats.
  town.Build(kWithLanes);

  EXPECT_TRUE(town.Road(1).IsNull());
  EXPECT_EQ(town.Road(3), town.Road(2));
  EXPECT_THAT(AllAcross(town.Road(0, 0)), ElementsAre(town.Road(2, 1)));
  EXPECT_THAT(AllAcross(town.Road(0, 1)), ElementsAre(town.Road(2, 0)));
  EXPECT_FALSE(town.Road(0).Connection(0)->IsFullyRetracted());
  EXPECT_TRUE(town.Road(0).Connection(0).Connection(0)->IsFullyRetracted());
}

TEST(FlowTile, LaysLanesSideBySideAndDrawsTheirEdges) {
  Town town("A------B----C", {{"AB", "", 3, 0}, {"BC", "", 3, 0}});
  town.AddLanes();
  const FlowLineSnaptile& tile = town.Build(kWithLanes);
  for (const int i : {0, 1, 2}) {
    const MapSegmentRef lane = town.Road(0, i);
    EXPECT_THAT(town.From('A', lane->GetStart()).y, Near(3.6 - 3.6 * i));
    EXPECT_EQ(lane.GetAdjacentLaneLeft(0).segment, i > 0 ? town.Road(0, i - 1) : MapSegmentRef());
    EXPECT_EQ(lane.GetAdjacentLaneRight(0).segment, i < 2 ? town.Road(0, i + 1) : MapSegmentRef());
    EXPECT_THAT(AllAcross(lane), ElementsAre(town.Road(1, i)));
    // A lane's id names the tile row before its column, and the lane.
    const EdgeSegmentId id = lane.GetEdgeSegmentId();
    EXPECT_EQ(id.high >> 48, static_cast<uint32_t>(kHome.y) & 0xFFFF);
    EXPECT_EQ(id.high >> 32 & 0xFFFF, static_cast<uint32_t>(kHome.x) & 0xFFFF);
    EXPECT_EQ(id.low >> 52 & 0x7F, static_cast<uint64_t>(i));
    EXPECT_TRUE(lane.Connection(-1).IsNull());
  }
  EXPECT_EQ(town.Road(0, 5), town.Road(0, 0));

  std::vector<MapSegmentRef> found;
  tile.AppendSegmentsStartingInBounds(town.network.BoundsAround('A', 5), &found);
  EXPECT_THAT(found, ElementsAre(town.Road(0, 0), town.Road(0, 1), town.Road(0, 2)));
  const auto beyond_connector = [&] {
    MapSegmentRef next = town.Road(0).Connection(0);
    while (IsConnectorPolylineId(next.PolylineId())) next = next.Connection(0);
    return next;
  };
  EXPECT_TRUE(beyond_connector()->IsLane()) << "the road's connector leads to lanes too";
  EXPECT_THAT(town.MarksAt('A', 60),
              ElementsAre(Pair(17, Near(-5.45)), Pair(18, Near(-1.85)), Pair(18, Near(1.75)), Pair(17, Near(5.45))));

  // Unless asked for lanes, a query answers with the road.
  found.clear();
  town.Build({.decode_snaptile_lanes = true}).AppendSegmentsStartingInBounds(town.network.BoundsAround('A', 5), &found);
  EXPECT_THAT(found, ElementsAre(town.Road(0)));
  EXPECT_FALSE(beyond_connector()->IsLane());
}

TEST(FlowTile, OrdersLanesInnerToOuterAndMirrorsTheirNeighboursWhereTrafficKeepsLeft) {
  for (const bool on_right : {true, false}) {
    Town town("A------B----C", {{"AB", "", 3, 0}, {"BC", "", 3, 0}});
    if (!on_right) town.message().add_country()->set_drive_on_right(false);
    town.AddLanes();
    for (int k = 0; k < 3; ++k) {  // The tile lists the first road's lanes outer to inner.
      pathfinder::SnaptileLane& lane = *town.message().mutable_segment(0)->mutable_lane(k);
      lane.set_lane_index(2 - k);
      lane.mutable_connection(0)->set_target_lane(2 - k);
      town.message().mutable_segment(1)->mutable_lane(k)->set_lateral_offset(36 * (1 - k));
    }
    town.Build(kWithLanes);
    const double inner_north = on_right ? 3.6 : -3.6;
    for (const int i : {0, 1, 2}) {
      const MapSegmentRef lane = town.Road(0, i);
      EXPECT_EQ(lane->GetLaneNumber(), i);
      EXPECT_THAT(AllAcross(lane), ElementsAre(town.Road(1, i)));
      EXPECT_THAT(town.From('A', lane->GetStart()).y, Near(inner_north * (1 - i)));
      const int left = on_right ? i - 1 : i + 1, right = on_right ? i + 1 : i - 1;
      EXPECT_EQ(lane.GetAdjacentLaneLeft(0).segment, left >= 0 && left < 3 ? town.Road(0, left) : MapSegmentRef());
      EXPECT_EQ(lane.GetAdjacentLaneRight(0).segment, right >= 0 && right < 3 ? town.Road(0, right) : MapSegmentRef());
      EXPECT_EQ(lane.RoadWidth(), 3.6);
      // A lane placed by rule is less sure of its heading than one at an offset that the tile gives.
      EXPECT_EQ(lane.GetBearingStandardDeviation(), 8);
      EXPECT_EQ(town.Road(1, i).GetBearingStandardDeviation(), 5);
    }
  }
}

TEST(FlowTile, PlacesALaneByItsRecordsNumberAndOffsetAndReadsNoMoreRecordsThanTheRoadHasLanes) {
  Town town("A------B----C", {{"AB", "", 2, 0}, {"BC", "", 2, 0}});
  town.AddLanes();
  town.message().set_lane_offset_scale(0.25);
  pathfinder::SnaptileSegment& road = *town.message().mutable_segment(0);
  road.mutable_lane(0)->set_lane_index(1);  // The outer lane, 2.5 m right of the centre line.
  road.mutable_lane(0)->set_lateral_offset(-10);
  road.mutable_lane(1)->set_lane_index(0);  // The inner lane, where the lane count puts it.
  road.add_lane()->set_lane_index(2);       // One record more than the road has lanes.
  town.Build(kWithLanes);
  EXPECT_THAT(town.From('A', town.Road(0, 0)->GetStart()).y, Near(1.8));
  EXPECT_THAT(town.From('A', town.Road(0, 1)->GetStart()).y, Near(-2.5));
  EXPECT_EQ(town.Road(0, 2), town.Road(0, 0)) << "no third lane";
}

TEST(FlowTile, MakesLanesFromTheTilesOwnRecordsOnlyWhereOneOfThemLeadsSomewhere) {
  for (const bool any_connection : {true, false}) {
    Town town("A------B----C", {{"AB", "", 2, 0}, {"BC", "", 2, 0}});
    town.AddLanes();
    for (pathfinder::SnaptileSegment& road : *town.message().mutable_segment()) {
      for (pathfinder::SnaptileLane& lane : *road.mutable_lane()) lane.clear_connection();
    }
    if (any_connection) town.message().mutable_segment(1)->mutable_lane(0)->add_connection()->set_target_lane(0);
    town.Build(kWithLanes);
    EXPECT_EQ(town.Road(0, 1)->IsLane(), any_connection);
    EXPECT_EQ(town.Road(0, 1)->GetLaneNumber(), any_connection ? 1 : -1);
  }
}

TEST(FlowTile, OrdersALanesWaysOnByTheLaneTheyReachAndNumbersThemSoAlongEachConnector) {
  Town town("A------B----C\n\n\n       D", {{"AB", "", 1, 0}, {"BC", "", 2, 0}, {"BD", "", 2, 0}});
  town.AddLanes();
  ASSERT_EQ(town.message().segment(0).outgoing_arc(0).target(), 1);
  // The lane names lanes 1, 0 and -1 (the road itself) of the road east, then lanes 1 and 0 of the road south.
  pathfinder::SnaptileLane& lane = *town.message().mutable_segment(0)->mutable_lane(0);
  lane.clear_connection();
  for (const auto& [arc, to] : {std::pair(0, 1), {0, 0}, {0, -1}, {1, 1}, {1, 0}}) {
    auto* connection = lane.add_connection();
    connection->set_arc_number(arc);
    connection->set_target_lane(to);
  }
  town.Build(kWithLanes);
  // For each way on: the road and lane reached, and the lane that it is on the connector.
  std::vector<std::tuple<MapSegmentRef, int, int>> found;
  for (int c = 0; c < town.Road(0, 0).ConnectionCount(); ++c) {
    MapSegmentRef next = town.Road(0, 0).Connection(c);
    const int on_connector = next->GetLaneNumber();
    while (IsConnectorPolylineId(next.PolylineId())) next = next.Connection(0);
    found.emplace_back(next.GetRoadSegment(), next->GetLaneNumber(), on_connector);
  }
  const MapSegmentRef east = town.Road(1), south = town.Road(2);
  EXPECT_THAT(found, ElementsAre(std::tuple(east, -1, 0), std::tuple(east, 0, 1), std::tuple(east, 1, 2),
                                 std::tuple(south, 0, 0), std::tuple(south, 1, 1)));
}

TEST(FlowTile, LeadsALaneThatNamesNoWayOnToItsOwnNumberAndTheOutermostAlsoToEveryLaneBeyond) {
  const struct {
    int lanes_before, lanes_after;
    std::vector<std::vector<int>> reached;  // By lane before.
  } cases[] = {{2, 3, {{0}, {1, 2}}}, {3, 1, {{0}, {0}, {0}}}, {3, 2, {{0}, {1}, {1}}}};
  for (const auto& [lanes_before, lanes_after, reached] : cases) {
    Town town("A------B----C", {{"AB", "", lanes_before, 0}, {"BC", "", lanes_after, 0}});
    town.AddLanes();
    for (pathfinder::SnaptileLane& lane : *town.message().mutable_segment(0)->mutable_lane()) lane.clear_connection();
    town.message().mutable_segment(1)->mutable_lane(0)->add_connection();  // So that the tile's lanes count.
    town.Build(kWithLanes);
    for (int i = 0; i < lanes_before; ++i) {
      const MapSegmentRef lane = town.Road(0, i);
      std::vector<int> found;
      for (int c = 0; c < lane.ConnectionCount(); ++c) {
        MapSegmentRef next = lane.Connection(c);
        while (IsConnectorPolylineId(next.PolylineId())) next = next.Connection(0);
        EXPECT_EQ(next.GetRoadSegment(), town.Road(1));
        found.push_back(next->GetLaneNumber());
      }
      EXPECT_EQ(found, reached[i]) << lanes_before << " lanes into " << lanes_after << ", lane " << i;
      // Of its ways onto the road ahead, a lane continues on the innermost.
      const int continuation = lane.GetNaturalContinuationIndex();
      ASSERT_GE(continuation, 0);
      EXPECT_EQ(found[continuation], reached[i].front());
    }
  }
}

TEST(FlowTile, EntersAShadowByTheFirstRoadAlongItsPolylineAndCutsThatBackWhereTheShadowIsEnteredFromAfar) {
  Town town("A----B----C", {{"AB", "", 1, 0}, {"BC", "", 1, 0}});
  pathfinder::Snaptile& message = town.message();
  *message.add_segment() = message.segment(1);  // A second road along the same polyline,
  pathfinder::SnaptileSegment& shadow = *message.add_segment() = message.segment(1);  // and its shadow.
  shadow.set_is_shadow(true);
  message.mutable_header()->set_num_local_segments(message.segment_size());
  message.mutable_segment(0)->mutable_outgoing_arc(0)->set_target(3);
  town.Build();
  EXPECT_EQ(Across(town.Road(0), 0), town.Road(1));

  // Nothing leads into the lone road but what leads into its shadow from another tile.
  Town lone("A----B", {{"AB", "", 1, 0}});
  *lone.message().add_segment() = lone.message().segment(0);
  lone.message().mutable_segment(1)->set_is_shadow(true);
  lone.message().mutable_header()->set_num_local_segments(2);
  lone.Build();
  const double uncut = lone.From('A', lone.Road(0)->GetStart()).x;
  lone.message().mutable_segment(1)->set_has_incoming_external_arc(true);
  lone.Build();
  EXPECT_GT(lone.From('A', lone.Road(0)->GetStart()).x, uncut + 5);
}

TEST(FlowTile, ARoadsSiblingIsTheLastRoadTheOtherWayAlongItsPolyline) {
  Town town("A----B", {{"AB"}});
  *town.message().add_segment() = town.message().segment(0);
  town.message().mutable_header()->set_num_local_segments(3);
  town.Build();
  EXPECT_EQ(town.Road(1).GetSibling(), town.Road(2));
}

TEST(FlowTile, LeadsNowhereByAnArcThatMayNotBeFollowedOrIntoARoadThatMayNotBeDriven) {
  // The ways on from the first road, counted over all of its pieces.
  const auto ways_on = [](const std::function<void(pathfinder::Snaptile&)>& change) {
    Town town("A------B----C", {{"AB", "", 1, 0}, {"BC", "", 1, 0}});
    change(town.message());
    const FlowLineSnaptile& tile = town.Build();
    const int64_t first_road = town.Road(0).PolylineId();
    int count = 0;
    for (const MapSegmentRef& piece : tile.GetAllSegments()) {
      if (piece.PolylineId() != first_road) continue;
      for (const MapSegmentRef& next : piece.NonNullConnections()) count += next.PolylineId() != first_road;
    }
    return count;
  };
  EXPECT_EQ(ways_on([](pathfinder::Snaptile&) {}), 1);
  EXPECT_EQ(ways_on([](pathfinder::Snaptile& tile) {
              tile.mutable_segment(0)->mutable_outgoing_arc(0)->set_not_followable(1);
            }),
            0);
  EXPECT_EQ(ways_on([](pathfinder::Snaptile& tile) { tile.mutable_segment(1)->set_non_driving_flags(1); }), 0);
  // Only bit 0 bars an arc.
  EXPECT_EQ(ways_on([](pathfinder::Snaptile& tile) {
              tile.mutable_segment(0)->mutable_outgoing_arc(0)->set_not_followable(2);
            }),
            1);
  // Below the count of local segments, an index past the tile's own segments names nothing.
  EXPECT_EQ(ways_on([](pathfinder::Snaptile& tile) {
              tile.mutable_header()->set_num_local_segments(3);
              tile.mutable_segment(0)->add_outgoing_arc()->set_target(2);
            }),
            1);
}

TEST(FlowTile, EachDirectionIsAsWideAsItsOwnLanes) {
  Town town("A------B", {{"AB", "", 2, 1}});
  town.Build();
  EXPECT_NEAR(town.Road(0).RoadWidth(), 7.2, 0.1);
  EXPECT_NEAR(town.Road(1).RoadWidth(), 3.6, 0.1);
}

TEST(FlowTile, ALanesSiblingIsTheInnermostLaneTheOtherWay) {
  Town town("A------B----C", {{"AB", "", 2, 2}, {"BC", "", 2, 2}});
  town.AddLanes();
  town.Build(kWithLanes);
  ASSERT_TRUE(town.Road(1, 1)->IsLane());
  for (const int i : {0, 1}) EXPECT_EQ(town.Road(0, i).GetSibling(), town.Road(1, 0)) << i;

  // Nor is a road the sibling of a lane.
  town.message().mutable_shared_segment(0)->set_backward_lane_count(0);
  town.Build(kWithLanes);
  ASSERT_TRUE(town.Road(0, 0)->IsLane());
  ASSERT_FALSE(town.Road(1, 0)->IsLane());
  ASSERT_FALSE(town.Road(0).GetSibling().IsNull());
  EXPECT_TRUE(town.Road(0, 0).GetSibling().IsNull());
}

TEST(FlowTile, ALaneOfTheLaneTileWithoutConnectorsGoesOnAsItsRoadDoes) {
  Town town("A----B----C", {{"AB", "", 1, 0}, {"BC", "", 1, 0}});
  for (const int segment : {0, 1}) {
    lanes::FlowLane* lane = town.lane_tile.add_flow_lane_groups()->add_flow_lanes();
    lane->set_lane_type(1);
    lane->set_segment_index(segment);
    town.Survey(lane->mutable_line_of_extrusion(), segment == 0 ? 'A' : 'B', {{0, 2}, {95, 2}});
  }
  town.Build({.use_lane_tile = true});
  const MapSegmentRef lane = town.Road(0, 0);
  ASSERT_TRUE(lane->IsLane());
  ASSERT_EQ(town.Road(0).ConnectionCount(), 1);
  EXPECT_EQ(lane.ConnectionCount(), 1);
  EXPECT_EQ(lane.Connection(0), town.Road(0).Connection(0));
}

TEST(FlowTile, DrawsTheCentreLineOnce) {
  for (const bool drive_on_right : {true, false}) {
    Town town("A------B", {{"AB"}});
    town.message().add_country()->set_drive_on_right(drive_on_right);
    town.Build();
    EXPECT_THAT(town.MarksAt('A', 60), ElementsAre(Pair(17, Near(-3.65)), Pair(17, Near(0)), Pair(17, Near(3.65))))
        << drive_on_right;
  }
}

TEST(FlowTile, DrawsTheEdgesOfALaneAlongItsCurveAndAtItsHeight) {
  for (const bool with_altitudes : {false, true}) {
    Town town("    B\n\n\n\nA       C",
              {{.nodes = "ABC",
                .backward_lanes = 0,
                .altitudes = with_altitudes ? std::vector<float>{10, 10, 10} : std::vector<float>{}}},
              5);
    const FlowLineSnaptile& tile = town.Build({.decode_altitudes = with_altitudes});
    LocalRoadMarks marks(town.network.PointOf('B'));
    tile.AddLocalRoadMarks(&marks);
    const std::vector<RoadMarkPoint>& points = marks.road_mark_vectors();
    ASSERT_FALSE(points.empty());
    for (size_t i = 0; i < points.size(); ++i) {
      EXPECT_TRUE(points[i].synthetic);
      if (with_altitudes) {
        EXPECT_NEAR(points[i].altitude(), 10, 0.2);
      } else {
        EXPECT_TRUE(std::isnan(points[i].altitude())) << "no height of its own";
      }
      if (points[i].is_terminal) continue;
      // Half-way along each stretch, the line still lies half a lane from the road.
      const Point half_way = points[i].position + (points[i + 1].position - points[i].position) / 2;
      double nearest = INFINITY;
      for (const MapSegmentRef& piece : tile.GetAllSegments()) {
        Point projected;
        piece->ProjectClampedToSegment(half_way, projected);
        nearest = std::min(nearest, geo::DistanceBetweenInMercatorMeters(half_way, projected));
      }
      EXPECT_NEAR(nearest, 1.85, 0.35);
    }
  }
}

TEST(FlowTile, DrawsNoLaneEdgesAlongAnEnclosedTrafficAreaNorAcrossASharpFork) {
  Town area("A------B", {{"AB", "", 1, 0}});
  area.message().mutable_shared_segment(0)->set_usage(19);
  area.Build();
  EXPECT_THAT(area.MarksAt('A', 60), IsEmpty());

  // Of the two ways on from the first road, the one that turns sharply is drawn without edges.
  Town fork("A-----B------C\n\n\n\n            D", {{"AB", "", 2, 0}, {"BC", "", 1, 0}, {"BD", "", 1, 0}}, 10);
  const FlowLineSnaptile& tile = fork.Build({.keep_redundant_connectors = true});
  const MapSegmentRef sharp = fork.Road(0).Connection(1);
  ASSERT_TRUE(static_cast<const FlowLineMapSegment&>(*sharp).no_lane_edge_marks());
  LocalRoadMarks marks(sharp->GetPointAtDistance(sharp->GetLengthMeters() / 2));
  tile.AddLocalRoadMarks(&marks);
  const std::vector<RoadMarkPoint>& points = marks.road_mark_vectors();
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    if (points[i].is_terminal) continue;
    Point projected;
    const SegmentProjection beside = sharp->ProjectClampedToSegment(
        points[i].position + (points[i + 1].position - points[i].position) / 2, projected);
    const bool along_middle =
        beside.along > 0.25 * sharp->GetLengthMeters() && beside.along < 0.75 * sharp->GetLengthMeters();
    EXPECT_FALSE(along_middle && std::abs(std::abs(beside.lateral) - 1.85) < 0.3) << beside.lateral;
  }
}

TEST(FlowTile, KeepsLanesOnTheirWayWhenAnotherWayHasNoConnector) {
  Town town("A---B---C\n\n\n    D", {{"AB", "", 2, 0}, {"BC", "", 2, 0}, {"BD", "", 2, 0}});
  town.AddLanes();
  // With a negative length nothing is cut, so the first way has no room for a connector.
  town.message().mutable_shared_segment(0)->set_end_retraction_meters(-1);
  town.message().mutable_shared_segment(1)->set_start_retraction_meters(-1);
  town.Build(kWithLanes);
  const MapSegmentRef lane = town.Road(0, 1);
  ASSERT_EQ(lane.ConnectionCount(), 2);
  EXPECT_EQ(lane.Connection(0), town.Road(1, 1));
  EXPECT_TRUE(IsConnectorPolylineId(lane.Connection(1).PolylineId()));
}

TEST(FlowTile, LeadsALaneToTheSegmentItsConnectionNamesRatherThanItsArc) {
  Town town("A---B---C\n\n\n    D", {{"AB", "", 2, 0}, {"BC", "", 2, 0}, {"BD", "", 2, 0}});
  pathfinder::SnaptileSegment& first = town.message().mutable_segment()->at(0);
  int arc_to_c = 0;
  while (first.outgoing_arc(arc_to_c).target() != 1) ++arc_to_c;
  for (int i = 0; i < 2; ++i) {
    auto* connection = first.add_lane()->add_connection();
    connection->set_target_segment(2);
    connection->set_arc_number(arc_to_c);  // Ignored beside the segment.
    connection->set_target_lane(i);
  }
  town.Build(kWithLanes);
  // Where each connection of the first road's second lane comes out, past any connector.
  std::vector<MapSegmentRef> reached;
  const MapSegmentRef lane = town.Road(0, 1);
  for (int k = 0; k < lane.ConnectionCount(); ++k) {
    MapSegmentRef next = lane.Connection(k);
    while (IsConnectorPolylineId(next.PolylineId()) && next.ConnectionCount() > 0) next = next.Connection(0);
    reached.push_back(next);
  }
  EXPECT_THAT(reached, testing::Contains(town.Road(2, 1)));
  EXPECT_THAT(reached, testing::Not(testing::Contains(town.Road(1, 1))));
}

TEST(FlowTile, IgnoresALaneConnectionThatNamesASegmentBelowZero) {
  Town town("A---B---C", {{"AB", "", 1, 0}, {"BC", "", 1, 0}});
  town.AddLanes();
  auto* link = town.message().mutable_segment(0)->mutable_lane(0)->add_connection();
  link->set_target_segment(-1'000'000);
  link->set_target_lane(0);
  town.Build(kWithLanes);
  EXPECT_THAT(AllAcross(town.Road(0, 0)), ElementsAre(town.Road(1, 0)));
}

TEST(FlowTile, LeadsALaneToARoadThatItsTileNamesBeyondAJunctionOrInsideIt) {
  Town town("A----BCD----E", {{"AB", "", 2, 0}, {"BC", "", 2, 0}, {"CD", "", 2, 0}, {"DE", "", 2, 0}});
  town.AddLanes();
  for (const int inside : {1, 2}) town.message().mutable_shared_segment(inside)->set_fully_retracted(true);
  // The first road's arc leads to neither: one lies beyond the junction (named twice, linked once), one inside it.
  NameWayOn(town.message(), 0, 3, 1, 2);
  NameWayOn(town.message(), 1, 2, 0);
  town.Build(kWithLanes);
  EXPECT_THAT(AllAcross(town.Road(0, 0)), ElementsAre(town.Road(3, 1)));
  EXPECT_THAT(AllAcross(town.Road(0, 1)), ElementsAre(town.Road(3, 0)));
}

TEST(FlowTile, LeadsALaneToARoadTwoJunctionsAheadButNoFurther) {
  enum class Between { kAsDrawn, kSecondLaneLeadsToTheFirst, kWithoutLanes };
  for (const Between between : {Between::kAsDrawn, Between::kSecondLaneLeadsToTheFirst, Between::kWithoutLanes}) {
    Town town("A---B---C---D---E", {{"AB", "", 2, 0}, {"BC", "", 2, 0}, {"CD", "", 2, 0}, {"DE", "", 2, 0}});
    town.AddLanes();
    pathfinder::SnaptileSegment& road_between = *town.message().mutable_segment(1);
    if (between == Between::kSecondLaneLeadsToTheFirst)
      road_between.mutable_lane(1)->mutable_connection(0)->set_target_lane(0);
    if (between == Between::kWithoutLanes) road_between.clear_lane();
    NameWayOn(town.message(), 1, 2, 1);
    NameWayOn(town.message(), 0, 3, 0);
    town.Build(kWithLanes);
    const MapSegmentRef lane = town.Road(0, 1);
    switch (between) {
      case Between::kAsDrawn:
        EXPECT_THAT(AllAcross(lane), ElementsAre(town.Road(1, 1))) << "by the lane of the road between";
        // Three junctions ahead is too far: the lane links to nothing, and has the ways on of its road.
        EXPECT_FALSE(town.Road(0, 0).Connection(0)->IsLane());
        break;
      case Between::kSecondLaneLeadsToTheFirst:  // No lane of the road between leads there, so its first one does.
        EXPECT_THAT(AllAcross(lane), ElementsAre(town.Road(1, 0)));
        EXPECT_THAT(AllAcross(town.Road(1, 0)), UnorderedElementsAre(town.Road(2, 0), town.Road(2, 1)));
        break;
      case Between::kWithoutLanes:
        EXPECT_FALSE(lane.Connection(0)->IsLane());
        break;
    }
  }
}

TEST(FlowTile, LeadsALaneNowhereThatNamesARoadWhichNoWayOnReachesThoughAWayOutOfTheTileHasItsNumber) {
  Town town("A-------B-C\n\nD-E", {{"AB", "", 1, 0}, {"BC", "Beyond", 1, 0}, {"DE", "", 1, 0}}, 100);
  town.AddLanes();
  pathfinder::Snaptile& message = town.message();
  // The way out of the tile is the second external reference; the lane names the second road, which nothing reaches.
  *message.add_external_ref() = message.external_ref(0);
  message.mutable_segment(0)->mutable_outgoing_arc(0)->set_target(message.header().num_local_segments() + 1);
  NameWayOn(message, 0, 1, 0);
  for (auto& [id, tile] : town.messages) {  // So that the road beyond has lanes too.
    for (pathfinder::SnaptileSegment& road : *tile.mutable_segment()) {
      if (id != kHome && road.lane_size() > 0) road.mutable_lane(0)->add_connection();
    }
  }
  town.Build(kWithLanes);
  ASSERT_EQ(town.Road(0, 0).ConnectionCount(), 1);
  EXPECT_FALSE(town.Road(0, 0).Connection(0)->IsLane());
}

TEST(FlowTile, FollowsALaneRecordThatNamesOnlyAnArcByThatArcAlone) {
  Town town("A----B----C\n     |\n     D", {{"BA", "", 1, 0}, {"CB", "", 1, 0}, {"BD", "", 1, 0}});
  town.AddLanes();
  // The second road forks onto the first and the third; its lane names only the arc onto the third.
  pathfinder::SnaptileSegment& road = *town.message().mutable_segment(1);
  int arc = 0;
  while (road.outgoing_arc(arc).target() != 2) ++arc;
  road.mutable_lane(0)->clear_connection();
  auto* link = road.mutable_lane(0)->add_connection();
  link->set_arc_number(arc);
  link->set_target_lane(0);
  town.Build(kWithLanes);
  EXPECT_THAT(AllAcross(town.Road(1, 0)), ElementsAre(town.Road(2, 0)));
}

TEST(FlowTile, LeadsALaneOutOfTheTileWhereItsTileSaysEvenWithoutAnArc) {
  Town town("A-------B-C", {{"AB", "", 1, 0}, {"BC", "Beyond", 1, 0}}, 100);
  town.AddLanes();
  pathfinder::Snaptile& message = town.message();
  // The road's only arc leaves by the tile's one external reference; its lane names a second, a third beyond the
  // list, and a negative segment.
  ASSERT_EQ(message.external_ref_size(), 1);
  *message.add_external_ref() = message.external_ref(0);
  const int first_external = message.header().num_local_segments();
  for (const int named : {first_external + 1, first_external + 2, -1}) {
    message.mutable_segment(0)->mutable_lane(0)->add_connection()->set_target_segment(named);
  }
  const FlowLineSnaptile& tile = town.Build(kWithLanes);
  ASSERT_TRUE(tile.IsLoadedSuccessfully());
  EXPECT_EQ(town.Road(0).ConnectionCount(), 2);
  EXPECT_EQ(town.Road(0, 0).ConnectionCount(), 2);
}

TEST(FlowTile, ReachesEachRoadBeyondAJunctionOnceByTheFewestCrossings) {
  // The first road leads to the second directly, and across the third, which lies inside the junction.
  Town town("A----B----C\n     D", {{"AB", "", 1, 0}, {"BC", "", 1, 0}, {"BD", "", 1, 0}});
  town.message().mutable_shared_segment(2)->set_fully_retracted(true);
  town.message().mutable_segment(2)->add_outgoing_arc()->set_target(1);
  auto& arcs = *town.message().mutable_segment(0)->mutable_outgoing_arc();
  if (arcs[0].target() == 1) arcs.SwapElements(0, 1);  // The way across the junction is met first.
  town.Build({.divide_connectors_to_base_segments = true, .keep_redundant_connectors = true});
  const MapSegmentRef road = town.Road(0);
  ASSERT_EQ(road.ConnectionCount(), 1);
  EXPECT_EQ(Across(road, 0), town.Road(1));
  for (MapSegmentRef piece = road.Connection(0); IsConnectorPolylineId(piece.PolylineId()); piece = piece.Connection(0))
    EXPECT_FALSE(piece->IsFullyRetracted());
}

TEST(FlowTile, BoundsTheWaysOnOfARoadByTheJunctionsTheyCross) {
  // Each way on costs two, and one more for each road inside a junction that it crosses; a road spends under 200.
  for (const bool across : {false, true}) {
    Town town("A----B----C", {{"AB", "", 1, 0}, {"BC", "", 1, 0}});
    pathfinder::Snaptile& message = town.message();
    if (across) message.mutable_shared_segment(1)->set_fully_retracted(true);
    pathfinder::SnaptileSegment& leaving = *message.mutable_segment(across ? 1 : 0);
    for (int i = 0; i < 150; ++i) {
      leaving.add_outgoing_arc()->set_target(message.header().num_local_segments() + message.external_ref_size());
      message.add_external_ref()->set_segment_index(i);
    }
    town.Build();
    EXPECT_EQ(town.Road(0).ConnectionCount(), across ? 66 : 99) << across;
  }
}

TEST(FlowTile, LaysOnlyTheLanesThatTheRoadHasWhereItsTileListsMore) {
  Town town("A------B----C", {{"AB", "", 1, 0}, {"BC", "", 2, 0}});
  town.AddLanes();
  pathfinder::SnaptileSegment& first = *town.message().mutable_segment(0);
  first.mutable_lane(0)->clear_connection();
  first.add_lane();  // One more than the road has; the first lane is then not the outermost.
  town.message().mutable_segment(1)->mutable_lane(0)->add_connection();  // So that the tile's lanes count.
  town.Build(kWithLanes);
  const MapSegmentRef lane = town.Road(0, 0);
  ASSERT_TRUE(lane->IsLane());
  EXPECT_TRUE(lane.GetAdjacentLaneLeft(0).segment.IsNull());
  EXPECT_TRUE(lane.GetAdjacentLaneRight(0).segment.IsNull());
  EXPECT_THAT(AllAcross(lane), ElementsAre(town.Road(1, 0)));
}

TEST(FlowTile, PlacesALaneAtTheOffsetThatItsTileGivesToTheLeftOnEitherSide) {
  for (const float scale : {0.1f, 0.2f}) {
    for (const bool on_right : {true, false}) {
      Town town("A------B----C", {{"AB", "", 1, 0}, {"BC", "", 1, 0}});
      town.message().add_country()->set_drive_on_right(on_right);
      town.AddLanes();
      if (scale != 0.1f) town.message().set_lane_offset_scale(scale);
      town.message().mutable_segment(0)->mutable_lane(0)->set_lateral_offset(25);
      town.Build(kWithLanes);
      EXPECT_THAT(town.From('A', town.Road(0, 0)->GetStart()).y, Near(25 * scale)) << scale << " " << on_right;
      EXPECT_EQ(town.Road(0, 0)->GetLaneGeometrySource(), LaneGeometrySource::kExplicitOffset);
      EXPECT_EQ(town.Road(1, 0)->GetLaneGeometrySource(), LaneGeometrySource::kDerived);
    }
  }
}

TEST(FlowTile, LeadsALaneThatNamesNoWayOnOutOfTheTileToTheFirstLaneBeyond) {
  Town town("A-------B-C", {{"AB", "", 2, 0}, {"BC", "Beyond", 2, 0}}, 100);
  town.AddLanes();
  town.message().mutable_segment(0)->mutable_lane(1)->clear_connection();
  for (auto& [id, tile] : town.messages) {  // So that the road beyond, which leads nowhere, has lanes too.
    for (pathfinder::SnaptileSegment& road : *tile.mutable_segment()) {
      if (id != kHome && road.lane_size() > 0) road.mutable_lane(0)->add_connection();
    }
  }
  town.Build(kWithLanes);
  MapSegmentRef next = town.Road(0, 1).Connection(0);
  while (IsConnectorPolylineId(next.PolylineId())) next = next.Connection(0);
  EXPECT_EQ(next.GetName(), "Beyond");
  EXPECT_EQ(next->GetLaneNumber(), 0);
}

TEST(FlowTile, TakesALaneConnectorIntoANeighbouringTileOnlyWhereItNamesThatTileAndSegment) {
  const struct {
    int dx, dy, dsegment;
    bool extra;
    bool taken;
  } cases[] = {{0, 0, 0, false, true},
               {0, 0, 0, true, true},
               {1, 0, 0, false, false},
               {0, 1, 0, false, false},
               {0, 0, 1, false, false}};
  for (const auto& [dx, dy, dsegment, extra, taken] : cases) {
    Town town("A-------B-C", {{"AB", "", 1, 0}, {"BC", "Beyond", 1, 0}}, 100);
    const pathfinder::SnaptileExternalRef& ref = town.message().external_ref(0);
    // The lane tile numbers the first road 0 and the road beyond 1; it names the neighbour second among its tiles.
    town.lane_tile.mutable_header()->add_snaptile_segment_indices(0);
    town.lane_tile.mutable_header()->add_snaptile_segment_indices(ref.segment_index() + dsegment);
    town.lane_tile.add_tile_coordinates();
    lanes::CellId* neighbour = town.lane_tile.add_tile_coordinates();
    neighbour->set_x(ref.tile_id().x() + dx);
    neighbour->set_y(ref.tile_id().y() + dy);
    lanes::FlowLane* lane = town.lane_tile.add_flow_lane_groups()->add_flow_lanes();
    lane->set_lane_type(1);
    town.Survey(lane->mutable_line_of_extrusion(), 'A', {{0, 0}, {690, 0}});
    lanes::FlowConnector* connector = extra ? lane->add_extra_connectors() : lane->add_connectors();
    town.Survey(connector->mutable_line_of_extrusion(), 'B', {{-10, 30}, {10, 30}});
    connector->mutable_destination()->set_tile_index(1);
    connector->mutable_destination()->set_segment_index(1);
    town.Build({.use_lane_tile = true});
    const MapSegmentRef onward = town.Road(0, 0).Connection(0);
    EXPECT_THAT(town.From('B', onward->GetStart()).y, Near(taken ? 30 : 0)) << dx << dy << dsegment << extra;
  }
}

TEST(FlowTile, LeadsAConnectorOnceIntoARoadWithoutLanesWhateverLanesItsLinksName) {
  Town town("A----B----C", {{"AB", "", 2, 0}, {"BC", "", 2, 0}});
  town.AddLanes();
  town.message().mutable_segment(1)->clear_lane();
  town.Build({.decode_snaptile_lanes = true, .lanes_in_bounds_queries = true, .keep_redundant_connectors = true});
  ASSERT_FALSE(town.Road(1, 0)->IsLane());
  MapSegmentRef last = town.Road(0).Connection(0);
  ASSERT_TRUE(IsConnectorPolylineId(last.PolylineId()));
  while (IsConnectorPolylineId(last.Connection(0).PolylineId())) last = last.Connection(0);
  ASSERT_EQ(last.ConnectionCount(), 1);
  EXPECT_EQ(last.Connection(0), town.Road(1));
}

TEST(FlowTile, LeadsALaneOutOfTheTileByEachWayOnThatHasNoRoomForAConnector) {
  // The junction lies just inside the tile, with two ways on beyond it and one within it.
  Town town("A-----B-----C\n\n      E\n\n            D",
            {{"AB", "", 1, 0}, {"CB", "Beyond", 1, 1}, {"DB", "Other", 1, 1}, {"BE", "Near", 1, 0}}, 100);
  town.AddLanes();
  // The first road gives up its last stretch, one step of the stored longitude (under a metre): that leaves no room
  // to lead out of the tile, but room enough for the connector to the road within it.
  std::vector<pathfinder::routile_polyline::LatLng> vertices;
  for (const char node : {'A', 'B'}) {
    const auto [lat, lng] = geo::LatLngFromWorldUnits(town.network.PointOf(node));
    vertices.push_back({static_cast<int32_t>(std::lround(lat * 1e5)), static_cast<int32_t>(std::lround(lng * 1e5))});
  }
  const pathfinder::routile_polyline::LatLng before_junction = {vertices[1].lat, vertices[1].lng - 1};
  vertices.insert(vertices.begin() + 1, before_junction);
  pathfinder::SnaptileMultiPolyline& geometry = *town.message().mutable_multipolyline(0);
  geometry.clear_encoded_polyline();
  geometry.clear_encoded_altitudes();
  pathfinder::routile_polyline::Encode(vertices, geometry.mutable_encoded_polyline());
  town.message().mutable_shared_segment(0)->set_end_retraction_vertices(1);

  town.Build(kWithLanes);
  const auto reached = [](const MapSegmentRef& from) {
    std::vector<std::string> names;
    for (int k = 0; k < from.ConnectionCount(); ++k) {
      MapSegmentRef next = from.Connection(k);
      while (IsConnectorPolylineId(next.PolylineId())) next = next.Connection(0);
      names.emplace_back(next.GetName());
    }
    return names;
  };
  EXPECT_THAT(reached(town.Road(0)), ElementsAre("Near", "Beyond", "Other"));
  EXPECT_EQ(reached(town.Road(0, 0)), reached(town.Road(0)));
}

TEST(FlowTile, LeadsOutOfTheTileByATenthOfAMetreEastWhereTheRoadIsNotCutBack) {
  // With nothing cut back the lead-out has no length; it still needs ends apart.
  Town town("A-------B-C", {{"AB", "", 1, 0}, {"BC", "Beyond", 1, 0}}, 100);
  town.message().mutable_shared_segment(0)->set_end_retraction_meters(-1);
  town.Build();
  const MapSegmentRef lead_out = town.Road(0).Connection(0);
  ASSERT_TRUE(IsConnectorPolylineId(lead_out.PolylineId()));
  const auto step = town.From('B', lead_out->GetEnd()) - town.From('B', lead_out->GetStart());
  EXPECT_THAT(step.x, DoubleNear(0.1, 0.03));
  EXPECT_EQ(lead_out->GetEnd().y, lead_out->GetStart().y);
}

TEST(FlowTile, JoinsSmoothlyOntoTheNextTile) {
  for (const int lane : {-1, 0}) {
    Town town("A-------B-C", {{"AB"}, {"BC", "Beyond"}}, 100);
    town.AddLanes();
    town.Build(lane < 0 ? FlowLineSnaptileOptions() : kWithLanes);
    MapSegmentRef lead_out = town.Road(0, lane).Connection(0);
    while (lead_out.Connection(0).GetName() != "Beyond") lead_out = lead_out.Connection(0);
    const MapSegmentRef lead_in = lead_out.Connection(0);
    EXPECT_EQ(lead_in->IsLane(), lane >= 0);
    EXPECT_EQ(lead_out->GetEnd(), lead_in->GetStart());
    EXPECT_THAT(town.From('B', lead_in->GetStart()).y, Near(-1.8));
    EXPECT_EQ(lead_in.GetRoadSegment().GetPositionStandardDeviation(), 15);
  }
}

TEST(FlowTile, LeadsIntoARoadOfAnotherTileByTheLeadInForTheTileItComesFrom) {
  // X lies in the tile south of A's, and C in the tile south of X's.
  Town town("A\n|\n|\n|\n|\n|\n|\n|\nX-----Y\n|\n|\n|\n|\n|\n|\n|\nC",
            {{"AX", "", 1, 0}, {"CX", "", 1, 0}, {"XY", "Beyond", 1, 0}}, 100);
  pathfinder::Snaptile& middle = town.messages.at(town.TileOf('X'));
  const int first_external = middle.header().num_local_segments() + middle.external_ref_size();
  for (const char from : {'A', 'C'}) {
    pathfinder::SnaptileExternalRef* ref = middle.add_external_ref();
    ref->mutable_tile_id()->set_x(town.TileOf(from).x);
    ref->mutable_tile_id()->set_y(town.TileOf(from).y);
    middle.mutable_segment(0)->add_incoming_external_arc()->set_target(first_external + (from == 'C'));
  }
  town.Build();
  std::vector<MapSegmentRef> lead_ins;
  for (const char from : {'A', 'C'}) {
    MapSegmentRef lead_out = town.RoadAt(from, 0);
    while (lead_out.Connection(0).GetName() != "Beyond") lead_out = lead_out.Connection(0);
    lead_ins.push_back(lead_out.Connection(0));
    EXPECT_EQ(lead_ins.back()->GetStart(), lead_out->GetEnd()) << from;
  }
  EXPECT_NE(lead_ins[0], lead_ins[1]);
}

TEST(FlowTile, TakesTheWayOnThatTheMapPutsInPlaceOfItsOwn) {
  Town town("A----B----C", {{"AB", "", 1, 0}, {"BC", "", 1, 0}});
  town.Build();
  const MapSegmentRef road = town.Road(0);
  ASSERT_EQ(road.Connection(0), town.Road(1));
  town.connection_override = road;
  EXPECT_EQ(road.Connection(0), road);
}

TEST(FlowTile, GivesEachPieceOfABentRoadItsOwnIdAndLeadsEachPieceAndLaneOntoTheNext) {
  Town town("      B\n\nA            C", {{"ABC", "", 2, 0}}, 5);
  town.AddLanes();
  town.message().mutable_segment(0)->mutable_lane(0)->add_connection();  // So that the tile's lanes count.
  const FlowLineSnaptile& tile = town.Build(kWithLanes);
  std::set<EdgeSegmentId> ids;
  for (const MapSegmentRef& piece : tile.GetAllSegments()) EXPECT_TRUE(ids.insert(piece.GetEdgeSegmentId()).second);
  for (const int lane : {-1, 0, 1}) {
    int pieces = 1;
    for (MapSegmentRef piece = town.Road(0, lane); piece.ConnectionCount() > 0; ++pieces) {
      const MapSegmentRef next = piece.Connection(0);
      EXPECT_EQ(next->GetStart(), piece->GetEnd());
      EXPECT_EQ(next->GetLaneNumber(), lane);
      if (lane < 0) {  // Exported places are measured along the whole road.
        EXPECT_NEAR(next.GetExportId(0).distance, piece.GetExportId(0).distance + piece->GetLengthMeters(), 0.5);
      }
      piece = next;
    }
    EXPECT_GE(pieces, 2) << lane;
  }
}

TEST(FlowTile, EntersARoadByTheLeadInOfTheNeighbourComingIn) {
  Town town("A----B", {{"AB", "", 1, 0}});
  const auto neighbour = [&](int x, int segment) -> SnaptileMap::ExternalSegmentRef {
    return {{TileId(kHome.x - x, kHome.y, kHome.zoom), kVersion}, segment};
  };
  support::AddLeadIns(town.message(), kHome, 0,
                      {{.tiles_west = 1, .segment_index = 5}, {.tiles_west = 2, .segment_index = 10}});
  const FlowLineSnaptile& tile = town.Build();
  for (const int x : {1, 2}) {
    const SnaptileMap::ExternalSegmentRef from = neighbour(x, 5 * x);
    EXPECT_EQ(tile.GetHeadSegment(0, -1, &from), tile.GetLaneSegment(x - 1, -1)) << x;
  }
  const SnaptileMap::ExternalSegmentRef elsewhere = neighbour(1, 6);
  EXPECT_EQ(tile.GetHeadSegment(0, -1, &elsewhere), town.Road(0));
}

TEST(FlowTile, WritesARoadInsideAJunctionWhereItIsEnteredFromAnotherTile) {
  Town town("A----BC----D", {{"AB", "", 1, 0}, {"BC", "", 1, 0}, {"CD", "", 1, 0}});
  town.message().mutable_shared_segment(1)->set_fully_retracted(true);
  town.message().mutable_segment(1)->set_has_incoming_external_arc(true);
  town.Build();
  ASSERT_FALSE(town.Road(1).IsNull());
  EXPECT_TRUE(town.Road(1)->IsFullyRetracted());
}

TEST(FlowTile, DescribesAConnectorByTheRoadItLeavesTheRoadUnderItAndTheRoadItEnters) {
  Town town("A----B------C", {{.nodes = "AB", .backward_lanes = 0, .altitudes = {10, 20}},
                              {.nodes = "BC", .forward_lanes = 2, .backward_lanes = 0, .altitudes = {20, 30}}});
  pathfinder::Snaptile& message = town.message();
  message.mutable_shared_segment(0)->set_elevation(3);  // The road left is a tunnel.
  message.mutable_shared_segment(1)->set_priority(7);
  message.mutable_shared_segment(1)->set_usage(19);  // The road entered is an enclosed traffic area.
  message.mutable_segment(1)->set_has_incoming_external_arc(true);
  // Cut back 30 m, the road entered lies under the later part of the connector.
  message.mutable_shared_segment(1)->set_start_retraction_meters(30);
  town.Build({.decode_altitudes = true, .divide_connectors_to_base_segments = true, .keep_redundant_connectors = true});
  // Its lead-in lies at the height of its start.
  EXPECT_THAT(town.Road(1)->GetAltitude(0), Near(town.Road(1).Connection(0)->GetAltitude(0)));
  const MapSegmentRef connector = town.Road(0).Connection(0);
  ASSERT_TRUE(IsConnectorPolylineId(connector.PolylineId()));
  EXPECT_EQ(connector->GetTunnelness(0), Tunnelness::kTunnel);
  EXPECT_EQ(connector.GetPriority(), town.Road(1).GetPriority());
  EXPECT_NE(connector.GetPriority(), town.Road(0).GetPriority());
  EXPECT_TRUE(connector->IsEnclosedTrafficArea());
  EXPECT_THAT(connector.RoadWidth(), Near(3.6)) << "the width of the road left";
  EXPECT_THAT(connector.DistanceAlongPolyline(), DoubleNear(90, 0.5))
      << "where it leaves the road, 10 m before its end";
  EXPECT_THAT(connector->GetAltitude(0), Near(town.Road(0)->GetAltitude(town.Road(0)->GetLengthMeters())));
  MapSegmentRef over_entered = connector;
  while (IsConnectorPolylineId(over_entered.Connection(0).PolylineId())) over_entered = over_entered.Connection(0);
  ASSERT_NE(over_entered, connector);
  EXPECT_EQ(over_entered->GetTunnelness(0), Tunnelness::kNotTunnel);
  EXPECT_THAT(over_entered.RoadWidth(), Near(3.6));
}

TEST(FlowTile, MovesAConnectorAcrossToTheSideOfTheRoadItEntersAsItGoes) {
  Town town("A-B-C", {{"AB", "", 1, 0}, {"BC"}}, 10);
  town.Build({.keep_redundant_connectors = true});
  std::vector<double> offsets;
  for (MapSegmentRef piece = town.Road(0).Connection(0); IsConnectorPolylineId(piece.PolylineId());
       piece = piece.Connection(0)) {
    offsets.push_back(piece.DistanceLeftOfCenterlineWu() / piece->GetWupm());
  }
  ASSERT_GE(offsets.size(), 2);
  EXPECT_THAT(offsets.front(), Near(0)) << "as the one-way road it leaves";
  EXPECT_LT(offsets.back(), -0.1);
  EXPECT_GT(offsets.back(), -1.8) << "not yet as far as the two-way road it enters";
}

TEST(FlowTile, MarksTheLongConnectorsOfAForkLessSure) {
  // A fork's branches are cut back by what the tile says: a connector over 40 m long is a guess.
  const struct {
    bool fork;
    int branch_retraction;
    double deviation;
  } cases[] = {{true, 40, 15}, {true, 10, 5}, {false, 40, 5}};
  for (const auto& [fork, branch_retraction, deviation] : cases) {
    std::vector<support::Way> ways = {{"AB", "", 1, 0}, {"BC", "", 1, 0}};
    if (fork) ways.push_back({"BD", "", 1, 0});
    Town town("A-----B------C\n\n              D", ways, 10);
    for (int i = 1; i < std::ssize(ways); ++i)
      town.message().mutable_shared_segment(i)->set_start_retraction_meters(branch_retraction);
    town.Build({.keep_redundant_connectors = true});
    const MapSegmentRef road = town.Road(0);
    for (int i = 0; i < road.ConnectionCount(); ++i) {
      EXPECT_EQ(road.Connection(i).GetPositionStandardDeviation(), deviation) << fork << branch_retraction;
      EXPECT_EQ(road.Connection(i).GetBearingStandardDeviation(), deviation * 2) << "degrees";
    }
  }
}

TEST(FlowTile, GivesEachPieceOfATwoWayRoadTheOppositePieceBesideItsStartAsItsSibling) {
  Town town("      B\n\nA            C", {{"ABC"}}, 5);
  const FlowLineSnaptile& tile = town.Build();
  std::vector<MapSegmentRef> back;
  for (const MapSegmentRef& piece : tile.GetAllSegments()) {
    if (piece.PolylineId() == town.Road(1).PolylineId()) back.push_back(piece);
  }
  ASSERT_GE(back.size(), 2);
  int pieces = 0;
  for (MapSegmentRef piece = town.Road(0); !piece.IsNull(); piece = piece.Connection(0), ++pieces) {
    const auto beside = [&](const MapSegmentRef& other) {
      MapSegment::Point projected;
      return std::abs(other->ProjectClampedToSegment(piece->GetStart(), projected).lateral);
    };
    const MapSegmentRef sibling = piece.GetSibling();
    ASSERT_FALSE(sibling.IsNull());
    for (const MapSegmentRef& other : back) EXPECT_LE(beside(sibling), beside(other));
    if (piece.ConnectionCount() == 0) break;
  }
  EXPECT_GE(pieces, 2);

  // The road that the opposite carriageway leads on to gives no sibling, though it starts nearer.
  Town onward("W----A----B", {{"AB"}, {"AW", "", 1, 0}});
  onward.Build();
  EXPECT_EQ(onward.Road(0).GetSibling(), onward.Road(1));
}

TEST(FlowTile, ContinuesAlongEveryLaneOfOneRoadAndLeavesTheContinuationOutOfTheTileUnknown) {
  Town town("A------B----C", {{"AB", "", 3, 0}, {"BC", "", 3, 0}});
  town.AddLanes();
  town.Build(kWithLanes);
  // The last piece of the connector leads to three lanes of one road: the road, unnamed, still continues.
  MapSegmentRef last = town.Road(0).Connection(0);
  while (IsConnectorPolylineId(last.Connection(0).PolylineId())) last = last.Connection(0);
  ASSERT_EQ(last.ConnectionCount(), 3);
  EXPECT_EQ(last.GetNaturalContinuationIndex(), 0);

  Town edge("A-------B-C", {{"AB", "", 2, 0}, {"BC", "Beyond", 2, 0}}, 100);
  edge.AddLanes();
  edge.Build(kWithLanes);
  const MapSegmentRef lead_out = edge.Road(0).Connection(0);
  EXPECT_EQ(lead_out.GetRoadSegment().GetNaturalContinuationIndex(), kNaturalContinuationNotComputed);
}

TEST(FlowTile, LeadsEachLaneOutOfTheTileFreelyAndMeetsItsOwnLaneBeyond) {
  Town town("A-------B-C", {{"AB", "", 2, 0}, {"BC", "Beyond", 2, 0}}, 100);
  town.AddLanes();
  for (auto& [id, tile] : town.messages) {  // So that the road beyond, which leads nowhere, has lanes too.
    for (pathfinder::SnaptileSegment& road : *tile.mutable_segment()) {
      if (id != kHome && road.lane_size() > 0) road.mutable_lane(0)->add_connection();
    }
  }
  town.Build(kWithLanes);
  for (const int lane : {0, 1}) {
    SCOPED_TRACE(lane);
    MapSegmentRef lead_out = town.Road(0, lane).Connection(0);
    ASSERT_TRUE(lead_out->IsLane());
    // Its end has no direction imposed: it leaves straight on and takes half the chord to turn.
    const auto start = town.From('B', lead_out->GetStart()), control = town.From('B', lead_out->GetControl()),
               end = town.From('B', lead_out->GetEnd());
    EXPECT_THAT((control - start).Norm(), Near((end - start).Norm() / 2));
    EXPECT_THAT(control.y - start.y, Near(0));
    EXPECT_THAT(start.y, Near(1.8 - 3.6 * lane));
    const MapSegmentRef lead_in = lead_out.Connection(0);
    EXPECT_EQ(lead_in.GetName(), "Beyond");
    EXPECT_EQ(lead_in->GetLaneNumber(), lane);
    EXPECT_EQ(lead_in.Connection(0)->GetLaneNumber(), lane);
    EXPECT_EQ(lead_out->GetEnd(), lead_in->GetStart()) << "moved to meet";
    EXPECT_THAT(town.From('B', lead_in->GetEnd()).y, Near(1.8 - 3.6 * lane));
  }
}

TEST(FlowTile, LaysALaneAroundATurnOfTwoPiecesAtItsOwnOffsetFromTheRoadConnector) {
  Town town("C\n\n\nA------B", {{"AB", "", 2, 0}, {"BC", "", 2, 0}});
  town.AddLanes();
  town.Build(kWithLanes);
  const std::vector<MapSegmentRef> road = ConnectorPieces(town.Road(0));
  ASSERT_EQ(road.size(), 2);
  for (const int lane : {0, 1}) {
    const std::vector<MapSegmentRef> pieces = ConnectorPieces(town.Road(0, lane));
    ASSERT_EQ(pieces.size(), 2) << lane;
    for (const int i : {0, 1}) {
      EXPECT_THAT((town.From('B', pieces[i]->GetEnd()) - town.From('B', road[i]->GetEnd())).Norm(), Near(1.8))
          << lane << " " << i;
    }
  }
}

TEST(FlowTile, RunsAPieceOfALaneStraightWhereItsTangentsMeetBeyondItsReach) {
  // Around the U-turn the outer lane crosses to the inner one. Its first piece leaves straight on, and the tangent at
  // that piece's end meets that line only further on than the piece is long.
  Town town("C\n\n\nA------B", {{"AB", "", 2, 0}, {"BC", "", 2, 0}});
  town.AddLanes();
  NameWayOn(town.message(), 0, 1, 1);
  NameWayOn(town.message(), 1, 1, 0);
  town.Build(kWithLanes);
  const std::vector<MapSegmentRef> pieces = ConnectorPieces(town.Road(0, 1));
  ASSERT_EQ(pieces.size(), 2);
  const auto start = town.From('B', pieces[0]->GetStart()), end = town.From('B', pieces[0]->GetEnd());
  const auto control = town.From('B', pieces[0]->GetControl());
  EXPECT_THAT(control.x, Near((start.x + end.x) / 2));
  EXPECT_THAT(control.y, Near((start.y + end.y) / 2));

  // The inner lane, crossing outwards, leaves its second piece next to no room: that piece ends one world unit from
  // its start, in the direction it heads.
  const std::vector<MapSegmentRef> inner = ConnectorPieces(town.Road(0, 0));
  ASSERT_EQ(inner.size(), 2);
  EXPECT_EQ(inner[1]->GetEnd() - inner[1]->GetStart(), (geometry3d::Vector2<int>{0, 1}));
}

TEST(FlowTile, TurnsSmoothlyAtEachJointOfALaneThatChangesLaneAcrossADividedConnector) {
  Town town("A----BCD----E", {{"AB", "", 2, 0}, {"BC", "", 2, 0}, {"CD", "", 2, 0}, {"DE", "", 2, 0}});
  town.AddLanes();
  for (const int inside : {1, 2}) town.message().mutable_shared_segment(inside)->set_fully_retracted(true);
  NameWayOn(town.message(), 0, 3, 1);
  NameWayOn(town.message(), 1, 3, 0);
  FlowLineSnaptileOptions options = kWithLanes;
  options.divide_connectors_to_base_segments = options.keep_redundant_connectors = true;
  town.Build(options);
  const auto heading = [&](Point from, Point to) {
    const auto step = town.From('B', to) - town.From('B', from);
    return std::atan2(step.y, step.x) * 180 / std::numbers::pi;
  };
  for (const int lane : {0, 1}) {
    const std::vector<MapSegmentRef> pieces = ConnectorPieces(town.Road(0, lane));
    ASSERT_GE(pieces.size(), 3) << lane;
    for (size_t i = 1; i < pieces.size(); ++i) {
      const double arriving = heading(pieces[i - 1]->GetControl(), pieces[i - 1]->GetEnd());
      const double leaving = heading(pieces[i]->GetStart(), pieces[i]->GetControl());
      EXPECT_NEAR(arriving, leaving, 0.6) << lane << " " << i;  // Within the rounding to world units.
    }
  }
}

TEST(FlowTile, LeadsAConnectorLaneFromALaneThatItsRoadLacksOutOfTheRoadsFirstLane) {
  // The first road's second lane names a lane two roads ahead; the way there across the second road starts from that
  // road's lane 0, which it lacks: the tile numbers its lanes from 1, and leads both to the next road's lane 0.
  Town town("A---B---C---D---E", {{"AB", "", 2, 0}, {"BC", "", 2, 0}, {"CD", "", 2, 0}, {"DE", "", 2, 0}});
  town.AddLanes();
  for (int k = 0; k < 2; ++k) {
    pathfinder::SnaptileLane& lane = *town.message().mutable_segment(1)->mutable_lane(k);
    lane.set_lane_index(k + 1);
    lane.mutable_connection(0)->set_target_lane(0);
  }
  NameWayOn(town.message(), 1, 2, 1);
  const FlowLineSnaptile& tile = town.Build(kWithLanes);
  std::vector<MapSegmentRef> found;
  tile.AppendSegmentsStartingInBounds(town.network.BoundsAround('C', 12), &found);
  const auto from_missing_lane = std::ranges::find_if(found, [](const MapSegmentRef& piece) {
    return piece->IsLane() && IsConnectorPolylineId(piece.PolylineId()) && piece->GetLaneNumber() == 0;
  });
  ASSERT_NE(from_missing_lane, found.end());
  EXPECT_EQ((*from_missing_lane)->GetStart(), town.Road(1, 1)->GetEnd());
}

TEST(FlowTile, LeadsASnaptileLaneAcrossAJunctionOntoTheStartOfAStraightLaneOfALaneTile) {
  // The first road's lane 0, 1.8 m north of it, is laid from the snaptile; the second road's one lane is surveyed 4 m
  // north of that road, so the way between them runs from 1.8 m to 4 m north, heading east at both ends.
  Town town("A----B----C", {{"AB", "", 2, 0}, {"BC", "", 1, 0}});
  town.AddLanes();
  lanes::FlowLane* lane = town.lane_tile.add_flow_lane_groups()->add_flow_lanes();
  lane->set_lane_type(1);
  lane->set_segment_index(1);
  town.Survey(lane->mutable_line_of_extrusion(), 'B', {{10, 4}, {95, 4}});
  town.Build({.use_lane_tile = true, .decode_snaptile_lanes = true});
  const MapSegmentRef entered = town.Road(1, 0);
  const MapSegmentRef across = town.Road(0, 0).Connection(0);
  ASSERT_TRUE(across->IsLane());
  EXPECT_EQ(across->GetEnd(), entered->GetStart());
  EXPECT_EQ(across.Connection(0), entered);
  // Tangents that never meet leave the control point half-way along the chord.
  EXPECT_THAT(town.From('B', across->GetControl()).x, Near(0));
  EXPECT_THAT(town.From('B', across->GetControl()).y, Near(2.9));
}

TEST(FlowTile, FollowsTheLanesAndMarkingsOfALaneTile) {
  Town town("A----B----C", {{"AB", "", 1, 0}, {"BC", "", 1, 0}});
  const auto add_lane = [&](int segment) {
    lanes::FlowLane* lane = town.lane_tile.add_flow_lane_groups()->add_flow_lanes();
    lane->set_lane_type(1);
    lane->set_segment_index(segment);
    lane->add_bounding_lane_markers_17();
    return lane;
  };
  lanes::FlowLane* first = add_lane(0);
  town.Survey(first->mutable_line_of_extrusion(), 'A', {{0, 2}, {95, 2}});
  town.Survey(first->add_connectors()->mutable_line_of_extrusion(), 'B', {{-10, 2}, {0, 3}, {10, 2}});
  first->mutable_connectors(0)->mutable_destination()->set_segment_index(1);
  lanes::FlowLane* second = add_lane(1);
  second->set_direction(lanes::FlowLane::BACKWARD);
  town.Survey(second->mutable_line_of_extrusion(), 'B', {{100, 2}, {10, 2}});
  town.Survey(add_lane(99)->mutable_line_of_extrusion(), 'B', {{0, 0}, {10, 0}});
  // Neither a lane that is not for driving nor one without a centre line is a lane of its road.
  lanes::FlowLane* verge = add_lane(0);
  verge->set_lane_type(2);
  town.Survey(verge->mutable_line_of_extrusion(), 'A', {{0, -2}, {95, -2}});
  add_lane(0);

  auto* stripes = town.lane_tile.add_lane_marker_styles()->mutable_linear_stripe_pattern();
  stripes->add_physical_lines()->set_dash_pattern(lanes::PhysicalLine::DASHED);
  stripes->add_physical_lines()->set_dash_pattern(lanes::PhysicalLine::SOLID);
  town.Survey(town.lane_tile.add_lane_markers()->mutable_line_of_extrusion(), 'A', {{0, 4}, {90, 4}});
  town.Survey(town.lane_tile.add_lane_markers()->mutable_line_of_extrusion(), 'A', {{0, -1}, {90, -1}});
  // Beyond the reach of the marks gathered round a place.
  town.Survey(town.lane_tile.add_lane_markers()->mutable_line_of_extrusion(), 'A', {{0, 75}, {90, 75}});
  // A single solid line; a style of neither stripes nor structure; and a marking without a line.
  town.lane_tile.add_lane_marker_styles()->mutable_linear_stripe_pattern()->add_physical_lines()->set_dash_pattern(
      lanes::PhysicalLine::SOLID);
  town.lane_tile.add_lane_marker_styles();
  for (const int style : {1, 2}) {
    lanes::LaneMarker* marker = town.lane_tile.add_lane_markers();
    marker->set_style_index(style);
    town.Survey(marker->mutable_line_of_extrusion(), 'A', {{0, -6.0 - style}, {90, -6.0 - style}});
  }
  town.lane_tile.add_lane_markers();

  const auto has_one_lane = [&] {
    return town.Road(0, 0).GetAdjacentLaneLeft(0).segment.IsNull() &&
           town.Road(0, 0).GetAdjacentLaneRight(0).segment.IsNull();
  };
  town.Build({.use_lane_tile = true, .keep_redundant_connectors = true});
  EXPECT_THAT(town.From('A', town.Road(0, 0)->GetEnd()).y, Near(2));
  EXPECT_THAT(AllAcross(town.Road(0, 0)), ElementsAre(town.Road(1, 0)));
  EXPECT_TRUE(has_one_lane());
  EXPECT_THAT(town.MarksAt('A', 40), UnorderedElementsAre(Pair(36, Near(-4)), Pair(36, Near(1)), Pair(17, Near(7))));

  // Unless asked to, the tile reads nothing of the lane tile.
  town.Build({.keep_redundant_connectors = true});
  EXPECT_FALSE(town.Road(0, 0)->IsLane());

  // With the connector merged into the road, its surveyed line has no pieces to lie beside.
  town.Build({.use_lane_tile = true});
  EXPECT_EQ(town.Road(0, 0).Connection(0), town.Road(1, 0));

  // The tile's own lane records add nothing to a road that the lane tile gives lanes.
  town.AddLanes();
  town.Build({.use_lane_tile = true, .decode_snaptile_lanes = true});
  EXPECT_THAT(town.From('A', town.Road(0, 0)->GetStart()).y, Near(2));
  EXPECT_TRUE(has_one_lane());
  // Nor do they lay again the connector lane that follows its surveyed line.
  town.Build({.use_lane_tile = true, .decode_snaptile_lanes = true, .keep_redundant_connectors = true});
  const MapSegmentRef connector_lane = town.Road(0, 0).Connection(0);
  ASSERT_TRUE(connector_lane->IsLane());
  EXPECT_THAT(town.From('B', connector_lane->GetControl()).y, Near(3));
}

TEST(FlowTile, GivesEachPaintedMarkingItsPatternAndStructureAndTheColourOfASingleLine) {
  Town town("A----B", {{"AB", "", 1, 0}});
  auto* single = town.lane_tile.add_lane_marker_styles()->mutable_linear_stripe_pattern()->add_physical_lines();
  single->set_dash_pattern(lanes::PhysicalLine::SOLID);
  single->set_line_attribute(3);
  auto* pair = town.lane_tile.add_lane_marker_styles()->mutable_linear_stripe_pattern();
  pair->add_physical_lines()->set_dash_pattern(lanes::PhysicalLine::SOLID);
  pair->mutable_physical_lines(0)->set_line_attribute(5);
  pair->add_physical_lines()->set_dash_pattern(lanes::PhysicalLine::DASHED);
  town.lane_tile.add_lane_marker_styles()->mutable_linear_structure_element_detail()->set_structure_type(
      lanes::LinearStructureElementDetail::STRUCTURE_2);
  // Three lines, or a line of no known dashes, make no pattern.
  auto* three = town.lane_tile.add_lane_marker_styles()->mutable_linear_stripe_pattern();
  for (int i = 0; i < 3; ++i) three->add_physical_lines()->set_dash_pattern(lanes::PhysicalLine::SOLID);
  auto* unknown = town.lane_tile.add_lane_marker_styles()->mutable_linear_stripe_pattern()->add_physical_lines();
  unknown->set_dash_pattern(lanes::PhysicalLine::UNKNOWN_DASH_PATTERN);
  unknown->set_line_attribute(6);
  for (const int style : {0, 1, 2, 3, 4}) {
    lanes::LaneMarker* marker = town.lane_tile.add_lane_markers();
    marker->set_style_index(style);
    town.Survey(marker->mutable_line_of_extrusion(), 'A', {{0, 4.0 + 3 * style}, {90, 4.0 + 3 * style}});
  }
  const FlowLineSnaptile& tile = town.Build({.use_lane_tile = true});
  LocalRoadMarks marks(town.network.PointNear('A', 40, 0));
  tile.AddLocalRoadMarks(&marks);
  std::set<std::tuple<int, int, int>> found;
  for (const RoadMarkPoint& point : marks.road_mark_vectors()) {
    if (!point.synthetic) found.emplace(point.pattern(), point.color(), point.structure());
  }
  EXPECT_THAT(found, ElementsAre(std::tuple(0, 0, 0), std::tuple(0, 0, 2), std::tuple(0, 6, 0), std::tuple(17, 3, 0),
                                 std::tuple(35, 0, 0)));
}

TEST(FlowTile, BendsALaneOfALaneTileAtTheCornerOfItsLineOrRunsStraightWhereTheTangentsMeetOffTheChord) {
  // The lone road is one straight piece, cut back 10 m at its end; its lane follows the surveyed line from its start to
  // the point abreast of the road's end, with the control point where the first and last stretches cross.
  const struct {
    std::vector<std::pair<double, double>> line;  // Metres east and north of A.
    bool straight;
  } cases[] = {
      {{{0, 2}, {40, 2}, {80, 10}}, false},
      {{{0, 2}, {40, 2}, {50, 8}, {90, 6}}, true},  // They cross beyond the end,
      {{{0, 6}, {10, 4}, {50, 8}, {90, 8}}, true},  // or behind the start.
  };
  for (const auto& [line, straight] : cases) {
    Town town("A----B", {{"AB", "", 1, 0}});
    lanes::FlowLane* lane = town.lane_tile.add_flow_lane_groups()->add_flow_lanes();
    lane->set_lane_type(1);
    town.Survey(lane->mutable_line_of_extrusion(), 'A', line);
    town.Build({.use_lane_tile = true});
    const MapSegmentRef curve = town.Road(0, 0);
    ASSERT_TRUE(curve->IsLane());
    EXPECT_THAT(town.From('A', curve->GetStart()).x, Near(line[0].first));
    EXPECT_THAT(town.From('A', curve->GetStart()).y, Near(line[0].second));
    const auto control = town.From('A', curve->GetControl());
    if (straight) {
      EXPECT_EQ(curve->GetControl(), curve->GetStart()) << line[1].first;
    } else {
      EXPECT_THAT(control.x, Near(line[1].first));
      EXPECT_THAT(control.y, Near(line[1].second));
    }
  }
}

TEST(FlowTile, BendsEachPieceOfALaneOfALaneTileFromWhereThePieceBeforeLeftItsLine) {
  // The bent road has four pieces. The lane's second and fourth lie along one stretch of its line each, and its third
  // turns the corner between them.
  Town town("      B\n\nA            C", {{"ABC", "", 1, 0}}, 5);
  lanes::FlowLane* lane = town.lane_tile.add_flow_lane_groups()->add_flow_lanes();
  lane->set_lane_type(1);
  town.Survey(lane->mutable_line_of_extrusion(), 'A', {{0, 2}, {5, 2}, {30, 12}, {65, 2}});
  town.Build({.use_lane_tile = true});
  std::vector<MapSegmentRef> pieces = {town.Road(0, 0)};
  while (pieces.back().ConnectionCount() > 0) pieces.push_back(pieces.back().Connection(0));
  ASSERT_EQ(pieces.size(), 4);
  const auto control = [&](int i) { return town.From('A', pieces[i]->GetControl()); };
  EXPECT_THAT(control(0).x, Near(5));
  EXPECT_THAT(control(0).y, Near(2));
  EXPECT_EQ(pieces[1]->GetControl(), pieces[1]->GetStart());
  EXPECT_THAT(control(2).x, Near(30));
  EXPECT_THAT(control(2).y, Near(12));
  EXPECT_EQ(pieces[3]->GetControl(), pieces[3]->GetStart());
}

TEST(FlowTile, LeadsALaneOfALaneTileToTheLaneItsConnectorNamesWhereThatConnectorMergesIntoTheRoad) {
  Town town("A----B----C", {{"AB", "", 1, 0}, {"BC", "", 2, 0}});
  const auto add_lane = [&](int segment, int number, double north) {
    lanes::FlowLane* lane = town.lane_tile.add_flow_lane_groups()->add_flow_lanes();
    lane->set_lane_type(1);
    lane->set_segment_index(segment);
    lane->set_lane_number(number);
    town.Survey(lane->mutable_line_of_extrusion(), segment == 0 ? 'A' : 'B', {{0, north}, {95, north}});
    return lane;
  };
  lanes::FlowLane* first = add_lane(0, 0, 2);
  add_lane(1, 0, 2);
  add_lane(1, 1, 5.5);
  lanes::FlowConnector* connector = first->add_connectors();
  town.Survey(connector->mutable_line_of_extrusion(), 'B', {{-10, 2}, {10, 5.5}});
  connector->mutable_destination()->set_segment_index(1);
  connector->mutable_destination()->set_lane_number(1);
  town.Build({.use_lane_tile = true});
  EXPECT_EQ(town.Road(0, 0).Connection(0), town.Road(1, 1));
}

TEST(FlowTile, TakesALaneConnectorThatNamesNoTileIntoItsOwnTile) {
  Town town("A-------B-C", {{"AB", "", 1, 0}, {"BC", "Beyond", 1, 0}}, 100);
  // The only way on leaves the tile, and is numbered 0 among the tile's external references.
  ASSERT_EQ(town.message().segment(0).outgoing_arc(0).target(), town.message().header().num_local_segments());
  town.lane_tile.mutable_header()->add_snaptile_segment_indices(0);
  lanes::FlowLane* lane = town.lane_tile.add_flow_lane_groups()->add_flow_lanes();
  lane->set_lane_type(1);
  lane->set_segment_index(0);
  town.Survey(lane->mutable_line_of_extrusion(), 'A', {{0, 0}, {690, 0}});
  for (const int segment : {0, 5}) {  // The second is not in the tile's list of segments.
    lanes::FlowConnector* connector = lane->add_connectors();
    town.Survey(connector->mutable_line_of_extrusion(), 'B', {{-10, 30}, {10, 30}});
    connector->mutable_destination()->set_segment_index(segment);
  }
  town.Build({.use_lane_tile = true});
  const MapSegmentRef onward = town.Road(0, 0).Connection(0);
  EXPECT_THAT(town.From('B', onward->GetStart()).y, Near(0)) << "not along the connector, which leads elsewhere";
}

TEST(FlowTile, LeadsALaneOfALaneTileByEachConnectorWithALineToTheLaneThatItNames) {
  Town town("A----B----C\n     |\n     |\n     D", {{"AB", "", 1, 0}, {"BC", "", 2, 0}, {"BD", "", 2, 0}});
  const auto add_lane = [&](int segment, int number, char node, std::vector<std::pair<double, double>> line) {
    lanes::FlowLane* lane = town.lane_tile.add_flow_lane_groups()->add_flow_lanes();
    lane->set_lane_type(1);
    lane->set_segment_index(segment);
    lane->set_lane_number(number);
    town.Survey(lane->mutable_line_of_extrusion(), node, std::move(line));
    return lane;
  };
  lanes::FlowLane* first = add_lane(0, 0, 'A', {{0, 0}, {100, 0}});
  add_lane(1, 0, 'B', {{0, 1.8}, {100, 1.8}});
  add_lane(1, 1, 'B', {{0, -1.8}, {100, -1.8}});
  add_lane(2, 0, 'B', {{1.8, 0}, {1.8, -60}});
  add_lane(2, 1, 'B', {{-1.8, 0}, {-1.8, -60}});
  const auto connect = [&](int segment, int lane, std::vector<std::pair<double, double>> line) {
    lanes::FlowConnector* connector = first->add_connectors();
    town.Survey(connector->mutable_line_of_extrusion(), 'B', std::move(line));
    connector->mutable_destination()->set_segment_index(segment);
    connector->mutable_destination()->set_lane_number(lane);
  };
  // Two connectors to the second lane of the road south, the later one standing; one to the road east without a line.
  connect(2, 1, {{-20, 3}, {-1.8, -20}});
  connect(2, 1, {{-20, 6}, {-1.8, -20}});
  connect(1, 0, {{-20, 9}});
  town.Build({.use_lane_tile = true, .keep_redundant_connectors = true});
  const MapSegmentRef lane = town.Road(0, 0);
  ASSERT_EQ(lane.ConnectionCount(), 1);
  MapSegmentRef onward = lane.Connection(0);
  EXPECT_THAT(town.From('B', onward->GetStart()).x, Near(-20));
  EXPECT_THAT(town.From('B', onward->GetStart()).y, Near(6));
  while (IsConnectorPolylineId(onward.PolylineId())) onward = onward.Connection(0);
  EXPECT_EQ(onward, town.Road(2, 1));
}

TEST(FlowTile, AnswersForTheAttributesOfItsRoads) {
  Town town("A----B", {{.nodes = "AB", .tunnel = true, .altitudes = {10, 20}}});
  pathfinder::Snaptile& message = town.message();
  message.add_country()->set_country_code("CH");
  message.add_country()->set_country_code("LI");
  message.mutable_shared_segment(0)->set_country_index(1);
  message.mutable_segment(0)->set_non_driving_flags(1);
  message.mutable_segment(1)->add_speed_limits();
  message.mutable_segment(1)->add_safety_cameras();
  message.mutable_segment(1)->add_upcoming_object_buffers();
  message.mutable_segment(1)->set_experiment_index(1);
  message.mutable_shared_segment(0)->set_start_retraction_tangent(270);  // Out of A, as the road runs.
  message.mutable_shared_segment(0)->set_end_retraction_meters(-1);
  message.add_segment_experiment_table();
  message.add_segment_experiment_table()->add_experiments(42);
  town.Build({.serialise_geometry = true, .keep_flow_tile_builder = true, .decode_altitudes = true});

  EXPECT_TRUE(town.Road(0).IsNull());
  const MapSegmentRef road = town.Road(1);
  EXPECT_EQ(road.GetCountryCode(), "LI");
  EXPECT_EQ(road->GetTunnelness(0), Tunnelness::kTunnel);
  EXPECT_NEAR(road->GetAltitude(50), 15, 0.2);
  EXPECT_NEAR(road.PolylineLength(), 100, 1);
  EXPECT_GT(road.RoadWidth(), 3) << "kept in decimetres";
  EXPECT_THAT(road.GetSegmentExperiment()->experiments(), ElementsAre(42));
  EXPECT_EQ(road.GetSnaptileSegmentProto()->speed_limits_size(), 1);
  EXPECT_EQ(road.GetSnaptileSegmentProto()->safety_cameras_size(), 1);
  EXPECT_EQ(road.GetSnaptileSegmentProto()->upcoming_object_buffers_size(), 1);

  prw::location::model::VmsForwardSnaptilePaths_GeometryCacheEntry entry;
  ASSERT_TRUE(road->FillForwardPathGeometryForPolyline(road.owner(), entry));
  EXPECT_TRUE(entry.reversed());
  EXPECT_EQ(entry.start_bearing(), 270);
  EXPECT_EQ(entry.end_retraction_meters(), -1);
  EXPECT_EQ(geo::WorldUnitPointFromLatLngE5(entry.latitudes(0), entry.longitudes(0)), town.network.PointOf('A'));
  EXPECT_EQ(entry.beziers_size(), 1);

  town.Build({.decode_altitudes = true});
  EXPECT_FALSE(town.Road(1)->FillForwardPathGeometryForPolyline(town.Road(1).owner(), entry)) << "only when asked";

  // A country that the tile does not list is its first.
  message.mutable_country(0)->set_drive_on_right(false);
  message.mutable_shared_segment(0)->set_country_index(-1);
  town.Build();
  EXPECT_EQ(town.Road(1).GetCountryCode(), "CH");
  EXPECT_FALSE(town.Road(1).DriveOnRight());

  // An experiment code is a signed 16-bit number: 65535 names no entry, and the road reads the first.
  message.mutable_segment(1)->set_experiment_index(65535);
  town.Build();
  ASSERT_NE(town.Road(1).GetSegmentExperiment(), nullptr);
  EXPECT_THAT(town.Road(1).GetSegmentExperiment()->experiments(), IsEmpty());
}

TEST(FlowTile, KeepsTheRecordOfARoadWithAttributesAndItsLanesOnlyWithItsSurface) {
  using Road = pathfinder::SnaptileSegment;
  const struct {
    const char* carries;
    std::function<void(Road&)> add;
    bool kept;
    int lanes_kept;
  } cases[] = {
      {"nothing", [](Road&) {}, false, 0},
      {"a speed limit", [](Road& road) { road.add_speed_limits(); }, true, 0},
      {"a safety camera", [](Road& road) { road.add_safety_cameras(); }, true, 0},
      {"an object buffer", [](Road& road) { road.add_upcoming_object_buffers(); }, true, 0},
      {"a marked lane", [](Road& road) { road.mutable_lane(0)->set_flag_6(true); }, true, 0},
      {"its surface", [](Road& road) { road.mutable_segment_data()->set_value_20("x"); }, true, 1},
  };
  for (const auto& [carries, add, kept, lanes_kept] : cases) {
    Town town("A----B", {{"AB", "", 1, 0}});
    town.message().mutable_segment(0)->add_lane()->set_value_5(4);
    add(*town.message().mutable_segment(0));
    town.Build();
    const pathfinder::SnaptileSegment* record = town.Road(0).GetSnaptileSegmentProto();
    ASSERT_EQ(record != nullptr, kept) << carries;
    if (!record) continue;
    EXPECT_EQ(record->lane_size(), lanes_kept) << carries;
    EXPECT_EQ(record->has_segment_data(), lanes_kept > 0) << carries;
  }

  // Two roads along one polyline the same way share one record: the later one's limits, cameras and buffers stand in
  // place of the earlier one's, while the lanes of each road with a surface add up.
  Town twice("A----B", {{"AB", "", 1, 0}});
  pathfinder::Snaptile& message = twice.message();
  Road& first = *message.mutable_segment(0);
  first.add_speed_limits();
  first.add_safety_cameras();
  first.add_upcoming_object_buffers();
  first.add_lane();
  first.mutable_segment_data()->set_value_20("x");
  *message.add_segment() = message.segment(0);
  message.mutable_header()->set_num_local_segments(message.segment_size());
  twice.Build();
  const pathfinder::SnaptileSegment* record = twice.Road(0).GetSnaptileSegmentProto();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record, twice.Road(1).GetSnaptileSegmentProto());
  EXPECT_EQ(record->speed_limits_size(), 1);
  EXPECT_EQ(record->safety_cameras_size(), 1);
  EXPECT_EQ(record->upcoming_object_buffers_size(), 1);
  EXPECT_EQ(record->lane_size(), 2);
}

TEST(FlowTile, WritesTheSourceGeometryOfARoadWithEachOfItsOwnPieces) {
  Town town("      B\n\nA            C----D", {{"ABC", "", 1, 0}, {"CD", "", 1, 0}}, 5);
  town.Build({.serialise_geometry = true, .keep_flow_tile_builder = true});
  const MapSegmentRef road = town.Road(0);
  std::vector<MapSegmentRef> pieces;
  for (MapSegmentRef piece = road; piece.PolylineId() == road.PolylineId(); piece = piece.Connection(0)) {
    pieces.push_back(piece);
  }
  ASSERT_GE(pieces.size(), 2u);

  prw::location::model::VmsForwardSnaptilePaths_GeometryCacheEntry entry;
  ASSERT_TRUE(road->FillForwardPathGeometryForPolyline(road.owner(), entry));
  ASSERT_EQ(entry.beziers_size(), std::ssize(pieces)) << "from the road's first piece to its last, and no further";
  for (int i = 0; i < entry.beziers_size(); ++i) {
    const auto& points = entry.beziers(i).points();
    EXPECT_EQ(Point(points[0], points[1]), pieces[i]->GetStart());
    EXPECT_EQ(Point(points[points.size() - 2], points[points.size() - 1]), pieces[i]->GetEnd());
  }
}

TEST(FlowTile, WritesEachFieldOfARoadsSourceThatIsPresentIntoItsGeometry) {
  using Shared = pathfinder::SnaptileSharedSegment;
  using Entry = prw::location::model::VmsForwardSnaptilePaths_GeometryCacheEntry;
  const struct {
    const char* field;
    std::function<void(Shared&)> set;
    std::function<bool(const Entry&)> written;
  } cases[] = {
      {"nothing", [](Shared&) {},
       [](const Entry& entry) {
         return !entry.has_segment_type() && !entry.has_priority() && !entry.has_intersection_internal() &&
                entry.start_retraction_case() == Entry::START_RETRACTION_NOT_SET &&
                entry.end_retraction_case() == Entry::END_RETRACTION_NOT_SET && !entry.has_start_bearing() &&
                !entry.has_end_bearing();
       }},
      {"usage", [](Shared& shared) { shared.set_usage(3); },
       [](const Entry& entry) { return entry.has_segment_type() && entry.segment_type() == 3; }},
      {"priority", [](Shared& shared) { shared.set_priority(20); },
       [](const Entry& entry) { return entry.has_priority() && entry.priority() == 20; }},
      {"inside a junction", [](Shared& shared) { shared.set_fully_retracted(true); },
       [](const Entry& entry) { return entry.intersection_internal(); }},
      {"start vertices", [](Shared& shared) { shared.set_start_retraction_vertices(1); },
       [](const Entry& entry) { return entry.has_start_retraction_points() && entry.start_retraction_points() == 1; }},
      {"start metres", [](Shared& shared) { shared.set_start_retraction_meters(4); },
       [](const Entry& entry) { return entry.has_start_retraction_meters() && entry.start_retraction_meters() == 4; }},
      {"end vertices", [](Shared& shared) { shared.set_end_retraction_vertices(1); },
       [](const Entry& entry) { return entry.has_end_retraction_points() && entry.end_retraction_points() == 1; }},
      {"end bearing", [](Shared& shared) { shared.set_end_retraction_tangent(90); },
       [](const Entry& entry) { return entry.has_end_bearing() && entry.end_bearing() == 90; }},
  };
  for (const auto& [field, set, written] : cases) {
    Town town("A--X--B", {{"AXB", "", 1, 0}});
    set(*town.message().mutable_shared_segment(0));
    const FlowLineSnaptile& tile = town.Build({.serialise_geometry = true});
    Entry entry;
    ASSERT_TRUE(tile.FillForwardPathGeometryForPolyline(0, 0, entry)) << field;
    EXPECT_TRUE(written(entry)) << field;
    // Every point of the source line, in its order.
    ASSERT_EQ(entry.latitudes_size(), 3) << field;
    ASSERT_EQ(entry.longitudes_size(), 3) << field;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(geo::WorldUnitPointFromLatLngE5(entry.latitudes(i), entry.longitudes(i)),
                town.network.PointOf("AXB"[i]))
          << field;
    }
  }
}

TEST(FlowTile, AnswersABoundsQueryWithTheRoadsThatMayCrossItAndNotTheirNeighbours) {
  // P lies 5 m off the road, in the same cell of the tile's grid; Z only places them there.
  Town town("Z\n\n    P\n  A-----B", {{"AB", "", 1, 0}}, 5);
  const FlowLineSnaptile& tile = town.Build();
  std::vector<MapSegmentRef> found;
  tile.AppendSegmentsInBounds(town.network.BoundsAround('P', 1), &found);
  EXPECT_THAT(found, IsEmpty());
  tile.AppendSegmentsInBounds(town.network.BoundsAround('A', 1), &found);
  EXPECT_THAT(found, ElementsAre(town.Road(0)));
}

TEST(FlowTile, SpreadsItsUncertaintiesAsFarAsTheFuzzerAllows) {
  Town town("A----B", {{"AB"}});
  double position_spread = 0, bearing_spread = 0;
  for (int seed = 1; seed <= 50; ++seed) {
    const FlowLineSnaptile tile(SnaptileId{kHome, kVersion}, town.message(), nullptr, {}, Fuzzer(seed, ""));
    position_spread = std::max(position_spread, std::abs(tile.position_standard_deviation() - 5));
    bearing_spread = std::max(bearing_spread, std::abs(tile.bearing_standard_deviation() - 10));
  }
  EXPECT_THAT(position_spread, AllOf(Gt(0.4), Le(0.5)));  // Metres.
  EXPECT_THAT(bearing_spread, AllOf(Gt(2.4), Le(3)));     // Degrees.
}

TEST(FlowTile, RoadsShareAnIdByTheirFirstNameWhenItIsNotEmpty) {
  Town town("A----B----C----D----E", {{"AB", "", 1, 0}, {"BC", "", 1, 0}, {"CD", "", 1, 0}, {"DE", "", 1, 0}});
  const std::vector<std::vector<std::string>> names = {{""}, {""}, {"Mill Lane"}, {"Quay", "Mill Lane"}};
  for (int i = 0; i < 4; ++i) {
    for (const std::string& name : names[i]) town.message().mutable_segment(i)->add_formatted_name()->set_text(name);
  }
  town.Build();
  EXPECT_NE(town.Road(0).RoadId(), town.Road(1).RoadId()) << "an empty name names no road";
  EXPECT_NE(town.Road(2).RoadId(), town.Road(3).RoadId()) << "only the first name counts";
}

TEST(FlowTile, GivesEachPieceIdsThatCarryTheTileVersionAndItsNumberAmongConnectors) {
  Town town(kCrossroads, {{"WXE", "High Street"}, {"NXS", "Mill Lane"}});
  town.AddLanes();
  int connectors = 0;
  for (const MapSegmentRef& piece : town.Build(kWithLanes).GetAllSegments()) {
    const auto& flow = static_cast<const FlowLineMapSegment&>(*piece);
    const int64_t polyline_id = piece.PolylineId();
    EXPECT_EQ(static_cast<int8_t>(polyline_id >> 52), flow.connector_index());
    EXPECT_EQ(IsConnectorPolylineId(polyline_id), flow.connector_index() != 0);
    connectors += flow.connector_index() != 0;
    EXPECT_EQ(piece.GetEdgeSegmentId().schema(), EdgeIdSchemas::kFlowLine);
    EXPECT_EQ((piece.GetEdgeSegmentId().low >> 52 & 1) != 0, flow.connector_index() != 0);
    const MapSegmentRef road_head = piece->GetPolylineNonConnectorHeadSegment(piece.owner());
    if (!road_head.IsNull()) {
      EXPECT_FALSE(IsConnectorPolylineId(road_head.PolylineId()));
    }
    if (!piece.GetSibling().IsNull()) {
      EXPECT_FALSE(piece.GetSibling()->IsLane());
    }
    EXPECT_EQ(FlowLineMapSegment::MapVersionOfEdgeId(piece.GetEdgeSegmentId()), kVersion);
    for (const int outside : {-1, piece.ConnectionCount()}) EXPECT_TRUE(piece.Connection(outside).IsNull());

    const MapSegmentRef lane = piece.GetLaneSegment(0);
    ASSERT_TRUE(lane->IsLane());
    EXPECT_EQ(lane.GetEdgeSegmentId().schema(), EdgeIdSchemas::kFlowLane);
    EXPECT_EQ(FlowLineMapSegment::MapVersionOfEdgeId(lane.GetEdgeSegmentId()), kVersion);
    EXPECT_EQ(lane.PolylineId(), polyline_id);
  }
  EXPECT_GT(connectors, 0);
}

TEST(FlowTile, AnswersWithNothingForWhatItDoesNotHold) {
  Town town("A----B", {{"AB"}});
  const FlowLineSnaptile& bare = town.Build();
  EXPECT_EQ(bare.GetCountryCode(0), "");
  EXPECT_TRUE(bare.GetDriveOnRight(0));
  EXPECT_EQ(bare.GetSegmentExperiment(0), nullptr);
  EXPECT_EQ(bare.GetLengthFromPolylineCode(1), bare.GetLengthFromPolylineCode(0));
  EXPECT_TRUE(std::isnan(bare.GetLengthFromPolylineCode(2)));
  for (const int name : {-1, 0}) EXPECT_EQ(bare.GetSegmentName(name), "");
  for (const int road : {-1, 2}) EXPECT_TRUE(bare.GetHeadSegment(road, -1).IsNull());
  for (const int piece : {-1, 99}) EXPECT_TRUE(bare.GetLaneSegment(piece, -1).IsNull());
  EXPECT_TRUE(bare.GetPolylineHeadSegment(2, 0).IsNull());
  EXPECT_EQ(bare.GetSnaptileSegmentProtoForPolylineCode(0), nullptr);
  EXPECT_FALSE(town.Road(0)->HasAltitude());

  // Beacons only when asked for.
  town.message().mutable_beacons()->set_encoded_positions(town.message().multipolyline(0).encoded_polyline());
  town.message().mutable_beacons()->add_id_low_delta(1);
  EXPECT_TRUE(town.Build().beacons().empty());
  EXPECT_FALSE(town.Build({.decode_beacons = true}).beacons().empty());

  // A road without an experiment of its own has the first; one that names an experiment the tile lacks has none.
  town.message().add_segment_experiment_table()->add_experiments(1);
  town.message().add_segment_experiment_table()->add_experiments(2);
  town.message().mutable_segment(1)->set_experiment_index(5);
  const FlowLineSnaptile& tile = town.Build();
  EXPECT_THAT(town.Road(0).GetSegmentExperiment()->experiments(), ElementsAre(1));
  EXPECT_EQ(town.Road(1).GetSegmentExperiment(), nullptr);
  EXPECT_EQ(tile.GetSegmentExperiment(99), &*town.Road(0).GetSegmentExperiment());
  // The index is read in 16 bits, so this one is -1, which is none of its own.
  town.message().mutable_segment(1)->set_experiment_index(65535);
  town.Build();
  ASSERT_NE(town.Road(1).GetSegmentExperiment(), nullptr);
  EXPECT_THAT(town.Road(1).GetSegmentExperiment()->experiments(), ElementsAre(1));
}

TEST(FlowTile, FailsToLoadUnsoundData) {
  using pathfinder::Snaptile;
  const std::function<void(Snaptile&)> faults[] = {
      [](Snaptile& tile) { tile.mutable_segment(0)->mutable_outgoing_arc(0)->set_target(-1); },
      [](Snaptile& tile) { tile.mutable_segment(0)->mutable_outgoing_arc(0)->set_target(99); },
      [](Snaptile& tile) { tile.mutable_segment(0)->add_incoming_external_arc()->set_target(99); },
      [](Snaptile& tile) { tile.mutable_segment(0)->set_shared_segment_index(-1); },
      [](Snaptile& tile) { tile.add_shared_segment(); },
      [](Snaptile& tile) { *tile.add_multipolyline() = tile.multipolyline(0); },  // A polyline with no record.
      [](Snaptile& tile) { tile.mutable_header()->set_cell_zoom_level(40); },
      [](Snaptile& tile) { tile.mutable_shared_segment(0)->set_backward_lane_count(INT_MAX); },
      [](Snaptile& tile) { tile.mutable_shared_segment(1)->set_forward_lane_count(-1); },
      [](Snaptile& tile) {  // A road running on for 2000 km, further than the tile can index.
        const auto [lat, lng] = geo::LatLngFromWorldUnits(kHome.GetCenterPoint());
        const pathfinder::routile_polyline::LatLng start = {static_cast<int32_t>(lat * 1e5),
                                                            static_cast<int32_t>(lng * 1e5)};
        tile.mutable_multipolyline(0)->clear_encoded_polyline();
        pathfinder::routile_polyline::Encode(
            std::vector<pathfinder::routile_polyline::LatLng>{start, {start.lat, start.lng + 2'000'000}},
            tile.mutable_multipolyline(0)->mutable_encoded_polyline());
      },
  };
  for (const auto& fault : faults) {
    Town town(kCrossroads, {{"WXE"}, {"NXS"}});
    fault(town.message());
    const FlowLineSnaptile& tile = town.Build();
    EXPECT_FALSE(tile.IsLoadedSuccessfully()) << "fault " << &fault - faults;
    EXPECT_TRUE(tile.GetAllSegments().empty());
  }
}

TEST(FlowTile, FailsOnDamagedAltitudesOnlyWhenItDecodesThem) {
  Town town("A----B", {{.nodes = "AB", .altitudes = {10, 20}}});
  for (auto& group : *town.message().mutable_multipolyline())
    group.set_encoded_altitudes("\xFF");  // Runs past its end.
  EXPECT_TRUE(town.Build().IsLoadedSuccessfully());
  EXPECT_FALSE(town.Build({.decode_altitudes = true}).IsLoadedSuccessfully());
}

}  // namespace
}  // namespace maps_prw_snapping
