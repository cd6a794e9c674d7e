#include "navigation/directions/model/icons/maneuver_icons.h"

#include <gtest/gtest.h>

#include "kits/style/resources/assets.h"
#include "navigation/directions/model/steps/step.h"

namespace {

using Maneuver = TKVDManeuverType;
using enum TKVDManeuverUtilsImageSize;
using enum TKVDManeuverUtilsImageType;

TKVDStep::Ptr Step(Maneuver maneuver, TKVDSide side, int roundaboutAngle = -1,
                   TKVDTurnType turnType = TKVDTurnType::kUnknown) {
  TKVDStepValues values;
  values.maneuverType = maneuver;
  values.turnType = turnType;
  (maneuver == Maneuver::kDestination ? values.sideOfRoad : values.turnSide) = side;
  values.roundaboutTurnAngle = roundaboutAngle;
  return TKVDStep::create(values);
}

TEST(ManeuverIcons, EachManeuverHasItsPictureInBothDesigns) {
  using enum TKVDSide;
  const std::tuple<TKVDStep::Ptr, std::string_view, bool> cases[] = {
      {Step(Maneuver::kTurn, kLeft), "ic_qu_turn_right_kv8", true},
      {Step(Maneuver::kTurn, kNeither), "ic_qu_turn_right_kv8", false},
      {Step(Maneuver::kNameChange, kLeft), "ic_qu_turn_straight_kv8", false},
      {Step(Maneuver::kUTurn, kLeft), "ic_qu_turn_uturn_kv8", false},
      {Step(Maneuver::kUTurn, kRight), "ic_qu_turn_uturn_kv8", true},
      {Step(Maneuver::kMerge, kLeft), "ic_qu_turn_generic_merge_kv8", false},
      {Step(Maneuver::kRoundaboutEnterAndExit, kRight, 67), "ic_qu_turn_roundabout_1_kv8", false},
      {Step(Maneuver::kRoundaboutEnterAndExit, kLeft, 68), "ic_qu_turn_roundabout_2_kv8", true},
      {Step(Maneuver::kRoundaboutEnterAndExit, kRight, 360), "ic_qu_turn_roundabout_8_kv8", false},
      {Step(Maneuver::kRoundaboutEnterAndExit, kRight, 361), "ic_qu_turn_generic_roundabout_kv8", false},
      {Step(Maneuver::kFerryBoat, kNeither), "ic_qu_ferry_large_kv8", false},
      {Step(Maneuver::kDestination, kLeft), "ic_qu_turn_arrive_right_kv8", true},
      {Step(Maneuver::kDestination, kUnspecified), "", false},
      {Step(Maneuver::kCrossRoad, kLeft), "", false},
      {Step(Maneuver::kTurn, kRight, -1, TKVDTurnType::kSlight), "ic_qu_turn_slight_right_kv8", false},
      {Step(Maneuver::kTurn, kRight, -1, TKVDTurnType::kNormal), "ic_qu_turn_right_kv8", false},
      {Step(Maneuver::kNameChange, kLeft, -1, TKVDTurnType::kSharp), "ic_qu_turn_sharp_right_kv8", true},
      {Step(Maneuver::kNameChange, kRight, -1, TKVDTurnType::kKeep), "ic_qu_turn_fork_right_kv8", false},
      {Step(Maneuver::kTurn, kRight, -1, TKVDTurnType{5}), "", false},
      {Step(Maneuver::kDepart, kLeft), "ic_qu_turn_depart_kv8", false},
      {Step(Maneuver::kOnRamp, kLeft), "ic_qu_turn_ramp_right_kv8", true},
      {Step(Maneuver::kOffRamp, kRight), "ic_qu_turn_ramp_right_kv8", false},
      {Step(Maneuver::kFork, kLeft), "ic_qu_turn_fork_right_kv8", true},
      {Step(Maneuver::kRoundaboutEnter, kLeft), "ic_qu_turn_generic_roundabout_kv8", true},
      {Step(Maneuver::kRoundaboutExit, kRight), "ic_qu_turn_roundabout_exit_kv8", false},
      {Step(Maneuver::kStraight, kLeft), "ic_qu_turn_straight_kv8", false},
      {Step(Maneuver::kRoundaboutEnterAndExit, kRight, 112), "ic_qu_turn_roundabout_2_kv8", false},
      {Step(Maneuver::kRoundaboutEnterAndExit, kRight, 113), "ic_qu_turn_roundabout_3_kv8", false},
      {Step(Maneuver::kRoundaboutEnterAndExit, kRight, 337), "ic_qu_turn_roundabout_7_kv8", false},
      {Step(Maneuver::kRoundaboutEnterAndExit, kRight, 338), "ic_qu_turn_roundabout_8_kv8", false},
      {Step(Maneuver::kRoundaboutEnterAndExit, kRight, -1), "ic_qu_turn_generic_roundabout_kv8", false},
      {Step(Maneuver::kDestination, kRight), "ic_qu_turn_arrive_right_kv8", false},
      {Step(Maneuver::kDestination, kNeither), "ic_qu_turn_arrive_kv8", false},
  };
  for (const auto& [step, name, mirrored] : cases) {
    const TKVDManeuverAsset asset = TKVDKV8AssetIDAndFlipStatusForStep(*step);
    EXPECT_EQ(XEJAssetName(asset.assetID), name);
    EXPECT_EQ(asset.mirrored, mirrored) << name;
    for (const bool kv8 : {false, true})
      EXPECT_EQ(!TKVDManeuverImageForStep(*step, kWhite, kRegular, kv8), name.empty()) << name;
  }
}

TEST(ManeuverIcons, ALeftTurnIsTheTintedMirrorImageOfARightTurn) {
  const auto draw = [](TKVDSide side, TKVDManeuverUtilsImageType type) {
    return TKVDManeuverImageForStepWithTypeOrFillColor(*Step(Maneuver::kTurn, side), type, kLarge, UIColor::redColor(),
                                                       false, 1)
        .bitmap();
  };
  const CGImage right = draw(TKVDSide::kRight, kFillColor);
  ASSERT_EQ(right->width(), 48);
  EXPECT_EQ(right->argbAt(11, 40), 0xffff0000);
  EXPECT_EQ(right->alphaAt(36, 40), 0);
  EXPECT_EQ(draw(TKVDSide::kLeft, kFillColor)->argbAt(36, 40), 0xffff0000);
  EXPECT_EQ(draw(TKVDSide::kLeft, kFillColor)->alphaAt(11, 40), 0);
  EXPECT_EQ(draw(TKVDSide::kRight, kUntinted)->argbAt(11, 40), 0xff000000);
}

bool SamePixels(const UIImage& a, const UIImage& b) {
  const CGImage first = a.bitmap(), second = b.bitmap();
  if (first->width() != second->width() || first->height() != second->height()) return false;
  for (int y = 0; y < first->height(); ++y) {
    for (int x = 0; x < first->width(); ++x) {
      if (first->argbAt(x, y) != second->argbAt(x, y)) return false;
    }
  }
  return true;
}

TEST(ManeuverIcons, ArrivalsAndStationsHaveTheirOwnPictures) {
  using enum TKVDSide;
  const UIImage left = TKVDManeuverImageForDestinationStep(kLeft, kWhite);
  const UIImage right = TKVDManeuverImageForDestinationStep(kRight, kWhite);
  ASSERT_TRUE(left && right);
  EXPECT_FALSE(SamePixels(left, right)) << "the left one is mirrored";
  EXPECT_TRUE(
      SamePixels(right, TKVDManeuverImageForStep(*Step(Maneuver::kDestination, kRight), kWhite, kRegular, false)));
  EXPECT_TRUE(TKVDManeuverImageForDestinationStep(kNeither, kWhite));
  EXPECT_FALSE(TKVDManeuverImageForDestinationStep(kUnspecified, kWhite));

  const UIImage entrance = TKVDManeuverImageForTransitEntranceExit(TKVDTransitIconKind::kEntrance, kWhite);
  const UIImage exit = TKVDManeuverImageForTransitEntranceExit(TKVDTransitIconKind::kExit, kWhite);
  ASSERT_TRUE(entrance && exit);
  EXPECT_FALSE(SamePixels(entrance, exit));
  EXPECT_EQ(entrance.size(), (CGSize{24, 24})) << "half the size of the 48-point station artwork";
}

TEST(ManeuverIcons, EachTypeHasItsTint) {
  const auto pixel = [](TKVDManeuverUtilsImageType type) {
    return TKVDManeuverImageForStepWithTypeOrFillColor(*Step(Maneuver::kTurn, TKVDSide::kRight), type, kLarge, {},
                                                       false, 1)
        .bitmap()
        ->argbAt(11, 40);
  };
  EXPECT_EQ(pixel(kWhite), 0xffffffff);
  EXPECT_EQ(pixel(kFillColor), 0xffffffff) << "white without a colour";
  EXPECT_EQ(pixel(kUntinted), 0xff000000);
  EXPECT_NE(pixel(kDark), 0xffffffff);
  EXPECT_NE(pixel(kDark), 0xff000000);
  const auto step = Step(Maneuver::kTurn, TKVDSide::kRight);
  EXPECT_TRUE(TKVDManeuverImageForStep(*step, kDynamicWhite, kRegular, false).isDynamic());
  EXPECT_FALSE(TKVDManeuverImageForStep(*step, kDark, kRegular, false).isDynamic());
}

TEST(ManeuverIcons, TheCacheTellsDesignsSizesAndScalesApart) {
  const auto step = Step(Maneuver::kFork, TKVDSide::kRight);
  const UIImage icon = TKVDManeuverImageForStepAtScale(*step, kWhite, kRegular, false, 1);
  EXPECT_EQ(TKVDManeuverImageForStepAtScale(*step, kWhite, kRegular, false, 1), icon);
  EXPECT_NE(TKVDManeuverImageForStepAtScale(*step, kWhite, kRegular, true, 1), icon);
  EXPECT_EQ(TKVDManeuverImageForStepAtScale(*step, kWhite, kRegular, false, 4).bitmap()->width(), 96);
  EXPECT_EQ(TKVDManeuverImageForStepAtScale(*step, kWhite, kSmall, false, 1).size().width, icon.size().width / 2);
  EXPECT_TRUE(TKVDManeuverImageForStep(*step, kDynamicDark, kRegular, false).isDynamic());
}

}  // namespace
