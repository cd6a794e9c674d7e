#include "navigation/api/values/nav_info.h"

#include <gmock/gmock.h>

#include "navigation/api/values/resources.h"
#include "navigation/guidance/guidance_state.h"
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

TEST_F(NavInfo, RoundsAsTheDisplayDoes) {
  EXPECT_EQ(TKVNavigationNavInfo::roundedTime(0), 60);
  EXPECT_EQ(TKVNavigationNavInfo::roundedTime(170), 180);
  EXPECT_EQ(at(0, 1, 0).roundedDistance(2520),
            (TKVNavigationRoundedDistance{2.5, TKVNavigationRoundedDistance::Unit::kKilometers}));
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

TEST(Maneuver, HasTheNumbersThatHostsKnow) {
  const struct {
    int type, side, turn, drivingSide, angle;
    uint64_t expected;
  } cases[] = {{3, 1, 1, 2, -1, 10},  {3, 2, 1, 2, -1, 11},   {3, 3, 2, 2, -1, 0},   {3, 1, 5, 2, -1, 1},
               {5, 2, 4, 2, -1, 25},  {5, 3, 2, 2, -1, 21},   {6, 1, 3, 2, -1, 39},  {4, 1, 0, 1, -1, 14},
               {8, 3, 0, 2, -1, 16},  {11, 3, 0, 1, 90, 47},  {11, 3, 0, 2, 90, 50}, {11, 3, 0, 1, 203, 53},
               {11, 3, 0, 2, 67, 58}, {11, 3, 0, 2, 360, 60}, {11, 3, 0, 2, 361, 0}, {11, 3, 0, 0, 90, 0},
               {19, 3, 0, 2, -1, 0},  {30, 3, 0, 2, -1, 2},   {31, 3, 0, 2, -1, 1}};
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
