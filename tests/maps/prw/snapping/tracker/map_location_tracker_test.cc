#include "maps/prw/snapping/tracker/map_location_tracker.h"

#include <numeric>
#include <random>
#include <set>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../hypotheses/recording_resolver.h"
#include "laned_road.h"
#include "maps/prw/geometry/bearing.h"
#include "maps/prw/snapping/segments/map_segment_curver.h"
#include "maps/prw/snapping/tracker/driven_probability_resolver.h"
#include "proto/snapping/state_for_replay.pb.h"
#include "support/tiles/loaded_map.h"

namespace maps_prw_snapping {
namespace {

namespace geo = maps_prw_geometry;
using support::LoadedMap;
using testing::ElementsAre;
using testing::Field;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::IsSupersetOf;
using testing::Pair;
using Point = MapSegment::Point;

/// Feeds a tracker one fix a second.
struct Drive {
  explicit Drive(LoadedMap& town, const MapLocationTrackerOptions& options = MapLocationTrackerOptions())
      : town(town),
        tracker(std::make_unique<DrivenProbabilityResolver>(Fuzzer(), false, [](auto&) { return true; }), options) {}

  void Update(int64_t advance_ms = 0) {
    const auto load = [&](const geo::M2CellUnion& area) {
      const auto segments = town.map.GetSegmentsTouchingBounds(area);
      return curver ? curver->GetCurvedVersions(segments) : segments;
    };
    const auto traffic_speed_at = [&](const SegmentPosition& at) {
      return traffic ? traffic(at) : std::optional<TrafficSpeed>();
    };
    tracker.Update(now += advance_ms, [](auto&, auto&) { return 1.0; }, load, &result, traffic_speed_at, metrics);
    if (curver) curver->RewriteResultToBaseSegments(&result);
  }

  void Fix(char node, double east, double north, double speed, std::optional<double> bearing) {
    now += 1000;
    truth = town.network.PointNear(node, east, north);
    const auto noise = [&] { return noise_meters * (random() % 2001 / 1000.0 - 1); };
    tracker.AddObservationVariant(GpsSignalAvailabilityObservation(now, 1));
    tracker.AddObservationVariant(
        GaussianPositionObservation(now, town.network.PointNear(node, east + noise(), north + noise()), 5, 1e-6f));
    if (bearing)
      tracker.AddObservationVariant(GaussianSpeedAndBearingObservation(now, speed, *bearing + noise(), 1, 5));
    Update();
  }

  /// At 10 m/s, between two distances east of `node`.
  void East(char node, double from, double to, double north = 0) {
    for (double east = from; east <= to; east += 10) Fix(node, east, north, 10, 90);
  }

  double Error() const { return geo::DistanceBetweenInMercatorMeters(result.position, truth); }

  LoadedMap& town;
  MapLocationTracker tracker;
  std::shared_ptr<MapSegmentCurver> curver;
  std::function<std::optional<TrafficSpeed>(const SegmentPosition&)> traffic;  // None when unset.
  Metrics* metrics = nullptr;
  MapTrackingResult result;
  int64_t now = 1'000'000;
  Point truth;
  double noise_meters = 0;
  std::minstd_rand random;
};

LoadedMap Town(const support::Layout& layout = {}) {
  return LoadedMap(R"(
      P-------------------Q
      A---------B---------C
                |
                |
                |
                |
                D          )",
                   {{"ABC", "High Street"}, {"PQ", "Back Lane"}, {"BD", "Mill Lane"}}, layout);
}

struct Form {
  bool lane_level = false;
  bool off_segment = false;
  bool curved = false;
};

class TrackerInEachForm : public testing::TestWithParam<Form> {
 protected:
  static MapLocationTrackerOptions Options() {
    MapLocationTrackerOptions options;
    options.lane_level_hypotheses = GetParam().lane_level;
    options.use_off_segment_hypotheses = GetParam().off_segment;
    return options;
  }
  void SetUp() override {
    if (GetParam().curved) drive.curver = std::make_shared<MapSegmentCurver>(Options());
  }

