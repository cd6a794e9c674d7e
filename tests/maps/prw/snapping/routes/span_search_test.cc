#include "maps/prw/snapping/routes/span_search.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "matched_town.h"

namespace maps_prw_snapping {
namespace {

namespace geo = maps_prw_geometry;
using Algorithm = RouteListMatchingPiecewiseAlgorithm;
using Point = MapSegment::Point;
using testing::ElementsAre;
using testing::IsEmpty;

/// A polyline with its vertex distances, and spans of it.
struct Line {
  explicit Line(Polyline points)
      : points(std::move(points)), distances(geo::GetDistanceToPolylineVerticesInWorldUnits(this->points)) {}

  TrimmedSpan Span(int first, int last, Point start, Point end, bool may_be_mid_segment = true) const {
    return {points, distances, first, last, start, end, may_be_mid_segment};
  }
  TrimmedSpan Whole(bool may_be_mid_segment = true) const {
    return Span(0, static_cast<int>(points.size()) - 2, points.front(), points.back(), may_be_mid_segment);
  }

  Polyline points;
  std::vector<double> distances;
};

/// The roads that `span` runs along, with every tile of `town` loaded and gaps patched.
std::vector<MatchedSegment> MatchSpan(MatchedTown& town, const Line& line, const TrimmedSpan& span,
                                      const Algorithm::Options& options = {}) {
  town.map.ResetPatchedMapSegmentHolder();
  const auto segments_in_bounds = town.map.SegmentsTouchingBoundsFunctor();
  std::vector<MatchedSegment> out;
  ComputeMatchingForSpan(line.points, line.distances, kFirst, span,
                         Algorithm::GetRoadSegmentsInBound(segments_in_bounds),
                         town.map.patched_segment_holder()->PatchedSegmentsForGapFunctor(true), options, &out);
  return out;
}

std::vector<MatchedSegment> MatchWhole(MatchedTown& town, const Line& line, const Algorithm::Options& options = {}) {
  return MatchSpan(town, line, line.Whole(), options);
}

std::vector<MapSegmentRef> RoadsOf(const std::vector<MatchedSegment>& matching) {
  std::vector<MapSegmentRef> roads;
  for (const auto& [segment, info] : matching) roads.push_back(segment);
  return roads;
}

TEST(StartPseudoSegment, LeadsFromTheRouteOntoTheRoad) {
  MatchedTown town("A----B", {{"AB"}});
  const MapSegmentRef road = town.Segment("AB");
  const Point on_road = town.network.PointNear('A', 30, 0);
  const Point beside = town.network.PointNear('A', 30, 20);

  const MapSegmentRef pseudo = CreateStartPseudoSegment(beside, on_road, road);
  EXPECT_EQ(pseudo->GetStart(), beside);
  EXPECT_EQ(pseudo->GetEnd(), on_road);
  EXPECT_NEAR(pseudo->GetLengthMeters(), 20, 0.1);
  EXPECT_EQ(pseudo.ConnectionCount(), 1);
  EXPECT_EQ(pseudo.Connection(0), road);
  EXPECT_EQ(pseudo.RoadWidth(), 3);
  EXPECT_EQ(pseudo.RoadId(), 0);
  EXPECT_EQ(pseudo.GetEdgeSegmentId(), (EdgeSegmentId{13, 0}));
  EXPECT_EQ(pseudo.GetName(), "StartPseudoSegment");

  const geo::Vector2<int> kEast{1, 0};
  // From a point on the road itself the start moves a unit east, also where x wraps round the world.
  EXPECT_EQ(CreateStartPseudoSegment(on_road, on_road, road)->GetStart(), on_road + kEast);
  EXPECT_EQ(CreateStartPseudoSegment(on_road, on_road, road)->GetEnd(), on_road);
  const Point west_edge{-(1 << 29), 100};
  const Point east_edge{1 << 29, 100};
  EXPECT_EQ(CreateStartPseudoSegment(east_edge, west_edge, road)->GetStart(), east_edge + kEast);
}

TEST(PolySeg, AnEndPieceEndsWhereTheSpanDoes) {
  const Line line({{0, 0}, {100, 0}, {100, 300}, {500, 300}});
  const TrimmedSpan span = line.Span(0, 2, {40, 0}, {400, 300});
  EXPECT_EQ(span.RouteDistanceToStartOfSpan(), 40);
  EXPECT_EQ(span.RouteDistanceToEndOfSpan(), 700);
  struct Case {
    int index;
    Point start, end;
    double length, start_distance, end_distance;
  };
  for (const Case& c : {Case{0, {40, 0}, {100, 0}, 60, 40, 100}, Case{1, {100, 0}, {100, 300}, 300, 100, 400},
                        Case{2, {100, 300}, {400, 300}, 300, 400, 700}}) {
    PolySeg piece;
    piece.Set(span, c.index);
    EXPECT_EQ(piece.index, c.index);
    EXPECT_EQ(piece.start, c.start) << c.index;
    EXPECT_EQ(piece.end, c.end) << c.index;
    EXPECT_EQ(piece.length_wu, c.length) << c.index;
    EXPECT_EQ(piece.start_route_distance_wu, c.start_distance) << c.index;
    EXPECT_EQ(piece.end_route_distance_wu, c.end_distance) << c.index;
  }
}

TEST(RouteMatchPoint, GivesTheNormalisedPositionOnTheRoute) {
  const Polyline line = {{0, 0}, {100, 0}, {100, 300}};
  EXPECT_EQ((RouteMatchPoint{{}, 0, {40, 0}}.ToRoutePosition(line)), geo::RoutePosition(0, 40));
  EXPECT_EQ((RouteMatchPoint{{}, 0, {100, 0}}.ToRoutePosition(line)), geo::RoutePosition(1, 0));
  EXPECT_EQ((RouteMatchPoint{{}, 1, {100, 300}}.ToRoutePosition(line)), geo::RoutePosition(1, 300));
}

TEST(BoundedPriorityQueue, KeepsTheCheapestAndPopsTheLatestOfEqualCostFirst) {
  const auto node = [](double cost, int tag) { return SearchNode{nullptr, {{}, tag, {}}, 0, cost}; };
  const auto drain = [](BoundedPriorityQueue& queue) {
    std::vector<int> tags;
    while (!queue.empty()) tags.push_back(queue.Pop().match_point.route_segment_index);
    return tags;
  };

  BoundedPriorityQueue queue(3);
  for (const auto& [cost, tag] : std::vector<std::pair<double, int>>{{5, 1}, {1, 2}, {5, 3}, {1, 4}, {9, 5}}) {
    queue.Push(node(cost, tag));
  }
  // The costliest go first, the earliest of them before the later: 9, then the first 5.
  EXPECT_EQ(queue.size(), 3);
  EXPECT_THAT(drain(queue), ElementsAre(4, 2, 3));

  BoundedPriorityQueue single(1);
  for (const auto& [cost, tag] : std::vector<std::pair<double, int>>{{5, 1}, {2, 2}, {7, 3}, {2, 4}}) {
    single.Push(node(cost, tag));
  }
  EXPECT_THAT(drain(single), ElementsAre(4));
}

TEST(SpanSearch, StartsOnTheRoadThatTheSpanBeginsBesideOrOnTheOneStartingAtARemainder) {
  MatchedTown town("A----------B----C", {{"ABC"}});
  const Line line({town.network.PointNear('A', 100, 5), town.network.PointOf('B'), town.network.PointOf('C')});
  // A span where the route enters the map may start half-way along a road...
  EXPECT_EQ(RoadsOf(MatchWhole(town, line)), town.Segments("ABC"));
  // ...a remainder only on a road that starts there.
  EXPECT_EQ(RoadsOf(MatchSpan(town, line, line.Whole(/*may_be_mid_segment=*/false))), town.Segments("BC"));
}

TEST(SpanSearch, ARemainderDoesNotStartOnARoadThatStartsExactlyAbreastOfItsStart) {
  // The short road turns towards the route and ends nearer the remainder's start than it begins; its start lies due
  // south of that start, so it is not beside the first segment of the rest but level with its start.
  MatchedTown town("   T\n\n\nS", {{"ST", "", 1, 0}}, {.meters_per_character = 1});
  const Point start = town.network.PointNear('S', 0, 5);
  ASSERT_EQ(start.x, town.network.PointOf('S').x);
  const Line rest({start, {town.network.PointNear('S', 50, 5).x, start.y}, town.network.PointNear('S', 100, 5)});
  EXPECT_THAT(MatchSpan(town, rest, rest.Whole(/*may_be_mid_segment=*/false)), IsEmpty());
}

TEST(SpanSearch, AFirstRouteSegmentFromOffTheMapStartsOnARoadThatBeginsBesideIt) {
  MatchedTown town("x----------A---B", {{"AB"}});
  const Line line(town.Line("xB"));
  const std::vector<MatchedSegment> matching = MatchWhole(town, line);
  ASSERT_THAT(RoadsOf(matching), ElementsAre(town.Segment("AB")));
  EXPECT_NEAR(town.Meters(matching[0].second.start_position.polyline_segment_distance_wu()), 220, 1);
}

TEST(SpanSearch, TakesAJogThatTheRouteDoesNotMakeAtTheDistanceTheJogIsLong) {
  MatchedTown town(R"(
                C---------D
      A---------B )",
                   {{"ABCD"}});
  const Line line({town.network.PointOf('A'), town.network.PointNear('D', 0, -20)});
  EXPECT_EQ(RoadsOf(MatchWhole(town, line)), town.Segments("ABCD"));
}

TEST(SpanSearch, TakesARouteThatZigzagsBesideARoadUpToThreeTimesItsLength) {
  MatchedTown town("A--------B----C", {{"ABC"}});
  Polyline points = {town.network.PointOf('A')};
  for (const double east : {15, 45, 75, 105, 135, 165}) {
    points.push_back(town.network.PointNear('A', east, points.size() % 2 ? 40 : -40));
  }
  points.push_back(town.network.PointOf('B'));
  points.push_back(town.network.PointOf('C'));
  const Line line(points);
  EXPECT_EQ(RoadsOf(MatchWhole(town, line)), town.Segments("ABC"));
}

TEST(SpanSearch, WeighsEachRoadByItsPenalty) {
  MatchedTown town(R"(
      A---------B

      C---------D )",
                   {{"AB"}, {"CD"}});
  const Line line({town.network.PointNear('A', 0, -20), town.network.PointNear('B', 0, -20)});
  for (const char* penalised : {"AB", "CD"}) {
    Algorithm::Options options;
    options.segment_penalizer = [&](const MapSegmentRef& road) { return road == town.Segment(penalised) ? 2 : 1; };
    EXPECT_THAT(RoadsOf(MatchWhole(town, line, options)),
                ElementsAre(town.Segment(penalised == std::string_view("AB") ? "CD" : "AB")));
  }
}

