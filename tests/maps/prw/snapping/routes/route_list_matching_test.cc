#include <array>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../hypotheses/sketched_roads.h"
#include "../tracker/laned_road.h"
#include "matched_town.h"
#include "proto/lane_scoring/trip_with_segments.pb.h"
#include "proto/snapping/named_branches.pb.h"

namespace maps_prw_snapping {
namespace {

namespace geo = maps_prw_geometry;
using testing::ElementsAre;

class RouteListMatchingTest : public testing::Test {
 protected:
  double MetersAlongFirst(const geo::RoutePosition& position) const {
    return matching_->get(kFirst).route().geometry.GetDistanceOnRouteMeters(position);
  }

  MatchedTown town_{R"(
      X----Y----A----B----C----D
                     |
                     E----F
                P--Q
                |  |
                S--R )",
                    {{"XYABCD", "High Street"}, {"BE"}, {"EF", "Quay"}, {"PQRSP", "Ring", 1, 0}}};
  std::shared_ptr<const RouteListMatching> matching_ = town_.Match({town_.Line("ABCD"), town_.Line("EF")});
};

TEST_F(RouteListMatchingTest, OnRoutenessCountsRoadsWithoutABranch) {
  const struct {
    const char* segment;
    RouteIdPattern pattern;
    int16_t depth;
    int16_t expected;
  } cases[] = {
      {"BC", RouteIdPattern::kSelected, -1, kOnRoute},         {"CB", RouteIdPattern::kSelected, 2, kNotOnRoute},
      {"YA", RouteIdPattern::kSelected, -1, kNotOnRoute},      {"YA", RouteIdPattern::kSelected, 1, 1},
      {"XY", RouteIdPattern::kSelected, 1, kNotOnRoute},       {"XY", RouteIdPattern::kSelected, 2, 2},
      {"EF", RouteIdPattern::kSelected, 1, kNotOnRoute},       {"EF", PatternFor(kSecond), 1, kOnRoute},
      {"BC", RouteIdPattern::kAllButSelected, 1, kNotOnRoute}, {"BE", RouteIdPattern::kAll, 1, 1},
      {"PQ", RouteIdPattern::kAll, 32766, kNotOnRoute},        {"PQ", RouteIdPattern::kAll, 32767, kNotOnRoute},
      {"YA", RouteIdPattern::kSelected, 0, kNotOnRoute},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(matching_->SegmentOnRouteness(c.pattern, town_.Segment(c.segment), OnRouteType{c.depth}), c.expected)
        << c.segment << " at depth " << c.depth;
  }
  EXPECT_TRUE(matching_->get(kFirst).GetPointsOnRoute(town_.Segment("PQ"), OnRouteType::kUnbounded).empty());
  const auto strict = town_.Match({town_.Line("ABCD")}, OnRouteType::kStrict);
  EXPECT_FALSE(strict->SegmentOnRouteFunctor(RouteIdPattern::kAll, OnRouteType::kOneHop)(town_.Segment("YA")));
  // A depth below -1 is unbounded for one hop only; from there on the matching's own depth holds.
  EXPECT_EQ(strict->SegmentOnRouteness(RouteIdPattern::kAll, town_.Segment("YA"), OnRouteType{-5}), 1);
  EXPECT_EQ(strict->SegmentOnRouteness(RouteIdPattern::kAll, town_.Segment("XY"), OnRouteType{-5}), kNotOnRoute);
}

TEST(RouteListMatchingAcrossMaps, CarriesAPositionAtAJointOnToTheRoadAheadFromAFirstHalfAndBehindFromASecond) {
  // The same roads in two maps; in the new one another road comes first, so that no segment keeps its id.
  MatchedTown old_town("A--B--------C", {{"ABC"}});
  MatchedTown new_town("A--B--------C\n\nP-Q", {{"PQ"}, {"ABC"}});
  // A second route far off these roads must not take the position found on the first away.
  Polyline far_off = old_town.Line("ABC");
  for (auto& point : far_off) point.y += 1'000'000;
  const auto routes = RoutesAlong({old_town.Line("ABC"), far_off});
  const auto match = [&](MatchedTown& town) {
    town.map.ResetPatchedMapSegmentHolder();
    return PolylineRouteMatcher::ComputeMatching(OnRouteType::kUnbounded, town.map,
                                                 town.map.patched_segment_holder()->PatchedSegmentsForGapFunctor(true),
                                                 routes);
  };
  const auto before = match(old_town);
  const auto after = match(new_town);
  const MapSegmentRef old_ab = old_town.Segment("AB");
  const struct {
    SegmentPosition at_b;
    const char* carried_to;
  } cases[] = {
      {{old_town.Segment("BC"), 0}, "BC"},
      {{old_ab, old_ab->GetLengthMeters()}, "AB"},
  };
  for (const auto& [at_b, carried_to] : cases) {
    EXPECT_EQ(after->GetCorrespondingSegmentPosition(*before, at_b).segment, new_town.Segment(carried_to))
        << carried_to;
  }
}

TEST_F(RouteListMatchingTest, WeighsTheSelectedRouteAboveAlternatesAboveOtherRoads) {
  std::vector<double> weights;
  for (const char* nodes : {"BC", "YA", "EF", "BE", "PQ"})
    weights.push_back(SegmentWeight(town_.Segment(nodes), *matching_, 174, 6));
  EXPECT_THAT(weights, ElementsAre(174, 87, 6, 3, 1));
}

/// Matchings that put every segment at the same on-routeness, one for the selected route and one for the others.
class FixedOnRouteness final : public EmptyRouteMatchings {
 public:
  FixedOnRouteness(int16_t selected, int16_t others) : selected_(selected), others_(others) {}

