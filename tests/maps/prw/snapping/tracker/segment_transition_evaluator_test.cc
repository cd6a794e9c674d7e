#include "maps/prw/snapping/tracker/segment_transition_evaluator.h"

#include <cmath>
#include <numbers>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../hypotheses/sketched_roads.h"
#include "laned_road.h"
#include "maps/prw/snapping/records/tracking_result.h"
#include "maps/prw/snapping/segments/curved_map_segment.h"

namespace maps_prw_snapping {
namespace {

using testing::ElementsAre;

/// Evaluates a sequence of answers on the road, halfway along each segment.
struct Answers {
  void On(const SketchedRoad& road, double fraction = 0.5) {
    result.valid = result.on_road = true;
    result.segment = road.ref();
    result.distance_along_segment = road.GetLengthMeters() * fraction;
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
    answers.On(before);
    EXPECT_FALSE(answers.result.transition_reversed);
  }
  // Half a right angle is turn enough.
  SketchedRoad before(At(0, 0), At(100, 0)), after(At(100, 0), At(170, 70));
  before.next = {&after};
  Answers answers;
  answers.On(after);
  answers.On(before);
  EXPECT_TRUE(answers.result.transition_reversed);
}

TEST(SegmentTransitionEvaluator, TakesTheWayBackOnlyWhenItIsShorter) {
  // O leads to N directly and through X and Y; N leads back to O directly.
  SketchedRoad o(At(0, 0), At(50, 0)), x(At(50, 0), At(50, 50)), y(At(50, 50), At(100, 50)), n(At(100, 50), At(100, 0));
  n.next = {&o};
  Answers answers;
  for (const bool direct : {true, false}) {
    SCOPED_TRACE(direct);
    o.next = direct ? std::vector<const SketchedRoad*>{&n} : std::vector<const SketchedRoad*>{&x};
    x.next = {&y};
    y.next = {&n};
    answers.On(o);
    answers.On(n);
    EXPECT_FALSE(answers.result.transition_without_path);
    EXPECT_FALSE(answers.result.transition_reversed);
    if (direct) {
      // As short either way: the way forward holds, and nothing lies ahead of it that is not on it.
      EXPECT_THAT(answers.result.raw_likely_future_path, ElementsAre(o.ref(), n.ref()));
    } else {
      EXPECT_THAT(answers.result.raw_likely_future_path, ElementsAre(n.ref(), o.ref(), x.ref(), y.ref()));
    }
    answers.result.valid = false;
    answers.evaluator.Evaluate(answers.weight, &answers.result);
  }
}

TEST(SegmentTransitionEvaluator, CountsTheWayFromWhereTheVehicleWasToWhereItIs) {
  // From 10 m short of the end of the first of four 100 m segments to 10 m into the last: 220 m.
  std::vector<SketchedRoad> row;
  for (int i = 0; i < 4; ++i) row.emplace_back(At(100 * i, 0), At(100 * (i + 1), 0));
  for (int i = 0; i + 1 < 4; ++i) row[i].next = {&row[i + 1]};
  Answers answers;
  answers.On(row[0], 0.9);
  answers.On(row[3], 0.1);
  EXPECT_FALSE(answers.result.transition_without_path);
  answers.On(row[0], 0.1);
  answers.On(row[3], 0.9);  // 380 m.
  EXPECT_TRUE(answers.result.transition_without_path);
}

TEST(SegmentTransitionEvaluator, SearchesFifteenSegmentsDeepAndThreeQuartersOfATurnRound) {
  std::vector<SketchedRoad> row;
  for (int i = 0; i < 25; ++i) row.emplace_back(At(10 * i, 0), At(10 * (i + 1), 0));
  for (int i = 0; i + 1 < 25; ++i) row[i].next = {&row[i + 1]};
  for (const auto& [to, found] : {std::pair(15, true), std::pair(16, false)}) {
    Answers answers;
    answers.On(row[0]);
    answers.On(row[to]);
    EXPECT_NE(answers.result.transition_without_path, found) << to;
  }

  // Round an octagon of 20 m sides, a turn of 45 degrees at each corner, either way round.
  for (const double sense : {1.0, -1.0}) {
    std::vector<SketchedRoad> octagon;
    const auto corner = [&](int i) {
      const double angle = sense * i * std::numbers::pi / 4;
      return At(26.13 * std::sin(angle), -26.13 * std::cos(angle));
    };
    for (int i = 0; i < 8; ++i) octagon.emplace_back(corner(i), corner(i + 1));
    for (int i = 0; i + 1 < 8; ++i) octagon[i].next = {&octagon[i + 1]};
    for (const auto& [to, found] : {std::pair(6, true), std::pair(7, false)}) {
      Answers answers;
      answers.On(octagon[0]);
      answers.On(octagon[to]);
      EXPECT_NE(answers.result.transition_without_path, found) << sense << " to " << to;
    }
  }
}

TEST(SegmentTransitionEvaluator, FavoursTheSameRoadAndTheWayStraightOn) {
  const auto ahead = [](SketchedRoad& approach, SketchedRoad& a, SketchedRoad& b, double weight_b) {
    approach.next = {&a, &b};
    Answers answers;
    answers.weight = [&](auto&, const MapSegmentRef& to) { return to == b.ref() ? weight_b : 1.0; };
    answers.On(approach);
    return answers.result.raw_likely_future_path;
  };
  SketchedRoad approach(At(0, 0), At(100, 0));
  approach.road_id = 1;
  // Within 10 degrees of straight on, against 15 degrees off.
  SketchedRoad nearly(At(100, 0), At(200, 9)), bending(At(100, 0), At(200, -27));
  nearly.road_id = 2, bending.road_id = 3;
  EXPECT_THAT(ahead(approach, nearly, bending, 1), ElementsAre(approach.ref(), nearly.ref()));
  // The same road, against another bending as much the other way; one more counts for more.
  SketchedRoad same(At(100, 0), At(180, 60)), other(At(100, 0), At(180, -60));
  same.road_id = 1, other.road_id = 3;
  EXPECT_THAT(ahead(approach, same, other, 1.5), ElementsAre(approach.ref(), same.ref()));
  EXPECT_THAT(ahead(approach, same, other, 2.5), ElementsAre(approach.ref(), other.ref()));
}

TEST(SegmentTransitionEvaluator, TracksRoadsNotLanes) {
  LanedRoad road;
  Answers answers;
  answers.On(road.lanes[0]);
  answers.On(road.lanes[1]);
  EXPECT_FALSE(answers.result.transition_without_path);
  ASSERT_FALSE(answers.result.raw_likely_future_path.empty());
  EXPECT_EQ(answers.result.raw_likely_future_path.front(), road.ref());

  SketchedRoad approach(At(-100, 0), At(0, 0));
  approach.next = {&road.lanes[0], &road.lanes[1]};
  answers.On(approach);
  EXPECT_THAT(answers.result.raw_likely_future_path, ElementsAre(approach.ref(), road.ref()));
}

// Two curved pieces that round the same corner count as one road: an answer moving from one to the other has not
// moved on, while a move to a piece that rounds another corner is looked for.
TEST(SegmentTransitionEvaluator, TakesTwoPiecesRoundingOneCornerForOneRoad) {
  const SketchedRoad high(At(0, 0), At(100, 0)), street(At(100, 0), At(200, 0)), lane(At(100, 0), At(100, 100));
  const auto piece = [](const SketchedRoad& prev, const SketchedRoad& base) {
    return CurvedMapSegment({}, {.base = base.ref(), .prev = prev.ref()}, At(90, 0), At(100, 0), base.GetEnd(), {});
  };
  const CurvedMapSegment turn = piece(high, lane), same_turn = piece(high, lane), other = piece(street, lane);
  for (const auto& [to, moved] : {std::pair(&same_turn, false), std::pair(&other, true)}) {
    Answers answers;
    const auto on = [&](const CurvedMapSegment& curved) {
      answers.result.valid = answers.result.on_road = true;
      answers.result.segment = MapSegmentRef(nullptr, &curved);
      answers.result.distance_along_segment = curved.GetLengthMeters() / 2;
      answers.evaluator.Evaluate(answers.weight, &answers.result);
    };
    on(turn);
    on(*to);
    EXPECT_EQ(answers.result.transition_without_path, moved);  // No way joins the pieces.
    ASSERT_FALSE(answers.result.raw_likely_future_path.empty());
    EXPECT_EQ(answers.result.raw_likely_future_path.front(), MapSegmentRef(nullptr, to));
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

  // A remap that knows no new place for the previous road keeps the old one.
  Answers answers;
  answers.On(row[0]);
  answers.evaluator.RemapModalSegment([](const SegmentPosition&) { return SegmentPosition(); });
  answers.On(row[1]);
  EXPECT_EQ(answers.result.raw_likely_future_path, refs(0, 7));
}

// A way on that the map cannot resolve is passed over; the way ahead follows the one that it can.
TEST(SegmentTransitionEvaluator, PassesOverAWayOnThatTheMapCannotResolve) {
  struct WithUnresolvedWay : SketchedRoad {
    using SketchedRoad::SketchedRoad;
    int ConnectionCount(const OwnerPtr&) const override { return 2; }
    MapSegmentRef Connection(const OwnerPtr& owner, int index) const override {
      return index == 0 ? MapSegmentRef() : SketchedRoad::Connection(owner, 0);
    }
  };
  WithUnresolvedWay road(At(0, 0), At(100, 0));
  const SketchedRoad on(At(100, 0), At(200, 0));
  road.next = {&on};
  std::vector<MapSegmentRef> path = {road.ref()};
  SegmentTransitionEvaluator::AppendMostLikelyFuturePath([](auto&, auto&) { return 1.0; }, path);
  EXPECT_THAT(path, ElementsAre(road.ref(), on.ref()));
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

  // Nor does the way ahead come back along the other carriageway of a road it has taken.
  SketchedRoad a(At(0, 0), At(100, 0)), b(At(100, 0), At(200, 0)), c(At(200, 0), At(200, 100)),
      b_back(At(200, 0), At(100, 0));
  b.sibling = &b_back, b_back.sibling = &b;
  a.next = {&b}, b.next = {&c}, c.next = {&b_back};
  Answers loop;
  loop.On(a);
  EXPECT_THAT(loop.result.raw_likely_future_path, ElementsAre(a.ref(), b.ref(), c.ref()));

  // An answer off the road forgets where the vehicle was.
  answers.result.on_road = false;
  answers.evaluator.Evaluate(answers.weight, &answers.result);
  answers.On(on);
  EXPECT_FALSE(answers.result.transition_without_path);
  EXPECT_THAT(answers.result.raw_likely_future_path, ElementsAre(on.ref()));
}

}  // namespace
}  // namespace maps_prw_snapping
