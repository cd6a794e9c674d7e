#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "../hypotheses/recording_resolver.h"
#include "../observations/lane_packets.h"
#include "maps/prw/snapping/road_marks/local_road_marks.h"
#include "proto/snapping/state_for_replay.pb.h"
#include "sketched_drive.h"

namespace maps_prw_snapping {
namespace {

// A dead-reckoned position comes from the vehicle's own sensors, which follow the road; from then on the tracker keeps
// no hypotheses off the road, whatever fixes come later, until a stored state is restored.
TEST(TrackerEvidence, ADeadReckonedPositionEndsTheOffRoadHypothesesForGood) {
  const SketchedRoad road(At(0, 0), At(2000, 0));
  MapLocationTrackerOptions options;
  options.use_off_segment_hypotheses = true;
  SketchedDrive drive({&road}, options);
  drive.East(10, 50);
  ASSERT_FALSE(drive.tracker.mixture().off_road().empty());

  drive.now += 1000;
  drive.tracker.AddObservationVariant(GaussianPositionObservation(drive.now, At(60, 0), 5, 1e-6f, true));
  drive.Update();
  EXPECT_TRUE(drive.tracker.mixture().off_road().empty());
  drive.East(70, 120);
  EXPECT_TRUE(drive.tracker.mixture().off_road().empty());
  EXPECT_TRUE(drive.result.on_road);

  const std::vector<MapSegmentRef> roads = {road.ref()};
  drive.tracker.RestoreState(drive.now, drive.tracker.GetStateForReplay(false), roads);
  drive.East(130, 150);
  EXPECT_FALSE(drive.tracker.mixture().off_road().empty());
}

// An observation goes to the road hypotheses only if each of them can take it.
TEST(TrackerEvidence, AppliesAnObservationOnlyWhereEveryHypothesisCanTakeIt) {
  const SketchedRoad road(At(0, 0), At(2000, 0)), other(At(0, 20), At(2000, 20));
  for (const bool all_can : {true, false}) {
    SketchedDrive drive({&road, &other});
    drive.East(10, 50);
    ASSERT_GT(drive.tracker.mixture().on_road().size(), 1);
    auto functions = std::make_shared<TestObservation::Functions>();
    int applied = 0;
    functions->can_apply = [&](const LocationHypothesis& hypothesis, auto&, auto&) {
      return all_can || hypothesis.GetSegment() == road.ref();
    };
    functions->modified_scale_on_road = [](auto&, auto&, auto&) { return 1.0; };
    functions->apply_on_road = [&](auto*, auto&, auto&) { ++applied; };
    drive.now += 1000;
    drive.tracker.AddObservationVariant(TestObservation(drive.now, functions));
    const size_t count = drive.tracker.mixture().on_road().size();
    drive.Update();
    EXPECT_EQ(applied, all_can ? static_cast<int>(count) : 0);
  }
}

// A speed that comes more than 5 s after the last position or bearing, while the tracker is unsure where it is (no
// answer better than 100 m) and where it heads (no bearing better than 30 degrees), is ignored; the off-road answer
// then has no speed.
TEST(TrackerEvidence, IgnoresASpeedWithoutRecentContextWhileUnsureOfThePlace) {
  const struct {
    int fix_age_ms;  // Before the speed; 0 for no fix.
    float fix_sd;
    float bearing_sd = 0;  // Of a bearing that comes with the fix; 0 for none.
    bool speed_taken;
  } cases[] = {{0, 0, 0, false},   {6000, 150, 0, false}, {4000, 150, 0, true},
               {6000, 5, 0, true}, {6000, 150, 25, true}, {6000, 150, 35, false}};
  for (const auto& [fix_age_ms, fix_sd, bearing_sd, speed_taken] : cases) {
    SCOPED_TRACE(testing::Message() << fix_age_ms << " ms, " << fix_sd << " m, " << bearing_sd << " degrees");
    SketchedDrive drive({});
    if (fix_age_ms > 0) {
      drive.tracker.AddObservationVariant(GaussianPositionObservation(drive.now - fix_age_ms, At(0, 0), fix_sd, 1e-6f));
      if (bearing_sd > 0) {
        drive.tracker.AddObservationVariant(
            GaussianSpeedAndBearingObservation(drive.now - fix_age_ms, 5, 90, 1, bearing_sd));
      }
      drive.now -= fix_age_ms;
      drive.Update();
      drive.now += fix_age_ms;
    }
    drive.tracker.AddObservationVariant(GaussianSpeedObservation(drive.now, 10, 0.5));
    drive.Update();
    drive.now += 1000;
    drive.tracker.AddObservationVariant(GaussianPositionObservation(drive.now, At(0, 0), fix_sd + 1, 1e-6f));
    drive.Update();
    ASSERT_TRUE(drive.result.valid);
    EXPECT_EQ(drive.result.speed == 10, speed_taken) << drive.result.speed;
  }
}

// A bearing that no road hypothesis explains starts hypotheses on the roads that head within 20 degrees of it, near
// the off-road answer, and that counts as starting afresh.
TEST(TrackerEvidence, AStrayBearingStartsHypothesesOnTheRoadsThatHeadItsWay) {
  // Besides the road back, two roads through the last fix head 10 and 30 degrees off the westward bearing.
  SketchedRoad east(At(0, 0), At(300, 0)), west(At(300, 0), At(0, 0));
  SketchedRoad slightly_off(At(250, 26.4), At(-50, -26.4)), further_off(At(250, 86.6), At(-50, -86.6));
  SketchedDrive drive({&east, &west, &slightly_off, &further_off});
  drive.East(10, 100);
  const auto count_on = [&](const SketchedRoad& road) {
    return std::ranges::count_if(drive.tracker.mixture().on_road(),
                                 [&](const auto* hypothesis) { return hypothesis->GetSegment() == road.ref(); });
  };
  ASSERT_EQ(count_on(west), 0);
  ASSERT_EQ(count_on(slightly_off), 0);
  ASSERT_EQ(count_on(further_off), 0);
  drive.now += 1000;
  drive.tracker.AddObservationVariant(GaussianHeadingObservation(drive.now, 270, 3));
  drive.Update();
  EXPECT_GT(count_on(west), 0);
  EXPECT_GT(count_on(slightly_off), 0);
  EXPECT_EQ(count_on(further_off), 0);
  EXPECT_TRUE(drive.result.regenerated_while_on_road);
}

// In a tunnel the fixes that still come may stray anywhere: one that no road hypothesis explains starts no hypotheses
// near itself, even over a road.
TEST(TrackerEvidence, AStrayFixInATunnelStartsNoHypothesesNearIt) {
  for (const Tunnelness tunnelness : {Tunnelness::kTunnel, Tunnelness::kNotTunnel}) {
    SCOPED_TRACE(static_cast<int>(tunnelness));
    SketchedRoad road(At(0, 0), At(900, 0)), beside(At(0, 80), At(900, 80));
    road.tunnelness = tunnelness;
    SketchedDrive drive({&road, &beside});
    drive.East(10, 400);
    ASSERT_TRUE(drive.result.on_road);
    drive.Fix(410, 0, 10, false);
    drive.Fix(420, 0, 10, false);
    const auto on_beside = [&] {
      return std::ranges::count_if(drive.tracker.mixture().on_road(),
                                   [&](const auto* hypothesis) { return hypothesis->GetSegment() == beside.ref(); });
    };
    ASSERT_EQ(on_beside(), 0);
    drive.Fix(430, 80, 5, false);
    EXPECT_EQ(on_beside() > 0, tunnelness != Tunnelness::kTunnel);
  }
}

// A pressure reading tells the resolver the barometer's bias against the road under each hypothesis, whether or not
// the tracker applies the reading itself.
TEST(TrackerEvidence, TellsTheResolverWhatEachPressureReadingSaysOfTheRoad) {
  for (const bool use_pressure : {false, true}) {
    SCOPED_TRACE(use_pressure);
    SketchedRoad road(At(0, 0), At(1000, 0));
    road.slope = 0.05;
    MapLocationTrackerOptions options;
    options.use_pressure_observations = use_pressure;
    auto owned = std::make_unique<RecordingResolver>();
    const RecordingResolver& resolver = *owned;
    SketchedDrive drive({&road}, options, std::move(owned));
    drive.East(10, 100);
    ASSERT_TRUE(resolver.pressure_biases.empty());
    drive.now += 1000;
    const AtmosphericPressureObservation pressure(drive.now, 101325, 0, 2);
    drive.tracker.AddObservationVariant(pressure);
    drive.Update();
    ASSERT_FALSE(resolver.pressure_biases.empty());
    for (const RecordingResolver::PressureBias& told : resolver.pressure_biases) {
      EXPECT_EQ(told.segment, road.ref());
      EXPECT_NEAR(told.map_altitude, 0.05 * told.distance_along, 1e-3);
      EXPECT_NEAR(told.bias, told.map_altitude - pressure.BarometricAltitude(), 1e-3);
    }
  }
}

/// A road whose altitudes are known only to within `altitude_sd` metres and its bearing to within `bearing_sd` degrees.
struct SurveyedRoad : SketchedRoad {
  using SketchedRoad::SketchedRoad;
  double GetAltitudeStandardDeviation(const OwnerPtr&) const override { return altitude_sd; }
  double GetBearingStandardDeviation(const OwnerPtr&) const override { return bearing_sd; }
  double altitude_sd = 0;
  double bearing_sd = 3;
};

// An altitude reading is weighed only where the roads under the hypotheses differ in height by more than the reading's
// deviation and the map's together; there it tells a road climbing onto a bridge from one going down below it.
TEST(TrackerEvidence, WeighsAnAltitudeOnlyWhereTheRoadsDifferByMoreThanItsDeviation) {
  const struct {
    double sd, map_sd;
    bool weighed;
  } cases[] = {{2, 0, true}, {40, 0, false}, {2, 15, true}, {18, 15, false}};
  for (const auto& [sd, map_sd, weighed] : cases) {
    SCOPED_TRACE(testing::Message() << sd << " " << map_sd);
    SurveyedRoad up(At(0, 0), At(1000, 0)), down(At(0, 3), At(1000, 3));
    up.slope = 0.1;
    down.slope = -0.1;
    up.altitude_sd = down.altitude_sd = map_sd;
    SketchedDrive drive({&up, &down});
    for (double east = 10; east <= 100; east += 10) drive.Fix(east, 1.5, 5, true);
    const auto on_up = [&] {
      double probability = 0;
      for (const auto* hypothesis : drive.tracker.mixture().on_road()) {
        if (hypothesis->GetSegment() == up.ref()) probability += hypothesis->GetHypothesisProbability();
      }
      return probability;
    };
    ASSERT_NEAR(on_up(), 0.5, 0.05);
    drive.now += 1000;  // 110 m along: 11 m up or down.
    drive.tracker.AddObservationVariant(AltitudeObservation(drive.now, 11, sd, 1e-6));
    drive.Update();
    if (weighed) {
      EXPECT_GT(on_up(), map_sd == 0 ? 0.99 : 0.7);
    } else {
      EXPECT_NEAR(on_up(), 0.5, 0.05);
    }
  }
}

// A heading is judged allowing for how well the map knows the road's bearing: one 20 degrees off costs less on a road
// whose bearing is known to 30 degrees than on one known to 3.
TEST(TrackerEvidence, JudgesAHeadingAllowingForTheMapsBearingDeviation) {
  std::vector<float> costs;
  for (const double bearing_sd : {3, 30}) {
    SurveyedRoad road(At(0, 0), At(1000, 0));
    road.bearing_sd = bearing_sd;
    SketchedDrive drive({&road});
    drive.East(10, 100);
    drive.now += 1000;
    drive.tracker.AddObservationVariant(GaussianHeadingObservation(drive.now, 110, 3));
    drive.Update();
    ASSERT_TRUE(drive.result.on_road);
    costs.push_back(drive.result.negative_log_likelihood);
  }
  EXPECT_GT(costs[0], costs[1] + 1);
}

// On a bend the direction of travel also tells how far along the road the vehicle is, but a heading that differs from
// the road's by less than the bend allows across the road's width tells nothing: it leaves the hypothesis where a
// heading exactly along the road does.
TEST(TrackerEvidence, LetsABendSpreadTheHeadingsItExplains) {
  std::vector<double> along;
  for (const double off : {0, 6}) {  // The spread here: 0.0141/m × 0.2 × 40 m × 57.3° = 6.5°.
    SketchedRoad bend(At(0, 0), At(100, 0), At(100, 100));
    bend.width = 40;
    SketchedDrive drive({&bend});
    const double middle = bend.GetLengthMeters() / 2;
    StateForReplay state;
    OnSegmentHypothesisReplayProto& stored = *state.add_on_segment_hypotheses();
    const MapSegment::Point point = bend.GetPointAtDistance(middle);
    stored.set_point_x(point.x);
    stored.set_point_y(point.y);
    stored.set_bearing(static_cast<float>(bend.GetBearing(middle)));
    stored.set_speed(10);
    stored.set_density_scale(1);
    stored.set_distance_variance(25);
    stored.set_speed_variance(1);
    stored.set_distance_along_segment(static_cast<float>(middle));
    stored.set_upper_distance_truncation(static_cast<float>(bend.GetLengthMeters()));
    drive.tracker.RestoreState(drive.now, state, std::vector{bend.ref()});
    drive.tracker.AddObservationVariant(GaussianHeadingObservation(drive.now, bend.GetBearing(middle) + off, 3));
    drive.Update();
    along.push_back(drive.tracker.GetStateForReplay(false).on_segment_hypotheses(0).distance_along_segment());
  }
  EXPECT_NEAR(along[1], along[0], 0.01);
}

// Off the road, a speed alone says which way the vehicle goes only with a heading seen less than a second before it;
// otherwise the direction stays open.
TEST(TrackerEvidence, DirectsASpeedOffTheRoadByAHeadingSeenWithinASecond) {
  for (const auto& [gap_ms, directed] : {std::pair(500, true), std::pair(1500, false)}) {
    SCOPED_TRACE(gap_ms);
    MapLocationTrackerOptions options;
    options.use_off_segment_hypotheses = true;
    SketchedDrive drive({}, options);
    drive.tracker.AddObservationVariant(GaussianPositionObservation(drive.now, At(100, 100), 5, 1e-6f));
    drive.tracker.AddObservationVariant(GaussianHeadingObservation(drive.now, 200, 3));  // South-south-west.
    drive.Update();
    drive.now += gap_ms;
    drive.tracker.AddObservationVariant(GaussianSpeedObservation(drive.now, 10, 0.5));
    drive.Update();
    ASSERT_EQ(drive.result.probability_ball.off_segment_hypotheses.size(), 1);
    const AlternateOffSegmentHypothesis& off_road = drive.result.probability_ball.off_segment_hypotheses.front();
    const double north_speed = off_road.mean[3], north_variance = off_road.covariance[3][3];
    if (directed) {
      EXPECT_NEAR(north_speed, -10 * std::cos(20 * M_PI / 180), 1);
      EXPECT_LT(north_variance, 1);
    } else {
      EXPECT_GT(north_variance, 50);
    }
  }
}

/// Lane-level tracking along an eastbound road 4 m wide between two solid lines, whose marks the tracker may look up.
struct LinedRoadDrive {
  static MapLocationTrackerOptions LaneLevel() {
    MapLocationTrackerOptions options;
    options.lane_level_hypotheses = true;
    return options;
  }
  explicit LinedRoadDrive(bool marks_known = true) : marks_known(marks_known) {
    for (const double north : {-2, 2}) {
      marks.StartPolyline(At(0, north), NAN, vorbel::vms::v1::SINGLE_SOLID, 0, 0, /*synthetic=*/false);
      marks.ContinuePolylineTo(At(300, north));
    }
    marks.BuildRoadMarkVectorSpatialIndex();
    drive.metrics = &metrics;
  }
  void See(std::initializer_list<Stripe> stripes) {
    drive.now += 500;
    drive.tracker.AddObservationVariant(Seeing(stripes, drive.now));
    drive.Update();
    drive.now -= 500;
  }
  int Outliers() {
    using maps_prw_snapping_metrics::MetricsHistogram, maps_prw_snapping_metrics::SnappingEvent;
    return metrics.histograms[MetricsHistogram::kSnappingEvents][static_cast<int>(SnappingEvent::kOutlierForAllRoads)];
  }