  int16_t SegmentOnRouteness(RouteIdPattern pattern, const MapSegmentRef&, OnRouteType type) const override {
    EXPECT_EQ(type, OnRouteType::kOneHop);
    if (pattern == RouteIdPattern::kSelected) return selected_;
    EXPECT_EQ(pattern, RouteIdPattern::kAllButSelected);
    return others_;
  }
  int GetRouteCount() const override { return 2; }
  std::optional<RouteId> SelectedRouteId() const override { return kFirst; }
  RouteIds MatchedRoutes() const override { return {kFirst, kSecond}; }

 private:
  int16_t selected_;
  int16_t others_;
};

TEST(SegmentWeight, GivesFeedersHalfTheirRoutesWeightButNoLessThanTheNextTier) {
  const struct {
    int16_t selected, others;
    double alternate_weight, expected;
  } cases[] = {
      {kOnRoute, kNotOnRoute, 4, 10}, {0, kNotOnRoute, 4, 10},       {2, kNotOnRoute, 4, 5},
      {2, kNotOnRoute, 30, 30},       {kNotOnRoute, kOnRoute, 4, 4}, {kNotOnRoute, 0, 4, 4},
      {kNotOnRoute, 3, 4, 2},         {kNotOnRoute, 3, 1, 1},        {kNotOnRoute, kNotOnRoute, 4, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SegmentWeight({}, FixedOnRouteness(c.selected, c.others), 10, c.alternate_weight), c.expected)
        << c.selected << " " << c.others << " " << c.alternate_weight;
  }
}

TEST_F(RouteListMatchingTest, ConvertsBetweenSegmentAndRoutePositions) {
  const RouteMatching& route = matching_->get(kFirst);
  EXPECT_NEAR(MetersAlongFirst(*route.GetPointOnRoute(town_.Segment("BC"), 30, OnRouteType::kStrict)), 130, 1);
  EXPECT_NEAR(MetersAlongFirst(*route.GetPointOnRoute(town_.Segment("XY"), 30, OnRouteType{2})), -170, 1);

  const auto in_meters = matching_->GetPositionOnRoute(town_.Segment("BC"), 30, kFirst);
  EXPECT_EQ(in_meters->polyline_segment_index(), 1);
  EXPECT_NEAR(in_meters->polyline_segment_distance_wu(), 30, 0.01);
  EXPECT_FALSE(matching_->GetPositionOnRoute(town_.Segment("BC"), 30, RouteId{9}));
  EXPECT_TRUE(matching_->GetPositionOnRoute(town_.Segment("YA"), 0, kFirst)) << "one road short of the route";

  const SegmentPosition projected = matching_->GetProjectionOnSelectedRoute(town_.network.PointNear('C', 40, 9));
  EXPECT_EQ(projected.segment, town_.Segment("CD"));
  EXPECT_NEAR(projected.distance, 40, 0.1);
  const SegmentPosition at_vertex = matching_->GetProjectionOnSelectedRoute(town_.network.PointOf('C'));
  EXPECT_EQ(at_vertex.segment, town_.Segment("CD")) << "the road that starts there";
  EXPECT_EQ(at_vertex.distance, 0);
  EXPECT_FALSE(matching_->GetDestinationOnSegment(RouteIdPattern::kSelected, town_.Segment("EF")));
  EXPECT_TRUE(matching_->GetDestinationOnSegment(RouteIdPattern::kAll, town_.Segment("EF")));
  EXPECT_EQ(route.GetCorrespondingSegmentPosition({1, 0}, /*prefer_next=*/false).segment, town_.Segment("AB"));
  EXPECT_EQ(route.GetCorrespondingSegmentPosition({1, 0}, /*prefer_next=*/true).segment, town_.Segment("BC"));
  EXPECT_TRUE(route.GetCorrespondingSegmentPosition({0, -50}, /*prefer_next=*/true).segment.IsNull());

  const auto furthest = matching_->GetFurthestMatchings();
  ASSERT_EQ(furthest.size(), 2);
  EXPECT_EQ(furthest.at(kFirst).first, town_.Segment("CD").PolylineId());
  EXPECT_NEAR(MetersAlongFirst(furthest.at(kFirst).second), 300, 1);

  // Positions carry over only between matchings of one route list; one on a route stays as it is.
  const SegmentPosition on_route{town_.Segment("BC"), 25};
  const SegmentPosition carried = matching_->GetCorrespondingSegmentPosition(*matching_, on_route);
  EXPECT_EQ(carried.segment, on_route.segment);
  EXPECT_EQ(carried.distance, 25);
  const auto again = town_.Match({town_.Line("ABCD"), town_.Line("EF")});
  EXPECT_TRUE(again->GetCorrespondingSegmentPosition(*matching_, on_route).segment.IsNull());
}

TEST_F(RouteListMatchingTest, ListsPointsDownTheRouteUntilItEnds) {
  const auto points = matching_->GetPointsDownRoute(town_.BallOn("ABC"), 35, 10);
  ASSERT_EQ(points.size(), 4);
  EXPECT_NEAR(geo::DistanceBetweenInMercatorMeters(town_.network.PointOf('C'), points.back()), 40, 0.1);
  EXPECT_THAT(matching_->GetPointsDownRoute(town_.BallOn("CD"), 35, 10), ElementsAre(town_.network.PointOf('D')));
  EXPECT_TRUE(matching_->GetPointsDownRoute(town_.BallOn("PQ"), 35, 10).empty());
  EXPECT_TRUE(matching_->GetPointsDownRoute(town_.BallOn("ABC"), 35, 0).empty());
  EXPECT_EQ(matching_->GetPointsDownRoute(town_.BallOn("ABC"), 30, 10).size(), 3) << "no step past the distance asked";
  // The furthest of the ball's roads counts, wherever it stands in the ball.
  LocationProbabilityBall ahead_first = town_.BallOn("BC");
  ahead_first.hypotheses_and_segments.push_back(town_.BallOn("AB").hypotheses_and_segments.front());
  EXPECT_EQ(matching_->GetPointsDownRoute(ahead_first, 35, 10), points);
}

TEST_F(RouteListMatchingTest, PlacesAResultByItsSegmentElseByItsDensestMode) {
  MapTrackingResult result = ResultAt(town_.network.PointNear('E', 20, 0));
  result.segment = town_.Segment("EF");
  result.distance_along_segment = 20;
  result.segment_modes = {
      {town_.Segment("AB"), {90, 0.1}}, {town_.Segment("BC"), {5, 0.2}}, {town_.Segment("PQ"), {1, 0.5}}};
  result.probability_ball = town_.BallOn("BC");
  RoutePositionMap positions;
  PositionOnRouteMap messages;
  matching_->SetRoutePositions(result, positions, messages);
  EXPECT_NEAR(MetersAlongFirst(positions.at(kFirst)), 105, 1);
  EXPECT_THAT(messages, ElementsAre(testing::Key(kSecond)));
  const auto& starts = result.probability_ball.hypotheses_and_segments[0].hypothesis.segment_start();
  ASSERT_EQ(starts.size(), 1);
  EXPECT_EQ(starts.at(1).route_polyline_segment_index(), 1);

  // Projecting fills in only what is missing.
  matching_->ProjectOntoRoutes(0, result, positions, messages, /*rebuild_result=*/false);
  EXPECT_NEAR(MetersAlongFirst(positions.at(kFirst)), 105, 1);
  EXPECT_NEAR(MetersAlongFirst(geo::RoutePosition(messages.at(kFirst).route_position())), 120, 1);
  EXPECT_EQ(result.segment, town_.Segment("EF"));

  // A later placement keeps the positions there are, but describes where the result now lies.
  result.segment = town_.Segment("CD");
  matching_->SetRoutePositions(result, positions, messages);
  EXPECT_NEAR(MetersAlongFirst(positions.at(kFirst)), 105, 1);
  EXPECT_NEAR(MetersAlongFirst(geo::RoutePosition(messages.at(kFirst).route_position())), 220, 1);
  // Rebuilding the result starts both afresh from the projection.
  matching_->ProjectOntoRoutes(0, result, positions, messages, /*rebuild_result=*/true);
  EXPECT_NEAR(MetersAlongFirst(positions.at(kFirst)), 120, 1);
  EXPECT_NEAR(MetersAlongFirst(geo::RoutePosition(messages.at(kFirst).route_position())), 120, 1);
}

TEST_F(RouteListMatchingTest, NamesTheRoadsThatLeaveTheRoute) {
  const NamedBranchFromRouteList list = matching_->GetNamedBranchFromRouteList();
  ASSERT_EQ(list.branches_size(), 1);
  EXPECT_EQ(list.branches(0).name(), "Quay");
  EXPECT_NEAR(list.branches(0).exit_end_bearing(), 180, 1);
  EXPECT_EQ(static_cast<int>(list.branches(0).named_end_x_wu()), town_.network.PointOf('F').x);
  const auto unselected = town_.Match({town_.Line("ABCD"), town_.Line("EF")}, OnRouteType::kUnbounded, RouteId{9});
  EXPECT_EQ(unselected->GetNamedBranchFromRouteList().branches_size(), 0) << "no selected route";
}

TEST_F(RouteListMatchingTest, DescribesTripsForLaneScoring) {
  const auto list = matching_->ComputeTripWithSegmentsList();
  EXPECT_EQ(list.selected_route_id(), 1);
  ASSERT_EQ(list.trips_size(), 2);
  const auto& segments = list.trips(0).segments();
  ASSERT_FALSE(segments.empty());
  EXPECT_EQ(segments.begin()->map_id(), 1);
  EXPECT_TRUE(segments.begin()->lanes_do_not_continue());
  // A road without lanes has none from elsewhere than the lane tile.
  EXPECT_THAT(segments.begin()->lane_geometry_source(),
              ElementsAre(maps_prw_nav::lane_scoring::LANE_GEOMETRY_LANE_TILE));
  EXPECT_NEAR(MetersAlongFirst(geo::RoutePosition(segments.rbegin()->end_position())), 300, 1);
}

/// Projects onto routes with no map at all.
MapTrackingResult Rebuilt(const std::vector<Polyline>& lines, RouteId selected, MapTrackingResult result,
                          int64_t now_ms = 0) {
  RoutePositionMap positions;
  PositionOnRouteMap messages;
  RouteListMatching(RoutesAlong(lines, selected), {})
      .ProjectOntoRoutes(now_ms, result, positions, messages, /*rebuild_result=*/true);
  return result;
}

TEST(ProjectOntoRoutes, FavoursTheSelectedOfTwoEquallyNearRoutesTenToOne) {
  const MapTrackingResult result =
      Rebuilt({{{0, 200}, {5000, 200}, {10000, 200}}, {{0, -200}, {5000, -200}, {10000, -200}}, {{7, 7}}}, kSecond,
              ResultAt({4900, 0}));
  EXPECT_TRUE(result.valid && result.on_road);
  EXPECT_EQ(result.position, (MapSegment::Point{4900, -200}));
  EXPECT_EQ(result.bearing, MapTrackingResult::kNoBearing);
  EXPECT_THAT(result.raw_likely_future_path, ElementsAre(result.segment, testing::_));
  std::map<int64_t, double> by_route;
  for (const auto& [hypothesis, segment] : result.probability_ball.hypotheses_and_segments) {
    by_route[hypothesis.segment_start().begin()->first] += hypothesis.probability();
  }
  EXPECT_NEAR(by_route[1], 1.0 / 11, 1e-6);
  EXPECT_NEAR(by_route[2], 10.0 / 11, 1e-6);
  EXPECT_EQ(result.probability_ball.hypotheses_and_segments.front().segment, result.segment);
  // Named by the route and the polyline segment.
  EXPECT_EQ(result.segment.GetEdgeSegmentId(),
            (EdgeSegmentId{static_cast<uint64_t>(EdgeIdSchemas::kRoute), 2ull << 32}));
}

TEST(ProjectOntoRoutes, TheBearingOutweighsNearnessAndAStaleOffRoadAnswerIsIgnored) {
  const Polyline there_and_back = {{0, 0}, {10000, 0}, {10000, 900}, {0, 900}};
  MapTrackingResult result = ResultAt({3000, 10});
  result.bearing = 268;
  result.bearing_standard_deviation = 10;
  result.off_road_result = {.valid = true, .time = 0, .position = {6000, 10}, .position_standard_deviation = 10};
  EXPECT_EQ(Rebuilt({there_and_back}, kFirst, result, 1500).position, (MapSegment::Point{6000, 900}));
  EXPECT_EQ(Rebuilt({there_and_back}, kFirst, result, 2000).position, (MapSegment::Point{3000, 900}));
  EXPECT_EQ(Rebuilt({there_and_back}, kFirst, result).bearing, 270);
}

TEST(ProjectOntoRoutes, TakesTheOffRoadBearingAndSpeedAndKeepsFaintNeighbours) {
  const Polyline there_and_back = {{0, 0}, {10000, 0}, {10000, 900}, {0, 900}};
  MapTrackingResult result = ResultAt({6000, 10});
  result.bearing = 268;
  result.bearing_standard_deviation = 10;
  result.speed = 5;
  result.speed_standard_deviation = 2;
  result.off_road_result = {.valid = true,
                            .position = {6000, 10},
                            .position_standard_deviation = 10,
                            .speed = 12,
                            .speed_standard_deviation = 1,
                            .bearing = 92,
                            .bearing_standard_deviation = 10};
  const MapTrackingResult eastwards = Rebuilt({there_and_back}, kFirst, result);
  EXPECT_EQ(eastwards.position, (MapSegment::Point{6000, 0}));
  EXPECT_EQ(eastwards.speed, 12);
  EXPECT_EQ(eastwards.speed_standard_deviation, 1);
  EXPECT_EQ(eastwards.speed_along_segment, 12);
  EXPECT_NEAR(eastwards.distance_along_segment, 6000 / geo::WorldUnitsPerMeterAtY(10), 1e-6);
  for (const auto& [hypothesis, segment] : eastwards.probability_ball.hypotheses_and_segments) {
    EXPECT_FLOAT_EQ(hypothesis.distance_variance(), 100);
  }

  // Pieces of about 50 m with the vehicle half-way along the first: the third holds a share near 3e-14, still kept.
  const MapTrackingResult faint = Rebuilt({{{0, 0}, {1340, 0}, {2680, 0}, {4020, 0}}}, kFirst, ResultAt({670, 0}));
  ASSERT_EQ(faint.probability_ball.hypotheses_and_segments.size(), 3);
  EXPECT_LT(faint.probability_ball.hypotheses_and_segments.back().hypothesis.probability(), 1e-10);
}

TEST(RouteMatching, ASegmentLeadingOnlyOntoTheRoutesSecondRoadLeadsToItsStart) {
  MatchedTown town(R"(
      A----B----C
           |
           G )",
                   {{"ABC", "", 1, 0}, {"GB"}});
  const auto matching = town.Match({town.Line("ABC")});
  const RouteMatching& route = matching->get(kFirst);
  ASSERT_EQ(SegmentsOf(route), town.Segments("ABC"));
  EXPECT_EQ(route.SegmentOnRouteness(town.Segment("GB"), OnRouteType::kLeadsToStart), 0);
  EXPECT_EQ(route.SegmentOnRouteness(town.Segment("GB"), OnRouteType::kOneHop), 0);
  EXPECT_EQ(route.SegmentOnRouteness(town.Segment("GB"), OnRouteType::kStrict), kNotOnRoute);
  EXPECT_EQ(route.GetPointOnRoute(town.Segment("GB"), town.Segment("GB")->GetLengthMeters(), OnRouteType::kOneHop),
            geo::RoutePosition(1, 0));
}

