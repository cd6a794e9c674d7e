#include <array>
#include <memory>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "../hypotheses/recording_resolver.h"
#include "../hypotheses/sketched_roads.h"
#include "maps/prw/snapping/tracker/map_location_tracker.h"
#include "proto/snapping/state_for_replay.pb.h"

namespace maps_prw_snapping {
namespace {

OnSegmentHypothesisReplayProto StoredAt(double along, double lower, double upper) {
  OnSegmentHypothesisReplayProto stored;
  const MapSegment::Point point = At(along, 0);
  stored.set_point_x(point.x);
  stored.set_point_y(point.y);
  stored.set_bearing(90);
  stored.set_speed(10);
  stored.set_density_scale(1);
  stored.set_distance_along_segment(along);
  stored.set_lower_distance_truncation(lower);
  stored.set_upper_distance_truncation(upper);
  return stored;
}

TEST(StoredTrackerState, PlacesEachHypothesisOnTheBestFittingSegment) {
  const SketchedRoad first(At(0, 0), At(200, 0)), twin(At(0, 0), At(200, 0)), across(At(60, -100), At(60, 100));
  const struct {
    OnSegmentHypothesisReplayProto stored;
    double along;  // On the restored segment.
  } cases[] = {
      {StoredAt(60, 0, 200), 60},  // Stored from the same segment.
      {StoredAt(60, 20, 90), 60},  // From a piece of it.
      {StoredAt(60, 60, 60), 60},  // From a piece without length.
  };
  for (const auto& c : cases) {
    MapLocationTracker tracker(nullptr, MapLocationTrackerOptions());
    StateForReplay state;
    *state.add_on_segment_hypotheses() = c.stored;
    tracker.RestoreState(1000, state, std::array{across.ref(), twin.ref(), first.ref()});
    // Equally good segments: the first of them wins.
    EXPECT_TRUE(tracker.HypothesisOnSegment([&](auto& segment) { return segment == twin.ref(); }));
    EXPECT_FALSE(tracker.HypothesisOnSegment([&](auto& segment) { return segment != twin.ref(); }));
    const OnSegmentHypothesisReplayProto restored = tracker.GetStateForReplay(false).on_segment_hypotheses(0);
    EXPECT_NEAR(restored.distance_along_segment(), c.along, 0.05) << c.stored.lower_distance_truncation();
    EXPECT_NEAR(restored.upper_distance_truncation(), twin.GetLengthMeters(), 1e-3);
    // Stored without deviations, it takes 5 m² and 1 m²/s².
    EXPECT_NEAR(restored.distance_variance(), 5, 1e-3);
    EXPECT_NEAR(restored.speed_variance(), 1, 1e-3);
  }

  MapLocationTracker tracker(nullptr, MapLocationTrackerOptions());
  StateForReplay state;
  *state.add_on_segment_hypotheses() = StoredAt(60, 0, 200);
  tracker.RestoreState(1000, state, {});
  EXPECT_EQ(tracker.GetStateForReplay(false).on_segment_hypothesis_count(), 0);

  // A restore replaces whatever the tracker held.
  StateForReplay other;
  *other.add_on_segment_hypotheses() = StoredAt(150, 0, 200);
  MapLocationTracker twice(nullptr, MapLocationTrackerOptions());
  twice.RestoreState(1000, state, std::array{first.ref()});
  twice.RestoreState(2000, other, std::array{first.ref()});
  const StateForReplay restored = twice.GetStateForReplay(true);
  ASSERT_EQ(restored.on_segment_hypotheses_size(), 1);
  EXPECT_NEAR(restored.on_segment_hypotheses(0).distance_along_segment(), 150, 0.05);

  // Metres along and degrees of bearing count alike: 1 m too short on `first` beats a right angle on `north`, and 99 m
  // on `shifted`.
  StateForReplay stored_short;
  *stored_short.add_on_segment_hypotheses() = StoredAt(60, 0, 200);
  stored_short.mutable_on_segment_hypotheses(0)->set_distance_along_segment(61);
  const SketchedRoad shifted(At(-100, 0), At(100, 0)), north(At(60, -61), At(60, 139));
  for (const SketchedRoad* rival : {&shifted, &north}) {
    MapLocationTracker chooser(nullptr, MapLocationTrackerOptions());
    chooser.RestoreState(1000, stored_short, std::array{rival->ref(), first.ref()});
    EXPECT_TRUE(chooser.HypothesisOnSegment([&](auto& segment) { return segment == first.ref(); }));
    EXPECT_FALSE(chooser.HypothesisOnSegment([&](auto& segment) { return segment == rival->ref(); }));
  }
}

TEST(StoredTrackerState, StoresTheLeadingHypothesesUntilTheyHoldAlmostAllTheProbability) {
  const SketchedRoad road(At(0, 0), At(200, 0));
  const auto state_of = [&](const std::vector<double>& on_road, const std::vector<double>& off_road, bool all) {
    StateForReplay state;
    for (size_t i = 0; i < on_road.size(); ++i) {
      OnSegmentHypothesisReplayProto stored = StoredAt(20 + 5 * i, 0, 200);
      stored.set_density_scale(on_road[i]);
      *state.add_on_segment_hypotheses() = stored;
    }
    for (size_t i = 0; i < off_road.size(); ++i) {
      OffSegmentHypothesisReplayProto& stored = *state.add_off_segment_hypotheses();
      stored.set_probability(off_road[i]);
      stored.set_point_x(At(0, 1000 * i).x);
      stored.set_point_y(At(0, 1000 * i).y);
      for (const double value : {100, 0, 0, 0, 100, 0, 0, 1, 0, 1}) stored.add_covariance(value);
    }
    MapLocationTracker tracker(nullptr, MapLocationTrackerOptions());
    tracker.RestoreState(1000, state, std::array{road.ref()});
    return tracker.GetStateForReplay(all);
  };
  std::vector<double> leading(30, 0.0005 / 27);
  leading[0] = leading[1] = 0.333;
  leading[2] = 0.3335;
  std::vector<double> short_of_enough(30, 0.005 / 27);  // The first three hold 0.995.
  short_of_enough[0] = short_of_enough[1] = 0.33;
  short_of_enough[2] = 0.335;
  const std::vector<double> even(30, 1.0 / 30);
  const struct {
    std::vector<double> on_road, off_road;
    bool all;
    int on_road_stored, off_road_stored;
  } kCases[] = {
      {leading, {}, false, 3, 0},          {leading, {}, true, 30, 0},          {even, {}, false, 10, 0},
      {short_of_enough, {}, false, 10, 0}, {{}, {0.9995, 0.0005}, false, 0, 1}, {{}, {0.9995, 0.0005}, true, 0, 2},
      {{}, {0.5, 0.5}, false, 0, 2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.on_road.size() << " on the road, " << c.off_road.size() << " off it"
                                    << (c.all ? ", all" : ""));
    const StateForReplay state = state_of(c.on_road, c.off_road, c.all);
    EXPECT_EQ(state.on_segment_hypothesis_count(), c.on_road.size());
    EXPECT_EQ(state.on_segment_hypotheses_size(), c.on_road_stored);
    EXPECT_EQ(state.off_segment_hypothesis_count(), c.off_road.size());
    EXPECT_EQ(state.off_segment_hypotheses_size(), c.off_road_stored);
  }
}

// Each hypothesis moves to where the remapping puts it, and the resolver hears of the move.
TEST(StoredTrackerState, RemapsHypothesesOntoReplacedSegments) {
  const SketchedRoad old_road(At(0, 0), At(200, 0)), new_road(At(-5, 0), At(200, 0));
  auto owned = std::make_unique<RecordingResolver>();
  const RecordingResolver& resolver = *owned;
  MapLocationTracker tracker(std::move(owned), MapLocationTrackerOptions());
  StateForReplay state;
  *state.add_on_segment_hypotheses() = StoredAt(60, 0, 200);
  tracker.RestoreState(1000, state, std::array{old_road.ref()});
  tracker.RemapHypotheses([&](const SegmentPosition& position) {
    return position.segment == old_road.ref() ? SegmentPosition{new_road.ref(), position.distance + 5}
                                              : SegmentPosition();
  });
  EXPECT_FALSE(tracker.HypothesisOnSegment([&](auto& segment) { return segment != new_road.ref(); }));
  EXPECT_NEAR(tracker.GetStateForReplay(false).on_segment_hypotheses(0).distance_along_segment(), 65, 0.05);
  ASSERT_EQ(resolver.clones.size(), 1);
  EXPECT_EQ(resolver.clones[0].origin, old_road.ref());
  EXPECT_EQ(resolver.clones[0].segment, new_road.ref());
}

}  // namespace
}  // namespace maps_prw_snapping
