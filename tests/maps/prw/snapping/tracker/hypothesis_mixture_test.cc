#include "maps/prw/snapping/tracker/hypothesis_mixture.h"

#include <algorithm>
#include <optional>
#include <tuple>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../hypotheses/recording_resolver.h"
#include "laned_road.h"
#include "maps/prw/snapping/hypotheses/off_segment_hypothesis.h"
#include "maps/prw/snapping/observations/position_observation.h"
#include "maps/prw/snapping/records/side_information.h"
#include "maps/prw/snapping/records/tracker_options.h"
#include "proto/snapping/state_for_replay.pb.h"

namespace maps_prw_snapping {
namespace {

using testing::ElementsAreArray;

/// A hypothesis of the given probability whose mean lies `beyond_end` metres past the end of `road`.
OnSegmentHypothesis* AddAt(HypothesisMixture& mixture, const SketchedRoad& road, double beyond_end,
                           double probability) {
  OnSegmentHypothesisReplayProto stored;
  stored.set_distance_along_segment(static_cast<float>(road.GetLengthMeters() + beyond_end));
  stored.set_distance_variance(1e6);
  stored.set_density_scale(1);
  OnSegmentHypothesis* added = mixture.AddOnRoad(road.ref(), stored);
  added->ScaleProbabilityDensity(probability / added->GetHypothesisProbability());
  return added;
}

TEST(HypothesisMixture, DropsTheImprobableDanglingTailOfAFullPopulation) {
  constexpr double kOnRoad = -150, kFarPastTheEnd = 1500;
  struct Tail {
    int first, end;
    double beyond_end, probability;
  };
  struct Case {
    const char* name;
    int count;
    std::vector<Tail> tail;
    size_t kept;
    int on_road = 11;  // Probable ones on the road, ahead of the tail.
  } cases[] = {
      {"all dangling and improbable", 50, {{11, 50, kFarPastTheEnd, 0.001}}, 11},
      {"a probable one stops the walk", 50, {{11, 30, kFarPastTheEnd, 0.01}, {30, 50, kFarPastTheEnd, 0.001}}, 30},
      {"one on the road is passed over",
       50,
       {{11, 40, kFarPastTheEnd, 0.001}, {40, 41, kOnRoad, 0.001}, {41, 50, kFarPastTheEnd, 0.001}},
       12},
      {"short of the cap", 49, {{11, 49, kFarPastTheEnd, 0.001}}, 49},
      {"500 m past the end is not dangling",
       50,
       {{11, 40, kFarPastTheEnd, 0.001}, {40, 41, 500, 0.001}, {41, 50, kFarPastTheEnd, 0.001}},
       12},
      {"the first eleven stay however they dangle", 50, {{5, 50, kFarPastTheEnd, 0.0002}}, 11, 5},
  };
  const SketchedRoad road(At(0, 0), At(300, 0));
  const MapLocationTrackerOptions options;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HypothesisMixture mixture(options, 1e-9, nullptr);
    double tail_probability = 0;
    for (const Tail& part : c.tail) {
      for (int i = part.first; i < part.end; ++i) AddAt(mixture, road, part.beyond_end, part.probability);
      tail_probability += (part.end - part.first) * part.probability;
    }
    for (int i = 0; i < c.on_road; ++i) AddAt(mixture, road, kOnRoad, (1 - tail_probability) / c.on_road);
    ASSERT_EQ(mixture.on_road().size(), c.count);
    mixture.SortAndDiscardUnlikelyHypotheses();
    EXPECT_EQ(mixture.on_road().size(), c.kept);
  }
}

// Probability that has run off the ends of segments moves on in order of the amount lost, the share of the hypothesis
// past its end times its weight: a pool with room for one more gives it to the hypothesis that lost the most, not to
// the most probable one.
TEST(HypothesisMixture, ClonesWhatRanFurthestOffItsSegmentFirst) {
  SketchedRoad half(At(0, 0), At(100, 0)), half_next(At(100, 0), At(300, 0));
  SketchedRoad most(At(0, 50), At(100, 50)), most_next(At(100, 50), At(300, 50));
  half.next = {&half_next};
  most.next = {&most_next};
  MapLocationTrackerOptions options;
  options.hypothesis_pool_size = 3;
  // A second at 20 m/s takes the more probable one half past its end and the other almost wholly past its end.
  const std::tuple<const SketchedRoad*, double, double> starts[] = {{&most, 95, 0.45}, {&half, 80, 0.55}};
  for (const bool most_first : {true, false}) {
    SCOPED_TRACE(most_first);
    HypothesisMixture mixture(options, 1e-9, nullptr);
    for (const auto& [road, along, probability] : {starts[most_first ? 0 : 1], starts[most_first ? 1 : 0]}) {
      OnSegmentHypothesisReplayProto stored;
      stored.set_distance_along_segment(static_cast<float>(along));
      stored.set_distance_variance(4);
      stored.set_speed(20);
      stored.set_speed_variance(0.01f);
      stored.set_density_scale(1);
      OnSegmentHypothesis* added = mixture.AddOnRoad(road->ref(), stored);
      added->ScaleProbabilityDensity(probability / added->GetHypothesisProbability());
    }
    const auto no_traffic = [](const SegmentPosition&) { return std::optional<TrafficSpeed>(); };
    mixture.on_road().front()->LocalTransitionAll(mixture.on_road(), true, 1, 0.01, 0.01, no_traffic, false);
    mixture.CloneHypothesesToParallelPieces([](auto&, auto&) { return 1.0; });
    std::vector<MapSegmentRef> segments;
    for (const OnSegmentHypothesis* hypothesis : mixture.on_road()) segments.push_back(hypothesis->GetSegment());
    EXPECT_THAT(segments, testing::UnorderedElementsAre(half.ref(), most.ref(), most_next.ref()));
  }
}

TEST(HypothesisMixture, GivesEachEmptyLaneOfAnOccupiedRoadAnImprobableHypothesis) {
  struct Case {
    std::vector<int> occupied;
    int pool_size;
    std::vector<int> added;
    bool lane_level = true;
    bool beside = false;  // The first hypothesis is drawn off beside its lane, as by a fix 20 m to the side.
  } cases[] = {
      {{1}, 50, {0, 2}},         {{2, 0}, 50, {1}}, {{0, 1, 2}, 50, {}}, {{1}, 2, {0}},  // No room for the second.
      {{1}, 50, {}, false},                                                              // Lanes are not tracked.
      {{1}, 50, {}, true, true},                                                         // It speaks for no lane.
  };
  const LanedRoad road;
  for (const Case& c : cases) {
    MapLocationTrackerOptions options;
    options.lane_level_hypotheses = c.lane_level;
    options.hypothesis_pool_size = c.pool_size;
    HypothesisMixture mixture(options, 1e-9, nullptr);
    for (const int lane : c.occupied) mixture.AddOnRoad(road.lanes[lane].ref());
    if (c.beside) {
      OnSegmentHypothesis& drawn = *mixture.on_road().front();
      const MapSegment::Point point = drawn.GetPosition();
      drawn.ApplyObservation(
          GaussianPositionObservation(0, {point.x, point.y + static_cast<int>(20 * kWupm)}, 1, 1e-6f),
          ObservationSideInformation(), options);
      ASSERT_TRUE(drawn.IsDanglingLaterally());
    }
    const double probability = mixture.on_road().front()->GetHypothesisProbability();

    mixture.MaybeAddFailsafeCrossTrackHypotheses();
    std::vector<int> added;
    for (const OnSegmentHypothesis* hypothesis : mixture.on_road().subspan(c.occupied.size())) {
      added.push_back(hypothesis->GetSegment()->GetLaneNumber());
      EXPECT_NEAR(hypothesis->GetHypothesisProbability(), 0.001 * probability, 1e-9 * probability);
    }
    EXPECT_THAT(added, ElementsAreArray(c.added)) << "occupied: " << testing::PrintToString(c.occupied);
  }
}

TEST(HypothesisMixture, KeepsTheSecondPlaceOffTheRoadForAFreshFailsafe) {
  MapLocationTrackerOptions options;
  options.use_off_segment_hypotheses = true;
  HypothesisMixture mixture(options, 1e-9, nullptr);
  OffSegmentHypothesis* failsafe = nullptr;
  for (const double probability : {0.5, 0.3, 0.2}) {
    failsafe = mixture.AddOffRoad(At(1000 * probability, 0));
    failsafe->ScaleProbabilityDensity(probability / failsafe->GetHypothesisProbability());
  }
  failsafe->set_failsafe(true);
  mixture.SortAndDiscardUnlikelyHypotheses();
  ASSERT_EQ(mixture.off_road().size(), 2);
  EXPECT_EQ(mixture.off_road()[1], failsafe);
}

TEST(HypothesisMixture, GivesNoPlaceToAFailsafeBelowTheMinimumProbability) {
  const MapLocationTrackerOptions options;
  HypothesisMixture mixture(options, 1e-3, nullptr);
  const SketchedRoad road(At(0, 0), At(300, 0));
  for (int i = 0; i < 55; ++i) AddAt(mixture, road, -100, i == 52 ? 1e-6 : 1.0 / 54)->set_failsafe(i == 52);
  mixture.SortAndDiscardUnlikelyHypotheses();
  EXPECT_EQ(mixture.on_road().size(), 50);
  EXPECT_TRUE(std::ranges::none_of(mixture.on_road(), &LocationHypothesis::failsafe));
}

TEST(HypothesisMixture, DropsDegenerateHypotheses) {
  MapLocationTrackerOptions options;
  options.use_off_segment_hypotheses = true;
  HypothesisMixture mixture(options, 1e-9, nullptr);
  const SketchedRoad road(At(0, 0), At(300, 0));
  const OnSegmentHypothesis* kept = AddAt(mixture, road, -100, 0.5);
  AddAt(mixture, road, -50, 0.5)->ScaleProbabilityDensity(0);
  mixture.AddOffRoad(At(10, 10));
  mixture.AddOffRoad(At(20, 20))->ScaleProbabilityDensity(0);
  EXPECT_TRUE(mixture.DropInvalidHypotheses());
  EXPECT_THAT(mixture.on_road(), testing::ElementsAre(kept));
  EXPECT_EQ(mixture.off_road().size(), 1);
  EXPECT_FALSE(mixture.DropInvalidHypotheses());
}

// Twins on one segment become one, and the resolver hears of it; twins on two segments of the same shape stay two.
TEST(HypothesisMixture, MergesTwinsOnOneSegmentAndOffTheRoad) {
  MapLocationTrackerOptions options;
  options.use_off_segment_hypotheses = true;
  RecordingResolver resolver;
  HypothesisMixture mixture(options, 1e-9, &resolver);
  const SketchedRoad road(At(0, 0), At(300, 0)), same_shape(At(0, 0), At(300, 0));
  for (const SketchedRoad* on : {&road, &road, &road, &same_shape}) AddAt(mixture, *on, -100, 0.25);
  mixture.AddOffRoad(At(10, 10));
  mixture.AddOffRoad(At(10, 10));
  mixture.MergeSimilarHypotheses();
  ASSERT_EQ(mixture.on_road().size(), 2);
  EXPECT_NE(mixture.on_road()[0]->GetSegment(), mixture.on_road()[1]->GetSegment());
  EXPECT_EQ(mixture.off_road().size(), 1);
  EXPECT_EQ(resolver.merges, 3);
}

}  // namespace
}  // namespace maps_prw_snapping
