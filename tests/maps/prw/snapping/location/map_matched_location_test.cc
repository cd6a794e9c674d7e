#include <cmath>

#include <gmock/gmock.h>

#include "maps/prw/snapping/location/map_matched_location_proto_wrapper.h"

namespace maps_prw_snapping {
namespace {

using maps_prw_geometry::Point2;
using Wrapper = MapMatchedLocationProtoWrapper;

/// A hypothesis 50 m along a segment of 100 m, on the edge whose id is `edge` * 2^64.
OnSegmentHypothesisProto& AddHypothesis(MapMatchedLocationProto& proto, float probability, uint64_t edge) {
  auto& hypothesis = *proto.mutable_probability_ball()->add_on_segment_hypotheses();
  hypothesis.set_probability(probability);
  hypothesis.set_distance_mean_meters(50);
  hypothesis.set_distance_variance(100);
  hypothesis.set_distance_upper_truncation_meters(100);
  hypothesis.mutable_segment_identifier()->set_id_high(edge);
  return hypothesis;
}

TEST(MapMatchedLocation, AnswersUnknownForWhatTheMessageLacks) {
  MapMatchedLocationProto proto;
  proto.set_x_wu(1);
  EXPECT_FALSE(Wrapper(proto).IsValid());
  proto.set_y_wu(2);
  const auto location = Wrapper::Create(proto);
  EXPECT_TRUE(location->IsValid());
  EXPECT_FALSE(location->IsProbabilityBallValid());
  EXPECT_TRUE(std::isinf(location->Accuracy()));
  EXPECT_TRUE(std::isnan(location->BearingOrNan()));
  EXPECT_TRUE(std::isnan(location->BearingAccuracyOrNan()));
  EXPECT_EQ(location->ModalRoadProbability(), 1);
  EXPECT_FALSE(location->CurrentSegmentId());
  EXPECT_FALSE(location->PointOnClosestRoad());
  EXPECT_EQ(location->ProbabilityInRangeGivenOnRoute(7, {}, 0, 100), 0);

  proto.mutable_snapped_road_info()->set_closest_road_x_wu(5);
  EXPECT_FALSE(Wrapper(proto).PointOnClosestRoad()) << "half a point";
  proto.mutable_snapped_road_info()->set_closest_road_y_wu(6);
  EXPECT_EQ(Wrapper(proto).PointOnClosestRoad(), (Point2<int>{5, 6}));
  proto.mutable_snapped_road_info()->set_on_road(true);
  EXPECT_EQ(Wrapper(proto).PointOnClosestRoad(), (Point2<int>{1, 2}));

  EXPECT_TRUE(location->Level().empty());
  proto.mutable_level()->set_level_id(7);
  EXPECT_EQ(Wrapper(proto).Level(), (maps_prw_geometry::IndoorLevelReference{7, false}));
}

TEST(MapMatchedLocation, IntegratesTheTruncatedDistribution) {
  MapMatchedLocationProto proto;
  auto& hypothesis = AddHypothesis(proto, 0.5, 1);
  EXPECT_EQ(Wrapper::GetSegmentProbabilityInRange(hypothesis, -1, 101), 0.5);
  EXPECT_EQ(Wrapper::GetSegmentProbabilityInRange(hypothesis, 101, 200), 0);
  EXPECT_NEAR(Wrapper::GetSegmentProbabilityInRange(hypothesis, 40, 60), 0.5 * 0.6827, 1e-4);
  // Mass below the lower bound is cut off, not counted in.
  hypothesis.set_distance_mean_meters(5);
  hypothesis.set_distance_variance(100);
  EXPECT_NEAR(Wrapper::GetSegmentProbabilityInRange(hypothesis, -50, 10), 0.5 * (0.6915 - 0.3085) / (1 - 0.3085), 1e-3);
  hypothesis.set_distance_mean_meters(5000);  // No mass is left between the bounds.
  EXPECT_EQ(Wrapper::GetSegmentProbabilityInRange(hypothesis, 90, 110), 0.5);
  EXPECT_EQ(Wrapper::GetSegmentProbabilityInRange(hypothesis, 0, 90), 0);
}

TEST(MapMatchedLocation, SumsOverRoutesAndEdges) {
  const maps_prw_geometry::Route route({{0, 0}, {10000, 0}, {20000, 0}});
  MapMatchedLocationProto proto;
  (*AddHypothesis(proto, 0.5, 1).mutable_segment_start())[7].set_route_polyline_segment_index(1);
  (*AddHypothesis(proto, 0.125, 2).mutable_segment_start())[7].set_route_polyline_segment_index(9);
  AddHypothesis(proto, 0.25, 3).set_priority(4);
  const Wrapper location(proto);

  EXPECT_EQ(location.ProbabilityOnRouteGivenOnSegment(7), 0.625);
  EXPECT_EQ(location.ProbabilityOnRouteGivenOnSegment(8), 0) << "no hypothesis lies on route 8";
  EXPECT_EQ(location.ProbabilityOnPriorityOrAboveGivenOnSegment(4), 0.25);
  const double mean = route.distances_to_vertices_meters()[1] + 50;
  EXPECT_NEAR(location.ProbabilityInRangeGivenOnRoute(7, route, mean, 1e6), 0.25 / 0.625, 1e-6);

  const auto sums = location.ProbabilitiesOfEdgeSegmentsInRange(1050, 2000, [](absl::uint128 id) {
    return id == absl::MakeUint128(3, 0) ? std::optional(1000.0) : std::nullopt;
  });
  EXPECT_NEAR(sums.probability_in_range, 0.125, 1e-9);
  EXPECT_EQ(sums.probability_on_edges, 0.25);
  EXPECT_EQ(sums.total_probability, 0.875);
}

TEST(MapMatchedLocation, NormalisesTheFirstPositionOnARoute) {
  const std::vector<Point2<int>> points = {{0, 0}, {100, 0}, {200, 0}};
  MapMatchedLocationProto proto;
  auto& ball = *proto.mutable_probability_ball();
  (*ball.mutable_modal_route_position())[7].set_route_polyline_segment_distance_wu(130);
  for (const int index : {9, 0}) {
    auto& position = *ball.add_positions_on_routes();
    position.set_route_id(7);
    position.mutable_route_position()->set_route_polyline_segment_index(index);
  }
  for (const int id : {7, -3, 5}) ball.add_matched_route_ids(id);
  ball.mutable_positions_on_routes(0)->set_edge_segment_fraction(0.25);
  proto.mutable_snapped_road_info()->add_connected_non_branching_segment_ids(11);
  proto.mutable_snapped_road_info()->add_connected_non_branching_segment_ids(12);
  const Wrapper location(proto);

  EXPECT_EQ(location.CurrentSegmentId(), 11) << "the closest road's own segment comes first";
  EXPECT_TRUE(location.MatchedAgainstRoute(-3));
  EXPECT_FALSE(location.MatchedAgainstRoute(6));
  EXPECT_EQ(location.PositionOnEdgeRoute(7)->fraction, 0.25f);

  EXPECT_EQ(location.ModalPosition(7, points), maps_prw_geometry::RoutePosition(1, 30));
  EXPECT_FALSE(location.ModalOrProjectedPosition(7, points));
  EXPECT_THAT(location.SortedMatchedRoutes(), testing::ElementsAre(-3, 5, 7));
}

}  // namespace
}  // namespace maps_prw_snapping