TEST(RouteMatching, LooksAsManyRoadsAheadAsItsTypeAllowsTowardsTheRoutesStart) {
  MatchedTown town(R"(
      A----B----C
           |
           G
           |
           H )",
                   {{"ABC", "", 1, 0}, {"HGB"}});
  const auto matching = town.Match({town.Line("ABC")});
  const RouteMatching& route = matching->get(kFirst);
  ASSERT_EQ(SegmentsOf(route), town.Segments("ABC"));
  EXPECT_EQ(route.SegmentOnRouteness(town.Segment("HG"), OnRouteType{2}), 2);
  EXPECT_EQ(route.SegmentOnRouteness(town.Segment("HG"), OnRouteType::kOneHop), kNotOnRoute);
  // A position on a road leading onto the route's start carries over as it is.
  const SegmentPosition feeder{town.Segment("GB"), 5};
  const SegmentPosition carried = matching->GetCorrespondingSegmentPosition(*matching, feeder);
  EXPECT_EQ(carried.segment, feeder.segment);
  EXPECT_EQ(carried.distance, 5);
}

TEST(RouteMatching, KeysLanesByTheirRoadAndPicksThePassLeastOffTheRoute) {
  const LanedRoad road({0, 1, 2}, 3.5);
  const Route route{
      geo::Route({road.GetStart(), road.GetEnd() + geo::Vector2<int>{road.GetEnd().x - road.GetStart().x, 0}})};
  const double wu = road.GetLengthWu();
  const auto matching = [&](std::vector<std::pair<geo::RoutePosition, geo::RoutePosition>> passes) {
    std::vector<MatchedSegment> pairs;
    for (const auto& [start, end] : passes) pairs.push_back({road.ref(), {start, end}});
    return RouteMatching(route, std::move(pairs), OnRouteType::kStrict);
  };

  const RouteMatching once = matching({{{0, 0}, {0, 2 * wu}}});
  ASSERT_NE(road.lanes[1].ref().GetEdgeSegmentId(), road.ref().GetEdgeSegmentId());
  EXPECT_EQ(once.SegmentOnRouteness(road.lanes[1].ref(), OnRouteType::kStrict), kOnRoute);
  // Stretched over twice its length, its middle lies half-way along the stretch.
  EXPECT_EQ(once.GetCorrespondingSegmentPosition({0, wu}, false).distance, road.GetLengthMeters() / 2);
  EXPECT_TRUE(once.GetDestinationOnSegment(road.ref()));
  EXPECT_FALSE(matching({{{0, 0}, {0, wu}}}).GetDestinationOnSegment(road.ref())) << "the route goes on";

  EXPECT_EQ(matching({{{0, 0}, {0, wu}}, {{0, wu}, {0, 2 * wu}}}).GetPointOnRoute(road.ref(), 0, OnRouteType::kStrict),
            geo::RoutePosition(0, 0))
      << "equally near: the first";
  EXPECT_EQ(
      matching({{{0, -100}, {0, wu}}, {{0, wu}, {0, 2 * wu}}}).GetPointOnRoute(road.ref(), 0, OnRouteType::kStrict),
      geo::RoutePosition(0, wu))
      << "the first starts before the route";
}