  LoadedMap town = Town();
  Drive drive{town, Options()};
  const MapTrackingResult& result = drive.result;
};
INSTANTIATE_TEST_SUITE_P(, TrackerInEachForm,
                         testing::Values(Form{}, Form{.lane_level = true}, Form{.off_segment = true},
                                         Form{.curved = true}));

TEST_P(TrackerInEachForm, FollowsNoisyFixesAlongOneOfTwoParallelRoadsAndRoundACorner) {
  drive.noise_meters = 5;
  drive.tracker.EnableAcausalResolver(true);
  drive.East('A', 20, 50);
  for (int east = 60; east < 190; east += 10) {
    drive.Fix('A', east, 0, 10, 90);
    ASSERT_TRUE(result.on_road);
    EXPECT_EQ(result.segment, town.Segment("AB"));
    EXPECT_LT(drive.Error(), 5);
    EXPECT_GE(result.position_standard_deviation, 2);
  }
  EXPECT_NEAR(result.speed, 10, 1);
  EXPECT_NEAR(result.bearing, 90, 5);
  EXPECT_GT(result.modal_road_probability, 0.9);
  EXPECT_EQ(drive.tracker.mixture().off_road().empty(), !GetParam().off_segment);

  drive.East('A', 190, 190);
  drive.Fix('B', -2, -2, 10, 135);
  for (int south = 10; south <= 80; south += 10) {
    drive.Fix('B', 0, -south, 10, 180);
    EXPECT_TRUE(result.on_road);
    EXPECT_FALSE(result.transition_without_path);
  }
  EXPECT_EQ(result.segment, town.Segment("BD"));
  EXPECT_LT(drive.Error(), 5);
  drive.tracker.acausal_resolver()->Flush();
  EXPECT_GT(drive.tracker.acausal_resolver()->GetResults()->on_path_seconds, 5);
}

TEST_P(TrackerInEachForm, LeavesTheRoadWithTheFixesAndFindsItAgain) {
  drive.East('A', 20, 100);
  int departures = 0;
  for (int south = 10; south <= 120; south += 10) {
    drive.Fix('A', 100, -south, 10, 180);
    departures += result.went_off_road;
  }
  EXPECT_EQ(departures, 1);
  EXPECT_TRUE(result.valid);
  EXPECT_FALSE(result.on_road);
  EXPECT_LT(drive.Error(), 3);
  EXPECT_NEAR(result.bearing, 180, 5);

  drive.East('B', 50, 120);
  EXPECT_TRUE(result.on_road);
  EXPECT_EQ(result.segment, town.Segment("BC"));
  EXPECT_LT(drive.Error(), 3);
}

TEST_P(TrackerInEachForm, RestoresOntoDifferentlyCutRoads) {
  drive.East('A', 20, 130);
  LoadedMap recut("\n P-------------------Q\n A----X----B---------C", {{"AXBC"}, {"PQ"}});
  Drive resumed(recut, Options());
  resumed.now = drive.now;
  resumed.tracker.RestoreState(drive.now, drive.tracker.GetStateForReplay(false), std::array{recut.Segment("XB")});
  resumed.tracker.AddObservationVariant(GaussianPositionObservation(drive.now, drive.truth, 80, 1e-6f));
  resumed.Update();
  EXPECT_TRUE(resumed.result.on_road);
  EXPECT_LT(geo::DistanceBetweenInMercatorMeters(resumed.result.position, result.position), 1);
  EXPECT_NEAR(resumed.result.speed, result.speed, 0.2);
}

TEST(Tracker, ReportsThePathFromThePreviousRoadAndFlagsAJump) {
  LoadedMap town(R"(
      A----B-C-D-E-F-G-H-I-J-K




      P----------------------Q)",
                 {{"ABCDEFGHIJK"}, {"PQ"}});
  Drive drive(town);
  drive.East('A', 5, 105);
  std::vector<MapSegmentRef> expected;
  for (const char* name : {"AB", "BC", "CD", "DE", "EF", "FG", "GH", "HI"}) expected.push_back(town.Segment(name));
  EXPECT_EQ(drive.result.raw_likely_future_path, expected);

  SegmentTransitionEvaluator evaluator;
  const auto arrive_on = [&](const char* name) {
    drive.result.segment = town.Segment(name);
    evaluator.Evaluate([](auto&, auto&) { return 1.0; }, &drive.result);
    return drive.result.transition_without_path;
  };
  EXPECT_FALSE(arrive_on("CD"));
  EXPECT_FALSE(arrive_on("AB"));  // The path the other way counts too.
  EXPECT_EQ(drive.result.raw_likely_future_path[2], town.Segment("CD"));
  EXPECT_TRUE(arrive_on("PQ"));
  EXPECT_THAT(drive.result.raw_likely_future_path, ElementsAre(town.Segment("PQ")));
}

