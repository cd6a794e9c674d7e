#include "maps/prw/snapping/tracker/segment_transition_evaluator.h"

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