  bool marks_known;
  SketchedRoad road{At(0, 0), At(300, 0)};
  LocalRoadMarks marks{At(150, 0)};
  Metrics metrics;
  SketchedDrive drive{
      {&road}, LaneLevel(), nullptr, [this](MapSegment::Point) { return marks_known ? &marks : nullptr; }};
};

// Lines seen beside the vehicle move the hypotheses across the road to where they fit the marks, when there are marks
// to look up; otherwise they are not applied.
TEST(TrackerLaneLines, MoveTheHypothesesAcrossWhereTheMarksAreKnown) {
  for (const bool marks_known : {true, false}) {
    SCOPED_TRACE(marks_known);
    LinedRoadDrive lined(marks_known);
    lined.drive.East(10, 100);
    ASSERT_NEAR(lined.drive.result.distance_across_segment, 0, 0.2);
    lined.See({{1, 0, 15}});
    EXPECT_NEAR(lined.drive.result.distance_across_segment, marks_known ? 1 : 0, 0.2);
  }
}

// Lines are never taken for an outlier: lines that fit no marks at all are applied all the same.
TEST(TrackerLaneLines, AreNeverOutliers) {
  LinedRoadDrive lined;
  lined.drive.East(10, 100);
  lined.marks.ResetAround(At(150, 0));
  const int outliers = lined.Outliers();
  lined.See({{1, 0, 15}});
  EXPECT_EQ(lined.Outliers(), outliers);
  EXPECT_GT(lined.drive.result.negative_log_likelihood, 10) << "applied, at a cost";
}

// For 3 s after lines were seen, a fix moves the hypotheses across the road only by what it lies beyond its own
// deviation and a 2 m margin: the lines know the lane better. A fix 2.5 m off, of 1 m, then leaves them in their lane.
TEST(TrackerLaneLines, HoldTheHypothesesInTheirLaneAgainstFixesForThreeSeconds) {
  for (const double seen_before_s : {0.5, 3.5}) {
    SCOPED_TRACE(seen_before_s);
    LinedRoadDrive lined;
    lined.drive.East(10, 100);
    const auto see = [&] { lined.See({{-2, 0, 15}, {2, 0, 15}}); };
    if (seen_before_s > 3) see();
    for (const double east : {110, 120, 130}) lined.drive.Fix(east, 0, 5, true);
    if (seen_before_s < 3) see();
    const double across = lined.drive.result.distance_across_segment;
    lined.drive.Fix(140, 2.5, 1, true);
    const double moved = std::abs(lined.drive.result.distance_across_segment - across);
    if (seen_before_s < 3) {
      EXPECT_LT(moved, 0.05);
    } else {
      EXPECT_GT(moved, 0.3);
    }
  }
}

// Without evidence, a lane-level hypothesis drifts back towards the middle of its road: with a half-life of 3 s, or of
// 15 s while a good satellite signal or seen lines (even lines it could not place) constrain it, less than 3 s ago.
TEST(TrackerLaneLines, LetTheHypothesesDriftToTheMiddleOfTheRoadSlowlyWhileConstrained) {
  // What is left of the offset from the middle 2 s after the last fix, with or without a signal or lines.
  const auto kept = [](bool signal, bool lines) {
    LinedRoadDrive lined(/*marks_known=*/false);
    for (double east = 10; east <= 100; east += 10) lined.drive.Fix(east, 1.5, 1, signal);
    const double across = lined.drive.result.distance_across_segment;
    EXPECT_GT(std::abs(across), 0.3);
    if (lines) lined.See({{1, 0, 15}});
    lined.drive.now += 2000;
    lined.drive.Update();
    return lined.drive.result.distance_across_segment / across;
  };
  const double unconstrained = kept(false, false);
  EXPECT_GT(kept(true, false), unconstrained + 0.1);
  EXPECT_GT(kept(false, true), unconstrained + 0.1);
}

// A good signal constrains the drift only until it is 3 s old: with speeds alone coming in after the last fix, the
// offset from the middle keeps about 97 % a second while the signal is younger, and less from then on, soon the 80 %
// a second of a drive without a signal.
TEST(TrackerLaneLines, DriftFastAgainOnceTheGoodSignalIsThreeSecondsOld) {
  LinedRoadDrive lined(/*marks_known=*/false);
  for (double east = 10; east <= 100; east += 10) lined.drive.Fix(east, 1.5, 1, /*signal=*/true);
  double across = lined.drive.result.distance_across_segment;
  ASSERT_GT(std::abs(across), 0.3);
  for (int after_ms = 1000; after_ms <= 5000; after_ms += 1000) {
    SCOPED_TRACE(after_ms);
    lined.drive.now += 1000;
    lined.drive.tracker.AddObservationVariant(GaussianSpeedObservation(lined.drive.now, 10, 1));
    lined.drive.Update();
    const double kept =
        lined.drive.result.distance_across_segment / std::exchange(across, lined.drive.result.distance_across_segment);
    if (after_ms < 3000) {
      EXPECT_GT(kept, 0.93);
    } else {
      EXPECT_LT(kept, 0.91);
    }
  }
}

}  // namespace
}  // namespace maps_prw_snapping
