#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "maps/prw/snapping/flow/flow_tile_decoder.h"
#include "matched_town.h"
#include "proto/lane_scoring/trip_with_segments.pb.h"

namespace maps_prw_snapping {
namespace {

using testing::ElementsAre;

using pathfinder::SnaptileSegmentData_Lane;

/// Geometry this system carries without reading it: a field of the given number holding a value.
std::string Opaque(int field, int value) { return {char(field << 3), char(value)}; }

/// Gives every road of the tiles a lane for each of its forward lanes, each leading to the lane of the same number on
/// every road on, and lane data that tells the lanes apart.
support::InMemoryTileProvider WithLanes(const support::RoadNetwork& network) {
  support::InMemoryTileProvider provider(network);
  for (auto& [id, tile] : provider.snaptiles) {
    for (pathfinder::SnaptileSegment& road : *tile.mutable_segment()) {
      for (int i = 0; i < tile.shared_segment(road.shared_segment_index()).forward_lane_count(); ++i) {
        pathfinder::SnaptileLane* lane = road.add_lane();
        if (i > 0) lane->set_value_5(10 + i);
        lane->set_flag_6(i == 1);
        SnaptileSegmentData_Lane& surface = *road.mutable_segment_data()->add_lane();
        if (i > 0) surface.set_value_7(0.5 + i);
        surface.set_value_3(20 + i);
        surface.mutable_center_polyline()->ParseFromString(Opaque(1, i));
        surface.mutable_fill_polygon()->ParseFromString(Opaque(2, i));
        surface.add_inner_edge_polyline()->ParseFromString(Opaque(3, i));
        for (int arc = 0; arc < road.outgoing_arc_size(); ++arc) {
          auto* connection = lane->add_connection();
          connection->set_arc_number(arc);
          connection->set_target_lane(i);
        }
      }
      if (road.has_segment_data())
        road.mutable_segment_data()->mutable_road_fill_polygon()->ParseFromString(Opaque(4, 0));
    }
  }
  return provider;
}

/// A town on flow tiles whose roads have lanes.
struct LaneTown {
  static PatchworkSnaptileMap::Options FlowOptions() {
    PatchworkSnaptileMap::Options options;
    options.use_flow_line_tiles = options.decode_snaptile_lanes = true;
    options.flow_line_tile_decoder = DecodeFlowLineTile;
    return options;
  }

  LaneTown(std::string_view drawing, std::vector<support::Way> ways)
      : network(drawing, std::move(ways)), provider(WithLanes(network)), map(&provider, FlowOptions(), nullptr) {
    map.TouchCellsTouchingBoundsInternal(0, std::nullopt, network.Bounds(), /*drop_far_tiles=*/false,
                                         /*synchronous=*/true);
  }

  std::shared_ptr<const RouteListMatching> Match(std::string_view nodes) {
    return PolylineRouteMatcher::ComputeMatching(OnRouteType::kUnbounded, map,
                                                 map.patched_segment_holder()->PatchedSegmentsForGapFunctor(true),
                                                 RoutesAlong({network.PolylineOf(nodes)}));
  }

  support::RoadNetwork network;
  support::InMemoryTileProvider provider;
  PatchworkSnaptileMapSync map;
};

TEST(LaneTrip, DescribesTheLanesOfEachRoadAndWhereTheyLead) {
  LaneTown town(R"(
      A--------B--------C
               |
               D )",
                {{"ABC", "High Street", 2, 2}, {"BD", "Mill Lane"}});
  const auto matching = town.Match("ABC");
  const maps_prw_nav::lane_scoring::TripWithSegmentsProto trip = matching->ComputeTripWithSegmentsList().trips(0);

  // One message for each road, of which the one in the junction is a connector.
  std::vector<uint64_t> polylines;
  for (const auto& [segment, info] : matching->get(kFirst).ordered_segments())
    polylines.push_back(segment.PolylineId());
  ASSERT_EQ(polylines.size(), 3);
  ASSERT_EQ(trip.segments_size(), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const auto& segment = trip.segments(i);
    EXPECT_EQ(segment.polyline_id(), polylines[i]);
    EXPECT_EQ(segment.has_map_id(), i == 0);
    EXPECT_THAT(segment.lane_geometry_source(), ElementsAre(maps_prw_nav::lane_scoring::LANE_GEOMETRY_LANE_TILE));
    // Only the last road's lanes lead nowhere along the trip.
    EXPECT_EQ(segment.has_lanes_do_not_continue(), i == 2);

    ASSERT_EQ(segment.lanes_size(), 2);
    for (int number = 0; number < 2; ++number) {
      const auto& lane = segment.lanes(number);
      EXPECT_EQ(lane.has_lane_number(), number > 0);
      EXPECT_EQ(lane.lane_number(), number);
      EXPECT_EQ(lane.has_value_5(), number > 0);
      EXPECT_EQ(lane.value_5(), number > 0 ? 10 + number : 0);
      EXPECT_EQ(lane.flag_6(), number == 1);
      EXPECT_EQ(lane.lane_bezier_size(), 1);
    }
    const auto& surface = segment.dev_segment_data();
    EXPECT_EQ(surface.road_fill_polygon().SerializeAsString(), Opaque(4, 0));
    ASSERT_EQ(surface.lanes_size(), 2);
    for (int number = 0; number < 2; ++number) {
      const auto& lane = surface.lanes(number);
      EXPECT_EQ(lane.lane_number(), 20 + number);
      EXPECT_EQ(lane.center_polyline().SerializeAsString(), Opaque(1, number));
      EXPECT_EQ(lane.fill_polygon().SerializeAsString(), Opaque(2, number));
      ASSERT_EQ(lane.inner_edge_polyline_size(), 1);
      EXPECT_EQ(lane.inner_edge_polyline(0).SerializeAsString(), Opaque(3, number));
    }
    EXPECT_FALSE(surface.lanes(0).has_value_7());
    EXPECT_EQ(surface.lanes(1).value_7(), 1.5);
  }

  // From the first road each lane goes on into the junction, which is on the route, or towards the side road, which
  // is not: that one also says where the road beyond starts and which way it heads.
  const auto& lane = trip.segments(0).lanes(1);
  ASSERT_EQ(lane.driving_lane_connection_size(), 2);
  const auto& on = lane.driving_lane_connection(0);
  const auto& off = lane.driving_lane_connection(1);
  EXPECT_EQ(on.polyline_id(), polylines[1]);
  EXPECT_EQ(on.lane_number(), 1);
  EXPECT_FALSE(on.has_start_x_wu());
  EXPECT_TRUE(off.has_start_x_wu());
  EXPECT_NEAR(off.bearing_degrees(), 180, 1);
  EXPECT_LT(maps_prw_geometry::DistanceBetweenInMercatorMeters(
                {static_cast<int>(off.start_x_wu()), static_cast<int>(off.start_y_wu())}, town.network.PointOf('B')),
            40);
  EXPECT_THAT(trip.segments(2).lanes(0).driving_lane_connection(), testing::IsEmpty());
}

}  // namespace
}  // namespace maps_prw_snapping
