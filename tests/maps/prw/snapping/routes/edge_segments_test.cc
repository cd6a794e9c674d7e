#include <cmath>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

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
  EXPECT_TRUE(GetCenterline({}).empty());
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

  const std::vector<Point> points = matchings.GetPointsDownRoute(town_.BallOn("AB"), 35, 10);
  ASSERT_EQ(points.size(), 3);
  EXPECT_NEAR(DistanceBetweenInMercatorMeters(town_.network.PointOf('B'), points.back()), 30, 0.1);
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

  update.mutable_paths(0)->mutable_segment_path()->add_segments()->set_id_low(99);
  EXPECT_THAT(EdgeSegmentRouteMatchings(update).MatchedRoutes(), testing::ElementsAre(kSecond));
  EXPECT_FALSE(EdgeSegmentRouteMatchings(update).SelectedRouteId());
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
}

}  // namespace
}  // namespace maps_prw_snapping
