#include "navigation/guidance/speed_limit/speed_limit_controller.h"
#include "support/guidance/guided_drive.h"

namespace {

using enum TKVNSpeedingType;

/// 500 m limited to 50 km/h, then a right turn and 500 m more.
TripBuilder LimitedThenTurning() {
  return TripBuilder()
      .depart("A")
      .with("speed_limit_change { speed_limit_kph: 50 default_display_units: KILOMETERS_PER_HOUR }")
      .drive(500)
      .turnRight("B")
      .drive(500);
}

class SpeedLimit : public GuidedDrive {
 protected:
  SpeedLimit() {
    controller->setEnabled(true);
    start({trip});
  }

  TKVNSpeedingType driveAt(double speed, double meters = 100) {
    TKVDLocation fix = fixAt(trip, meters);
    fix.speed = speed;
    pipeline->send(fix);
    return controller->speedingType();
  }

  TKVDTrip::Ptr trip = fresh(LimitedThenTurning().arrive());
  std::shared_ptr<TKVNSpeedLimitController> controller = TKVNSpeedLimitController::create(manager, pipeline);
};

TEST_F(SpeedLimit, ClassifiesByMarginOrByPercentage) {
  EXPECT_EQ(driveAt(13), kNotSpeeding);
  EXPECT_EQ(driveAt(14), kMinor);
  EXPECT_EQ(driveAt(16.8), kMajor);
  EXPECT_EQ(controller->speedLimitInfo()->formattedSpeedLimit(), "50");

  controller->setSpeedingThresholdPercentage(0.1, kMinor);
  controller->setSeverityUpgradeDurationSeconds(5);
  EXPECT_EQ(driveAt(15), kNotSpeeding);
  EXPECT_EQ(driveAt(17), kMinor);
  dispatch::RunFor(5.001);
  EXPECT_EQ(driveAt(17), kMajor);
}

TEST_F(SpeedLimit, CarriesOverToTheNextStepButNotToAnotherRoute) {
  EXPECT_EQ(driveAt(14, 600), kMinor);
  trip = fresh(TownTrip());
  manager->setUpdatedRouteState(TKVx_RouteState::stateWithRoute(trip), nullptr, nullptr);
  EXPECT_EQ(driveAt(14, 610), kUnknown);
}

TEST_F(SpeedLimit, ForgetsTheCarriedLimitAtArrivalAndCancel) {
  // The second leg shares the first one's line, and nothing before its first turn has a limit.
  const auto legs = fresh(LimitedThenTurning().arrive("Stop").depart("C").drive(300).turnLeft("D").drive(500).arrive());
  for (const bool arrives : {true, false}) {
    manager->stopGuidance();
    start({trip = legs});
    EXPECT_EQ(driveAt(14, 900), kMinor) << arrives;
    const auto nextLeg = state()->routeState()->stateForNextWaypointInTrip();
    if (arrives) {
      recorder->onArrival = [&] { manager->setUpdatedRouteState(nextLeg, nullptr, nullptr); };
      driveAt(14, 990);
      ASSERT_TRUE(manager->isProvidingGuidance());
    } else {
      manager->stopGuidance();
      manager->setInitialRouteState(nextLeg, nullptr, nullptr);
      manager->startGuidance({.playGuidanceAlerts = true});
    }
    EXPECT_EQ(driveAt(14, 1150), kUnknown) << arrives;
    EXPECT_EQ(state()->currentStepIndex(), 1) << arrives;
  }
}

TEST_F(SpeedLimit, BlendsAnEstimateOnlyWithAKnownSpeed) {
  driveAt(10, 100);
  dispatch::RunFor(2);
  driveAt(-1, 122);
  EXPECT_NEAR(controller->speed(), 10.8, 0.1);

  driveAt(1, 200);
  dispatch::RunFor(1);
  driveAt(-1, 200);
  EXPECT_EQ(controller->speed(), -1);
  dispatch::RunFor(4);
  driveAt(-1, 204);
  EXPECT_NEAR(controller->speed(), 0.8, 0.05);
}

}  // namespace
