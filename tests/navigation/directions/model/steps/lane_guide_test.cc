#include "navigation/directions/model/steps/lane_guide.h"

#include <gtest/gtest.h>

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
  EXPECT_NE(right, left);
  EXPECT_EQ(right.shapeString(), "↘");
  EXPECT_EQ(left.shapeString(), "↙");
  EXPECT_EQ(TKVDLaneTurn{static_cast<TKVDLaneShape>(7)}.shapeString(), "↑");

  EXPECT_EQ(foundation::UnarchiveObject<TKVDLaneTurn>(foundation::ArchiveObject(right)).value(), right);
  EXPECT_EQ(foundation::UnarchiveObject<TKVDLaneTurn>(foundation::ArchiveObject(NoKeys())).value(), TKVDLaneTurn());

  const TKVDLaneGuide guide{TKVDLaneGuidance::kPossible, {left, right}};
  EXPECT_EQ(foundation::UnarchiveObject<TKVDLaneGuide>(foundation::ArchiveObject(guide)).value(), guide);
}

}  // namespace