/// A road with a name and a polyline of its own.
struct NamedRoad : SketchedRoad {
  using SketchedRoad::SketchedRoad;
  std::string GetName(const OwnerPtr&) const override { return name; }
  int64_t PolylineId(const OwnerPtr&) const override { return polyline_id; }
  std::string name;
  int64_t polyline_id = 1;
};

/// A route along `main` and on, and a way off it that bends from south to east and goes on east.
struct Junction {
  Junction() {
    main.next = {&onward, &exit[0]};
    for (size_t i = 0; i + 1 < exit.size(); ++i) exit[i].next = {&exit[i + 1]};
  }
  std::vector<std::string> Branches() const {
    const RouteMatching matching(route, {{main.ref(), {{0, 0}, {0, 100}}}, {onward.ref(), {{1, 0}, {1, 100}}}},
                                 OnRouteType::kStrict);
    const NamedBranchFromRouteList list = matching.GetNamedBranchFromRouteList();
    std::vector<std::string> names;
    for (const NamedBranchFromRoute& branch : list.branches()) names.push_back(branch.name());
    return names;
  }

  NamedRoad main{At(0, 0), At(100, 0)};
  NamedRoad onward{At(100, 0), At(200, 0)};
  std::array<NamedRoad, 8> exit = {NamedRoad(At(100, 0), At(100, -10), At(110, -10)),
                                   NamedRoad(At(110, -10), At(120, -10)),
                                   NamedRoad(At(120, -10), At(130, -10)),
                                   NamedRoad(At(130, -10), At(140, -10)),
                                   NamedRoad(At(140, -10), At(150, -10)),
                                   NamedRoad(At(150, -10), At(160, -10)),
                                   NamedRoad(At(160, -10), At(170, -10)),
                                   NamedRoad(At(170, -10), At(180, -10))};
  Route route{geo::Route({At(0, 0), At(100, 0), At(200, 0)})};
};

