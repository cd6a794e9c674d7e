#include "maps/prw/snapping/integrators/map_matched_location_proto.h"

#include <functional>
#include <limits>

#include <gmock/gmock.h>

#include "support/tiles/loaded_map.h"

namespace maps_prw_snapping {
namespace {

LocationIntegratorResult OnRoad() {
  LocationIntegratorResult result;
  result.valid = true;
  result.on_road = true;
  result.position = {1000, -2000};
  result.position_standard_deviation = 4;
  result.speed = 12;
  result.speed_standard_deviation = 1;
  result.bearing = 90;
  result.bearing_standard_deviation = 5;
  return result;
}

TEST(CreateMapMatchedLocationProto, WritesOnlyWhatTheResultKnows) {
  constexpr double kUnknown = std::numeric_limits<double>::infinity();
  const struct {
    const char* what;
    std::function<void(LocationIntegratorResult&)> change;
    std::function<bool(const MapMatchedLocationProto&)> holds;
  } cases[] = {
      {"all known", [](auto&) {},
       [](const auto& proto) {
         return proto.x_wu() == 1000 && proto.y_wu() == -2000 && proto.accuracy_meters() == 4 &&
                proto.speed_mps() == 12 && proto.speed_accuracy_mps() == 1 && proto.bearing_degrees() == 90 &&
                proto.bearing_accuracy_degrees() == 5 && proto.snapped_road_info().on_road() &&
                !proto.has_in_startup_confusion() && !proto.has_probability_ball() && !proto.has_level() &&
                !proto.has_will_rematching_improve_route_matching() && !proto.has_modal_road_probability() &&
                !proto.has_lane_nudging_message();
       }},
      {"no accuracy", [](auto& result) { result.position_standard_deviation = kUnknown; },
       [](const auto& proto) { return !proto.has_accuracy_meters(); }},
      {"infinite speed", [](auto& result) { result.speed = kUnknown; },
       [](const auto& proto) { return !proto.has_speed_mps(); }},
      {"no speed accuracy", [](auto& result) { result.speed_standard_deviation = kUnknown; },
       [](const auto& proto) { return !proto.has_speed_accuracy_mps(); }},
      {"no bearing", [](auto& result) { result.bearing = MapTrackingResult::kNoBearing; },
       [](const auto& proto) { return !proto.has_bearing_degrees(); }},
      {"bearing 0", [](auto& result) { result.bearing = 0; },
       [](const auto& proto) { return proto.has_bearing_degrees() && proto.bearing_degrees() == 0; }},
      {"no bearing accuracy", [](auto& result) { result.bearing_standard_deviation = kUnknown; },
       [](const auto& proto) { return !proto.has_bearing_accuracy_degrees(); }},
      {"awaiting motion", [](auto& result) { result.awaiting_motion = true; },
       [](const auto& proto) { return proto.in_startup_confusion(); }},
      {"off road, no road near", [](auto& result) { result.on_road = false; },
       [](const auto& proto) { return !proto.has_snapped_road_info(); }},
      {"modal road less than sure", [](auto& result) { result.modal_road_probability = 0.75; },
       [](const auto& proto) { return proto.modal_road_probability() == 0.75f; }},
      {"rematching would help", [](auto& result) { result.rematching_would_improve = true; },
       [](const auto& proto) { return proto.will_rematching_improve_route_matching(); }},
      {"lanes", [](auto& result) { result.lane_probabilities = {0.25, 0.75}; },
       [](const auto& proto) { return proto.lane_distribution_size() == 2 && proto.lane_distribution(1) == 0.75; }},
      {"lane nudge", [](auto& result) { result.lane_nudge_text = "keep left"; },
       [](const auto& proto) { return proto.lane_nudging_message() == "keep left"; }},
  };
  for (const auto& each : cases) {
    LocationIntegratorResult result = OnRoad();
    each.change(result);
    EXPECT_TRUE(each.holds(CreateMapMatchedLocationProto(result))) << each.what;
  }
}

TEST(CreateMapMatchedLocationProto, DescribesTheClosestRoadOnItOrOffIt) {
  const support::LoadedMap town("A----B----C----D\n          E", {{"ABCD"}, {"CE"}});
  const MapSegmentRef road = town.Segment("AB");
  for (const bool onRoad : {true, false}) {
    SCOPED_TRACE(onRoad ? "on the road" : "off the road");
    LocationIntegratorResult result = OnRoad();
    result.on_road = onRoad;
    result.segment = road;
    result.distance_along_segment = 3;
    const SnappedRoadInfo info = CreateMapMatchedLocationProto(result).snapped_road_info();
    EXPECT_EQ(info.has_on_road(), onRoad) << "set only when true";
    // Along its road up to the first turn to choose.
    EXPECT_THAT(info.connected_non_branching_segment_ids(),
                testing::ElementsAre(road->SegmentId(), town.Segment("BC")->SegmentId()));
    EXPECT_TRUE(info.has_drive_on_right());
    EXPECT_EQ(info.drive_on_right(), road.DriveOnRight());
    const MapSegment::Point closest = road->GetPointAtDistance(3);
    EXPECT_EQ(info.has_closest_road_x_wu(), !onRoad);
    if (!onRoad) {
      EXPECT_EQ((std::pair{info.closest_road_x_wu(), info.closest_road_y_wu()}), (std::pair{closest.x, closest.y}));
    }
  }
}

TEST(CreateMapMatchedLocationProto, CarriesTheHypothesesAndWhereEachRouteIs) {
  struct TwoRoutes : EmptyRouteMatchings {
    RouteIds MatchedRoutes() const override { return {RouteId{7}, RouteId{9}}; }
  };
  OnSegmentHypothesisProto hypothesis;
  hypothesis.set_probability(0.5);
  PositionOnRoute placed;
  placed.set_route_id(7);
  placed.set_edge_segment_fraction(0.25);

  LocationIntegratorResult alone = OnRoad();
  alone.probability_ball.hypotheses_and_segments = {{hypothesis, {}}};
  const PolylineBasedProbabilityBall unmatched = CreateMapMatchedLocationProto(alone).probability_ball();
  ASSERT_EQ(unmatched.on_segment_hypotheses_size(), 1) << "a ball without routes";
  EXPECT_EQ(unmatched.on_segment_hypotheses(0).probability(), 0.5f);
  EXPECT_EQ(unmatched.matched_route_ids_size(), 0);

  LocationIntegratorResult routed = OnRoad();
  routed.route_matchings = std::make_shared<TwoRoutes>();
  routed.route_positions[RouteId{7}] = maps_prw_geometry::RoutePosition(3, 12.5);
  routed.positions_on_route[RouteId{7}] = placed;
  const MapMatchedLocationProto proto = CreateMapMatchedLocationProto(routed);
  ASSERT_TRUE(proto.has_probability_ball()) << "routes without hypotheses";
  const PolylineBasedProbabilityBall& ball = proto.probability_ball();
  ASSERT_TRUE(ball.modal_route_position().contains(7));
  EXPECT_EQ(ball.modal_route_position().at(7).route_polyline_segment_index(), 3);
  EXPECT_EQ(ball.modal_route_position().at(7).route_polyline_segment_distance_wu(), 12.5f);
  ASSERT_EQ(ball.positions_on_routes_size(), 1);
  EXPECT_EQ(ball.positions_on_routes(0).edge_segment_fraction(), 0.25f);
  EXPECT_THAT(ball.matched_route_ids(), testing::ElementsAre(7, 9));
}

TEST(CreateMapMatchedLocationProto, CarriesTheLevelAndEachLanesNudge) {
  using Eligibility = MapTrackingResult::LaneEligibility;
  LocationIntegratorResult result = OnRoad();
  result.level = {.level_id = 42};
  result.lane_eligibility = {static_cast<Eligibility>(2), static_cast<Eligibility>(0)};
  const MapMatchedLocationProto proto = CreateMapMatchedLocationProto(result);
  EXPECT_EQ(proto.level().level_id(), 42u);
  EXPECT_THAT(proto.lane_nudging(), testing::ElementsAre(LANE_NUDGING_NOT_RECOMMENDED, LANE_NUDGING_RECOMMENDED));
}

}  // namespace
}  // namespace maps_prw_snapping
