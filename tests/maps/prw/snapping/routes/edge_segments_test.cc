#include <cmath>
#include <set>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../hypotheses/sketched_roads.h"
#include "../tracker/laned_road.h"
#include "maps/prw/snapping/routes/centerline.h"
#include "maps/prw/snapping/routes/edge_segment_route_matchings.h"
#include "matched_town.h"

namespace maps_prw_snapping {
namespace {

using maps_prw_geometry::DistanceBetweenInMercatorMeters;
using Point = MapSegment::Point;

TEST(Centerline, CurvesOnlyWhereTheTangentsCrossBetweenTheEnds) {
  const DirectedPoint east = {{0, 0}, {1, 0}};
  EXPECT_EQ(GetBezierThrough(east, {{100, 100}, {0, 1}}, 1)[1], (Point{100, 0}));
  EXPECT_EQ(GetBezierThrough(east, {{100, 100}, {1, 0}}, 1)[1], (Point{0, 0}));
  EXPECT_EQ(GetBezierThrough(east, {{100, 100}, {0, -1}}, 1)[1], (Point{0, 0}));
  EXPECT_EQ(GetBezierThrough(east, {{-100, 100}, {0, 1}}, 1)[1], (Point{0, 0})) << "the tangents cross behind";
  EXPECT_EQ(GetBezierThrough(east, {{100.6, 100}, {0, 1}}, 1)[1], (Point{101, 0})) << "rounded to the nearest";
  EXPECT_TRUE(GetCenterline({}).empty());
}

/// A lane that lies some world units left of its road's centre line.
struct OffsetLane : SketchedRoad {
  OffsetLane(Point start, Point end, double left_wu) : SketchedRoad(start, end), left_wu(left_wu) {}
  OffsetLane(Point start, Point control, Point end, double left_wu)
      : SketchedRoad(start, control, end), left_wu(left_wu) {}
  double DistanceLeftOfCenterlineWu(const OwnerPtr&) const override { return left_wu; }
  double left_wu;
};

TEST(Centerline, MovesEachLanesStartOntoTheCentreAndClosesAtItsSuccessor) {
  OffsetLane east(At(0, 0), At(100, 0), 50);
  OffsetLane north(At(100, 0), At(100, 100), 20);
  east.next = {&north};
  const MapSegmentRef lanes[] = {east.ref()};
  const std::vector<DirectedPoint> line = GetCenterline(lanes);
  ASSERT_EQ(line.size(), 2);
  // Right of the way east is south, right of the way north is east.
  EXPECT_NEAR(line[0].point.x, At(0, 0).x, 1e-6);
  EXPECT_NEAR(line[0].point.y, At(0, 0).y - 50, 1e-6);
  EXPECT_NEAR(line[0].direction.x, 1, 1e-9);
  EXPECT_NEAR(line[1].point.x, At(100, 0).x + 20, 1e-6);
  EXPECT_NEAR(line[1].point.y, At(100, 0).y, 1e-6);

  const MapSegmentRef last[] = {north.ref()};
  const std::vector<DirectedPoint> own_end = GetCenterline(last);
  EXPECT_NEAR(own_end[1].point.x, At(100, 100).x + 20, 1e-6);
  EXPECT_NEAR(own_end[1].point.y, At(100, 100).y, 1e-6);

  // A lane bending from east to north closes by the way it heads at its end.
  OffsetLane bent(At(0, 0), At(100, 0), At(100, 100), 20);
  const MapSegmentRef bent_alone[] = {bent.ref()};
  const std::vector<DirectedPoint> bent_line = GetCenterline(bent_alone);
  EXPECT_NEAR(bent_line[1].point.x, At(100, 100).x + 20, 1e-6);
  EXPECT_NEAR(bent_line[1].point.y, At(100, 100).y, 1e-6);
}

TEST(EdgeSegments, KeepTheFirstGeometryOfAnEdge) {
  OffsetLane east(At(0, 0), At(100, 0), 50);
  OffsetLane north(At(100, 0), At(100, 100), 20);
  OffsetLane onwards(At(100, 0), At(200, 0), 0);
  east.next = {&north};
  EdgeSegments edges;
  const MapSegmentRef alone[] = {east.ref()};
  const EdgeSegmentId id = edges.GenerateEdgeSegmentsForMapSegments(alone).front();
  const float fraction = edges.GetSegmentPathPosition(id, 0, At(50, 0)).position().fraction();
  const MapSegmentRef chained[] = {east.ref(), onwards.ref()};
  EXPECT_EQ(edges.GenerateEdgeSegmentsForMapSegments(chained).front(), id);
  EXPECT_EQ(edges.GetSegmentPathPosition(id, 0, At(50, 0)).position().fraction(), fraction);
}

TEST(EdgeSegments, NamesARouteSpanByItsRouteEndsAndFractions) {
  const Polyline line = {{0, 0}, {100, 0}, {200, 0}};
  EdgeSegments edges;
  constexpr uint64_t kRouteSpan = 12;
  const EdgeSegmentId id = edges.GenerateEdgeSegmentForRouteSpan(RouteId{7}, line, {0, 25}, {1, 50});
  EXPECT_EQ(id.low, 7ull << 16 | kRouteSpan);
  EXPECT_EQ(id.high, 16384ull << 16 | (1ull | 32768ull << 16) << 32);
  // Fractions beyond either end are clamped.
  const EdgeSegmentId beyond = edges.GenerateEdgeSegmentForRouteSpan(RouteId{7}, line, {0, -10}, {1, 150});
  EXPECT_EQ(beyond.high, (1ull | 65535ull << 16) << 32);
  // The top bits of the route id join the high half; a span named twice keeps its first geometry.
  const EdgeSegmentId high_route =
      edges.GenerateEdgeSegmentForRouteSpan(RouteId{int64_t{3} << 48 | 7}, line, {0, 25}, {1, 50});
  EXPECT_EQ(high_route.high, id.high | 3);
  const Polyline doubled = {{0, 0}, {200, 0}, {400, 0}};
  EXPECT_EQ(edges.GenerateEdgeSegmentForRouteSpan(RouteId{7}, doubled, {0, 50}, {1, 100}), id);

  EXPECT_FALSE(edges.GetSegmentPathPosition({99, 0}, 3, line[0]).has_segment_index()) << "unknown edge";
  const maps_edge_api::SegmentPathPosition position = edges.GetSegmentPathPosition(id, 3, {75, 0});
  EXPECT_EQ(position.segment_index(), 3);
  EXPECT_NEAR(position.position().fraction(), 0.4, 1e-6) << "50 of its 125 world units";

  EXPECT_GT(EdgeSegments::EdgeDetails(At(0, 0), At(100, 0), At(100, 100)).length_meters, 150) << "along the curve";
}

class EdgeSegmentsTest : public testing::Test {
 protected:
  EdgeSegmentPathsUpdate Paths(const std::vector<Polyline>& lines) {
    EdgeSegmentPathsUpdate parsed;
    EXPECT_TRUE(
        parsed.ParseFromString(PolylineRouteMatcher::MatchRoutes(town_.map, RoutesAlong(lines)).SerializeAsString()));
    return parsed;
  }

