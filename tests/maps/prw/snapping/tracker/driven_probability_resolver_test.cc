#include "maps/prw/snapping/tracker/driven_probability_resolver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../hypotheses/sketched_roads.h"
#include "laned_road.h"
#include "maps/prw/snapping/hypotheses/fuzzer.h"

namespace maps_prw_snapping {
namespace {

using testing::DoubleNear;
using testing::ElementsAre;
using testing::Pair;

class Resolver : public testing::Test {
 protected:
  Resolver() { resolver.Start(); }

  static Plain On(const SketchedRoad& road, double probability = 1) {
    Plain hypothesis = PlainOn(road, {300, 10}, {1, 1});
    hypothesis.ScaleProbabilityDensity(probability);
    return hypothesis;
  }
  void Flow(const SketchedRoad& from, const SketchedRoad& to, double probability = 1) {
    resolver.DidClone(from.ref(), On(to, probability));
  }
  /// All probability is on `road` from `second` on.
  void Occupy(int second, const SketchedRoad& road) {
    const Plain hypothesis = On(road);
    resolver.HypothesesAtTime(1000 * second, std::array<const LocationHypothesis*, 1>{&hypothesis}, road.ref());
  }
  /// Measures `bias` on `road` beside a worse and an unusable measurement, then moves on for good.
  void DriveOver(const SketchedRoad& road, float bias, const SketchedRoad& next, float map_altitude = 0) {
    resolver.DidObservePressureBias(road.ref(), 99, 5, 0, map_altitude);
    resolver.DidObservePressureBias(road.ref(), bias, 2, 0, map_altitude);
    resolver.DidObservePressureBias(road.ref(), 99, 0, 0, map_altitude);
    Flow(road, next);
    Occupy(1, next);
    resolver.Flush();
  }

