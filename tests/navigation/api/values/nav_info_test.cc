#include "navigation/api/values/nav_info.h"

#include <gmock/gmock.h>

#include "navigation/api/values/resources.h"
#include "navigation/directions/model/icons/maneuver_icons.h"
#include "navigation/guidance/guidance_state.h"
#include "navigation/ui/lanes/lane_guidance_view.h"
#include "support/platform/test_platform.h"
#include "support/trips/trip_builder.h"

namespace {

using testing::ElementsAre;

class NavInfo : public PlatformTest {
 protected:
  TKVNavigationNavInfo at(int leg, int step, double metersToStep, bool rerouting = false) const {
    const TKVNavMutableGuidanceState state{.routeState = TKVx_RouteState::stateWithRoutes({trip}, 0, {leg}),
                                           .currentStep = step < 0 ? nullptr : trip->paths[leg]->steps[step],
                                           .metersToNextStep = metersToStep,
                                           .onRoute = true};
    return {state.copy(), /*routeChanged=*/false, rerouting};
  }

  const TKVDTrip::Ptr trip = TripBuilder()
                                 .depart("High Street")
                                 .drive(500)
                                 .turnRight("Mill Lane")
                                 .with(R"(lane_guidance { guidance: NOT_ON_ROUTE lane_turn { shape: STRAIGHT } }
                                          lane_guidance { guidance: RECOMMENDED
                                                          lane_turn { shape: NORMAL is_right_turn: true } })")
                                 .drive(300)
                                 .arrive("Mill")
                                 .depart("Mill Lane")
                                 .drive(400)
                                 .turnLeft("Quay")
                                 .drive(200)
                                 .arrive("Harbour")
                                 .build();
};

TEST_F(NavInfo, EachLegReportsItsOwnSteps) {
  EXPECT_EQ(at(0, 1, 250).currentStep()->simpleRoadName(), "Mill Lane");
  EXPECT_EQ(at(0, 1, 250).remainingSteps().size(), 4);
  const auto second = at(1, 1, 100);
  EXPECT_EQ(second.currentStep()->simpleRoadName(), "Quay");
  EXPECT_EQ(second.currentStep()->maneuver(), TKVNavigationManeuver::kTurnLeft);
  EXPECT_EQ(second.remainingSteps().size(), 1);
  EXPECT_DOUBLE_EQ(second.timeToCurrentStepSeconds(), 10);
  EXPECT_EQ(at(1, 0, 0).remainingSteps().front(), second.currentStep());
  EXPECT_EQ(TKVNavigationWaypointDisplayName(TKVNavigationDestinationWaypoint(*second.guidanceState(), 1).get()),
            "Harbour");
  EXPECT_EQ(TKVNavigationWaypointDisplayName(TKVNavigationDestinationWaypoint(*second.guidanceState(), 2).get()),
            "Your location");
}

TEST_F(NavInfo, HasNoStepWhileReroutingOrUnplacedAndNoTimeToADeparture) {
  EXPECT_EQ(at(0, 1, 250, /*rerouting=*/true).navState(), TKVNavigationNavState::kRerouting);
  EXPECT_EQ(at(0, 1, 250, /*rerouting=*/true).currentStep(), nullptr);
  EXPECT_EQ(at(0, -1, -1).currentStep(), nullptr);
  EXPECT_EQ(at(0, -1, -1).remainingSteps().size(), 6);
  EXPECT_EQ(at(0, 0, 5).timeToCurrentStepSeconds(), 0);
}

TEST_F(NavInfo, SaysWhetherOnOffOrLookingForARouteAndHowFarToTheEnd) {
  TKVNavMutableGuidanceState state{.routeState = TKVx_RouteState::stateWithRoutes({trip}, 0, {0}),
                                   .currentStep = trip->paths[0]->steps[1],
                                   .metersToNextStep = 250,
                                   .metersRemaining = 1234,
                                   .secondsRemaining = 321,
                                   .onRoute = false};
  const TKVNavigationNavInfo offRoute(state.copy(), /*routeChanged=*/true, /*isRerouting=*/false);
  EXPECT_EQ(offRoute.navState(), TKVNavigationNavState::kOffRoute);
  EXPECT_TRUE(offRoute.routeChanged());
  EXPECT_EQ(offRoute.distanceToFinalDestinationMeters(), 1234);
  EXPECT_EQ(offRoute.timeToFinalDestinationSeconds(), 321);
  state.onRoute = true;
  const TKVNavigationNavInfo onRoute(state.copy(), /*isRerouting=*/false);
  EXPECT_EQ(onRoute.navState(), TKVNavigationNavState::kEnroute);
  EXPECT_FALSE(onRoute.routeChanged());
  EXPECT_EQ(TKVNavigationNavInfo(state.copy(), /*isRerouting=*/true).navState(), TKVNavigationNavState::kRerouting);
}

TEST_F(NavInfo, KeepsTheStepsAheadWhileReroutingAndStartsALaterLegUnplaced) {
  const auto rerouting = at(0, 1, 250, /*rerouting=*/true);
  ASSERT_EQ(rerouting.remainingSteps().size(), 4);
  EXPECT_EQ(rerouting.remainingSteps().front()->step(), trip->paths[0]->steps[2]);
  // Step numbers count from 0 in each leg: unplaced on the second leg, all of its steps lie ahead.
  const auto unplaced = at(1, -1, -1);
  EXPECT_EQ(unplaced.currentStep(), nullptr);
  ASSERT_EQ(unplaced.remainingSteps().size(), 3);
  EXPECT_EQ(unplaced.remainingSteps().front()->step(), trip->paths[1]->steps[0]);
}

TEST_F(NavInfo, TheLibrarysTextsAreFoundByTheirIDs) {
  using namespace navigation_strings;
  const std::pair<ID, std::string> texts[] = {{kDialogAcknowledgeAction, "I understand"},
                                              {kDisclaimerAcceptButton, "Accept"},
                                              {kDisclaimerDescriptionPrivacyPolicyLinkLabel, "Privacy Policy"},
                                              {kDisclaimerDescriptionTermsLinkLabel, "Terms of Service"},
                                              {kDisclaimerRejectButton, "Decline"},
                                              {kUpdatedDisclaimerDescriptionPrivacyPolicyLinkLabel, "Privacy Policy"},
                                              {kUpdatedDisclaimerDescriptionTermsLinkLabel, "Terms of Service"},
                                              {kYourLocationLabel, "Your location"}};
  for (const auto& [id, text] : texts) EXPECT_EQ(TKVNavigationLocalizedString(id), text) << id;
  EXPECT_THAT(TKVNavigationLocalizedString(kDisclaimerDescriptionLabel), testing::HasSubstr("By continuing"));
  EXPECT_THAT(TKVNavigationLocalizedString(kDriverAwarenessDisclaimerDescriptionLabel),
              testing::StartsWith("Keep your eyes on the road"));
  EXPECT_THAT(TKVNavigationLocalizedString(kUpdatedDisclaimerDescriptionLabel), testing::HasSubstr("which needs"));
  EXPECT_EQ(TKVNavigationAccessibilityString(kAccDialogAcceptBtn), "Accept");
  EXPECT_EQ(TKVNavigationAccessibilityString(kAccDialogCancelBtn), "Cancel");

  const auto named = [](std::optional<std::string> title, std::optional<std::string> address) {
    TKVDWaypoint waypoint;
    waypoint.title = std::move(title);
    waypoint.singleLineAddress = std::move(address);
    return TKVNavigationWaypointDisplayName(&waypoint);
  };
  EXPECT_EQ(named("Mill", "1 Quay"), "Mill");
  EXPECT_EQ(named("", "1 Quay"), "1 Quay");
  EXPECT_EQ(named(std::nullopt, ""), "Your location");
  EXPECT_EQ(TKVNavigationWaypointDisplayName(nullptr), "Your location");
}

TEST_F(NavInfo, RoundsAsTheDisplayDoes) {
  EXPECT_EQ(TKVNavigationNavInfo::roundedTime(0), 60);
  EXPECT_EQ(TKVNavigationNavInfo::roundedTime(170), 180);
  EXPECT_EQ(TKVNavigationNavInfo::roundedTime(29), 60);
  EXPECT_EQ(TKVNavigationNavInfo::roundedTime(89), 60);
  EXPECT_EQ(TKVNavigationNavInfo::roundedTime(150), 180) << "halves round up";
  EXPECT_EQ(at(0, 1, 0).roundedDistance(2520),
            (TKVNavigationRoundedDistance{2.5, TKVNavigationRoundedDistance::Unit::kKilometers}));
  const auto imperial = TripBuilder()
                            .depart("A")
                            .drive(500)
                            .arrive()
                            .edit([](TKVDTripValues& t) { t.recommendedDistanceUnits = XEJDistanceUnit::kImperial; })
                            .build();
  const TKVNavMutableGuidanceState state{.routeState = TKVx_RouteState::stateWithRoutes({imperial}, 0, {0})};
  const TKVNavigationNavInfo info(state.copy(), /*isRerouting=*/false);
  EXPECT_EQ(info.roundedDistance(8000).unit, TKVNavigationRoundedDistance::Unit::kMiles);
  EXPECT_EQ(info.roundedDistance(100).unit, TKVNavigationRoundedDistance::Unit::kFeet);
}

TEST_F(NavInfo, DrawsAManeuverAtEachSize) {
  const auto step = at(0, 1, 0).currentStep();
  EXPECT_EQ(step->maneuverImageWithOptions().size().width, 48);
  EXPECT_EQ(step->maneuverImageWithOptions({.maneuverImageSize = TKVNavigationManeuverImageSize::kSmall}).size().width,
            24);
}

TEST_F(NavInfo, SetsInstructionsAndDrawsLanesAsTheOptionsSay) {
  const auto info = at(0, 1, 250);
  TKVNavigationInstructionOptions options;
  options.setTextColor(UIColor::fromRGB(0xFF0000));
  const auto variants = info.instructionsForStep(*info.currentStep(), options);
  ASSERT_FALSE(variants.empty());
  EXPECT_THAT(variants.front().string(), testing::HasSubstr("Mill Lane"));
  EXPECT_EQ(variants.front().attributesAt(0).foregroundColor, UIColor::fromRGB(0xFF0000));

  const UIImage lanes = info.currentStep()->lanesImageWithOptions();
  ASSERT_TRUE(lanes);
  EXPECT_LE(lanes.size().height, 50);
  EXPECT_EQ(info.currentStep()->lanesImageWithOptions(), lanes) << "drawn once";
  EXPECT_FALSE(at(1, 1, 0).currentStep()->lanesImageWithOptions());
}

TEST(StepInfo, TakesItsNamesExitAndLanesFromTheStep) {
  const auto lanes =
      "lane_guidance { guidance: POSSIBLE lane_turn { shape: STRAIGHT } } lane_guidance { guidance: RECOMMENDED "
      "lane_turn { shape: NORMAL } }";
  const auto trip =
      TripBuilder()
          .depart("High Street")
          .drive(500)
          .maneuver(TKVDManeuverType::kRoundaboutEnterAndExit, "At the roundabout take the second exit", "Mill Lane")
          .with(std::string("maneuver_turn_number: 2 step_cue { name: 'Mill Road' } step_cue { name: 'Chur' type: "
                            "TOWARD_NAME } step_cue { name: 'Davos' type: TOWARD_NAME } step_cue { name: '12' type: "
                            "EXIT_NUMBER } ") +
                lanes)
          .drive(300)
          .maneuver(TKVDManeuverType::kRoundaboutEnterAndExit, "At the roundabout take the exit")
          .with("step_cue { name: 'Zurich' type: TOWARD_NAME }")
          .drive(300)
          .turnLeft("")
          .with("maneuver_turn_number: 3")
          .drive(200)
          .arrive()
          .build();
  const auto infos = TKVNavigationStepInfoArray(trip);
  const TKVNavigationStepInfo& roundabout = *(*infos)[1];
  EXPECT_EQ(roundabout.simpleRoadName(), "Mill Lane");
  EXPECT_EQ(roundabout.fullRoadName(), "Mill Lane / Chur");
  EXPECT_EQ(roundabout.exitNumber(), "12");
  EXPECT_EQ(roundabout.roundaboutTurnNumber(), 2);
  EXPECT_EQ(roundabout.lanes().size(), 2);
  EXPECT_EQ(roundabout.stepNumber(), 1);
  EXPECT_EQ(roundabout.fullInstructionText(), "At the roundabout take the second exit");

  const TKVNavigationStepInfo& towards = *(*infos)[2];
  EXPECT_EQ(towards.simpleRoadName(), "Zurich");
  EXPECT_EQ(towards.fullRoadName(), "Zurich");
  EXPECT_EQ(towards.exitNumber(), std::nullopt);
  EXPECT_EQ(towards.roundaboutTurnNumber(), -1) << "no exit number given";
  EXPECT_THAT(towards.lanes(), testing::IsEmpty());

  const TKVNavigationStepInfo& unnamed = *(*infos)[3];
  EXPECT_EQ(unnamed.simpleRoadName(), "");
  EXPECT_EQ(unnamed.fullRoadName(), "");
  EXPECT_EQ(unnamed.roundaboutTurnNumber(), -1) << "not a roundabout";
  EXPECT_EQ(unnamed.stepNumber(), 3);
}

TEST_F(NavInfo, DrawsPicturesForTheOptionsScreenAndSize) {
  EXPECT_EQ(TKVNavigationStepInfoImageOptions().screenMetrics, TKVNavigationScreenMetrics::mainScreen());
  const auto step = at(0, 1, 0).currentStep();
  const TKVNavigationStepInfoImageOptions options{.screenMetrics = {.scale = 3},
                                                  .maneuverImageSize = TKVNavigationManeuverImageSize::kSmall};
  EXPECT_EQ(step->maneuverImageWithOptions(options),
            TKVDManeuverImageForStepAtScale(*step->step(), TKVDManeuverUtilsImageType::kWhite,
                                            TKVDManeuverUtilsImageSize::kRegular, /*kv8=*/true, 3));
  const UIImage lanes = step->lanesImageWithOptions(options);
  EXPECT_EQ(lanes.scale(), 3);
  // As the lane view draws them under a 50-point cap.
  EXPECT_EQ(lanes.size(), MakeView<TKVDLaneGuidanceView>(*step->step())->laneGuidanceImageWithMaxHeight(50, 3).size());
}

TEST(Maneuver, HasTheNumbersThatHostsKnow) {
  const struct {
    int type, side, turn, drivingSide, angle;
    uint64_t expected;
  } cases[] = {
      {3, 1, 1, 2, -1, 10},  {3, 2, 1, 2, -1, 11},  {3, 3, 2, 2, -1, 0},    {3, 1, 5, 2, -1, 1},   {3, 1, 0, 2, -1, 6},
      {3, 0, 2, 2, -1, 7},   {3, 1, 4, 2, -1, 8},   {3, 2, 4, 2, -1, 9},    {3, 2, 3, 2, -1, 13},  {5, 2, 4, 2, -1, 25},
      {5, 3, 2, 2, -1, 21},  {5, 1, 5, 2, -1, 21},  {6, 1, 3, 2, -1, 39},   {6, 3, 0, 2, -1, 32},  {6, 1, 5, 2, -1, 32},
      {6, 2, 1, 2, -1, 38},  {4, 1, 0, 1, -1, 14},  {4, 1, 0, 2, -1, 15},   {7, 1, 0, 2, -1, 19},  {7, 2, 0, 2, -1, 20},
      {8, 3, 0, 2, -1, 16},  {8, 1, 0, 2, -1, 17},  {8, 2, 0, 2, -1, 18},   {9, 3, 0, 1, -1, 43},  {9, 3, 0, 2, -1, 44},
      {10, 3, 0, 1, -1, 61}, {10, 3, 0, 2, -1, 62}, {11, 3, 0, 2, 360, 60}, {11, 3, 0, 2, 361, 0}, {11, 3, 0, 0, 90, 0},
      {11, 3, 0, 1, -1, 0},  {0, 3, 0, 2, -1, 0},   {1, 3, 0, 2, -1, 1},    {2, 3, 0, 2, -1, 65},  {12, 3, 0, 2, -1, 5},
      {13, 3, 0, 2, -1, 63}, {14, 3, 0, 2, -1, 64}, {15, 3, 0, 2, -1, 0},   {19, 3, 0, 2, -1, 0},  {29, 3, 0, 2, -1, 0},
      {30, 3, 0, 2, -1, 2},  {31, 3, 0, 2, -1, 1},  {-1, 3, 0, 2, -1, 1}};
  for (const auto& each : cases) {
    TKVDStepValues step;
    step.maneuverType = TKVDManeuverType{each.type};
    step.turnSide = TKVDSide{each.side};
    step.turnType = TKVDTurnType{each.turn};
    step.drivingSide = TKVDDrivingSide{each.drivingSide};
    step.roundaboutTurnAngle = each.angle;
    EXPECT_EQ(static_cast<uint64_t>(TKVNavigationManeuverForStep(step)), each.expected) << "case " << &each - cases;
  }
}

TEST(Maneuver, ARoundaboutExitIsFoundByItsAngleFromTheStartOfEachRange) {
  const struct {
    int angle;
    uint64_t keepingLeft, keepingRight;
  } ranges[] = {{0, 55, 58},   {67, 55, 58},  {68, 47, 50},  {113, 51, 54}, {158, 45, 46},
                {203, 53, 52}, {248, 49, 48}, {293, 57, 56}, {337, 57, 56}, {338, 59, 60}};
  for (const auto& each : ranges) {
    TKVDStepValues step;
    step.maneuverType = TKVDManeuverType::kRoundaboutEnterAndExit;
    step.roundaboutTurnAngle = each.angle;
    step.drivingSide = TKVDDrivingSide::kLeft;
    EXPECT_EQ(static_cast<uint64_t>(TKVNavigationManeuverForStep(step)), each.keepingLeft) << each.angle;
    step.drivingSide = TKVDDrivingSide::kRight;
    EXPECT_EQ(static_cast<uint64_t>(TKVNavigationManeuverForStep(step)), each.keepingRight) << each.angle;
  }
}

TEST(Maneuver, ADestinationSaysOnWhichSideItLies) {
  const std::pair<TKVDSide, uint64_t> sides[] = {
      {TKVDSide::kLeft, 3}, {TKVDSide::kRight, 4}, {TKVDSide::kNeither, 2}, {TKVDSide::kUnspecified, 0}};
  for (const auto& [side, expected] : sides) {
    TKVDStepValues step;
    step.maneuverType = TKVDManeuverType::kDestination;
    step.sideOfRoad = side;
    EXPECT_EQ(static_cast<uint64_t>(TKVNavigationManeuverForStep(step)), expected) << static_cast<int>(side);
  }
}

TEST(Lane, HasTheShapeOfItsTurnOnItsSide) {
  using enum TKVNavigationLaneShape;
  const struct {
    TKVDLaneShape shape;
    TKVNavigationLaneShape left, right;
  } shapes[] = {{TKVDLaneShape::kStraight, kStraight, kStraight}, {TKVDLaneShape::kSlight, kSlightLeft, kSlightRight},
                {TKVDLaneShape::kNormal, kLeft, kRight},          {TKVDLaneShape::kSharp, kSharpLeft, kSharpRight},
                {TKVDLaneShape::kUTurn, kUTurnLeft, kUTurnRight}, {TKVDLaneShape::kMerge, kSlightLeft, kSlightRight},
                {TKVDLaneShape{6}, kStraight, kStraight}};
  for (const auto& each : shapes) {
    SCOPED_TRACE(static_cast<int>(each.shape));
    EXPECT_EQ(TKVNavigationLaneDirection::withLaneTurn({each.shape, false}, true),
              (TKVNavigationLaneDirection{each.left, true}));
    EXPECT_EQ(TKVNavigationLaneDirection::withLaneTurn({each.shape, true}, false).laneShape, each.right);
  }
}

TEST(Lane, RecommendsOnlyTheFirstArrowOfARecommendedLane) {
  using Direction = TKVNavigationLaneDirection;
  using enum TKVNavigationLaneShape;
  TKVDLaneGuide guide{.laneTurns = {{TKVDLaneShape::kNormal, true}, {TKVDLaneShape::kStraight}}};
  EXPECT_THAT(TKVNavigationLane::withLaneGuide(guide).laneDirections,
              ElementsAre(Direction{kRight, true}, Direction{kStraight, false}));
  guide.guidance = TKVDLaneGuidance::kPossible;
  EXPECT_FALSE(TKVNavigationLane::withLaneGuide(guide).laneDirections[0].recommended);
}

}  // namespace
