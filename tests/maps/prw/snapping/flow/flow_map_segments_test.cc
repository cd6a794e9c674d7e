#include <cmath>

#include <gtest/gtest.h>

#include "maps/prw/geometry/world_units.h"
#include "maps/prw/snapping/flow/flow_lane_map_segment.h"

namespace maps_prw_snapping {
namespace {

using Point = MapSegment::Point;
using Args = FlowLineMapSegment::Args;

TEST(FlowLineMapSegment, StraightensAPieceWhoseControlLiesOnItsChordUnlessTheJointsMayMove) {
  const Args straight = {.start = {10, 10}, .control = {20, 10}, .end = {30, 10}};
  const FlowLineMapSegment piece(straight);
  EXPECT_EQ(piece.GetControl(), Point(10, 10));
  EXPECT_FALSE(piece.IsCurved());
  EXPECT_FLOAT_EQ(piece.GetLengthMeters(),
                  maps_prw_geometry::DistanceBetweenInMercatorMeters(Point(10, 10), Point(30, 10)));

  Args lead_in = straight;
  lead_in.lead_in = true;
  Args lane_connection = straight;
  lane_connection.lane_connection = true;
  for (const Args& args : {lead_in, lane_connection}) {
    const FlowLineMapSegment kept(args);
    EXPECT_EQ(kept.GetControl(), Point(20, 10));
    EXPECT_TRUE(kept.IsCurved());
  }

  const FlowLineMapSegment point({.start = {5, 5}, .control = {5, 5}, .end = {5, 5}});
  EXPECT_EQ(point.GetEnd(), Point(6, 5));
  EXPECT_GT(point.GetLengthMeters(), 0);
}

TEST(FlowLineMapSegment, KeepsAnAltitudeOnlyWhereBothEndsHaveOneAndTheGradeIsARoads) {
  const double kWupm = maps_prw_geometry::WorldUnitsPerMeterAtY(0);
  const auto piece = [&](double meters, double start_altitude, double end_altitude) {
    return FlowLineMapSegment({.start = {0, 0},
                               .end = {static_cast<int>(std::lround(meters * kWupm)), 0},
                               .start_altitude = start_altitude,
                               .end_altitude = end_altitude});
  };
  struct Case {
    double meters, start, end;
    bool has_altitude;
  };
  for (const Case& c : {Case{10, NAN, 100, false},
                        {2, 10, 11, false},
                        {10, 10, 11, true},
                        {10, -1000, -1000, false},
                        {10, 7200, 7200, false},
                        {10, 7191.875, 7191.875, true}}) {
    EXPECT_EQ(piece(c.meters, c.start, c.end).HasAltitude(), c.has_altitude) << c.meters << " m, " << c.start;
  }
  const FlowLineMapSegment sloped = piece(10, 10, 11);
  EXPECT_NEAR(sloped.GetAltitude(sloped.GetLengthMeters() / 2), 10.5, 1e-9);
}

TEST(FlowLineMapSegment, ReadsItsPriorityAgainstTheHighest) {
  const FlowLineMapSegment none({.start = {0, 0}, .end = {9, 0}});
  EXPECT_TRUE(std::isnan(none.GetPriority({})));
  EXPECT_FALSE(none.GetSnaptileSegmentPriority({}).has_value());
  const FlowLineMapSegment major({.start = {0, 0}, .end = {9, 0}, .priority = 288});
  EXPECT_EQ(major.GetPriority({}), 2.0);
  EXPECT_EQ(major.GetSnaptileSegmentPriority({}), 288);
}

TEST(FlowLineMapSegment, MeetsTheNextTilesLeadInHalfWayBetweenTheControlPoints) {
  FlowLineMapSegment piece({.start = {-10, 0}, .control = {0, 0}, .end = {5, 5}, .lane_connection = true});
  Point next_start = {7, 7};
  EXPECT_TRUE(piece.TweakCrossTileConnection(next_start, {3, 5}));
  EXPECT_EQ(next_start, Point(1, 2));
  EXPECT_EQ(piece.GetEnd(), Point(1, 2));
  EXPECT_FLOAT_EQ(piece.GetLengthMeters(), piece.MapSegment::GetLengthMeters()) << "measured to the new end";
  EXPECT_FALSE(piece.TweakCrossTileConnection(next_start, {3, 5})) << "already joined";

  const auto move_start = [](Point& start, const Point&) {
    start = {-20, 0};
    return true;
  };
  FlowLineMapSegment road({.start = {-10, 0}, .control = {0, 3}, .end = {10, 0}});
  road.MaybeTweakLeadInGeometry(move_start);
  EXPECT_EQ(road.GetStart(), Point(-10, 0)) << "only a lead-in may move";
  FlowLineMapSegment lead_in({.start = {-10, 0}, .control = {0, 3}, .end = {10, 0}, .lead_in = true});
  const float length = lead_in.GetLengthMeters();
  lead_in.MaybeTweakLeadInGeometry(move_start);
  EXPECT_EQ(lead_in.GetStart(), Point(-20, 0));
  EXPECT_GT(lead_in.GetLengthMeters(), length);
}

TEST(FlowLineMapSegment, KeepsEachWayOnWithinTheTileOnce) {
  FlowLineMapSegment piece({.start = {0, 0}, .end = {9, 0}});
  for (const auto& [segment, lane] : {std::pair{3, -1}, {3, 0}, {3, -1}, {4, -1}})
    piece.AddInternalConnection(segment, lane);
  ASSERT_EQ(piece.internal_connections().size(), 3u);
  EXPECT_EQ(piece.internal_connections()[1].lane, 0);
  EXPECT_EQ(piece.internal_connections()[2].segment_index, 4);
}

TEST(FlowLaneMapSegment, LiesBesideItsRoadOrOnItWhereItIsTooFarAway) {
  const FlowLineMapSegment road({.start = {0, 0}, .control = {500, 100}, .end = {1000, 0}, .lead_in = true});
  const FlowLaneMapSegment beside({0, 40}, {500, 140}, {1000, 40}, &road, 1, false, false);
  EXPECT_EQ(beside.GetStart(), Point(0, 40));
  EXPECT_EQ(beside.GetControl(), Point(500, 140));
  EXPECT_EQ(beside.GetEnd(), Point(1000, 40));
  EXPECT_EQ(beside.RoadWidth({}), 3.6);

  for (const Point end : {Point(41000, 40), Point(1000, 40040), Point(1000, -40000)}) {
    const FlowLaneMapSegment far({0, 40}, {500, 140}, end, &road, 1, false, false);
    EXPECT_EQ(far.GetStart(), road.GetStart());
    EXPECT_EQ(far.GetControl(), road.GetControl());
    EXPECT_EQ(far.GetEnd(), road.GetEnd());
  }

  // Curved only where its control point leaves the line between its ends.
  EXPECT_TRUE(beside.IsCurved());
  EXPECT_FALSE(FlowLaneMapSegment({0, 40}, {250, 40}, {1000, 40}, &road, 1, false, false).IsCurved());

  const FlowLaneMapSegment point({0, 40}, {0, 40}, {0, 40}, &road, 0, false, false);
  EXPECT_EQ(point.GetEnd(), point.GetStart() + geometry3d::Vector2<int>(1, 0));
  EXPECT_GT(point.GetLengthMeters(), 0);
}

TEST(FlowLaneMapSegment, KeepsEachConnectionThatFitsOnce) {
  const FlowLineMapSegment road({.start = {0, 0}, .end = {1000, 0}});
  FlowLaneMapSegment lane({0, 40}, {0, 40}, {1000, 40}, &road, 0, false, false);
  for (const auto& [connection, number] : {std::pair{-1, 0}, {256, 0}, {0, 256}, {1, 2}, {1, 2}, {0, 255}}) {
    lane.AddConnection(connection, number);
  }
  ASSERT_EQ(lane.connections().size(), 2u);
  EXPECT_EQ(lane.connections()[0], (FlowLaneMapSegment::LaneConnection{1, 2}));
  EXPECT_EQ(lane.connections()[1], (FlowLaneMapSegment::LaneConnection{0, 255}));
}

TEST(FlowLaneMapSegment, EndsWhereTheLineBetweenTheControlPointsPassesTheRoadsEnd) {
  const FlowLineMapSegment road({.start = {0, 0}, .control = {50, 10}, .end = {100, 0}, .lead_in = true});
  FlowLaneMapSegment lane({0, 40}, {50, 40}, {100, 40}, &road, 0, false, /*synthesised=*/true);
  Point next_start = {130, 30};
  EXPECT_TRUE(lane.TweakCrossTileConnection(next_start, {150, -40}));
  EXPECT_EQ(next_start, Point(100, 0));
  EXPECT_EQ(lane.GetEnd(), Point(100, 0));

  Point start = lane.GetStart();
  lane.MaybeTweakLeadInGeometry([&](Point& s, const Point&) {
    s = {-5, 38};
    return true;
  });
  EXPECT_EQ(lane.GetStart(), Point(-5, 38)) << "a lane's start always may move";
  EXPECT_NE(lane.GetStart(), start);
}

}  // namespace
}  // namespace maps_prw_snapping
