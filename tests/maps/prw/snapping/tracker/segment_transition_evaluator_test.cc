#include "maps/prw/snapping/tracker/segment_transition_evaluator.h"

#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../hypotheses/sketched_roads.h"
#include "maps/prw/snapping/records/tracking_result.h"

namespace maps_prw_snapping {
namespace {

using testing::ElementsAre;

/// Evaluates a sequence of answers on the road, halfway along each segment.
struct Answers {
  void On(const SketchedRoad& road) {
    result.valid = result.on_road = true;
    result.segment = road.ref();
    result.distance_along_segment = road.GetLengthMeters() / 2;
    evaluator.Evaluate(weight, &result);
  }

  std::function<double(const MapSegmentRef&, const MapSegmentRef&)> weight = [](auto&, auto&) { return 1.0; };
  SegmentTransitionEvaluator evaluator;
  MapTrackingResult result;
};

TEST(SegmentTransitionEvaluator, FlagsAMoveThatOnlyTheWayBackExplainsWhenTheBearingTurned) {
  for (const bool turned : {true, false}) {
    SketchedRoad before(At(0, 0), At(100, 0)), after(At(100, 0), turned ? At(100, 100) : At(200, 0));
    before.next = {&after};
    Answers answers;
    answers.On(after);
    answers.On(before);
    EXPECT_FALSE(answers.result.transition_without_path);
    EXPECT_EQ(answers.result.transition_reversed, turned);
    // The way ahead goes on from where the vehicle was before, which has no way on here.
    EXPECT_THAT(answers.result.raw_likely_future_path, ElementsAre(before.ref(), after.ref()));
  }
}

TEST(SegmentTransitionEvaluator, FollowsTheWayDrivenWithinItsReachAndLooksSixSegmentsAhead) {
  // Ten segments of 100 m in a row, eastbound.
  std::vector<SketchedRoad> row;
  for (int i = 0; i < 10; ++i) row.emplace_back(At(100 * i, 0), At(100 * (i + 1), 0));
  for (int i = 0; i + 1 < 10; ++i) row[i].next = {&row[i + 1]};
  const auto refs = [&](int from, int to) {
    std::vector<MapSegmentRef> segments;
    for (int i = from; i <= to; ++i) segments.push_back(row[i].ref());
    return segments;
  };
  const struct {
    int before, after;
    bool without_path;
    std::vector<MapSegmentRef> path;
  } kCases[] = {
      {0, 0, false, refs(0, 6)}, {0, 1, false, refs(0, 7)}, {0, 2, false, refs(0, 8)},
      {0, 3, true, refs(3, 9)},  // 300 m of road between the two answers: too far to have been driven.
      {8, 9, false, refs(8, 9)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.before << " to " << c.after);
    Answers answers;
    answers.On(row[c.before]);
    answers.On(row[c.after]);
    EXPECT_EQ(answers.result.transition_without_path, c.without_path);
    EXPECT_FALSE(answers.result.transition_reversed);
    EXPECT_EQ(answers.result.raw_likely_future_path, c.path);
  }
}

TEST(SegmentTransitionEvaluator, StopsLookingAheadWhereTwoWaysAreEquallyLikely) {
  SketchedRoad approach(At(0, 0), At(100, 0)), left(At(100, 0), At(100, 100)), right(At(100, 0), At(100, -100));
  approach.next = {&left, &right};
  Answers answers;
  answers.On(approach);
  EXPECT_THAT(answers.result.raw_likely_future_path, ElementsAre(approach.ref()));
  answers.weight = [&](auto&, const MapSegmentRef& to) { return to == right.ref() ? 1.5 : 1.0; };
  answers.On(approach);
  EXPECT_THAT(answers.result.raw_likely_future_path, ElementsAre(approach.ref(), right.ref()));
}

TEST(SegmentTransitionEvaluator, NeverTurnsOntoTheOtherCarriageway) {
  SketchedRoad east(At(0, 0), At(100, 0)), west(At(100, 0), At(0, 0)), on(At(100, 0), At(200, 0));
  east.sibling = &west, west.sibling = &east;
  east.next = {&west, &on};
  Answers answers;
  answers.weight = [&](auto&, const MapSegmentRef& to) { return to == west.ref() ? 100.0 : 1.0; };
  answers.On(east);
  EXPECT_THAT(answers.result.raw_likely_future_path, ElementsAre(east.ref(), on.ref()));
  answers.On(west);
  EXPECT_TRUE(answers.result.transition_without_path);
  EXPECT_THAT(answers.result.raw_likely_future_path, ElementsAre(west.ref()));

  // An answer off the road forgets where the vehicle was.
  answers.result.on_road = false;
  answers.evaluator.Evaluate(answers.weight, &answers.result);
  answers.On(on);
  EXPECT_FALSE(answers.result.transition_without_path);
  EXPECT_THAT(answers.result.raw_likely_future_path, ElementsAre(on.ref()));
}

}  // namespace
}  // namespace maps_prw_snapping