TEST(Tracker, DoesNotGuessBetweenEquallyLikelyTurns) {
  LoadedMap town("\n    C\n A--B\n    D", {{"AB"}, {"BC"}, {"BD"}});
  std::vector path = {town.Segment("AB")};
  SegmentTransitionEvaluator::AppendMostLikelyFuturePath([](auto&, auto&) { return 1.0; }, path);
  EXPECT_EQ(path.size(), 1);
  SegmentTransitionEvaluator::AppendMostLikelyFuturePath(
      [&](auto&, auto& to) { return to == town.Segment("BD") ? 2.0 : 1.0; }, path);
  EXPECT_THAT(path, ElementsAre(town.Segment("AB"), town.Segment("BD")));
}

TEST(Tracker, AwaitsMotionBeforeReportingARoad) {
  LoadedMap town = Town();
  Drive drive(town);
  for (int i = 0; i < 5; ++i) drive.Fix('A', 100, 0, 0, std::nullopt);
  EXPECT_TRUE(drive.result.valid && drive.result.awaiting_motion);
  EXPECT_FALSE(drive.result.on_road);
  EXPECT_EQ(drive.result.bearing, MapTrackingResult::kNoBearing);
  // Meanwhile a speed alone would carry the road hypotheses off in whatever direction they happen to face.
  drive.tracker.AddObservationVariant(GaussianSpeedObservation(drive.now + 1000, 10, 0.5));
  drive.Update(1000);
  for (const auto* hypothesis : drive.tracker.mixture().on_road()) EXPECT_LT(std::abs(hypothesis->GetMeanSpeed()), 2);
  drive.East('A', 110, 150);
  EXPECT_FALSE(drive.result.awaiting_motion);
  EXPECT_TRUE(drive.result.on_road);
}

// The resolver runs only while it is enabled and the vehicle has been seen to move.
TEST(Tracker, RunsItsResolverOnlyWhenEnabledAndMoving) {
  LoadedMap town = Town();
  Drive drive(town);
  drive.tracker.EnableAcausalResolver(true);
  for (int i = 0; i < 5; ++i) drive.Fix('A', 100, 0, 0, std::nullopt);
  EXPECT_FALSE(drive.tracker.acausal_resolver()->IsStarted());
  drive.East('A', 110, 150);
  EXPECT_TRUE(drive.tracker.acausal_resolver()->IsStarted());
  drive.tracker.EnableAcausalResolver(false);
  drive.East('A', 160, 160);
  EXPECT_FALSE(drive.tracker.acausal_resolver()->IsStarted());
}

// The barometer's calibration comes with every result, whether or not there is a position.
TEST(Tracker, ReportsThePressureBiasOfItsResolver) {
  auto resolver = std::make_unique<RecordingResolver>();
  resolver->pressure_bias_and_sd = {11, 1.5};
  MapLocationTracker tracker(std::move(resolver), MapLocationTrackerOptions());
  MapTrackingResult result;
  tracker.Update(1000, [](auto&, auto&) { return 1.0; }, [](auto&) { return std::vector<MapSegmentRef>(); }, &result);
  EXPECT_FALSE(result.valid);
  EXPECT_EQ(result.pressure_bias, 11);
  EXPECT_EQ(result.pressure_bias_standard_deviation, 1.5);
}

// A tracker that has nothing yet starts at its first fix and moves on from there to the time asked for.
TEST(Tracker, StartsAtTheFirstFixAndPredictsFromIt) {
  LoadedMap town = Town();
  Drive drive(town);
  drive.tracker.AddObservationVariant(
      GaussianPositionObservation(drive.now, town.network.PointNear('A', 50, 0), 3, 1e-6f));
  drive.tracker.AddObservationVariant(GaussianSpeedAndBearingObservation(drive.now, 10, 90, 0.5, 5));
  drive.truth = town.network.PointNear('A', 70, 0);
  drive.Update(2000);
  EXPECT_EQ(drive.result.segment, town.Segment("AB"));
  EXPECT_LT(drive.Error(), 5);
}

TEST(Tracker, TracksWithAPoolSizeBeyondWhatThePoolHolds) {
  LoadedMap town = Town();
  MapLocationTrackerOptions options;
  options.hypothesis_pool_size = 65536;
  Drive drive(town, options);
  drive.East('A', 100, 150);
  EXPECT_TRUE(drive.result.on_road);
}

TEST(Tracker, WithoutFixesDrivesOnInATunnelButStopsInTheOpen) {
  for (const bool tunnel : {true, false}) {
    LoadedMap town("A-----B--------------------C", {{"AB"}, {.nodes = "BC", .tunnel = tunnel}});
    Drive drive(town);
    drive.East('A', 10, 120);
    for (int i = 0; i < 15; ++i) drive.Update(1000);
    EXPECT_TRUE(drive.result.on_road);
    EXPECT_EQ(drive.result.segment, town.Segment("BC"));
    EXPECT_NEAR(drive.result.distance_along_segment, tunnel ? 150 : 20, 20);
  }
}