TEST(SpanSearch, PrefersARoadThatCrossesTheRouteToOneBesideItAllTheWay) {
  // Straying 20 m either way at the ends costs a third of staying 15 m off.
  MatchedTown town(R"(
      A
      C---------------------------------------D






                                              B )",
                   {{"AB"}, {"CD"}}, {.meters_per_character = 5});
  const Line line({town.network.PointNear('A', 0, -20), town.network.PointNear('B', 0, 20)});
  EXPECT_THAT(RoadsOf(MatchWhole(town, line)), ElementsAre(town.Segment("AB")));
}

TEST(SpanSearch, KeepsAPartialPathOnlyIfItBeatsLeavingTheRouteUnmatched) {
  MatchedTown town("A---------B", {{"AB"}});
  struct Case {
    double meters_off;
    size_t roads;
  };
  // An unmatched stretch counts as lying 10 m off.
  for (const Case& c : {Case{5, 1}, Case{20, 0}}) {
    const Line line({town.network.PointNear('A', 0, c.meters_off), town.network.PointNear('B', 0, c.meters_off),
                     town.network.PointNear('B', 300, c.meters_off)});
    EXPECT_EQ(MatchWhole(town, line).size(), c.roads) << c.meters_off;
  }
}

TEST(SpanSearch, AShortRouteAgainstAOneWayStreetMatchesNothing) {
  MatchedTown town("A---------B", {{"AB", "", 1, 0}});
  const Line backwards({town.network.PointNear('A', 120, 0), town.network.PointNear('A', 100, 0)});
  EXPECT_THAT(MatchWhole(town, backwards), IsEmpty());
  const Line forwards({town.network.PointNear('A', 100, 0), town.network.PointNear('A', 120, 0)});
  EXPECT_THAT(RoadsOf(MatchWhole(town, forwards)), ElementsAre(town.Segment("AB")));
}

