#include "maps/prw/snapping/hypotheses/off_segment_hypothesis.h"

#include <cmath>

#include <gtest/gtest.h>

#include "maps/prw/snapping/hypotheses/sketched_roads.h"
#include "maps/prw/snapping/records/tracking_result.h"
#include "proto/snapping/state_for_replay.pb.h"

namespace maps_prw_snapping {
namespace {

using maps_prw_geometry::kHalfWorldSize;

OffSegmentHypothesis Moving(const Vector<4>& mean) { return {1, 1, mean, Vector<4>(100, 100, 1, 1).asDiagonal()}; }

TEST(OffSegmentHypothesis, MovesInWorldUnitsAndHalvesItsWeightInTenSeconds) {
  OffSegmentHypothesis hypothesis = Moving({0, 0, -3, 4});
  hypothesis.LocalTransition({10, 5});
  EXPECT_NEAR(hypothesis.GetPosition().x, -30 * kWupm, 1);
  EXPECT_NEAR(hypothesis.GetPosition().y, 40 * kWupm, 1);
  EXPECT_NEAR(hypothesis.GetBearing(), 323.13, 0.01);
  EXPECT_NEAR(hypothesis.GetHypothesisProbability(), 0.5, 1e-12);
  EXPECT_NEAR(hypothesis.covariance()(0, 0), 100 + (100 + 5 * 2500) * kWupm * kWupm, 1e-3);
  EXPECT_NEAR(hypothesis.covariance()(2, 2), 501, 1e-6);

  OffSegmentHypothesis at_seam = Moving({kHalfWorldSize - 10, 0, 10, 0});
  at_seam.LocalTransition({1, 5});
  EXPECT_NEAR(at_seam.GetPosition().x, -kHalfWorldSize - 10 + 10 * kWupm, 1);
  OffSegmentHypothesis at_top = Moving({0, kHalfWorldSize - 10, 0, 10});
  at_top.LocalTransition({1, 5});
  EXPECT_EQ(at_top.GetPosition().y, kHalfWorldSize - 1);
}

TEST(OffSegmentHypothesis, ComesToRestWhenEvidenceStops) {
  OffSegmentHypothesis hypothesis = Moving({0, 0, 6, 8});
  hypothesis.SplitHypothesisForFloating();
  hypothesis.SplitHypothesisForFloating();
  EXPECT_EQ(hypothesis.covariance()(2, 2), 101);
  EXPECT_EQ(hypothesis.covariance()(3, 3), 101);
  // Evidence again, and it drives on at its speed.
  OffSegmentHypothesis evidenced(4, hypothesis);
  OffSegmentHypothesis* evidenced_list[] = {&evidenced};
  OffSegmentHypothesis::LocalTransitionAll(evidenced_list, 0.35, 5);
  EXPECT_NEAR(evidenced.GetSpeed(), 10, 1e-9);
  OffSegmentHypothesis driving(3, hypothesis);
  driving.ResetDriftState();
  hypothesis.LocalTransition({0.35, 5});
  EXPECT_NEAR(hypothesis.GetSpeed(), 5, 1e-9);
  // Its uncertainty grows as if it went on driving.
  driving.LocalTransition({0.35, 5});
  EXPECT_EQ(hypothesis.covariance(), driving.covariance());

  OffSegmentHypothesis twin(2, hypothesis);
  twin.ResetDriftState();
  EXPECT_FALSE(hypothesis.AttemptMerge(twin));
  hypothesis.ResetDriftState();
  const double each = twin.GetHypothesisProbability();
  EXPECT_TRUE(hypothesis.AttemptMerge(twin));
  EXPECT_EQ(hypothesis.GetHypothesisProbability(), 2 * each);
  EXPECT_TRUE(twin.IsDegenerate());
}

TEST(OffSegmentHypothesis, ReadsItsBearingClockwiseFromNorthAndNoneWhenStill) {
  const struct {
    double east, north, bearing;
    bool enough_speed;
  } kCases[] = {
      {0, 1, 0, false}, {1, 0, 90, false}, {0, -1, 180, false}, {-1, 0, 270, false},
      {0, 0, 0, false}, {0, 3, 0, true},   {-3, 3, 315, true},  {0, 1.5, 0, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.east << ", " << c.north);
    const OffSegmentHypothesis hypothesis = Moving({0, 0, c.east, c.north});
    EXPECT_NEAR(hypothesis.GetBearing(), c.bearing, 1e-9);
    EXPECT_EQ(hypothesis.HaveEnoughSpeedForBearing(), c.enough_speed);
    NonMapMatchedResult result;
    OffSegmentHypothesis::SetMapTrackingResult(hypothesis.mean(), &result);
    EXPECT_TRUE(result.valid);
    EXPECT_NEAR(result.bearing, c.bearing, 1e-9);
    EXPECT_NEAR(result.speed, std::hypot(c.east, c.north), 1e-12);
  }
  const OffSegmentHypothesis at_fix(1, 0.001, At(0, 0));
  EXPECT_EQ(at_fix.GetHypothesisProbability(), 0.001);
  EXPECT_EQ(at_fix.covariance(), OffSegmentHypothesis::GetNoInformationCovariance());
  EXPECT_EQ(at_fix.covariance()(0, 0), 0x1p58);
  EXPECT_EQ(at_fix.covariance()(2, 2), 900);
  EXPECT_FALSE(at_fix.HaveEnoughSpeedForBearing());
}

TEST(OffSegmentHypothesis, APlacedFixForgetsHowPositionAndVelocityWentTogether) {
  OffSegmentHypothesis hypothesis(1, 1, {0, 0, 3, 4},
                                  Matrix<4>{{9, 1, 2, 0.5}, {1, 4, 0.25, 1.5}, {2, 0.25, 3, 0}, {0.5, 1.5, 0, 2}});
  hypothesis.SetPosition(At(10, 0), 7);
  EXPECT_EQ((hypothesis.covariance().topLeftCorner<2, 2>()), (Matrix<2>{{49, 0}, {0, 49}}));
  EXPECT_EQ((hypothesis.covariance().topRightCorner<2, 2>()), Matrix<2>::Zero());
  EXPECT_EQ((hypothesis.covariance().bottomLeftCorner<2, 2>()), Matrix<2>::Zero());
  EXPECT_EQ((hypothesis.covariance().bottomRightCorner<2, 2>()), (Matrix<2>{{3, 0}, {0, 2}}));
  EXPECT_EQ(hypothesis.mean()(2), 3);

  // A measurement that cannot be weighed leaves no weight, rather than a NaN one.
  KalmanUpdateData<4, 2> unweighable;
  unweighable.R = Matrix<2>::Constant(NAN);
  unweighable.H(0, 0) = unweighable.H(1, 1) = 1;
  hypothesis.ApplyKalmanObservation<2>(unweighable);
  EXPECT_EQ(hypothesis.GetHypothesisProbability(), 0);
}

TEST(OffSegmentHypothesis, IsDegenerateOffTheWorldOrWithoutAPositiveWeight) {
  constexpr double kEdge = kHalfWorldSize + 100;
  const struct {
    double probability, x, y;
    bool degenerate;
  } kCases[] = {
      {1, kEdge, -kEdge, false}, {1, kEdge + 1, 0, true}, {1, 0, -kEdge - 1, true}, {4.9e-324, 0, 0, false},
      {0, 0, 0, true},           {-1, 0, 0, true},        {INFINITY, 0, 0, true},   {NAN, 0, 0, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.probability << " at " << c.x << ", " << c.y);
    const OffSegmentHypothesis hypothesis(1, c.probability, {c.x, c.y, 0, 0}, Vector<4>(100, 100, 1, 1).asDiagonal());
    EXPECT_EQ(hypothesis.IsDegenerate(), c.degenerate);
  }
  EXPECT_TRUE(OffSegmentHypothesis(1, 1, {0, 0, 0, 0}, Vector<4>(100, 0, 1, 1).asDiagonal()).IsDegenerate());
}

TEST(OffSegmentHypothesis, IsRestoredOnlyFromACompleteRecord) {
  const OffSegmentHypothesis original(1, 0.5, {100, -200, 10, 0},
                                      Matrix<4>{{9, 1, 2, 0.5}, {1, 4, 0.25, 1.5}, {2, 0.25, 3, 0}, {0.5, 1.5, 0, 2}});
  OffSegmentHypothesisReplayProto stored = original.GetOffSegmentHypothesisReplayProto();
  const OffSegmentHypothesis restored(2, stored);
  EXPECT_TRUE(restored.mean().isApprox(original.mean()));
  EXPECT_EQ(restored.covariance(), original.covariance());
  EXPECT_FALSE(restored.IsDegenerate());

  // Positions are cut towards zero.
  const OffSegmentHypothesis aside(1, 0.5, {-10.7, 20.9, 0, 0}, Vector<4>(100, 100, 1, 1).asDiagonal());
  EXPECT_EQ(aside.GetOffSegmentHypothesisReplayProto().point_x(), -10);
  EXPECT_EQ(aside.GetOffSegmentHypothesisReplayProto().point_y(), 20);

  stored.set_covariance(1, 7);
  EXPECT_TRUE(OffSegmentHypothesis(3, stored).IsDegenerate()) << "indefinite";
  stored.set_covariance(1, 1);
  stored.mutable_covariance()->RemoveLast();
  EXPECT_TRUE(OffSegmentHypothesis(4, stored).IsDegenerate());
}

}  // namespace
}  // namespace maps_prw_snapping
