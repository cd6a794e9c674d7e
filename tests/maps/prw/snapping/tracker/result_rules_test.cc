#include <cmath>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "maps/prw/snapping/tracker/map_location_tracker.h"
#include "proto/snapping/state_for_replay.pb.h"
#include "sketched_drive.h"

namespace maps_prw_snapping {
namespace {

namespace geo = maps_prw_geometry;

// In a tunnel the satellites are lost and the fixes that still come may stray far from the road. Only where most of
// the hypotheses are known to be in a tunnel does the answer stay on the road: a road of unknown kind counts half,
// which is not enough.
TEST(TrackerTunnelRule, StrayFixesWithoutSignalLeaveTheRoadUnlessMostHypothesesAreInATunnel) {
  const struct {
    Tunnelness tunnelness;
    bool stays_on_road;
    bool rule_on = true;  // `stay_on_road_in_tunnels`.
  } cases[] = {
      {Tunnelness::kTunnel, true},
      {Tunnelness::kUnknown, false},
      {Tunnelness::kNotTunnel, false},
      {Tunnelness::kTunnel, false, false},
  };
  for (const auto& [tunnelness, stays_on_road, rule_on] : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(tunnelness) << " " << rule_on);
    SketchedRoad open(At(0, 0), At(300, 0)), ahead(At(300, 0), At(900, 0));
    open.next = {&ahead};
    ahead.tunnelness = tunnelness;
    MapLocationTrackerOptions options;
    options.stay_on_road_in_tunnels = rule_on;
    SketchedDrive drive({&open, &ahead}, options);
    drive.East(10, 400);
    ASSERT_TRUE(drive.result.on_road);
    bool left_road = false;
    for (int second = 1; second <= 6; ++second) {
      drive.Fix(400 + 10 * second, 80, 10, false);
      left_road |= !drive.result.on_road;
    }
    EXPECT_EQ(left_road, !stays_on_road);
  }
}

// Leaving a tunnel, the fixes take a while to settle: the answer stays on the road for 5 s after it was last in the
// tunnel, unless a good satellite signal has come back meanwhile: one that follows a fix better than 100 m.
TEST(TrackerTunnelRule, HoldsTheRoadForFiveSecondsAfterATunnelUnlessTheSignalIsBack) {
  const struct {
    bool signal_after_tunnel;
    double poor_fix_sd;  // Of a fix half a second before each good one after the tunnel, if any.
    bool held;
  } cases[] = {{false, 0, true}, {true, 0, false}, {true, 99, false}, {true, 100, true}};
  for (const auto& [signal_after_tunnel, poor_fix_sd, held] : cases) {
    SCOPED_TRACE(testing::Message() << signal_after_tunnel << " " << poor_fix_sd);
    SketchedRoad open(At(0, 0), At(300, 0)), tunnel(At(300, 0), At(450, 0)), after(At(450, 0), At(1500, 0));
    open.next = {&tunnel};
    tunnel.next = {&after};
    tunnel.tunnelness = Tunnelness::kTunnel;
    SketchedDrive drive({&open, &tunnel, &after});
    drive.East(10, 400);
    std::vector<bool> on_road_after_tunnel;  // Each second after the answer left the tunnel.
    for (double east = 410; east <= 550; east += 10) {
      if (east > 450 && poor_fix_sd > 0) {
        drive.tracker.AddObservationVariant(
            GaussianPositionObservation(drive.now + 500, At(east, 80), poor_fix_sd, 1e-6f));
      }
      drive.Fix(east, 80, 10, east > 450 && signal_after_tunnel);
      if (drive.result.segment == after.ref() || !on_road_after_tunnel.empty()) {
        on_road_after_tunnel.push_back(drive.result.on_road);
      }
    }
    ASSERT_GE(on_road_after_tunnel.size(), 8);
    EXPECT_EQ(on_road_after_tunnel[3], held);
    EXPECT_FALSE(on_road_after_tunnel[6]);
  }
}

// Once the last fix lies more than 3 s back, it no longer says whether the vehicle is on the road.
TEST(TrackerOnRoadDecision, AnOffRoadFixMoreThanThreeSecondsOldNoLongerTellsAgainstTheRoad) {
  SketchedRoad road(At(0, 0), At(2000, 0));
  SketchedDrive drive({&road});
  drive.East(10, 300);
  drive.Fix(310, 150, 10, true);
  std::vector<bool> on_road = {drive.result.on_road};  // Each second from that of the stray fix.
  for (int second = 1; second <= 5; ++second) {
    drive.now += 1000;
    drive.Update();
    on_road.push_back(drive.result.on_road);
  }
  // A moment's grace, then off the road until the stray fix is more than 3 s old.
  EXPECT_EQ(on_road, std::vector<bool>({true, false, false, false, true, true}));
}

// Faster than 15 m/s on a major road (priority above 0.4), a stray fix does not take the answer off the road.
TEST(TrackerOnRoadDecision, AStrayFixDoesNotTakeTheAnswerOffAFastMajorRoad) {
  struct RoadOfPriority : SketchedRoad {
    using SketchedRoad::SketchedRoad;
    double GetPriority(const OwnerPtr&) const override { return priority; }
    double priority = 0;
  };
  const struct {
    double speed;
    double priority;
    bool stays;
  } cases[] = {{20, 0.5, true}, {12, 0.5, false}, {20, 0.4, false}};
  for (const auto& [speed, priority, stays] : cases) {
    SCOPED_TRACE(testing::Message() << speed << " m/s, priority " << priority);
    RoadOfPriority road(At(0, 0), At(4000, 0));
    road.priority = priority;
    SketchedDrive drive({&road});
    const auto fix = [&](double east, double north) {
      drive.now += 1000;
      drive.tracker.AddObservationVariant(GpsSignalAvailabilityObservation(drive.now, 1));
      drive.tracker.AddObservationVariant(GaussianPositionObservation(drive.now, At(east, north), 5, 1e-6f));
      drive.tracker.AddObservationVariant(GaussianSpeedAndBearingObservation(drive.now, speed, 90, 1, 5));
      drive.Update();
    };
    double east = 0;
    for (int second = 0; second < 20; ++second) fix(east += speed, 0);
    ASSERT_TRUE(drive.result.on_road);
    bool left_road = false;
    for (int second = 0; second < 3; ++second) {
      fix(east += speed, 150);
      left_road |= !drive.result.on_road;
    }
    EXPECT_EQ(left_road, !stays);
  }
}

// Fixes beside the road take the answer off it only once no road hypothesis could explain them as known to the larger
// of 7.5 m and their own accuracy, together with their heading where that is weighed and the level last reported; a
// fix that may well be an outlier (above 2e-6) never does.
TEST(TrackerOnRoadDecision, JudgesFixesBesideTheRoadAsKnownToNoBetterThanSevenAndAHalfMetres) {
  const struct {
    double north;
    float sd, outlier_probability;
    bool leaves;
    float bearing = 90;
    bool weigh_heading = true;  // `use_heading_for_on_road_likelihood`.
    uint64_t level = 0;         // Reported with each fix, where the road is on level 1; 0 for none.
  } cases[] = {
      {20, 1, 1e-6f, false},
      {20, 3, 1e-6f, false},
      {40, 1, 1e-6f, true},
      {40, 30, 1e-6f, false},
      {80, 1, 3e-6f, false},
      {25, 1, 1e-6f, true, 150},
      {25, 1, 1e-6f, false, 150, false},
      {30, 1, 1e-6f, true, 90, true, 2},
      {30, 1, 1e-6f, false, 90, true, 1},
  };
  for (const auto& [north, sd, outlier_probability, leaves, bearing, weigh_heading, level] : cases) {
    SCOPED_TRACE(testing::Message() << north << " m, " << sd << " m, " << outlier_probability << ", " << bearing
                                    << " degrees, " << weigh_heading << ", level " << level);
    SketchedRoad road(At(0, 0), At(3000, 0));
    road.level.level_id = 1;
    MapLocationTrackerOptions options;
    options.use_heading_for_on_road_likelihood = weigh_heading;
    SketchedDrive drive({&road}, options);
    drive.East(10, 100);
    ASSERT_TRUE(drive.result.on_road);
    bool left = false;
    for (int second = 1; second <= 5; ++second) {
      drive.now += 1000;
      drive.tracker.AddObservationVariant(GpsSignalAvailabilityObservation(drive.now, 1));
      drive.tracker.AddObservationVariant(
          GaussianPositionObservation(drive.now, At(100 + 10 * second, north), sd, outlier_probability));
      drive.tracker.AddObservationVariant(GaussianSpeedAndBearingObservation(drive.now, 10, bearing, 1, 5));
      if (level != 0)
        drive.tracker.AddObservationVariant(LevelObservation(drive.now, {.level_id = level, .outdoors = false}, 0.9f));
      drive.Update();
      left |= !drive.result.on_road;
    }
    EXPECT_EQ(left, leaves);
  }
}

// A fix older than the answer, without a speed to say how far the vehicle has come since, is taken as driven on from at
// 15 m/s: a second old, one 40 m beside the road is known only to 22.5 m and no longer takes the answer off it.
TEST(TrackerOnRoadDecision, AllowsForFifteenMetresASecondSinceAFixWithoutASpeed) {
  for (const auto& [age_ms, leaves] : {std::pair(0, true), std::pair(1000, false)}) {
    SCOPED_TRACE(age_ms);
    const SketchedRoad road(At(0, 0), At(3000, 0));
    SketchedDrive drive({&road});
    drive.East(10, 100);
    ASSERT_TRUE(drive.result.on_road);
    bool left = false;
    for (int second = 1; second <= 5; ++second) {
      drive.now += 1000;
      const int64_t fixed = drive.now - age_ms;
      drive.tracker.AddObservationVariant(GpsSignalAvailabilityObservation(fixed, 1));
      drive.tracker.AddObservationVariant(GaussianPositionObservation(fixed, At(100 + 10 * second, 40), 1, 1e-6f));
      drive.Update();
      left |= !drive.result.on_road;
    }
    EXPECT_EQ(left, leaves);
  }
}

// On a road of two directions, fixes without a bearing never make its bearing trusted; the vehicle is then seen to
// move once it goes faster than 4 m/s, or more than 100 m from where it was first on the road.
TEST(TrackerMotion, IsEstablishedByASpeedAboveFourMetresASecondOrAHundredMetresDriven) {
  const struct {
    double speed;
    int seconds;
    bool moving;
  } cases[] = {{3, 12, false}, {5, 12, true}, {3, 40, true}};
  for (const auto& [speed, seconds, moving] : cases) {
    SCOPED_TRACE(testing::Message() << speed << " m/s for " << seconds << " s");
    SketchedRoad east(At(0, 0), At(3000, 0)), west(At(3000, 0), At(0, 0));
    east.sibling = &west;
    west.sibling = &east;
    SketchedDrive drive({&east, &west});
    for (int second = 1; second <= seconds; ++second) {
      drive.now += 1000;
      drive.tracker.AddObservationVariant(GpsSignalAvailabilityObservation(drive.now, 1));
      drive.tracker.AddObservationVariant(
          GaussianPositionObservation(drive.now, At(100 + speed * second, 0), 5, 1e-6f));
      drive.Update();
    }
    ASSERT_TRUE(drive.result.valid);
    EXPECT_EQ(drive.result.bearing, MapTrackingResult::kNoBearing);
    EXPECT_EQ(drive.result.awaiting_motion, !moving);
    EXPECT_EQ(drive.result.on_road, moving);
  }
}

// Reversing down a one-way road turns the answer's bearing against every road hypothesis: the bearing is no longer
// trusted and goes unreported, unless at least a quarter of the probability is in a tunnel, where a road of unknown
// kind counts just under a quarter.
TEST(TrackerOnRoadResult, StopsTrustingABearingThatNoRoadBearsOutExceptInATunnel) {
  const struct {
    Tunnelness tunnelness;
    bool kept;
  } cases[] = {{Tunnelness::kNotTunnel, false}, {Tunnelness::kTunnel, true}, {Tunnelness::kUnknown, false}};
  for (const auto& [tunnelness, kept] : cases) {
    SCOPED_TRACE(static_cast<int>(tunnelness));
    SketchedRoad road(At(0, 0), At(3000, 0));
    road.tunnelness = tunnelness;
    MapLocationTrackerOptions options;
    options.lane_level_hypotheses = true;  // Whose bearing follows the direction of travel.
    SketchedDrive drive({&road}, options);
    drive.East(10, 200);
    ASSERT_EQ(drive.result.bearing, 90);
    for (int second = 1; second <= 6; ++second) {
      drive.now += 1000;
      drive.tracker.AddObservationVariant(GpsSignalAvailabilityObservation(drive.now, 1));
      drive.tracker.AddObservationVariant(GaussianPositionObservation(drive.now, At(200 - 2.5 * second, 0), 3, 1e-6f));
      drive.Update();
    }
    ASSERT_TRUE(drive.result.on_road);
    if (kept) {
      EXPECT_NEAR(drive.result.bearing, 270, 1);
    } else {
      EXPECT_EQ(drive.result.bearing, MapTrackingResult::kNoBearing);
    }
  }
}

// Off the road, a bearing is reported only while it is known better than 50 degrees.
TEST(TrackerOffRoadResult, ReportsABearingOnlyWhileItIsTrusted) {
  const struct {
    double speed, bearing_sd;
    bool reported;
  } steps[] = {{10, 60, false}, {3, 45, true}, {10, 55, false}};
  SketchedDrive drive({});
  for (const auto& [speed, bearing_sd, reported] : steps) {
    SCOPED_TRACE(testing::Message() << speed << " m/s, " << bearing_sd);
    drive.now += 1000;
    drive.tracker.AddObservationVariant(GaussianPositionObservation(drive.now, At(0, 0), 5, 1e-6f));
    drive.tracker.AddObservationVariant(GaussianSpeedAndBearingObservation(drive.now, speed, 90, 1, bearing_sd));
    drive.Update();
    ASSERT_TRUE(drive.result.valid);
    EXPECT_FALSE(drive.result.on_road);
    EXPECT_EQ(drive.result.bearing, reported ? 90 : MapTrackingResult::kNoBearing);
  }
}

// Off the road, the speed and the bearing are reported while they are less than 2 s old.
TEST(TrackerOffRoadResult, ReportsTheSpeedAndBearingOnlyWhileCurrent) {
  SketchedDrive drive({});
  drive.now += 1000;
  drive.tracker.AddObservationVariant(GaussianSpeedAndBearingObservation(drive.now, 10, 90, 1, 5));
  for (const int seconds : {0, 1, 2}) {
    SCOPED_TRACE(seconds);
    drive.tracker.AddObservationVariant(GaussianPositionObservation(drive.now, At(10.0 * seconds, 0), 5, 1e-6f));
    drive.Update();
    ASSERT_TRUE(drive.result.valid);
    EXPECT_FALSE(drive.result.on_road);
    EXPECT_EQ(std::isnan(drive.result.speed), seconds == 2);
    EXPECT_EQ(drive.result.bearing, seconds < 2 ? 90 : MapTrackingResult::kNoBearing);
    drive.now += 1000;
  }
}

// A heading that comes without a deviation is trusted off the road once the vehicle goes faster than 7 m/s, and stays
// trusted until it goes slower than 2 m/s.
TEST(TrackerOffRoadResult, TrustsAHeadingOfUnknownDeviationByTheSpeed) {
  const struct {
    double speed;
    bool reported;
  } steps[] = {{5, false}, {8, true}, {3, true}, {2, true}, {1.5, false}, {3, false}, {7, false}, {7.5, true}};
  SketchedDrive drive({});
  for (const auto& [speed, reported] : steps) {
    SCOPED_TRACE(testing::Message() << speed << " m/s");
    drive.now += 1000;
    drive.tracker.AddObservationVariant(GaussianPositionObservation(drive.now, At(0, 0), 5, 1e-6f));
    drive.tracker.AddObservationVariant(GaussianSpeedObservation(drive.now, speed, 1));
    drive.tracker.AddObservationVariant(GaussianHeadingObservation(drive.now, 90, INFINITY));
    drive.Update();
    ASSERT_TRUE(drive.result.valid);
    EXPECT_FALSE(drive.result.on_road);
    EXPECT_EQ(drive.result.bearing, reported ? 90 : MapTrackingResult::kNoBearing);
  }
}

// When the evidence lapses, the off-road hypotheses no longer trust their velocity: the vehicle may have stopped, so
// the speed's deviation grows by the speed itself.
TEST(TrackerOffRoadResult, StopsTrustingTheVelocityWhenTheEvidenceLapses) {
  MapLocationTrackerOptions options;
  options.use_off_segment_hypotheses = true;
  SketchedDrive drive({}, options);
  for (int second = 0; second < 6; ++second) {
    drive.now += 1000;
    drive.tracker.AddObservationVariant(GaussianPositionObservation(drive.now, At(10.0 * second, 0), 5, 1e-6f));
    drive.tracker.AddObservationVariant(GaussianSpeedAndBearingObservation(drive.now, 10, 90, 1, 5));
    drive.Update();
  }
  ASSERT_LT(drive.result.speed_standard_deviation, 2);
  drive.now += 4000;
  drive.Update();
  ASSERT_TRUE(drive.result.valid);
  EXPECT_GT(drive.result.speed_standard_deviation, 10);
}

/// A stored hypothesis at `distance` metres along `road`, at 10 m/s towards `bearing` (east unless given).
void Store(const SketchedRoad& road, double distance, double density, StateForReplay& state, double bearing = 90) {
  OnSegmentHypothesisReplayProto& stored = *state.add_on_segment_hypotheses();
  const MapSegment::Point point = road.GetPointAtDistance(distance);
  stored.set_point_x(point.x);
  stored.set_point_y(point.y);
  stored.set_speed(10);
  stored.set_bearing(bearing);
  stored.set_density_scale(static_cast<float>(density));
  stored.set_distance_variance(4);
  stored.set_speed_variance(1);
  stored.set_distance_along_segment(static_cast<float>(distance));
  stored.set_upper_distance_truncation(static_cast<float>(road.GetLengthMeters()));
}

// Of two roads, the answer keeps to the one that follows on from the previous answer, even where the other is somewhat
// more probable; without a previous answer the more probable one wins. A jump is discouraged, never ruled out: a road
// far more probable still wins. Following on means staying within the distance the previous speed covers since the
// previous answer, where the time the device slept does not count, and turning no more than 40 degrees a second from
// the previous road's bearing.
TEST(TrackerOnSegmentMode, PrefersTheRoadThatFollowsOnFromThePreviousAnswer) {
  const struct {
    bool answered_before;
    int64_t slept_ms;
    bool crossing;  ///< The other road crosses the first northwards at 112 m, rather than running 40 m north of it.
    double far_density;
    bool far_wins;
  } cases[] = {
      {true, 0, false, 1.5, false},      {false, 0, false, 1.5, true}, {true, 0, false, 10, true},
      {true, 60'000, false, 1.5, false}, {true, 0, true, 1.5, false},  {false, 0, true, 1.5, true},
  };
  for (const auto& [answered_before, slept_ms, crossing, far_density, far_wins] : cases) {
    SCOPED_TRACE(testing::Message() << answered_before << " " << slept_ms << " " << crossing << " " << far_density);
    SketchedRoad near(At(0, 0), At(300, 0));
    SketchedRoad far = crossing ? SketchedRoad(At(112, -150), At(112, 150)) : SketchedRoad(At(0, 40), At(300, 40));
    SketchedDrive drive({&near, &far});
    const std::vector<MapSegmentRef> roads = {near.ref(), far.ref()};
    if (answered_before) {
      StateForReplay before;
      Store(near, 100, 1, before);
      drive.tracker.RestoreState(drive.now, before, roads);
      drive.tracker.AddObservationVariant(GaussianPositionObservation(drive.now, At(100, 0), 5, 1e-6f));
      drive.Update();
      ASSERT_TRUE(drive.result.on_road);
      ASSERT_EQ(drive.result.segment, near.ref());
    }
    if (slept_ms > 0) drive.tracker.WokeFromSleep(slept_ms, drive.now += slept_ms);
    drive.now += 1000;
    StateForReplay now;
    Store(near, 110, 1, now);
    if (crossing) {
      Store(far, 150, far_density, now, 0);
    } else {
      Store(far, 110, far_density, now);
    }
    drive.tracker.RestoreState(drive.now, now, roads);
    drive.tracker.AddObservationVariant(
        GaussianPositionObservation(drive.now, crossing ? At(111, 0) : At(110, 20), 30, 1e-6f));
    drive.Update();
    EXPECT_EQ(drive.result.segment, far_wins ? far.ref() : near.ref());
  }
}

// A sleep said to be longer than the clock moved counts the previous answer as given when the device woke: 5 s later
// at 10 m/s a road 40 m off follows on, as it would not if the answer seemed to lie ahead of the clock.
TEST(TrackerOnSegmentMode, CountsAPreviousAnswerNoLaterThanTheWaking) {
  SketchedRoad near(At(0, 0), At(300, 0)), far(At(0, 40), At(300, 40));
  SketchedDrive drive({&near, &far});
  const std::vector<MapSegmentRef> roads = {near.ref(), far.ref()};
  StateForReplay before;
  Store(near, 100, 1, before);
  drive.tracker.RestoreState(drive.now, before, roads);
  drive.tracker.AddObservationVariant(GaussianPositionObservation(drive.now, At(100, 0), 5, 1e-6f));
  drive.Update();
  ASSERT_EQ(drive.result.segment, near.ref());
  drive.tracker.WokeFromSleep(60'000, drive.now += 30'000);
  drive.now += 5000;
  StateForReplay now;
  Store(near, 110, 1, now);
  Store(far, 110, 1.5, now);
  drive.tracker.RestoreState(drive.now, now, roads);
  drive.tracker.AddObservationVariant(GaussianPositionObservation(drive.now, At(110, 20), 30, 1e-6f));
  drive.Update();
  EXPECT_EQ(drive.result.segment, far.ref());
}

// A restored state starts without what the tracker remembered seeing: the last fix no longer asks for its roads.
TEST(TrackerRestore, ForgetsTheLastFixSeen) {
  SketchedRoad here(At(0, 0), At(300, 0)), there(At(2000, 0), At(2300, 0));
  SketchedDrive drive({&here, &there});
  drive.East(10, 100);
  ASSERT_TRUE(drive.result.on_road);
  StateForReplay state;
  Store(there, 100, 1, state);
  const std::vector<MapSegmentRef> roads = {here.ref(), there.ref()};
  drive.tracker.RestoreState(drive.now, state, roads);
  drive.now += 1000;
  drive.Update();
  const maps_prw_geometry::M2CellUnion& areas = drive.result.areas_of_interest;
  EXPECT_TRUE(areas.Contains(maps_prw_geometry::M2CellId::FromPoint(At(2300, 0))));  // The end of the road held.
  EXPECT_FALSE(areas.Contains(maps_prw_geometry::M2CellId::FromPoint(At(100, 0))));
}

// After a restore, the first fix is remembered even when no hypothesis takes it: the tracker keeps asking for the roads
// around it, and counts it as evidence.
TEST(TrackerRestore, RemembersAFirstFixThatNoHypothesisTakes) {
  SketchedRoad here(At(0, 0), At(300, 0)), there(At(2000, 0), At(2300, 0));
  MapLocationTrackerOptions options;
  options.use_off_segment_hypotheses = true;
  SketchedDrive drive({&here, &there}, options);
  StateForReplay state;
  Store(there, 100, 1, state);
  OffSegmentHypothesisReplayProto& off_road = *state.add_off_segment_hypotheses();
  const MapSegment::Point beside_there = At(2100, 20);
  off_road.set_point_x(beside_there.x);
  off_road.set_point_y(beside_there.y);
  off_road.set_probability(1);
  const double variance = 25 * std::pow(geo::WorldUnitsPerMeterAtY(beside_there.y), 2);  // 5 m.
  for (const double value : {variance, 0.0, 0.0, 0.0, variance, 0.0, 0.0, 1.0, 0.0, 1.0}) {
    off_road.add_covariance(static_cast<float>(value));
  }
  const std::vector<MapSegmentRef> roads = {here.ref(), there.ref()};
  drive.tracker.RestoreState(drive.now, state, roads);
  drive.now += 1000;
  drive.tracker.AddObservationVariant(GaussianPositionObservation(drive.now, At(100, 0), 5, 1e-6f));  // Far from both.
  drive.Update();
  const size_t on_road = drive.tracker.mixture().on_road().size();
  drive.now += 1000;
  drive.Update();
  EXPECT_TRUE(drive.result.areas_of_interest.Contains(geo::M2CellId::FromPoint(At(100, 0))));
  // A second after that fix the evidence has not lapsed: no hypothesis splits for a vehicle that may have stopped.
  EXPECT_EQ(drive.tracker.mixture().on_road().size(), on_road);
}

// A restored state starts without the grace that a recent good fix gives: a stray fix right after it takes the answer
// off the road.
TEST(TrackerRestore, StartsWithoutTheGraceOfTheLastGoodFix) {
  for (const bool restored : {false, true}) {
    SCOPED_TRACE(restored);
    SketchedRoad road(At(0, 0), At(2000, 0));
    SketchedDrive drive({&road});
    drive.East(10, 100);
    ASSERT_TRUE(drive.result.on_road);
    if (restored) {
      StateForReplay state;
      Store(road, 110, 1, state);
      const std::vector<MapSegmentRef> roads = {road.ref()};
      drive.tracker.RestoreState(drive.now, state, roads);
    }
    drive.Fix(110, 80, 5, true);
    EXPECT_EQ(drive.result.on_road, !restored);
  }
}

// A restored state leaves the tunnel behind: a stray fix without signal takes the answer off the open road at once,
// though the tracker was in a tunnel a moment before.
TEST(TrackerRestore, LeavesTheTunnelBehind) {
  for (const bool restored : {false, true}) {
    SCOPED_TRACE(restored);
    SketchedRoad open(At(0, 0), At(300, 0)), tunnel(At(300, 0), At(500, 0)), after(At(500, 0), At(1500, 0));
    open.next = {&tunnel};
    tunnel.next = {&after};
    tunnel.tunnelness = Tunnelness::kTunnel;
    SketchedDrive drive({&open, &tunnel, &after});
    drive.East(10, 300);
    for (double east = 310; east <= 450; east += 10) drive.Fix(east, 80, 10, false);
    ASSERT_TRUE(drive.result.on_road);
    if (restored) {
      StateForReplay state;
      Store(after, 10, 1, state);
      const std::vector<MapSegmentRef> roads = {open.ref(), tunnel.ref(), after.ref()};
      drive.tracker.RestoreState(drive.now, state, roads);
    } else {
      drive.Fix(510, 80, 10, false);  // Out of the tunnel, but only just.
    }
    drive.Fix(520, 80, 10, false);
    EXPECT_EQ(drive.result.on_road, !restored);
  }
}

// A restored state with road hypotheses counts as on the road, so a fix some way beside it does not take the answer off
// at once.
TEST(TrackerRestore, CountsAsOnTheRoadWhereItsHypothesesAre) {
  SketchedRoad road(At(0, 0), At(1000, 0));
  SketchedDrive drive({&road});
  StateForReplay state;
  Store(road, 500, 1, state);
  const std::vector<MapSegmentRef> roads = {road.ref()};
  drive.tracker.RestoreState(drive.now, state, roads);
  drive.Fix(510, 30, 1, true);
  EXPECT_TRUE(drive.result.on_road);
}

// Asked whether a hypothesis lies on a road of some kind, the tracker asks about each road under its hypotheses once.
TEST(TrackerQueries, AskAboutEachRoadUnderTheHypothesesOnce) {
  SketchedRoad road(At(0, 0), At(300, 0)), other(At(0, 40), At(300, 40));
  SketchedDrive drive({&road, &other});
  StateForReplay state;
  Store(road, 100, 1, state);
  Store(road, 150, 1, state);
  Store(other, 100, 1, state);
  const std::vector<MapSegmentRef> roads = {road.ref(), other.ref()};
  drive.tracker.RestoreState(drive.now, state, roads);
  ASSERT_EQ(drive.tracker.mixture().on_road().size(), 3);
  std::vector<MapSegmentRef> asked;
  EXPECT_FALSE(drive.tracker.HypothesisOnSegment([&](const MapSegmentRef& segment) {
    asked.push_back(segment);
    return false;
  }));
  EXPECT_THAT(asked, testing::UnorderedElementsAre(road.ref(), other.ref()));
  EXPECT_TRUE(drive.tracker.HypothesisOnSegment([&](const MapSegmentRef& segment) { return segment == other.ref(); }));
}

// Without a previous answer, of two roads that hold an equally probable mode the first held wins: a later one must be
// more probable to take its place.
TEST(TrackerOnSegmentMode, KeepsTheFirstOfTwoEquallyProbableRoads) {
  for (const bool eastwards_first : {true, false}) {
    SCOPED_TRACE(eastwards_first);
    // One road each way between the same two points, so that their middle is the same point.
    const MapSegment::Point from = At(0, 0), to = {from.x + 8'000, from.y};
    SketchedRoad east(from, to), west(to, from);
    SketchedDrive drive({&east, &west});
    const double middle = east.GetLengthMeters() / 2;
    StateForReplay state;
    Store(eastwards_first ? east : west, middle, 1, state, eastwards_first ? 90 : 270);
    Store(eastwards_first ? west : east, middle, 1, state, eastwards_first ? 270 : 90);
    const std::vector<MapSegmentRef> roads = {east.ref(), west.ref()};
    drive.tracker.RestoreState(drive.now, state, roads);
    drive.tracker.AddObservationVariant(GaussianPositionObservation(drive.now, {from.x + 4'000, from.y}, 5, 1e-6f));
    drive.Update();
    ASSERT_TRUE(drive.result.valid);
    EXPECT_EQ(drive.result.segment, eastwards_first ? east.ref() : west.ref());
  }
}

// Each answer says how unlikely the evidence since the previous one was: a fix beside the road costs more than one on
// it.
TEST(TrackerResult, CountsHowUnlikelyTheEvidenceWas) {
  SketchedRoad road(At(0, 0), At(1000, 0));
  std::vector<float> costs;
  for (const double north : {0, 10}) {
    SketchedDrive drive({&road});
    drive.East(10, 100);
    drive.Fix(110, north, 5, true);
    ASSERT_TRUE(drive.result.valid);
    costs.push_back(drive.result.negative_log_likelihood);
  }
  EXPECT_GT(costs[0], 0);
  EXPECT_GT(costs[1], costs[0]);
}

// Past the end of a dead end every hypothesis dangles beyond its road; the answer still holds to the end of the road.
TEST(TrackerOnSegmentMode, FallsBackOnHypothesesThatDanglePastADeadEnd) {
  SketchedRoad road(At(0, 0), At(300, 0));
  SketchedDrive drive({&road});
  drive.East(10, 290);
  for (const double east : {300, 310, 320}) {
    SCOPED_TRACE(east);
    drive.Fix(east, 0, 5, true);
    EXPECT_TRUE(drive.result.on_road);
    EXPECT_NEAR(drive.result.distance_along_segment, 300, 1);
  }
}

// A hypothesis that dangles past the end of its road counts only when the roads held within hold less than 1 % of the
// probability, even when it is the only one on that road and the most probable of all.
TEST(TrackerOnSegmentMode, ALoneDanglingHypothesisLosesToAnyRoadHeldWithinIt) {
  const struct {
    double road_density;
    bool on_stub;
  } cases[] = {{1, false}, {1e-7, false}, {1e-9, true}};
  for (const auto& [road_density, on_stub] : cases) {
    SCOPED_TRACE(road_density);
    SketchedRoad road(At(0, 0), At(300, 0)), stub(At(0, 40), At(100, 40));
    SketchedDrive drive({&road, &stub});
    StateForReplay state;
    Store(road, 150, road_density, state);
    Store(stub, 110, 3, state);
    const std::vector<MapSegmentRef> roads = {road.ref(), stub.ref()};
    drive.tracker.RestoreState(drive.now, state, roads);
    drive.tracker.AddObservationVariant(GaussianPositionObservation(drive.now, At(125, 20), 30, 1e-6f));
    drive.Update();
    ASSERT_TRUE(drive.result.on_road);
    EXPECT_EQ(drive.result.segment, on_stub ? stub.ref() : road.ref());
    EXPECT_TRUE(drive.result.segment_modes.contains(road.ref()));
    EXPECT_EQ(drive.result.segment_modes.contains(stub.ref()), on_stub);
  }
}

// The level is taken as it is queued, so that one which comes too late to be applied still says where the vehicle is,
// for 1.5 s.
TEST(TrackerLevel, ALevelTooLateToApplyIsStillReportedForItsLifetime) {
  SketchedRoad road(At(0, 0), At(2000, 0));
  SketchedDrive drive({&road});
  drive.East(10, 100);
  const geo::IndoorLevelReference level{.level_id = 7};
  drive.tracker.AddObservationVariant(LevelObservation(drive.now - 1100, level, 0.9f));
  drive.now += 300;
  drive.Update();
  ASSERT_THAT(drive.result.debug_toasts,
              testing::Contains(testing::Field(&DebugToast::message, testing::HasSubstr("Discarding stale"))));
  EXPECT_EQ(drive.result.level, level);
  drive.now += 1000;
  drive.Update();
  EXPECT_TRUE(drive.result.level.empty());
}

}  // namespace
}  // namespace maps_prw_snapping