TEST(SpanSearch, ARouteAlongAShortOneWayStreetTheOtherWayDoesNotStartOnIt) {
  MatchedTown town("A--------------------T-S--------------------B", {{"ST", "", 1, 0}}, {.meters_per_character = 3});
  EXPECT_THAT(MatchWhole(town, Line(town.Line("AB"))), IsEmpty());
  // Nor does the rest of a route start on one that ends where it starts.
  const Line rest(town.Line("TB"));
  EXPECT_THAT(MatchSpan(town, rest, rest.Whole(/*may_be_mid_segment=*/false)), IsEmpty());
}

TEST(SpanSearch, ARouteEndingBesideARoadsLastMetresEndsOnTheRoute) {
  MatchedTown town("A---------B", {{"AB"}});
  const Line line({town.network.PointOf('A'), town.network.PointNear('B', -10, 40)});
  const std::vector<MatchedSegment> matching = MatchWhole(town, line);
  ASSERT_THAT(RoadsOf(matching), ElementsAre(town.Segment("AB")));
  EXPECT_EQ(matching[0].second.end_position, PositionOfEnd(line.points));
}

TEST(SpanSearch, BridgesFromAnEarlierSpanOnlyWhenAskedTo) {
  MatchedTown town(R"(
      A----B         C----D

                x )",
                   {{"AB"}, {"CD"}});
  const Line line(town.Line("ABxCD"));
  for (const bool patch : {false, true}) {
    Algorithm::Options options;
    options.patch_across_spans = patch;
    std::vector<MatchedSegment> out = {{town.Segment("AB"), {{0, 0}, {1, 0}}}};
    const auto segments_in_bounds = town.map.SegmentsTouchingBoundsFunctor();
    town.map.ResetPatchedMapSegmentHolder();
    ComputeMatchingForSpan(line.points, line.distances, kFirst, line.Span(3, 3, line.points[3], line.points[4]),
                           Algorithm::GetRoadSegmentsInBound(segments_in_bounds),
                           town.map.patched_segment_holder()->PatchedSegmentsForGapFunctor(true), options, &out);
    EXPECT_EQ(out.size(), patch ? 4 : 2) << patch;
    EXPECT_EQ(out.back().first, town.Segment("CD"));
  }
}