  MatchedTown town_{R"(
      A----B----C----D
           |
           E


      x----y----z )",
                    {{"ABCD"}, {"BE"}}};
  Polyline main_ = {town_.network.PointNear('A', 25, 0), town_.network.PointNear('C', 50, 0)};
};

TEST_F(EdgeSegmentsTest, AnUnmatchedRouteKeepsItsOwnSegments) {
  const EdgeSegmentPathsUpdate update = Paths({town_.Line("xyz"), town_.Line("x")});
  ASSERT_EQ(update.paths_size(), 1);
  EXPECT_EQ(update.paths(0).segment_path().segments_size(), 2);
  EXPECT_EQ(update.paths(0).route_positions_size(), 3);
  EXPECT_EQ(update.geometry_table().segments_size(), 2);
  // Each end at its place to the nearest ten-millionth of a degree.
  std::set<std::pair<int32_t, int32_t>> places;
  for (const char node : {'x', 'y', 'z'}) {
    const maps_prw_geometry::LatLngDegrees place = town_.network.LatLngOf(node);
    places.emplace(std::lround(place.lat * 1e7), std::lround(place.lng * 1e7));
  }
  for (const maps_edge_api::Segment& segment : update.geometry_table().segments()) {
    ASSERT_EQ(segment.coords_e7_size(), 4) << "straight";
    EXPECT_NEAR(segment.length_meters(), 100, 0.5);
    EXPECT_TRUE(places.contains({segment.coords_e7(0), segment.coords_e7(1)}));
    EXPECT_TRUE(places.contains({segment.coords_e7(2), segment.coords_e7(3)}));
  }
  EXPECT_EQ(update.paths(0).segment_path().end().segment_index(), 1);
}

TEST_F(EdgeSegmentsTest, AStretchOffTheRoadsBetweenTwoRoadsBecomesRouteSpans) {
  const EdgeSegmentPathsUpdate update =
      Paths({{town_.network.PointOf('A'), town_.network.PointOf('B'), town_.network.PointNear('B', 50, 400),
              town_.network.PointOf('C'), town_.network.PointOf('D')}});
  ASSERT_EQ(update.paths_size(), 1);
  const auto& segments = update.paths(0).segment_path().segments();
  constexpr uint64_t kRouteSpan = 12;
  std::vector<bool> spans;
  for (const maps_edge_api::SegmentIdentifier& segment : segments)
    spans.push_back((segment.id_low() & 0xFFFF) == kRouteSpan);
  EXPECT_THAT(spans, testing::ElementsAre(false, true, true, false));
  EXPECT_EQ(update.paths(0).route_positions_size(), 5);
}

TEST_F(EdgeSegmentsTest, PathsReproduceTheMatchedSegments) {
  EdgeSegmentPathsUpdate update = Paths({main_, town_.Line("ABE")});
  EXPECT_EQ(update.geometry_table().segments_size(), 4);
  const EdgeSegmentRouteMatchings matchings(update);
  int index = 0;
  for (const MapSegmentRef& segment : town_.Segments("ABCD")) {
    EXPECT_EQ(matchings.GetPositionOnRoute(segment, 5, kFirst), maps_prw_geometry::RoutePosition(index++, 5));
  }
  EXPECT_EQ(matchings.SegmentOnRouteness(RouteIdPattern::kSelected, town_.Segment("BE"), OnRouteType::kOneHop),
            kNotOnRoute);
  EXPECT_EQ(matchings.SegmentOnRouteness(RouteIdPattern::kAll, town_.Segment("BE"), OnRouteType::kOneHop), kOnRoute);
  EXPECT_LT(DistanceBetweenInMercatorMeters(
                *matchings.GetDestinationOnSegment(RouteIdPattern::kAll, town_.Segment("CD")), main_.back()),
            0.1);
  for (const RouteIdPattern pattern : {PatternFor(kSecond), RouteIdPattern::kAllButSelected}) {
    EXPECT_FALSE(matchings.GetDestinationOnSegment(pattern, town_.Segment("CD"))) << "the other route ends at E";
  }

  const std::vector<Point> points = matchings.GetPointsDownRoute(town_.BallOn("AB"), 35, 10);
  ASSERT_EQ(points.size(), 3);
  EXPECT_NEAR(DistanceBetweenInMercatorMeters(town_.network.PointOf('B'), points.back()), 30, 0.1);
  // From the furthest of the ball's roads.
  const std::vector<Point> beyond = matchings.GetPointsDownRoute(town_.BallOn("ABC"), 35, 10);
  ASSERT_EQ(beyond.size(), 3);
  EXPECT_NEAR(DistanceBetweenInMercatorMeters(town_.network.PointOf('C'), beyond.back()), 30, 0.1);
  EXPECT_TRUE(matchings.GetPointsDownRoute(town_.BallOn("AB"), 35, 0).empty());
  // No further than a step: at most the path's end.
  EXPECT_TRUE(matchings.GetPointsDownRoute(town_.BallOn("AB"), 10, 10).empty());
  const std::vector<Point> last = matchings.GetPointsDownRoute(town_.BallOn("CD"), 10, 10);
  ASSERT_EQ(last.size(), 1);
  EXPECT_LT(DistanceBetweenInMercatorMeters(last[0], main_.back()), 0.1);

  // A fraction that is no number puts the end of the path at the start of its edge.
  update.mutable_paths(0)->mutable_segment_path()->mutable_end()->mutable_position()->set_fraction(std::nanf(""));
  EXPECT_EQ(EdgeSegmentRouteMatchings(update).GetDestinationOnSegment(RouteIdPattern::kAll, town_.Segment("CD")),
            town_.Segment("CD")->GetStart());

  update.mutable_paths(0)->mutable_segment_path()->mutable_end()->mutable_position()->set_fraction(2e6);
  EXPECT_EQ(EdgeSegmentRouteMatchings(update).GetDestinationOnSegment(RouteIdPattern::kAll, town_.Segment("CD")),
            town_.Segment("CD")->GetStart());

  update.mutable_paths(0)->mutable_segment_path()->add_segments()->set_id_low(99);
  EXPECT_THAT(EdgeSegmentRouteMatchings(update).MatchedRoutes(), testing::ElementsAre(kSecond));
  EXPECT_FALSE(EdgeSegmentRouteMatchings(update).SelectedRouteId());
}

TEST_F(EdgeSegmentsTest, GivesNoPointDownARouteWhoseEndIsExactlyAsFarAsItLooks) {
  // The path runs along the whole of one road, and the look-ahead from that road's end reaches exactly as far.
  EdgeSegmentPathsUpdate update = Paths({town_.Line("AB")});
  maps_edge_api::SegmentPath& path = *update.mutable_paths(0)->mutable_segment_path();
  ASSERT_EQ(path.segments_size(), 1);
  path.mutable_start()->mutable_position()->set_fraction(0);
  path.mutable_end()->mutable_position()->set_fraction(1);
  const EdgeSegmentRouteMatchings matchings(update);
  EXPECT_THAT(matchings.GetPointsDownRoute(town_.BallOn("AB"), 0, 10), testing::IsEmpty());
  EXPECT_EQ(matchings.GetPointsDownRoute(town_.BallOn("AB"), 0.01, 10).size(), 1) << "a little further it is there";
}

TEST_F(EdgeSegmentsTest, ASecondPathOfARouteReplacesTheFirst) {
  EdgeSegmentPathsUpdate update = Paths({town_.Line("ABE"), main_});
  SegmentPathAndPolylinePositions& again = *update.add_paths();
  again = update.paths(1);
  again.mutable_segment_path()->mutable_id()->set_id(static_cast<int32_t>(ToInt64(kFirst)));
  const EdgeSegmentRouteMatchings matchings(update);
  EXPECT_EQ(matchings.GetRouteCount(), 2);
  EXPECT_EQ(matchings.GetPositionOnRoute(town_.Segment("CD"), 5, kFirst), maps_prw_geometry::RoutePosition(2, 5));
  EXPECT_EQ(matchings.SegmentOnRouteness(PatternFor(kFirst), town_.Segment("BE"), OnRouteType::kStrict), kNotOnRoute);
}

TEST_F(EdgeSegmentsTest, RebuildsAResultOnTheNearestEdge) {
  MapTrackingResult result = ResultAt(town_.network.PointNear('B', 25, 6));
  RoutePositionMap positions;
  PositionOnRouteMap messages;
  EdgeSegmentRouteMatchings(Paths({main_})).ProjectOntoRoutes(0, result, positions, messages, /*rebuild_result=*/true);
  EXPECT_NEAR(messages.at(kFirst).edge_segment_fraction(), 0.25, 0.01);
  EXPECT_EQ(result.segment.GetEdgeSegmentId(), town_.Segment("BC").GetEdgeSegmentId());
  EXPECT_EQ(result.bearing, MapTrackingResult::kNoBearing);
  EXPECT_NEAR(result.probability_ball.hypotheses_and_segments.front().hypothesis.probability(), 0.994, 0.001);
}

TEST_F(EdgeSegmentsTest, RematchingHelpsOnlyAnUnmatchedStretchOnAChangedMap) {
  const auto would_help = [&](const Polyline& line, bool map_changed) {
    EdgeSegmentPathsUpdate update = Paths({line});
    if (map_changed) update.set_map_generation(update.map_generation() - 1);
    return EdgeSegmentRouteMatchings(update).WillRematchingImproveRouteMatching(town_.map, {}, 100);
  };
  EXPECT_TRUE(would_help(town_.Line("xyz"), true));
  EXPECT_FALSE(would_help(town_.Line("xyz"), false));
  EXPECT_FALSE(would_help(main_, true));
  // Off the roads, but with an end, or both, where no tile is loaded: no newer map can be there yet.
  for (const int moved_from : {2, 0}) {
    EdgeSegmentPathsUpdate update = Paths({town_.Line("xyz")});
    update.set_map_generation(update.map_generation() - 1);
    for (maps_edge_api::Segment& segment : *update.mutable_geometry_table()->mutable_segments()) {
      ASSERT_EQ(segment.coords_e7_size(), 4);
      for (int i = moved_from; i < 4; i += 2) segment.set_coords_e7(i, segment.coords_e7(i) + 100'000'000);
    }
    EXPECT_FALSE(EdgeSegmentRouteMatchings(update).WillRematchingImproveRouteMatching(town_.map, {}, 100))
        << "moved from coordinate " << moved_from;
  }

  // An unmatched stretch counts only within the look-ahead of the ball's furthest road.
  Polyline leaving = town_.Line("ABCD");
  leaving.push_back(town_.network.PointNear('D', 0, -200));
  EdgeSegmentPathsUpdate update = Paths({leaving});
  update.set_map_generation(update.map_generation() - 1);
  const EdgeSegmentRouteMatchings matchings(update);
  EXPECT_FALSE(matchings.WillRematchingImproveRouteMatching(town_.map, town_.BallOn("AB"), 100));
  EXPECT_TRUE(matchings.WillRematchingImproveRouteMatching(town_.map, town_.BallOn("AB"), 250));
}

TEST_F(EdgeSegmentsTest, RematchingHelpsWhereEitherEndOfAnEdgeLiesOnATileOfAnotherVersion) {
  // A newer tile lies further east. Each edge of the matched route keeps the version of the tile it was matched on.
  support::RoadNetwork elsewhere("A-B", {{"AB"}}, {.tile = {17020, 11400, 15}});
  town_.provider.Add(elsewhere, 2);
  town_.map.TouchCellsTouchingBoundsInternal(1'000'000, std::nullopt, elsewhere.Bounds(), false, true);
  const maps_prw_geometry::LatLngDegrees newer = elsewhere.LatLngOf('A');
  for (const int moved : {0, 2}) {  // The first edge's start or end.
    EdgeSegmentPathsUpdate update = Paths({main_});
    update.set_map_generation(update.map_generation() - 1);
    EXPECT_FALSE(EdgeSegmentRouteMatchings(update).WillRematchingImproveRouteMatching(town_.map, {}, 100));
    maps_edge_api::Segment& edge = *update.mutable_geometry_table()->mutable_segments(0);
    ASSERT_EQ(edge.coords_e7_size(), 4);
    edge.set_coords_e7(moved, static_cast<int32_t>(std::lround(newer.lat * 1e7)));
    edge.set_coords_e7(moved + 1, static_cast<int32_t>(std::lround(newer.lng * 1e7)));
    EXPECT_TRUE(EdgeSegmentRouteMatchings(update).WillRematchingImproveRouteMatching(town_.map, {}, 100))
        << "moved coordinates from " << moved;
  }
}

TEST_F(EdgeSegmentsTest, ARouteThatPassesAnEdgeTwiceIsPlacedOnItsFirstPass) {
  EdgeSegmentPathsUpdate update = Paths({main_});
  maps_edge_api::SegmentPath& path = *update.mutable_paths(0)->mutable_segment_path();
  *path.add_segments() = path.segments(0);
  EXPECT_EQ(EdgeSegmentRouteMatchings(update).GetPositionOnRoute(town_.Segment("AB"), 5, kFirst),
            maps_prw_geometry::RoutePosition(0, 5));
}

TEST_F(EdgeSegmentsTest, AnUnusableLaterPathRemovesItsRouteAndNoSelectionSelectsNone) {
  EdgeSegmentPathsUpdate update = Paths({main_, town_.Line("ABE")});
  SegmentPathAndPolylinePositions& again = *update.add_paths();
  again = update.paths(1);
  again.mutable_segment_path()->add_segments()->set_id_low(99);
  EXPECT_THAT(EdgeSegmentRouteMatchings(update).MatchedRoutes(), testing::ElementsAre(kFirst));

  EdgeSegmentPathsUpdate unselected = Paths({main_});
  unselected.clear_selected_path_id();
  unselected.mutable_paths(0)->mutable_segment_path()->mutable_id()->set_id(0);
  EXPECT_EQ(EdgeSegmentRouteMatchings(unselected).GetRouteCount(), 1);
  EXPECT_FALSE(EdgeSegmentRouteMatchings(unselected).SelectedRouteId());
}

TEST_F(EdgeSegmentsTest, AnUpdateWithoutASelectedRouteNamesNoPathButKeepsTheMapGeneration) {
  const EdgeSegmentPathsUpdate update = PolylineRouteMatcher::MatchRoutes(town_.map, RoutesAlong({main_}, RouteId{99}));
  EXPECT_EQ(update.paths_size(), 1);
  EXPECT_FALSE(update.has_selected_path_id());
  EXPECT_TRUE(update.has_map_generation());
}

TEST(EdgeSegmentRouteMatchings, ALaneIsOnTheRouteOfItsRoadButPlacedByItsOwnEdge) {
  const LanedRoad road({0, 1, 2}, 3.5);
  const MapSegmentRef lane = road.lanes[1].ref();
  EdgeSegmentPathsUpdate update;
  const auto add_route = [&](RouteId id, const MapSegmentRef& segment) {
    maps_edge_api::Segment& geometry = *update.mutable_geometry_table()->add_segments();
    *geometry.mutable_id() = ToSegmentIdentifier(segment.GetEdgeSegmentId());
    for (const int coordinate : {480000000, 100000000, 480000000, 100040000}) geometry.add_coords_e7(coordinate);
    maps_edge_api::SegmentPath& path = *update.add_paths()->mutable_segment_path();
    path.mutable_id()->set_id(static_cast<int32_t>(ToInt64(id)));
    *path.add_segments() = ToSegmentIdentifier(segment.GetEdgeSegmentId());
  };
  add_route(kFirst, road.ref());
  add_route(kSecond, lane);
  const EdgeSegmentRouteMatchings matchings(update);
  ASSERT_NE(lane.GetEdgeSegmentId(), road.ref().GetEdgeSegmentId());
  EXPECT_EQ(matchings.SegmentOnRouteness(PatternFor(kFirst), road.lanes[2].ref(), OnRouteType::kStrict), kOnRoute);

  MapTrackingResult result = ResultAt(lane->GetStart());
  result.segment = lane;
  result.distance_along_segment = 30;
  RoutePositionMap positions;
  PositionOnRouteMap messages;
  matchings.SetRoutePositions(result, positions, messages);
  ASSERT_THAT(messages, testing::SizeIs(1));
  EXPECT_NEAR(messages.at(kSecond).edge_segment_fraction(), 0.1, 1e-6);
}

TEST_F(EdgeSegmentsTest, ProjectingLeavesARoutesPositionAloneAndRebuildsAroundTheNearestEdge) {
  EdgeSegmentPathsUpdate update = Paths({main_});
  maps_edge_api::SegmentPath& path = *update.mutable_paths(0)->mutable_segment_path();
  for (int i = 0; i < 5; ++i) *path.add_segments() = path.segments(i % 3);
  const EdgeSegmentRouteMatchings matchings(update);

  MapTrackingResult result = ResultAt(town_.network.PointNear('C', 50, 6));
  RoutePositionMap positions;
  PositionOnRouteMap messages;
  messages[kFirst].set_edge_segment_fraction(0.9f);
  matchings.ProjectOntoRoutes(0, result, positions, messages, /*rebuild_result=*/false);
  EXPECT_EQ(messages.at(kFirst).edge_segment_fraction(), 0.9f);
  EXPECT_TRUE(result.segment.IsNull());

  // Two edges behind the nearest and four ahead.
  matchings.ProjectOntoRoutes(0, result, positions, messages, /*rebuild_result=*/true);
  EXPECT_EQ(result.raw_likely_future_path.size(), 7);
  const MapSegmentRef& edge = result.segment;
  EXPECT_EQ(edge.GetEdgeSegmentId(), town_.Segment("CD").GetEdgeSegmentId());
  EXPECT_EQ(edge.ConnectionCount(), 0);
  EXPECT_EQ(edge.GetNaturalContinuationIndex(), 0);
  EXPECT_EQ(edge.RoadWidth(), 10);
  EXPECT_EQ(edge.RoadId(), -1);
  EXPECT_EQ(edge.GetBearingStandardDeviation(), 10);
  EXPECT_TRUE(edge->ToStringCore().starts_with("ROUTE-EDGE")) << edge->ToStringCore();
}

TEST_F(EdgeSegmentsTest, ACurvedEdgeIsFollowedAlongItsCurve) {
  // From A to B, bowed 50 m north at its control point: its middle lies 25 m north of the chord.
  const maps_prw_geometry::LatLngDegrees a = town_.network.LatLngOf('A');
  const maps_prw_geometry::LatLngDegrees b = town_.network.LatLngOf('B');
  const double north_50m = 50 / 111'195.0;
  EdgeSegmentPathsUpdate update;
  maps_edge_api::Segment& geometry = *update.mutable_geometry_table()->add_segments();
  geometry.mutable_id()->set_id_low(99);
  for (const double degrees : {a.lat, a.lng, (a.lat + b.lat) / 2 + north_50m, (a.lng + b.lng) / 2, b.lat, b.lng}) {
    geometry.add_coords_e7(static_cast<int32_t>(std::lround(degrees * 1e7)));
  }
  maps_edge_api::SegmentPath& path = *update.add_paths()->mutable_segment_path();
  path.mutable_id()->set_id(1);
  *path.add_segments() = geometry.id();

  MapTrackingResult result = ResultAt(town_.network.PointNear('A', 50, 25));
  RoutePositionMap positions;
  PositionOnRouteMap messages;
  EdgeSegmentRouteMatchings(update).ProjectOntoRoutes(0, result, positions, messages, /*rebuild_result=*/true);
  ASSERT_FALSE(result.segment.IsNull());
  EXPECT_TRUE(result.segment->IsCurved());
  EXPECT_LT(DistanceBetweenInMercatorMeters(result.position, town_.network.PointNear('A', 50, 25)), 1);
}

}  // namespace
}  // namespace maps_prw_snapping