TEST(RouteMatching, NamesARoadLeavingTheRouteByItsFirstNamedSegmentWithinSixOnASingleWay) {
  for (const size_t named : {0, 5, 6}) {
    Junction junction;
    junction.exit[named].name = "Quay";
    EXPECT_EQ(junction.Branches().size(), named <= 5 ? 1 : 0) << named;
  }
  Junction skipping;
  skipping.exit[1].name = "Unknown road";
  skipping.exit[2].name = "Link";
  skipping.exit[2].polyline_id = int64_t{1} << 52;
  skipping.exit[3].name = "Quay";
  EXPECT_THAT(skipping.Branches(), ElementsAre("Quay")) << "neither unknown nor a connector";

  Junction fork;
  fork.exit[1].next.push_back(&fork.exit[7]);
  fork.exit[2].name = "Quay";
  EXPECT_THAT(fork.Branches(), testing::IsEmpty());

  Junction single;
  single.main.next = {&single.exit[0]};
  single.exit[0].name = "Quay";
  EXPECT_THAT(single.Branches(), testing::IsEmpty()) << "no junction where the road goes only one way";

  // Where the way leaves and the named road starts, both bending from south to east here.
  Junction at_once;
  at_once.exit[0].name = "Quay";
  const RouteMatching matching(at_once.route,
                               {{at_once.main.ref(), {{0, 0}, {0, 100}}}, {at_once.onward.ref(), {{1, 0}, {1, 100}}}},
                               OnRouteType::kStrict);
  const NamedBranchFromRouteList list = matching.GetNamedBranchFromRouteList();
  ASSERT_EQ(list.branches_size(), 1);
  EXPECT_EQ(static_cast<int>(list.branches(0).exit_end_x_wu()), At(110, -10).x);
  EXPECT_NEAR(list.branches(0).exit_end_bearing(), 90, 1e-3);
  EXPECT_NEAR(list.branches(0).named_start_bearing(), 180, 1e-3);
}

