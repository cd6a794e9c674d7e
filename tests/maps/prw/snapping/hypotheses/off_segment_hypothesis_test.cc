#include "maps/prw/snapping/hypotheses/off_segment_hypothesis.h"

#include <gtest/gtest.h>

#include "maps/prw/snapping/hypotheses/sketched_roads.h"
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
}

TEST(OffSegmentHypothesis, ComesToRestWhenEvidenceStops) {
  OffSegmentHypothesis hypothesis = Moving({0, 0, 6, 8});
  hypothesis.SplitHypothesisForFloating();
  hypothesis.SplitHypothesisForFloating();
  EXPECT_EQ(hypothesis.covariance()(2, 2), 101);
  hypothesis.LocalTransition({0.35, 5});
  EXPECT_NEAR(hypothesis.GetSpeed(), 5, 1e-9);

  OffSegmentHypothesis twin(2, hypothesis);
  twin.ResetDriftState();
  EXPECT_FALSE(hypothesis.AttemptMerge(twin));
  hypothesis.ResetDriftState();
  const double each = twin.GetHypothesisProbability();
  EXPECT_TRUE(hypothesis.AttemptMerge(twin));
  EXPECT_EQ(hypothesis.GetHypothesisProbability(), 2 * each);
  EXPECT_TRUE(twin.IsDegenerate());
}

TEST(OffSegmentHypothesis, IsRestoredOnlyFromACompleteRecord) {
  const OffSegmentHypothesis original(1, 0.5, {100, -200, 10, 0},
                                      Matrix<4>{{9, 1, 2, 0.5}, {1, 4, 0.25, 1.5}, {2, 0.25, 3, 0}, {0.5, 1.5, 0, 2}});
  OffSegmentHypothesisReplayProto stored = original.GetOffSegmentHypothesisReplayProto();
  const OffSegmentHypothesis restored(2, stored);
  EXPECT_TRUE(restored.mean().isApprox(original.mean()));
  EXPECT_EQ(restored.covariance(), original.covariance());
  EXPECT_FALSE(restored.IsDegenerate());

  stored.set_covariance(1, 7);
  EXPECT_TRUE(OffSegmentHypothesis(3, stored).IsDegenerate()) << "indefinite";
  stored.set_covariance(1, 1);
  stored.mutable_covariance()->RemoveLast();
  EXPECT_TRUE(OffSegmentHypothesis(4, stored).IsDegenerate());
}

}  // namespace
}  // namespace maps_prw_snapping
