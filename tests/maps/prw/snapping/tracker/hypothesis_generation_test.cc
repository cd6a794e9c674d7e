#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "../hypotheses/recording_resolver.h"
#include "maps/prw/geometry/world_units.h"
#include "maps/prw/snapping/hypotheses/off_segment_hypothesis.h"
#include "proto/snapping/state_for_replay.pb.h"
#include "sketched_drive.h"

namespace maps_prw_snapping {
namespace {

// A first fix puts hypotheses on each road within three deviations of it, the road's own width and position
// deviation counted in: for a road 4 m wide whose position is known to 5 m and a fix of 10 m, up to about 33.7 m.
TEST(TrackerGeneration, StartsOnTheRoadsWithinThreeDeviationsOfTheFirstFix) {
  for (const auto& [north, starts] : {std::pair(30.0, true), std::pair(40.0, false)}) {
    SCOPED_TRACE(north);
    const SketchedRoad road(At(0, 0), At(300, 0));
    SketchedDrive drive({&road});
    drive.Fix(100, north, 10, true);
    EXPECT_EQ(drive.tracker.mixture().on_road().empty(), !starts);
    EXPECT_FALSE(drive.result.regenerated_while_on_road);  // Nothing was on the road before.
  }
}

// The road's own width counts a quarter: on a road 40 m wide, up to 3 × √(10² + 5² + 10²) = 45 m from it.
TEST(TrackerGeneration, CountsAQuarterOfTheRoadsWidth) {
  for (const auto& [north, starts] : {std::pair(44.0, true), std::pair(50.0, false)}) {
    SCOPED_TRACE(north);
    SketchedRoad road(At(0, 0), At(300, 0));
    road.width = 40;
    SketchedDrive drive({&road});
    drive.Fix(100, north, 10, true);
    EXPECT_EQ(drive.tracker.mixture().on_road().empty(), !starts);
  }
}

bool Covers(const maps_prw_geometry::M2CellUnion& areas, MapSegment::Point point) {
  maps_prw_geometry::M2CellUnionBuilder around;
  around.ExpandAroundPointMeters(point, 50);
  return areas.Contains(around.Build());
}

// Starting afresh, the tracker puts its hypotheses near the latest of the queued fixes, where the vehicle is now.
TEST(TrackerGeneration, StartsNearTheLatestQueuedFix) {
  for (const bool south_first : {true, false}) {
    SCOPED_TRACE(south_first);
    const SketchedRoad south(At(0, 0), At(2000, 0)), north(At(0, 300), At(2000, 300));
    SketchedDrive drive({&south, &north});
    for (const bool at_south : {south_first, !south_first}) {
      drive.now += 500;
      drive.tracker.AddObservationVariant(
          GaussianPositionObservation(drive.now, At(100, at_south ? 0 : 300), 10, 1e-6f));
    }
    drive.Update();
    ASSERT_TRUE(drive.result.valid);
    EXPECT_EQ(drive.result.segment, south_first ? north.ref() : south.ref());
  }
}

// The off-road population starts before any observation is applied, at the first fix queued even when none is due
// yet, as the tracker's plain start rather than a last resort, and goes out with the result.
TEST(TrackerGeneration, StartsOffTheRoadAtTheFirstQueuedFixBeforeAnyIsDue) {
  for (const int64_t ahead_ms : {0, 3000}) {
    SCOPED_TRACE(ahead_ms);
    const SketchedRoad road(At(0, 0), At(2000, 0));
    MapLocationTrackerOptions options;
    options.use_off_segment_hypotheses = true;
    SketchedDrive drive({&road}, options);
    const MapSegment::Point fix = At(100, 200);
    drive.tracker.AddObservationVariant(GaussianPositionObservation(drive.now + ahead_ms, fix, 5, 1e-6f));
    drive.Update();
    const auto& handed_out = drive.result.probability_ball.off_segment_hypotheses;
    ASSERT_EQ(handed_out.size(), 1);
    EXPECT_NEAR(handed_out.front().mean[0], fix.x, 1e-9);
    EXPECT_NEAR(handed_out.front().mean[1], fix.y, 1e-9);
    EXPECT_FALSE(drive.tracker.mixture().off_road().front()->failsafe());
  }
}

// Starting again with nothing queued, long after its last fix, the tracker still starts its off-road population at
// that fix.
TEST(TrackerGeneration, StartsOffTheRoadAtTheLastFixWhenNoneIsQueued) {
  const SketchedRoad road(At(0, 0), At(2000, 0));
  MapLocationTrackerOptions options;
  options.use_off_segment_hypotheses = true;
  SketchedDrive drive({&road}, options);
  drive.Fix(100, 200, 5, true);
  drive.tracker.ClearObservedState();
  drive.now += 15'000;  // Too old to be queued again.
  drive.Update();
  const auto& handed_out = drive.result.probability_ball.off_segment_hypotheses;
  ASSERT_EQ(handed_out.size(), 1);
  EXPECT_NEAR(handed_out.front().mean[0], At(100, 200).x, 1e-9);
  EXPECT_NEAR(handed_out.front().mean[1], At(100, 200).y, 1e-9);
}

// Where the integrator should have roads loaded: around the first queued fix, however poor, and around later ones
// that are useful (better than 100 m, outlier probability below 2e-6); around the last fix; and at the end of each
// road the hypotheses are on.
TEST(TrackerAreasOfInterest, CoverTheUsefulFixesTheLastFixAndTheEndsOfTheRoads) {
  const struct {
    float sd;
    float outlier_probability;
    bool covered;
  } cases[] = {{99, 1e-6f, true}, {100, 1e-6f, false}, {50, 3e-6f, false}};
  for (const auto& [sd, outlier_probability, covered] : cases) {
    SCOPED_TRACE(testing::Message() << sd << " m, " << outlier_probability);
    const SketchedRoad road(At(0, 0), At(2000, 0));
    SketchedDrive drive({&road});
    drive.East(10, 100);
    const int64_t later = drive.now + 5000;  // Still queued after the update.
    drive.tracker.AddObservationVariant(GaussianPositionObservation(later, At(600, 300), 150, 1e-6f));
    drive.tracker.AddObservationVariant(GaussianPositionObservation(later, At(900, 300), sd, outlier_probability));
    drive.now += 1000;
    drive.Update();
    const auto& areas = drive.result.areas_of_interest;
    EXPECT_TRUE(Covers(areas, At(600, 300)));
    EXPECT_EQ(Covers(areas, At(900, 300)), covered);
    EXPECT_TRUE(Covers(areas, At(100, 0)));
    EXPECT_TRUE(Covers(areas, At(2000, 0)));
    EXPECT_FALSE(Covers(areas, At(1200, 0)));
    EXPECT_FALSE(Covers(areas, At(2150, 0)));  // Only 50 m around each.
  }
}

// An off-road hypothesis that no road hypothesis explains, as a position known to 25 m, wants the roads around it
// loaded too.
TEST(TrackerAreasOfInterest, CoverTheOffRoadHypothesesThatNoRoadExplains) {
  for (const auto& [north, covered] : {std::pair(0.0, false), std::pair(60.0, false), std::pair(150.0, true)}) {
    SCOPED_TRACE(north);
    const SketchedRoad road(At(0, 0), At(2000, 0));
    MapLocationTrackerOptions options;
    options.use_off_segment_hypotheses = true;
    SketchedDrive drive({&road}, options);
    StateForReplay state;
    OnSegmentHypothesisReplayProto& on_road = *state.add_on_segment_hypotheses();
    const MapSegment::Point here = road.GetPointAtDistance(100);
    on_road.set_point_x(here.x);
    on_road.set_point_y(here.y);
    on_road.set_density_scale(1);
    on_road.set_distance_variance(4);
    on_road.set_speed_variance(1);
    on_road.set_distance_along_segment(100);
    on_road.set_upper_distance_truncation(static_cast<float>(road.GetLengthMeters()));
    OffSegmentHypothesisReplayProto& off_road = *state.add_off_segment_hypotheses();
    const MapSegment::Point there = At(100, north);
    off_road.set_point_x(there.x);
    off_road.set_point_y(there.y);
    off_road.set_probability(0.5);
    const double variance = 25 * std::pow(maps_prw_geometry::WorldUnitsPerMeterAtY(there.y), 2);  // 5 m.
    for (const double value : {variance, 0.0, 0.0, 0.0, variance, 0.0, 0.0, 1.0, 0.0, 1.0}) {
      off_road.add_covariance(static_cast<float>(value));
    }
    const std::vector<MapSegmentRef> roads = {road.ref()};
    drive.tracker.RestoreState(drive.now, state, roads);
    ASSERT_EQ(drive.tracker.mixture().off_road().size(), 1);
    drive.now += 1000;
    drive.Update();
    EXPECT_EQ(Covers(drive.result.areas_of_interest, there), covered);
  }
}

// New hypotheses start in proportion to the transition weight onto their road from nowhere; starting afresh from the
// map tells the resolver.
TEST(TrackerGeneration, WeighsNewHypothesesByTheWeightOntoTheirRoad) {
  const SketchedRoad north(At(0, 10), At(300, 10)), south(At(0, -10), At(300, -10));
  for (const SketchedRoad* favoured : {&north, &south}) {
    auto owned = std::make_unique<RecordingResolver>();
    const RecordingResolver& resolver = *owned;
    MapLocationTracker tracker(std::move(owned), MapLocationTrackerOptions());
    tracker.AddObservationVariant(GaussianPositionObservation(1000, At(100, 0), 10, 1e-6f));
    MapTrackingResult result;
    const auto weight = [&](const MapSegmentRef& from, const MapSegmentRef& to) {
      return from.IsNull() && to == favoured->ref() ? 3.0 : 1.0;
    };
    tracker.Update(1000, weight, [&](auto&) { return std::vector{north.ref(), south.ref()}; }, &result);
    ASSERT_EQ(tracker.mixture().on_road().size(), 2);
    EXPECT_EQ(tracker.mixture().on_road().front()->GetSegment(), favoured->ref());
    EXPECT_NEAR(tracker.mixture().on_road().front()->GetHypothesisProbability(), 0.75, 0.01);
    EXPECT_EQ(resolver.failsafes, 1);
  }
}

// Before it has a road, the tracker asks for roads around every queued fix; once it has one, for none.
TEST(TrackerAreasOfInterest, BeforeAnUpdateCoverEveryQueuedFixUntilThereIsARoad) {
  const SketchedRoad road(At(0, 0), At(2000, 0));
  SketchedDrive drive({&road});
  drive.tracker.AddObservationVariant(GaussianPositionObservation(drive.now, At(100, 0), 150, 1e-6f));
  drive.tracker.AddObservationVariant(GaussianPositionObservation(drive.now, At(600, 0), 150, 1e-6f));
  EXPECT_TRUE(Covers(drive.tracker.GetPreUpdateAreasOfInterest(), At(600, 0)));
  drive.East(100, 150);
  drive.tracker.AddObservationVariant(GaussianPositionObservation(drive.now + 1000, At(160, 0), 5, 1e-6f));
  EXPECT_TRUE(drive.tracker.GetPreUpdateAreasOfInterest().empty());
}

// A fix that no hypothesis explains is counted as an outlier for all roads. It first tries the roads within 205 m along
// the map from the hypotheses' own; only beyond them does the tracker start afresh from the map around the fix.
TEST(TrackerGeneration, LooksForAStrayFixOnTheRoadsAheadBeforeStartingAfresh) {
  for (const auto& [jump_to, afresh] : {std::pair(350.0, false), std::pair(700.0, true)}) {
    SCOPED_TRACE(jump_to);
    SketchedRoad first(At(0, 0), At(300, 0)), second(At(300, 0), At(550, 0)), third(At(550, 0), At(1500, 0));
    first.next = {&second};
    second.next = {&third};
    SketchedDrive drive({&first, &second, &third});
    Metrics metrics;
    drive.metrics = &metrics;
    const auto outliers = [&] {
      using maps_prw_snapping_metrics::MetricsHistogram, maps_prw_snapping_metrics::SnappingEvent;
      return metrics
          .histograms[MetricsHistogram::kSnappingEvents][static_cast<int>(SnappingEvent::kOutlierForAllRoads)];
    };
    drive.East(10, 100);
    ASSERT_TRUE(drive.result.on_road);
    ASSERT_FALSE(drive.result.regenerated_while_on_road);
    const int before = outliers();
    drive.Fix(jump_to, 0, 5, true);
    EXPECT_EQ(drive.result.regenerated_while_on_road, afresh);
    EXPECT_EQ(outliers(), before + 1);
  }
}

// Hypotheses made for a fix that nothing explained, on the road and off it, are kept a place in the population until
// the next update.
TEST(TrackerGeneration, MarksHypothesesMadeForAStrayFixUntilUnmarked) {
  const SketchedRoad road(At(0, 0), At(2000, 0)), other(At(0, 300), At(2000, 300));
  MapLocationTrackerOptions options;
  options.use_off_segment_hypotheses = true;
  SketchedDrive drive({&road, &other}, options);
  drive.East(10, 100);
  drive.Fix(110, 300, 5, true);
  const auto marked = [&](const auto& population) {
    return std::ranges::count_if(population, &LocationHypothesis::failsafe);
  };
  EXPECT_GT(marked(drive.tracker.mixture().on_road()), 0);
  EXPECT_GT(marked(drive.tracker.mixture().off_road()), 0);
  drive.tracker.UnmarkHypothesesAsRecentFailsafes();
  EXPECT_EQ(marked(drive.tracker.mixture().on_road()), 0);
  EXPECT_EQ(marked(drive.tracker.mixture().off_road()), 0);
}

}  // namespace
}  // namespace maps_prw_snapping
