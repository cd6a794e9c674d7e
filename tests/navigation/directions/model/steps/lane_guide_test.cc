#include "navigation/directions/model/steps/lane_guide.h"

#include <gtest/gtest.h>

#include "map_framework/messages/step.pb.h"
#include "platform/foundation/archive.h"

namespace {

struct NoKeys {
  void fields(foundation::Archive&) {}
};

TEST(LaneTurn, IsAValueThatSurvivesArchiving) {
  const TKVDLaneTurn right{TKVDLaneShape::kSharp, true};
  const TKVDLaneTurn left{TKVDLaneShape::kSharp, false};
  EXPECT_EQ(right, (TKVDLaneTurn{TKVDLaneShape::kSharp, true}));
  EXPECT_EQ(right.hash(), (TKVDLaneTurn{TKVDLaneShape::kSharp, true}).hash());
  EXPECT_EQ(right.hash(), 37u * 3 + 1);
  EXPECT_NE(right, left);
  EXPECT_EQ(right.shapeString(), "↘");
  EXPECT_EQ(left.shapeString(), "↙");
  EXPECT_EQ(TKVDLaneTurn{static_cast<TKVDLaneShape>(7)}.shapeString(), "↑");

  EXPECT_EQ(foundation::UnarchiveObject<TKVDLaneTurn>(foundation::ArchiveObject(right)).value(), right);
  EXPECT_EQ(foundation::UnarchiveObject<TKVDLaneTurn>(foundation::ArchiveObject(NoKeys())).value(), TKVDLaneTurn());

  const TKVDLaneGuide guide{TKVDLaneGuidance::kPossible, {left, right}};
  EXPECT_EQ(foundation::UnarchiveObject<TKVDLaneGuide>(foundation::ArchiveObject(guide)).value(), guide);
}

TKVx_QELVDLaneTurn TurnMessage(std::optional<TKVx_QELVDLaneTurn::Shape> shape, bool right) {
  TKVx_QELVDLaneTurn message;
  if (shape) message.set_shape(*shape);
  message.set_is_right_turn(right);
  return message;
}

TEST(LaneGuide, IsReadFromAMessageWithGuidanceAndTurns) {
  TKVx_QELVDLaneGuidance message;
  *message.add_lane_turn() = TurnMessage(TKVx_QELVDLaneTurn::SLIGHT, true);
  EXPECT_FALSE(TKVDLaneGuide::laneGuideWithQELVDLaneGuidanceProto(message)) << "no guidance";

  message.set_guidance(TKVx_QELVDLaneGuidance::POSSIBLE);
  *message.add_lane_turn() = TurnMessage(std::nullopt, true);
  *message.add_lane_turn() = TurnMessage(TKVx_QELVDLaneTurn::STRAIGHT, false);
  const auto guide = TKVDLaneGuide::laneGuideWithQELVDLaneGuidanceProto(message);
  ASSERT_TRUE(guide);
  EXPECT_EQ(*guide, (TKVDLaneGuide{TKVDLaneGuidance::kPossible,
                                   {{TKVDLaneShape::kSlight, true}, {TKVDLaneShape::kStraight, false}}}))
      << "the turn without a shape is left out";
  EXPECT_EQ(guide->description(),
            "{Guidance:1}, {LaneTurns:({Shape:↗}, {isRightTurn:YES} {Shape:↑}, {isRightTurn:NO})}");
  EXPECT_EQ(guide->hash(), 41 * 1 + 2u);

  TKVx_QELVDLaneGuidance shapeless;
  shapeless.set_guidance(TKVx_QELVDLaneGuidance::RECOMMENDED);
  EXPECT_FALSE(TKVDLaneGuide::laneGuideWithQELVDLaneGuidanceProto(shapeless)) << "no turns";
  *shapeless.add_lane_turn() = TurnMessage(std::nullopt, false);
  EXPECT_EQ(TKVDLaneGuide::laneGuideWithQELVDLaneGuidanceProto(shapeless), TKVDLaneGuide{})
      << "turns that all lack a shape leave the lane with none";
}

}  // namespace