  SketchedRoad a{At(0, 0), At(600, 0)}, b{At(600, 0), At(1200, 0)}, c{At(1200, 0), At(1800, 0)};
  SketchedRoad d{At(1800, 0), At(2400, 0)};
  DrivenProbabilityResolver resolver{Fuzzer(), true, [this](const MapSegmentRef& road) { return road == a.ref(); }};
};

TEST_F(Resolver, JudgesTheRoadsBehindTheVehicle) {
  Occupy(1, a);
  Flow(a, b, 0.9);
  Flow(a, d, 0.1);
  Occupy(2, d);  // A wrong guess.
  resolver.DidReroute();
  Occupy(4, b);
  Flow(b, c);
  Occupy(7, c);
  Occupy(8, c);
  resolver.Flush();
  const auto sums = resolver.GetResults();
  ASSERT_NE(sums, nullptr);
  EXPECT_NEAR(sums->on_path_seconds, 1 + 3, 1e-4);
  EXPECT_NEAR(sums->off_path_modal_seconds, 2, 1e-4);
  EXPECT_NEAR(sums->unresolved_seconds, 1, 1e-4);
  EXPECT_EQ(sums->off_path_reroutes, 1);
  EXPECT_EQ(sums->max_off_path_reroute_time_ms, 2000);
  EXPECT_THAT(sums->reroute_times_since_on_route_ms, ElementsAre(1000));
  EXPECT_EQ(resolver.GetResults(), nullptr);
}

// Results come when the resolver is flushed or stopped, or of themselves every 10 s; never empty ones.
TEST_F(Resolver, ReportsWhenFlushedOrStoppedOrEveryTenSeconds) {
  resolver.Flush();
  EXPECT_EQ(resolver.GetResults(), nullptr);  // Nothing has been seen yet.
  Occupy(1, a);
  Flow(a, b);
  Occupy(5, b);
  EXPECT_EQ(resolver.GetResults(), nullptr);
  Occupy(11, b);
  const auto sums = resolver.GetResults();
  ASSERT_NE(sums, nullptr);
  EXPECT_NEAR(sums->on_path_seconds, 4, 1e-4);

  Flow(b, c);
  Occupy(13, c);
  resolver.Stop();
  EXPECT_FALSE(resolver.IsStarted());
  const auto stopped = resolver.GetResults();
  ASSERT_NE(stopped, nullptr);
  EXPECT_NEAR(stopped->on_path_seconds, 12, 1e-4);  // Also b's time, which was still open at the report at 11 s.
  resolver.Flush();                                 // Stopped, it has nothing more to report.
  EXPECT_EQ(resolver.GetResults(), nullptr);
}

// Time without a modal road, and the reroutes made then, are counted apart; so is each stretch off the route.
TEST_F(Resolver, CountsTimeWithoutARoadAndEachStretchOffTheRoute) {
  resolver.DidReroute();
  const Plain on_b = On(b);
  resolver.HypothesesAtTime(1000, std::array<const LocationHypothesis*, 1>{&on_b}, MapSegmentRef());
  resolver.HypothesesAtTime(3000, std::array<const LocationHypothesis*, 1>{&on_b}, b.ref());
  resolver.DidReroute();  // Off the route, which is road a.
  Flow(b, a);
  Occupy(7, a);
  Occupy(8, a);
  resolver.Flush();
  const auto sums = resolver.GetResults();
  ASSERT_NE(sums, nullptr);
  EXPECT_EQ(sums->reroutes_without_modal_segment, 1);
  EXPECT_NEAR(sums->no_modal_segment_seconds, 2, 1e-4);
  EXPECT_THAT(sums->off_route_durations_ms, ElementsAre(4000));
}

TEST_F(Resolver, OfTwoWaysInOnlyAClearMajorityIsDriven) {
  for (const auto& [share, driven_seconds] : {std::pair(0.6, 0), std::pair(0.8, 1)}) {
    resolver.Start();
    Occupy(1, a);
    Occupy(2, b);
    Flow(a, c, share);
    Flow(b, c, 1 - share);
    resolver.DidMerge(On(a), On(c));  // Joins the two roads, but moves no probability.
    Occupy(4, c);
    resolver.Flush();
    const auto sums = resolver.GetResults();
    EXPECT_NEAR(sums->on_path_seconds, driven_seconds, 1e-4);
    EXPECT_NEAR(sums->alternate_path_seconds, 3 - driven_seconds, 1e-4);
  }
}

TEST_F(Resolver, CountsEachRoadsTimeByItsShareOfTheProbability) {
  const Plain on_a = On(a, 0.8), on_b = On(b, 0.2);
  for (const int second : {1, 5}) {
    resolver.HypothesesAtTime(1000 * second, std::array<const LocationHypothesis*, 2>{&on_a, &on_b}, a.ref());
  }
  Flow(a, c);
  Occupy(6, c);
  resolver.Flush();
  const auto sums = resolver.GetResults();
  ASSERT_NE(sums, nullptr);
  EXPECT_NEAR(sums->on_path_seconds, 0.8 * 5, 1e-4);
  EXPECT_NEAR(sums->alternate_path_seconds + sums->off_path_seconds, 0.2 * 5, 1e-4);
}

TEST_F(Resolver, CalibratesTheBarometerOnAKilometreOfOpenRoad) {
  b.tunnelness = Tunnelness::kTunnel;
  DriveOver(a, 10, b);
  DriveOver(b, 15, c);
  EXPECT_THAT(resolver.GetPressureBiasAndSd(), Pair(0, 0));
  DriveOver(c, 12, d);
  EXPECT_THAT(resolver.GetPressureBiasAndSd(), Pair(DoubleNear(11, 1e-6), DoubleNear(std::sqrt(2), 1e-6)));
  resolver.WokeFromSleep(60'000, 61'000);
  EXPECT_THAT(resolver.GetPressureBiasAndSd(), Pair(DoubleNear(11, 1e-6), DoubleNear(std::sqrt(2) + 1.2, 1e-6)));
  resolver.DidFailsafe();
  resolver.DidObservePressureBias(d.ref(), 11, 2, 0, 0);
  EXPECT_THAT(resolver.GetPressureBiasAndSd(), Pair(0, 0));
  Occupy(71, d);
  EXPECT_NEAR(resolver.GetPressureBiasAndSd().first, 11, 1e-6);

  // A sleep lengthens the suppression by as long as it lasted.
  resolver.DidFailsafe();
  resolver.DidObservePressureBias(d.ref(), 11, 2, 0, 0);  // Suppressed until 81 s.
  resolver.WokeFromSleep(60'000, 200'000);                // Now 131 s: until 141 s.
  EXPECT_THAT(resolver.GetPressureBiasAndSd(), Pair(0, 0));
  Occupy(141, d);
  EXPECT_NEAR(resolver.GetPressureBiasAndSd().first, 11, 1e-6);
}

// Probability that moves between the lanes of one road stays on that road: it takes no weight from the roads that led
// there.
TEST_F(Resolver, IgnoresFlowsBetweenTheLanesOfOneRoad) {
  const LanedRoad road;
  const auto in_lane = [&](int lane, double probability) {
    Plain hypothesis = PlainOn(road.lanes[lane], {150, 10}, {1, 1});
    hypothesis.ScaleProbabilityDensity(probability / hypothesis.GetHypothesisProbability());
    return hypothesis;
  };
  Occupy(1, a);
  resolver.DidClone(a.ref(), in_lane(0, 1));
  resolver.DidClone(road.lanes[0].ref(), in_lane(1, 0.5));
  const Plain there = in_lane(1, 1);
  resolver.HypothesesAtTime(3000, std::array<const LocationHypothesis*, 1>{&there}, road.lanes[1].ref());
  resolver.Flush();
  const auto sums = resolver.GetResults();
  ASSERT_NE(sums, nullptr);
  EXPECT_NEAR(sums->on_path_seconds, 2, 1e-4);
  EXPECT_EQ(sums->alternate_path_seconds, 0);
}

// Driven roads are judged in the order the resolver first met them: of two driven one after the other that disagree
// about the barometer, the one met first sets the estimate and the other's measurement is then an outlier.
TEST_F(Resolver, JudgesTheRoadsInTheOrderItFirstMetThem) {
  for (const bool a_first : {true, false}) {
    SCOPED_TRACE(a_first);
    DrivenProbabilityResolver fresh{Fuzzer(), true, [](const MapSegmentRef&) { return false; }};
    fresh.Start();
    const SketchedRoad long_a(At(0, 0), At(1200, 0)), long_b(At(1200, 0), At(2400, 0));
    for (const SketchedRoad* road : a_first ? std::array{&long_a, &long_b} : std::array{&long_b, &long_a}) {
      fresh.DidObservePressureBias(road->ref(), road == &long_a ? 0 : 20, 2, 0, 0);
    }
    fresh.DidClone(long_a.ref(), On(long_b));
    fresh.DidClone(long_b.ref(), On(c));
    const Plain there = On(c);
    fresh.HypothesesAtTime(1000, std::array<const LocationHypothesis*, 1>{&there}, c.ref());
    fresh.Flush();
    EXPECT_NEAR(fresh.GetPressureBiasAndSd().first, a_first ? 0 : 20, 1e-6);
  }
}

// Of the measurements on one road, the most certain counts.
TEST_F(Resolver, KeepsTheMostCertainMeasurementOfEachRoad) {
  for (const SketchedRoad* road : {&a, &b}) {
    resolver.DidObservePressureBias(road->ref(), road == &a ? 10 : 12, 2, 0, 0);
    resolver.DidObservePressureBias(road->ref(), 99, 5, 0, 0);
  }
  Flow(a, b);
  Flow(b, c);
  Occupy(1, c);
  resolver.Flush();
  EXPECT_NEAR(resolver.GetPressureBiasAndSd().first, 11, 1e-6);
}

// Resetting forgets the estimate but not how much road it rested on, so the next driven measurement is trusted at once.
TEST_F(Resolver, ResettingKeepsTheCalibratedLengthButNotTheEstimate) {
  DriveOver(a, 10, b);
  DriveOver(b, 12, c);
  ASSERT_NEAR(resolver.GetPressureBiasAndSd().first, 11, 1e-6);
  resolver.Reset();
  EXPECT_TRUE(resolver.IsStarted());
  EXPECT_THAT(resolver.GetPressureBiasAndSd(), Pair(0, 0));
  EXPECT_EQ(resolver.GetResults(), nullptr);
  DriveOver(c, 20, d);
  EXPECT_THAT(resolver.GetPressureBiasAndSd(), Pair(DoubleNear(20, 1e-6), DoubleNear(2, 1e-6)));
}

/// A road that a trace can name.
struct ExportedRoad : SketchedRoad {
  using SketchedRoad::SketchedRoad;
  ExportId GetExportId(const OwnerPtr&, float distance) const override { return {.id = 7, .distance = distance}; }
};

TEST_F(Resolver, ReportsWhereTheMapAltitudeDisagreesWithTheCalibratedBarometer) {
  ExportedRoad e{At(2400, 0), At(3000, 0)}, f{At(3000, 0), At(3600, 0)};
  DriveOver(a, 10, b);
  DriveOver(b, 12, c);
  DriveOver(c, 11.2f, d);  // Small differences go unreported.
  EXPECT_THAT(resolver.GetAndClearMapVersusSensorInconsistencies(), testing::IsEmpty());
  DriveOver(e, 11, f, 50);  // Agrees with the estimate of 11.07 m.
  EXPECT_THAT(resolver.GetAndClearMapVersusSensorInconsistencies(), testing::IsEmpty());
  DriveOver(f, 30, a, 50);  // Nineteen metres off, an outlier that leaves the estimate alone.
  const std::vector found = resolver.GetAndClearMapVersusSensorInconsistencies();
  ASSERT_EQ(found.size(), 1);
  EXPECT_EQ(found[0].export_id.id, 7);
  EXPECT_NEAR(found[0].sensor_altitude, (10 + 12 + 11.2 + 11) / 4 - 30 + 50, 1e-4);
  EXPECT_NEAR(found[0].sensor_altitude_sd, 1, 1e-6);
  EXPECT_EQ(found[0].map_altitude, 50);
  EXPECT_THAT(resolver.GetAndClearMapVersusSensorInconsistencies(), testing::IsEmpty());
  EXPECT_NEAR(resolver.GetPressureBiasAndSd().first, (10 + 12 + 11.2 + 11) / 4, 1e-4);
}

}  // namespace
}  // namespace maps_prw_snapping
