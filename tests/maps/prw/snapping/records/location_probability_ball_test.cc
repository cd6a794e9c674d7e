#include "maps/prw/snapping/records/location_probability_ball.h"

#include <cmath>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../tracker/laned_road.h"
#include "maps/prw/geometry/gaussian.h"
#include "maps/prw/snapping/hypotheses/sketched_roads.h"

namespace maps_prw_snapping {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;
using ::testing::UnorderedElementsAre;

class LocationProbabilityBallTest : public ::testing::Test {
 protected:
  /// Centred on the start of `road`, so that half of the Gaussian is cut off.
  void Add(const SketchedRoad& road, double probability) {
    Plain hypothesis = PlainOn(road, {0, 10}, {25, 1});
    hypothesis.ScaleProbabilityDensity(2 * probability);
    ball.hypotheses_and_segments.push_back({hypothesis.GetOnSegmentHypothesisProto(), road.ref()});
  }

  SketchedRoad behind{At(0, -100), At(0, 0)};
  SketchedRoad road{At(0, 0), At(0, 100)};
  SketchedRoad beside{At(4, 0), At(4, 100)};
  LocationProbabilityBall ball;
};

TEST_F(LocationProbabilityBallTest, DensityLiesOnTheRoadOnly) {
  Add(road, 0.25);
  EXPECT_NEAR(ball.GetDensityAtLocation(At(1.9, 5)), 0.5 * gaussian::Univariate(5, 0, 5), 1e-4);
  EXPECT_EQ(ball.GetDensityAtLocation(At(2.1, 5)), 0);
  EXPECT_EQ(ball.GetDensityAtLocation(At(0, -1)), 0);
  EXPECT_NEAR(ball.GetDensityAtLocation(At(0, 0)), 0.5 * gaussian::Univariate(0, 0, 5), 1e-4) << "at the road's start";
  EXPECT_EQ(ball.GetDensityAtLocation(At(0, 101)), 0) << "beyond the road's end";

  // A hypothesis without probability adds nothing, even where it has no spread to divide by.
  OnSegmentHypothesisProto certain_nowhere;
  certain_nowhere.set_probability(0);
  certain_nowhere.set_distance_mean_meters(5);
  certain_nowhere.set_distance_variance(0);
  certain_nowhere.set_distance_lower_truncation_meters(0);
  certain_nowhere.set_distance_upper_truncation_meters(100);
  ball.hypotheses_and_segments.push_back({certain_nowhere, road.ref()});
  EXPECT_NEAR(ball.GetDensityAtLocation(At(1.9, 5)), 0.5 * gaussian::Univariate(5, 0, 5), 1e-4);
}

TEST_F(LocationProbabilityBallTest, RoadsAreChainedUnlessProbabilityForks) {
  behind.next = {&road, &beside};
  Add(behind, 0.25);
  Add(road, 0.5);
  EXPECT_EQ(ball.GetModalRoadProbability(road.ref()), 0.75);
  EXPECT_EQ(ball.GetModalRoadProbability(beside.ref()), 0);
  EXPECT_EQ(ball.GetModalRoadProbability({}), 0);
  Add(beside, 0.125);
  EXPECT_EQ(ball.GetModalRoadProbability(road.ref()), 0.5);
  EXPECT_EQ(ball.GetModalRoadProbability(beside.ref()), 0.125);
}

TEST_F(LocationProbabilityBallTest, LanesGatherTheProbabilityThatLeadsIntoThem) {
  road.right = &beside;
  beside.left = &road;
  beside.lane_number = 1;
  behind.next = {&beside};
  Add(behind, 0.25);
  Add(beside, 0.5);
  EXPECT_THAT(ball.GetLocalLaneDistributionOnModalSegment(beside.ref()),
              UnorderedElementsAre(Pair(road.ref(), 0), Pair(beside.ref(), 0.75)));
  EXPECT_THAT(ball.GetLaneDistribution(), ElementsAre(0, 0.5));
  EXPECT_NEAR(ball.GetLaneDistributionEntropy(), std::log(2), 1e-12);
}

TEST_F(LocationProbabilityBallTest, ChainsRunFromRoadToRoadAndFromLaneToLane) {
  const LanedRoad laned({0, 1, 2}, 3.5);
  behind.next = {&laned.lanes[1]};
  Add(behind, 0.25);
  Add(laned.lanes[1], 0.5);
  EXPECT_EQ(ball.GetModalRoadProbability(laned.lanes[2].ref()), 0.75) << "the lane's road, reached from behind";
  EXPECT_THAT(ball.GetLocalLaneDistributionOnModalSegment(laned.lanes[1].ref()),
              UnorderedElementsAre(Pair(laned.lanes[0].ref(), 0), Pair(laned.lanes[1].ref(), 0.75),
                                   Pair(laned.lanes[2].ref(), 0)));
  EXPECT_THAT(ball.GetLocalLaneDistributionOnModalSegment({}), testing::IsEmpty());

  Add(laned.lanes[1], 0.5);
  EXPECT_EQ(ball.GetModalRoadProbability(laned.ref()), 1) << "at most 1";
  EXPECT_THAT(ball.GetLaneDistribution(), ElementsAre(0, 1)) << "both hypotheses on the middle lane";
}

TEST_F(LocationProbabilityBallTest, SegmentsWithoutALaneMakeNoLaneDistribution) {
  Add(road, 0.5);
  EXPECT_THAT(ball.GetLaneDistribution(), testing::IsEmpty());
  EXPECT_EQ(ball.GetLaneDistributionEntropy(), 0);
}

}  // namespace
}  // namespace maps_prw_snapping