TEST(SpanSearch, LeavesOutARoadWhoseEndStraysBeyondItsToleranceOfTheRoute) {
  MatchedTown town(R"(
               N


      A----B        E----F )",
                   {{"ABNEF"}});
  const std::vector<MapSegmentRef> roads = RoadsOf(MatchWhole(town, Line(town.Line("ABEF"))));
  ASSERT_EQ(roads.size(), 3);
  EXPECT_EQ(roads[0], town.Segment("AB"));
  EXPECT_TRUE(roads[1]->IsPatched());
  EXPECT_EQ(roads[2], town.Segment("EF"));
}

TEST(SpanSearch, LeavesOutARoadThatCoversLessThanAThirdOfItsLengthOfTheRoute) {
  MatchedTown town(R"(
           N----M
           |    |
      P----Q    R----S )",
                   {{"PQNMRS"}});
  const Line line(town.Line("PQRS"));
  const std::vector<MapSegmentRef> roads = RoadsOf(MatchWhole(town, line));
  EXPECT_THAT(roads, testing::Not(testing::Contains(town.Segment("QN"))));
  EXPECT_THAT(roads, testing::IsSupersetOf({town.Segment("PQ"), town.Segment("NM"), town.Segment("RS")}));
}

}  // namespace
}  // namespace maps_prw_snapping