TEST(Tracker, RepairsInconsistentTimes) {
  LoadedMap town = Town();
  Drive drive(town);
  Metrics metrics;
  drive.metrics = &metrics;
  drive.East('A', 20, 60);
  const auto toasts_for = [&](int64_t offset_ms) {
    drive.tracker.AddObservationVariant(GaussianSpeedObservation(drive.now + offset_ms, 10, 1));
    drive.Update();
    return drive.result.debug_toasts;
  };
  const auto one_toast = [](const char* text) { return ElementsAre(Field(&DebugToast::message, HasSubstr(text))); };
  EXPECT_THAT(toasts_for(-1000), IsEmpty());
  EXPECT_THAT(toasts_for(-1001), one_toast("Discarding stale"));
  EXPECT_THAT(toasts_for(60'000), one_toast("Large SO sensor"));
  drive.Update(-1);
  EXPECT_THAT(drive.result.debug_toasts, one_toast("non-monotonic"));
  EXPECT_THAT(toasts_for(-10'001), one_toast("Very stale"));
  EXPECT_THAT(toasts_for(59'999), IsEmpty());
  using maps_prw_snapping_metrics::SnappingEvent;
  EXPECT_THAT(metrics.histograms[maps_prw_snapping_metrics::MetricsHistogram::kSnappingEvents],
              IsSupersetOf({Pair(static_cast<int>(SnappingEvent::kStaleObservationDiscarded), 1),
                            Pair(static_cast<int>(SnappingEvent::kResetForVeryStaleData), 1),
                            Pair(static_cast<int>(SnappingEvent::kResetForNonMonotonicTime), 1)}));
  drive.now += 3'600'000;
  drive.East('B', 20, 80);
  EXPECT_EQ(drive.result.segment, town.Segment("BC"));
  EXPECT_LT(drive.Error(), 3);
}

// Nothing is stale to a tracker that has never been updated, however early its first observations.
TEST(Tracker, TakesTheFirstObservationsWhateverTheirTime) {
  LoadedMap town = Town();
  Drive drive(town);
  drive.now = 0;
  drive.tracker.AddObservationVariant(
      GaussianPositionObservation(-20'000, town.network.PointNear('A', 50, 0), 5, 1e-6f));
  drive.Update();
  EXPECT_THAT(drive.result.debug_toasts, IsEmpty());
  EXPECT_TRUE(drive.result.valid);
}

// The time to which the tracker has been advanced whenever it moves its hypotheses on, from one fix to the next.
TEST(Tracker, PredictsAcrossAGapInStepsOfAtMostTwoSecondsUnlessItIsLongerThanAMinute) {
  struct Case {
    int gap_ms;
    std::vector<int> steps_ms;
  } cases[] = {{5000, {2000, 4000, 5000}}, {61'000, {61'000}}, {60'000, {}}};
  for (int ms = 2000; ms <= 60'000; ms += 2000) cases[2].steps_ms.push_back(ms);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gap_ms);
    LoadedMap town = Town();
    MapLocationTrackerOptions options;
    options.suppress_gps_signal_inference = true;  // Its inferred observations would break up the gap.
    Drive drive(town, options);
    drive.East('A', 20, 60);
    const int64_t start = drive.now;
    std::set<int> steps_ms;
    drive.traffic = [&](const SegmentPosition&) {
      steps_ms.insert(static_cast<int>(drive.tracker.last_update_time() - start));
      return std::optional<TrafficSpeed>();
    };
    drive.tracker.AddObservationVariant(
        GaussianPositionObservation(start + c.gap_ms, town.network.PointNear('A', 70, 0), 5, 1e-6f));
    drive.Update(c.gap_ms);
    EXPECT_THAT(steps_ms, testing::ElementsAreArray(c.steps_ms));
  }
}

// Traffic speeds stand in for the vehicle's own speed only when that is three seconds old.
TEST(Tracker, AsksForTrafficSpeedsOnlyWithoutARecentSpeedOfItsOwn) {
  LoadedMap town = Town();
  Drive drive(town);
  drive.East('A', 20, 60);
  int asked = 0;
  drive.traffic = [&](const SegmentPosition&) {
    ++asked;
    return std::optional<TrafficSpeed>();
  };
  drive.Update(2999);
  EXPECT_EQ(asked, 0);
  drive.Update(1);
  EXPECT_GT(asked, 0);
}

// Having lost every hypothesis, it starts again from the location and bearing it last saw, while they are recent.
TEST(Tracker, StartsAgainFromWhatItLastSawWhileThatIsRecent) {
  struct Case {
    bool bearing_with_last_location;
    int after_ms;
    bool restarts;
  } cases[] = {{true, 9999, true}, {true, 10'000, false}, {false, 5000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after_ms);
    LoadedMap town = Town();
    Drive drive(town);
    drive.East('A', 20, 100);
    if (!c.bearing_with_last_location) drive.Fix('A', 110, 0, 10, std::nullopt);
    drive.tracker.MigrateStateToNewSegments({});
    drive.Update(c.after_ms);
    EXPECT_EQ(drive.tracker.mixture().empty(), !c.restarts);
    EXPECT_EQ(drive.result.on_road, c.restarts);
    if (!c.restarts) continue;
    EXPECT_EQ(drive.result.segment, town.Segment("AB"));
    EXPECT_NEAR(drive.result.bearing, 90, 10);
  }
}

TEST(Tracker, AppliesObservationsInBatchesOfAtMostFiveWithinTheLag) {
  struct Case {
    std::vector<int> offsets_ms;
    std::vector<int> batch_times_ms;  // To which the hypotheses had been advanced when each was applied.
    bool long_window = false;         // 250 ms in place of the lag.
  } cases[] = {
      {{10, 40, 70, 100, 130, 160}, {40, 40, 100, 100, 160, 160}},
      {{1, 2, 3, 4, 5, 6}, {5, 5, 5, 5, 5, 6}},
      {{10, 210, 310}, {210, 210, 310}, true},
  };
  for (const Case& c : cases) {
    LoadedMap town = Town();
    MapLocationTrackerOptions options;
    options.use_long_batch_window = c.long_window;
    Drive drive(town, options);
    drive.East('A', 20, 60);
    const int64_t start = drive.now;
    std::vector<int> applied_at(c.offsets_ms.size(), -1);
    for (size_t i = 0; i < c.offsets_ms.size(); ++i) {
      auto functions = std::make_shared<TestObservation::Functions>();
      functions->can_apply = [](auto&, auto&, auto&) { return true; };
      functions->modified_scale_on_road = [](auto&, auto&, auto&) { return 1.0; };
      functions->apply_on_road = [&, i](auto*, auto&, auto&) {
        applied_at[i] = static_cast<int>(drive.tracker.last_update_time() - start);
      };
      drive.tracker.AddObservationVariant(TestObservation(start + c.offsets_ms[i], functions));
    }
    drive.Update(400);
    EXPECT_EQ(applied_at, c.batch_times_ms);
  }
}

TEST(Tracker, ForgetsWhatWasQueuedOnlyAfterALongSleep) {
  const LoadedMap town = Town();
  for (const auto& [slept_ms, keeps] : {std::pair(1000, true), std::pair(1001, false)}) {
    auto owned = std::make_unique<RecordingResolver>();
    const RecordingResolver& resolver = *owned;
    MapLocationTracker tracker(std::move(owned), MapLocationTrackerOptions());
    tracker.AddObservationVariant(GaussianPositionObservation(9000, town.network.PointOf('A'), 5, 1e-6f));
    tracker.WokeFromSleep(slept_ms, 700);
    EXPECT_EQ(tracker.last_update_time(), 700);
    EXPECT_EQ(tracker.GetPreUpdateAreasOfInterest().empty(), !keeps) << slept_ms;
    EXPECT_THAT(resolver.sleeps, ElementsAre(Pair(slept_ms, 700)));
  }
}

TEST(Tracker, ClearingWhatItObservedEndsEveryHypothesisAndFlushesTheResolver) {
  LoadedMap town = Town();
  MapLocationTrackerOptions options;
  options.use_off_segment_hypotheses = true;
  auto owned = std::make_unique<RecordingResolver>();
  const RecordingResolver& resolver = *owned;
  MapLocationTracker tracker(std::move(owned), options);
  MapTrackingResult result;
  tracker.AddObservationVariant(GaussianPositionObservation(1000, town.network.PointNear('A', 50, 0), 5, 1e-6f));
  tracker.Update(
      1000, [](auto&, auto&) { return 1.0; }, [&](auto& area) { return town.map.GetSegmentsTouchingBounds(area); },
      &result);
  ASSERT_FALSE(tracker.mixture().on_road().empty());
  ASSERT_FALSE(tracker.mixture().off_road().empty());
  const int flushes = resolver.flushes;
  tracker.ClearObservedState();
  EXPECT_TRUE(tracker.mixture().empty());
  EXPECT_EQ(resolver.flushes, flushes + 1);
}

TEST(Tracker, MakesNoOffRoadHypothesesWhileTheyAreDisabled) {
  LoadedMap town = Town();
  for (const bool disabled : {false, true}) {
    MapLocationTrackerOptions options;
    options.use_off_segment_hypotheses = true;
    options.disable_off_segment_hypotheses = disabled;
    Drive drive(town, options);
    drive.East('A', 20, 60);
    EXPECT_EQ(drive.tracker.mixture().off_road().empty(), disabled);
  }
}

TEST(Tracker, MigratesToTwinSegmentsAndDropsTheRest) {
  LoadedMap town = Town(), reloaded = Town();
  Drive drive(town);
  drive.East('A', 20, 100);
  drive.tracker.MigrateStateToNewSegments(std::array{reloaded.Segment("BD"), reloaded.Segment("AB")});
  EXPECT_FALSE(drive.tracker.HypothesisOnSegment([&](auto& s) { return s == town.Segment("AB"); }));
  drive.East('A', 110, 110);
  EXPECT_FALSE(drive.result.transition_without_path);  // The previous answer's road moved over too.
  EXPECT_THAT(drive.result.raw_likely_future_path, ElementsAre(reloaded.Segment("AB"), reloaded.Segment("BC")));
  const LoadedMap shifted = Town({.inset_meters = 101});  // Every road a metre further east and south.
  drive.tracker.MigrateStateToNewSegments(std::array{shifted.Segment("AB"), shifted.Segment("BC")});
  EXPECT_TRUE(drive.tracker.mixture().empty());
  drive.East('A', 120, 120);
  drive.tracker.MigrateStateToNewSegments({});
  EXPECT_TRUE(drive.tracker.mixture().empty());

  // A remap given by the map's owner moves the previous answer's road as well as the hypotheses.
  Drive remapped(town);
  remapped.East('A', 20, 100);
  remapped.tracker.RemapHypotheses([&](const SegmentPosition& position) {
    return position.segment == town.Segment("AB") ? SegmentPosition{reloaded.Segment("AB"), position.distance}
                                                  : position;
  });
  EXPECT_FALSE(remapped.tracker.HypothesisOnSegment([&](auto& s) { return s == town.Segment("AB"); }));
  remapped.East('A', 110, 110);
  EXPECT_FALSE(remapped.result.transition_without_path);
}

// Moving onto a map that lacks some of the roads leaves the rest with all the probability.
TEST(Tracker, RenormalisesWhatMigratesToANewMap) {
  LoadedMap town = Town(), reloaded = Town();
  Drive drive(town);
  drive.East('A', 20, 190);
  double on_ab = 0;
  for (const auto* hypothesis : drive.tracker.mixture().on_road()) {
    if (hypothesis->GetSegment() == town.Segment("AB")) on_ab += hypothesis->GetHypothesisProbability();
  }
  ASSERT_LT(on_ab, 1 - 1e-6);  // Some has gone on past B.
  drive.tracker.MigrateStateToNewSegments(std::array{reloaded.Segment("BC"), reloaded.Segment("BD")});
  ASSERT_FALSE(drive.tracker.mixture().on_road().empty());
  double total = 0;
  for (const auto* hypothesis : drive.tracker.mixture().on_road()) total += hypothesis->GetHypothesisProbability();
  EXPECT_NEAR(total, 1, 1e-9);
}

TEST(Tracker, StoresOnlyTheProbableAndRestoresOnlyWhatFits) {
  LoadedMap town = Town();
  // The most probable are stored until they hold 0.999 of the probability, but never more than ten.
  const struct {
    double first_three;  // Their share, of 30 hypotheses.
    int stored;
  } cases[] = {{0.9995, 3}, {0.1, 10}};
  for (const auto& [first_three, stored_count] : cases) {
    SCOPED_TRACE(first_three);
    StateForReplay state;
    for (int i = 0; i < 30; ++i) {
      auto& on_road = *state.add_on_segment_hypotheses();
      on_road.set_point_x(town.network.PointNear('A', 50 + i, 0).x);
      on_road.set_point_y(town.network.PointOf('A').y);
      on_road.set_distance_along_segment(50 + i);
      on_road.set_upper_distance_truncation(200);
      on_road.set_density_scale(i < 3 ? first_three / 3 : (1 - first_three) / 27);
      auto& off_road = *state.add_off_segment_hypotheses();
      off_road.set_probability(0.5);
      for (const float value : {1, 0, 0, 0, 1, 0, 0, 1, 0, 1}) off_road.add_covariance(value);
    }
    MapLocationTracker tracker(nullptr, MapLocationTrackerOptions());
    tracker.RestoreState(1000, state, std::array{town.Segment("AB")});
    const StateForReplay stored = tracker.GetStateForReplay(false);
    EXPECT_EQ(stored.on_segment_hypotheses_size(), stored_count);
    EXPECT_EQ(stored.on_segment_hypothesis_count(), 30);
    EXPECT_EQ(stored.off_segment_hypothesis_count(), 2);
    EXPECT_EQ(tracker.GetStateForReplay(true).on_segment_hypotheses_size(), 30);
  }
}

TEST(Tracker, ReportsTheLaneDistributionOfTheModalRoadFromTheLeft) {
  struct Case {
    std::array<int, 3> numbers;
    bool drive_on_right;
    std::vector<int> likeliest_first;  // Lane numbers, most probable first.
  } cases[] = {
      {{0, 1, 2}, true, {0, 1, 2}},
      {{0, 1, 2}, false, {2, 1, 0}},  // Counted from the left, lane 0 is now the last.
      {{0, 1, 150}, true, {0, 1}},    // Numbers above 99 are no lanes.
  };
  for (const Case& c : cases) {
    LanedRoad road(c.numbers, 3.5);
    road.drive_on_right = c.drive_on_right;
    MapLocationTrackerOptions options;
    options.lane_level_hypotheses = true;
    MapLocationTracker tracker(nullptr, options);
    const auto load = [&](const geo::M2CellUnion&) {
      return std::vector<MapSegmentRef>{road.lanes[0].ref(), road.lanes[1].ref(), road.lanes[2].ref()};
    };
    MapTrackingResult result;
    for (int second = 1; second <= 15; ++second) {
      const int64_t now = 1'000'000 + 1000 * second;
      tracker.AddObservationVariant(GaussianPositionObservation(now, At(10.0 * second, 0), 1, 1e-6f));
      tracker.AddObservationVariant(GaussianSpeedAndBearingObservation(now, 10, 90, 1, 5));
      tracker.Update(now, [](auto&, auto&) { return 1.0; }, load, &result);
    }
    ASSERT_TRUE(result.valid);
    const std::vector<double>& lanes = result.lane_probabilities;
    ASSERT_EQ(lanes.size(), c.likeliest_first.size());
    std::vector<int> likeliest_first(lanes.size());
    std::iota(likeliest_first.begin(), likeliest_first.end(), 0);
    std::ranges::sort(likeliest_first, std::greater(), [&](int lane) { return lanes[lane]; });
    EXPECT_EQ(likeliest_first, c.likeliest_first) << testing::PrintToString(lanes);
  }
}

TEST(HypothesisMixture, KeepsAPlaceForAFreshFailsafeAndCountsWhatNormalisingRemoves) {
  LoadedMap town = Town();
  const MapLocationTrackerOptions options;
  HypothesisMixture mixture(options, 1e-9, nullptr);
  for (int i = 0; i < 55; ++i) {
    OnSegmentHypothesis* added = mixture.AddOnRoad(town.Segment("AB"));
    added->ScaleProbabilityDensity(100 - i);
    added->set_failsafe(i >= 52);
  }
  const OnSegmentHypothesis* failsafe = mixture.on_road()[52];
  mixture.SortAndDiscardUnlikelyHypotheses();
  ASSERT_EQ(mixture.on_road().size(), 50);
  EXPECT_EQ(mixture.on_road().back(), failsafe);

  mixture.TakeNegativeLogLikelihood();
  for (auto* hypothesis : mixture.on_road()) hypothesis->ScaleProbabilityDensity(0.5);
  mixture.ScaleTotalProbabilityToOne();
  EXPECT_NEAR(mixture.TakeNegativeLogLikelihood(), std::log(2), 1e-9);
}

TEST(ObservationQueue, InfersALossOfSignalInEachGap) {
  ObservationQueue queue;
  queue.Remember(GpsSignalAvailabilityObservation(1000, 1));
  queue.Add(GpsSignalAvailabilityObservation(4000, 1));
  queue.Add(GpsSignalAvailabilityObservation(5350, 1));
  queue.FixQueuedGpsSignalObservations(5400, 1300, /*starting=*/false, /*infer_loss=*/true);
  std::vector<std::tuple<int, bool, bool>> found;  // Time, available before, available now.
  for (const auto& variant : queue.pending()) {
    const auto& signal = std::get<GpsSignalAvailabilityObservation>(variant);
    found.emplace_back(signal.when_ms, signal.prev.value(), signal.curr != 0);
  }
  EXPECT_THAT(found,
              ElementsAre(std::tuple(2300, true, false), std::tuple(3600, false, false), std::tuple(4000, false, true),
                          std::tuple(5300, true, false), std::tuple(5350, false, true)));
}

/// The signal observations in the queue: time, available before, available now.
std::vector<std::tuple<int, bool, bool>> SignalsIn(const ObservationQueue& queue) {
  std::vector<std::tuple<int, bool, bool>> found;
  for (const auto& variant : queue.pending()) {
    if (const auto* signal = std::get_if<GpsSignalAvailabilityObservation>(&variant)) {
      found.emplace_back(signal->when_ms, signal->prev.value_or(false), signal->curr != 0);
    }
  }
  return found;
}

// A tracker that starts afresh takes the signal as lost just before its first observation, not since long before.
TEST(ObservationQueue, StartingInfersOneLossJustBeforeTheFirstObservation) {
  const Point somewhere(1000, 1000);
  for (const bool starting : {true, false}) {
    ObservationQueue queue;
    queue.Add(GaussianPositionObservation(100'000, somewhere, 5, 1e-6f));
    queue.FixQueuedGpsSignalObservations(100'000, 1300, starting, /*infer_loss=*/true);
    if (starting) {
      EXPECT_THAT(SignalsIn(queue), ElementsAre(std::tuple(99'999, false, false)));
    } else {
      EXPECT_EQ(SignalsIn(queue).size(), 76);  // Every 1300 ms since time 0.
    }
  }
}

// However long the silence, losses are inferred only over the last 100 timeouts before the requested time.
TEST(ObservationQueue, InfersLossesOnlyOverTheLastHundredTimeouts) {
  ObservationQueue queue;
  queue.Remember(GpsSignalAvailabilityObservation(1000, 0));
  queue.Add(GpsSignalAvailabilityObservation(200'000, 1));  // Before the window, yet it tells the state at its start.
  queue.Add(GaussianPositionObservation(500'000, Point(1000, 1000), 5, 1e-6f));
  queue.FixQueuedGpsSignalObservations(500'000, 1300, /*starting=*/false, /*infer_loss=*/true);
  auto signals = SignalsIn(queue);
  ASSERT_EQ(signals.size(), 101);
  signals.erase(signals.begin());
  EXPECT_EQ(signals.front(), std::tuple(370'000, true, false));
  EXPECT_EQ(signals.back(), std::tuple(498'700, false, false));
}

// Of thirty observations none of which is due, the five earliest make way, each kept as the latest of its kind.
TEST(ObservationQueue, KeepsTwentyFiveFutureObservationsAndRemembersWhatItRemoves) {
  const Point somewhere(1000, 1000);
  ObservationQueue queue;
  queue.Add(GaussianPositionObservation(1000, somewhere, 5, 1e-6f));
  queue.Add(GaussianSpeedObservation(2000, 10, 1));
  queue.Add(GaussianHeadingObservation(3000, 90, 5));
  queue.Add(GpsSignalAvailabilityObservation(4000, 1));
  queue.Add(GaussianPositionObservation(5000, somewhere, 5, 1e-6f));
  for (int i = 0; i < 25; ++i) queue.Add(GaussianPositionObservation(100'000 + i, somewhere, 5, 1e-6f));
  queue.RemoveConsumed(0);
  ASSERT_EQ(queue.pending().size(), 25);
  EXPECT_EQ(TimeOf(queue.pending().front()), 100'000);
  EXPECT_EQ(queue.last_location().when_ms, 5000);
  EXPECT_EQ(queue.last_speed().when_ms, 2000);
  EXPECT_EQ(queue.last_bearing().when_ms, 3000);
  // The remembered signal state is where the next inferred loss starts from.
  queue.FixQueuedGpsSignalObservations(5400, 1300, /*starting=*/false, /*infer_loss=*/true);
  EXPECT_THAT(SignalsIn(queue), ElementsAre(std::tuple(5300, true, false)));

  queue.RemoveConsumed(queue.pending().size());
  EXPECT_TRUE(queue.pending().empty());
  EXPECT_EQ(queue.last_location().when_ms, 5000);  // What was applied has been remembered already.
}

}  // namespace
}  // namespace maps_prw_snapping