TEST(RouteList, PutsTheSelectedRouteFirstAndCanKeepItAlone) {
  const std::vector<Polyline> lines = {{{0, 0}, {1, 1}}, {{0, 0}, {2, 2}}};
  const auto routes = RoutesAlong(lines, kSecond);
  EXPECT_THAT(routes->route_ids(), ElementsAre(kSecond, kFirst));
  EXPECT_THAT(routes->CopyWithSelectedOnly()->route_ids(), ElementsAre(kSecond));
  EXPECT_FALSE(*routes == *RoutesAlong(lines, kFirst));
  EXPECT_TRUE(*RoutesAlong(lines, RouteId{9})->CopyWithSelectedOnly() == RouteList());
}

TEST(RouteList, RoutesDifferInEveryPartAndACopyOfTheSelectedKeepsAllButItsSteps) {
  const Route base{geo::Route({{0, 0}, {1, 1}}), {{0, 0}, {100, 10}}, {{7, false}}, {{}}};
  Route later = base;
  later.eta_points[1].second = 11;
  Route outdoors = base;
  outdoors.indoor_level_references[0].outdoors = true;
  Route more_steps = base;
  more_steps.steps.emplace_back();
  for (const Route* other : {&later, &outdoors, &more_steps}) EXPECT_FALSE(base == *other);
  EXPECT_TRUE(base == Route(base));

  const RouteList list(kFirst, 12, {{kFirst, base}, {kSecond, later}});
  const std::shared_ptr<RouteList> copy = list.CopyWithSelectedOnly();
  ASSERT_THAT(copy->route_ids(), ElementsAre(kFirst));
  const Route& kept = copy->routes().at(kFirst);
  EXPECT_TRUE(kept.geometry == base.geometry);
  EXPECT_EQ(kept.eta_points, base.eta_points);
  EXPECT_EQ(kept.indoor_level_references, base.indoor_level_references);
  EXPECT_TRUE(kept.steps.empty());
  EXPECT_EQ(copy->simplification_wu(), 12);
}

}  // namespace
}  // namespace maps_prw_snapping
