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

/// Hears the speed limit.
struct LimitRecorder : TKVNSpeedLimitEventListener {
  void speedLimitControllerDidUpdateSpeedLimitInfo(TKVNSpeedLimitController&,
                                                   const std::optional<TKVNSpeedLimitInfo>& info) override {
    last = info;
    ++heard;
  }
  std::optional<TKVNSpeedLimitInfo> last;
  int heard = 0;
};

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
  dispatch::RunFor(3);
  EXPECT_EQ(driveAt(17), kMinor);
  dispatch::RunFor(2);
  EXPECT_EQ(driveAt(17), kMinor) << "exactly five seconds";
  dispatch::RunFor(0.001);
  EXPECT_EQ(driveAt(17), kMajor);
}

TEST_F(SpeedLimit, ABoundaryIsNotOverIt) {
  driveAt(10);
  const double limit = controller->speedLimit();
  EXPECT_EQ(
      driveAt(limit + controller->speedingThresholdValueForSpeedingType(kMajor, TKVDSpeedUnits::kKilometersPerHour)),
      kMinor);
  controller->setMajorSpeedingThresholdKph(-1);
  EXPECT_EQ(driveAt(limit - 0.1), kNotSpeeding) << "a margin below the limit is none";
  controller->setSpeedingThresholdPercentage(0.2, kMajor);
  controller->setSpeedingThresholdPercentage(0.1, kMinor);
  EXPECT_EQ(driveAt((1 + 0.2) * limit), kMinor);
}

TEST_F(SpeedLimit, MinorSpeedingStartsAgainAfterAnyOtherClass) {
  controller->setSpeedingThresholdPercentage(0.1, kMinor);
  controller->setSpeedingThresholdPercentage(0.2, kMajor);
  controller->setSeverityUpgradeDurationSeconds(5);
  for (const double between : {13.0, 20.0}) {  // Not speeding, then major.
    EXPECT_EQ(driveAt(16), kMinor) << between;
    dispatch::RunFor(3);
    driveAt(between);
    dispatch::RunFor(3);
    EXPECT_EQ(driveAt(16), kMinor) << between;
    dispatch::RunFor(3);
    EXPECT_EQ(driveAt(13), kNotSpeeding);
  }
  // Without a minor threshold the start is kept.
  EXPECT_EQ(driveAt(16), kMinor);
  controller->setSpeedingThresholdPercentage(-1, kMinor);
  dispatch::RunFor(3);
  EXPECT_EQ(driveAt(13), kNotSpeeding);
  controller->setSpeedingThresholdPercentage(0.1, kMinor);
  dispatch::RunFor(3);
  EXPECT_EQ(driveAt(16), kMajor);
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
  EXPECT_NEAR(controller->speed(), 10.8, 0.02);

  driveAt(1, 200);
  dispatch::RunFor(1);
  driveAt(-1, 200);
  EXPECT_EQ(controller->speed(), -1);
  dispatch::RunFor(4);
  driveAt(-1, 204);
  EXPECT_NEAR(controller->speed(), 0.8, 0.05);
}

TEST_F(SpeedLimit, ClassifiesByPercentagesEitherOfWhichMayBeSet) {
  controller->setSpeedingThresholdPercentage(0.1, kMinor);
  controller->setSpeedingThresholdPercentage(0.2, kMajor);
  for (const auto& [speed, type] : {std::pair{15.0, kNotSpeeding}, {16.0, kMinor}, {17.0, kMajor}}) {
    EXPECT_EQ(driveAt(speed), type) << speed;
  }
  controller->setSpeedingThresholdPercentage(-3, kMinor);
  EXPECT_EQ(controller->minorSpeedingThresholdPercentage(), -1);
  EXPECT_EQ(driveAt(16), kNotSpeeding) << "only the major percentage counts";
  controller->resetPercentageSpeedingThresholds();
  EXPECT_EQ(driveAt(16), kMinor) << "by the margins again";
}

TEST_F(SpeedLimit, GivesUpAnEstimateFromASpeedTenSecondsOld) {
  driveAt(10, 100);
  dispatch::RunFor(9.999);
  driveAt(-1, 180);
  EXPECT_NEAR(controller->speed(), 0.5 * 8 + 0.5 * 10, 0.1);
  driveAt(10, 200);
  dispatch::RunFor(10);
  driveAt(-1, 300);
  EXPECT_EQ(controller->speed(), -1);
}

TEST_F(SpeedLimit, TakesTheUnitAndSignFromTheCountryWhereTheLimitSaysNothing) {
  using enum TKVDSpeedUnits;
  using enum TKVNSpeedLimitStyle;
  const struct {
    const char* country;
    std::optional<TKVDSpeedUnits> unit;
    TKVNSpeedLimitStyle style;
  } cases[] = {{"US", kMilesPerHour, kNorthAmerican},
               {"BR", kKilometersPerHour, kStandard},
               {"AU", kKilometersPerHour, kStandard},
               {"CA", kKilometersPerHour, kNorthAmerican},
               {"FR", std::nullopt, kStandard}};
  const auto listener = std::make_shared<LimitRecorder>();
  controller->addSpeedLimitEventListener(listener);
  for (const auto& each : cases) {
    manager->stopGuidance();
    controller->setEnabled(true);
    start({trip = fresh(TripBuilder()
                            .depart("A")
                            .with("speed_limit_change { speed_limit_kph: 50 }")
                            .drive(500)
                            .turnRight("B")
                            .drive(500)
                            .arrive()
                            .edit([&](TKVDTripValues& values) { values.countries = {"XX", each.country}; }))});
    driveAt(14, 600);
    ASSERT_EQ(listener->last.has_value(), each.unit.has_value()) << each.country;
    if (!each.unit) {
      EXPECT_EQ(controller->speedingType(), TKVNSpeedingType::kUnknown) << "no unit for the margins";
      continue;
    }
    EXPECT_EQ(listener->last->distanceUnit, *each.unit) << each.country;
    EXPECT_EQ(listener->last->style, each.style) << each.country;
    EXPECT_EQ(listener->last->speedingType, kMinor) << each.country;

    controller->setEnabled(false);
    ASSERT_TRUE(listener->last) << "the route stays: " << each.country;
    EXPECT_EQ(listener->last->speedLimit, -1) << each.country;
    EXPECT_EQ(listener->last->distanceUnit, *each.unit) << each.country;
    EXPECT_EQ(listener->last->speedingType, TKVNSpeedingType::kUnknown) << each.country;
    EXPECT_EQ(listener->last->formattedSpeedLimit(), "--") << each.country;
  }
}

TEST_F(SpeedLimit, KeepsOnlyTheSettingsItCanUse) {
  const auto listener = std::make_shared<LimitRecorder>();
  controller->addSpeedLimitEventListener(listener);
  controller->setSpeedingThresholdPercentage(0.1, kNotSpeeding);
  controller->setSpeedingThresholdPercentage(0.1, kUnknown);
  EXPECT_EQ(controller->minorSpeedingThresholdPercentage(), -1);
  EXPECT_EQ(controller->majorSpeedingThresholdPercentage(), -1);
  controller->setSeverityUpgradeDurationSeconds(-5);
  EXPECT_EQ(controller->severityUpgradeDurationSeconds(), -1);

  driveAt(14);
  EXPECT_EQ(listener->heard, 2) << "the new limit, then the location";
  driveAt(14, 110);
  EXPECT_EQ(listener->heard, 3) << "the same limit is not told again";
  controller->setEnabled(true);
  EXPECT_EQ(listener->heard, 3) << "already enabled";
  EXPECT_NE(controller->speedLimit(), -1);
  EXPECT_EQ(driveAt(-1, 120), kUnknown) << "no time since the last speed, so no speed";
  controller->setEnabled(false);
  driveAt(14, 150);
  EXPECT_EQ(controller->speedLimit(), -1) << "disabled";
}

/// Five roads: two limits on the first, the second and third at 30 (in km/h, then mph), none on the last two.
TripBuilder ChangingLimits() {
  return TripBuilder()
      .depart("A")
      .with("speed_limit_change { speed_limit_kph: 50 default_display_units: KILOMETERS_PER_HOUR }")
      .with(
          "speed_limit_change { step_offset_meters: 300 speed_limit_kph: 80 default_display_units: "
          "KILOMETERS_PER_HOUR }")
      .drive(500)
      .turnRight("B")
      .with("speed_limit_change { speed_limit_kph: 30 default_display_units: KILOMETERS_PER_HOUR }")
      .drive(500)
      .turnLeft("C")
      .with("speed_limit_change { speed_limit_kph: 30 default_display_units: MILES_PER_HOUR }")
      .drive(500)
      .turnRight("D")
      .drive(500)
      .turnLeft("E")
      .drive(500);
}

TEST_F(SpeedLimit, TakesTheLimitAtTheOffsetIntoTheRoadOrTheOneCarriedOver) {
  using enum TKVDSpeedUnits;
  manager->stopGuidance();
  start({trip = fresh(ChangingLimits().arrive())});
  const struct {
    double meters;
    double kph;
    TKVDSpeedUnits unit;
  } cases[] = {{100, 50, kKilometersPerHour}, {400, 80, kKilometersPerHour}, {600, 30, kKilometersPerHour},
               {1100, 30, kMilesPerHour},     {1600, 30, kMilesPerHour},     {2100, 30, kMilesPerHour}};
  for (const auto& [meters, kph, unit] : cases) {
    driveAt(10, meters);
    EXPECT_NEAR(controller->speedLimit(), kph / 3.6, 1e-4) << meters;
    EXPECT_EQ(controller->distanceUnit(), unit) << meters;
  }
  driveAt(10, 2500);
  EXPECT_FALSE(manager->isProvidingGuidance());
  EXPECT_EQ(controller->speedLimit(), -1) << "arrived";
}

TEST_F(SpeedLimit, KnowsNoLimitOffTheRoadOrNotDriving) {
  const struct {
    const char* what;
    TripBuilder trip;
    Fix fix;
    int fixes;
  } cases[] = {
      {"walking",
       TripBuilder()
           .depart("A")
           .with("summary { travel_mode: WALK } speed_limit_change { speed_limit_kph: 50 }")
           .drive(500)
           .turnRight("B")
           .drive(500)
           .arrive(),
       {},
       1},
      {"off the route",
       LimitedThenTurning().arrive(),
       {.sidewaysMeters = 300, .snapping = TKVDRoadSnappingStatus::kOffRoad},
       5},
      {"no limit at all",
       TripBuilder()
           .depart("A")
           .with("speed_limit_change { speed_limit_kph: 0 }")
           .drive(500)
           .turnRight("B")
           .drive(500)
           .arrive(),
       {},
       1},
  };
  for (const auto& each : cases) {
    manager->stopGuidance();
    start({trip = fresh(each.trip)});
    for (int i = 0; i < each.fixes; ++i) {
      driveTo(trip, 100 + 10 * i, each.fix);
      dispatch::RunFor(1);
    }
    EXPECT_EQ(controller->speedLimit(), -1) << each.what;
  }
}

TEST_F(SpeedLimit, ANewRouteWithTheSameLimitBringsItsOwnSign) {
  const auto listener = std::make_shared<LimitRecorder>();
  controller->addSpeedLimitEventListener(listener);
  const auto in = [](const char* country) {
    return fresh(LimitedThenTurning().arrive().edit([=](TKVDTripValues& values) { values.countries = {country}; }));
  };
  manager->stopGuidance();
  start({trip = in("FR")});
  driveAt(10, 100);
  EXPECT_EQ(listener->last->style, TKVNSpeedLimitStyle::kStandard);
  trip = in("US");
  manager->setUpdatedRouteState(TKVx_RouteState::stateWithRoute(trip), nullptr, nullptr);
  driveAt(10, 110);
  ASSERT_TRUE(listener->last);
  EXPECT_EQ(listener->last->style, TKVNSpeedLimitStyle::kNorthAmerican);
  EXPECT_EQ(listener->last->distanceUnit, TKVDSpeedUnits::kKilometersPerHour) << "the limit's own unit comes first";
}

TEST_F(SpeedLimit, EstimatesOnlyFromAccurateFixesThatMoved) {
  using enum TKVDAccuracyConfidence;
  const struct {
    const char* what;
    double firstSpeed;
    TKVDAccuracyConfidence confidence;
    double seconds;
    double meters;
    double estimate;
  } cases[] = {
      {"medium confidence", 10, kMedium, 2, 22, 10.8},
      {"low confidence", 10, kLow, 2, 22, -1},
      {"two metres", 4, kHigh, 1, 2.1, 0.8 * 2.1 + 0.2 * 4},
      {"under two metres while slow", 5, kHigh, 1, 1.9, -1},
      {"under two metres while fast", 6, kHigh, 1, 1, 0.8 * 1 + 0.2 * 6},
      {"no time between", 10, kHigh, 0, 30, -1},
  };
  for (const auto& each : cases) {
    TKVDLocation first = fixAt(trip, 100, {.speed = each.firstSpeed, .confidence = each.confidence});
    pipeline->send(first);
    dispatch::RunFor(each.seconds);
    pipeline->send(fixAt(trip, 100 + each.meters, {.speed = -1, .confidence = each.confidence}));
    EXPECT_NEAR(controller->speed(), each.estimate, 0.02) << each.what;
  }
  driveAt(10, 100);
  dispatch::RunFor(2);
  driveAt(0, 110);
  EXPECT_NEAR(controller->speed(), 0.8 * 5 + 0.2 * 10, 0.02) << "a speed of 0 is no measurement";
}

TEST_F(SpeedLimit, AnUnknownSpeedEndsMinorSpeeding) {
  controller->setSpeedingThresholdPercentage(0.1, kMinor);
  controller->setSeverityUpgradeDurationSeconds(5);
  EXPECT_EQ(driveAt(17, 100), kMinor);
  dispatch::RunFor(11);
  EXPECT_EQ(driveAt(-1, 110), kUnknown) << "too long since a speed";
  EXPECT_EQ(driveAt(17, 120), kMinor) << "speeding again from now";
  dispatch::RunFor(3);
  controller->resetPercentageSpeedingThresholds();
  controller->setSpeedingThresholdPercentage(0.1, kMinor);
  EXPECT_EQ(driveAt(17, 130), kMinor) << "and again from now";
  dispatch::RunFor(3);
  EXPECT_EQ(driveAt(17, 140), kMinor);
}

TEST(SpeedLimitInfo, WritesWholeUnitsOfItsOwn) {
  using enum TKVDSpeedUnits;
  for (const auto& [unit, meters, text] : {std::tuple{kKilometersPerHour, 13.89, "50"},
                                           {kKilometersPerHour, 13.75, "50"},
                                           {kMilesPerHour, 26.8224, "60"},
                                           {kUnknown, 26.8224, "60"},
                                           {kMilesPerHour, -1.0, "--"},
                                           {kKilometersPerHour, -0.5, "-2"}}) {
    EXPECT_EQ(TKVNSpeedLimitInfo{.distanceUnit = unit}.formatSpeedValue(meters), text) << meters;
  }
}

TEST(SpeedLimitInfo, IsEqualFieldByFieldWithinTheDoubleEpsilonAndHashesEachField) {
  const TKVNSpeedLimitInfo info{.speedLimit = 0,
                                .speed = 0,
                                .style = TKVNSpeedLimitStyle::kStandard,
                                .distanceUnit = TKVDSpeedUnits::kKilometersPerHour,
                                .speedingType = kMinor};
  EXPECT_EQ(info, (TKVNSpeedLimitInfo{1e-17, 1e-17, info.style, info.distanceUnit, info.speedingType}));
  for (const TKVNSpeedLimitInfo& other :
       {TKVNSpeedLimitInfo{1e-3, 0, info.style, info.distanceUnit, kMinor},
        TKVNSpeedLimitInfo{0, 1e-3, info.style, info.distanceUnit, kMinor},
        TKVNSpeedLimitInfo{0, 0, TKVNSpeedLimitStyle::kNorthAmerican, info.distanceUnit, kMinor},
        TKVNSpeedLimitInfo{0, 0, info.style, TKVDSpeedUnits::kMilesPerHour, kMinor},
        TKVNSpeedLimitInfo{0, 0, info.style, info.distanceUnit, kMajor}}) {
    EXPECT_FALSE(info == other) << other.speedLimit << " " << other.speed;
    // Each field goes into the hash by exclusive or, so a difference in one field alone always shows in it.
    EXPECT_NE(info.hash(), other.hash()) << other.speedLimit << " " << other.speed;
  }
}

TEST_F(SpeedLimit, GivesItsMarginsInMetresPerSecond) {
  using enum TKVDSpeedUnits;
  controller->setMinorSpeedingThresholdKph(3.6);
  EXPECT_NEAR(controller->speedingThresholdValueForSpeedingType(kMinor, kKilometersPerHour), 1, 1e-9);
  EXPECT_NEAR(controller->speedingThresholdValueForSpeedingType(kMajor, kMilesPerHour), 5 * 0.44704, 1e-9);
  EXPECT_EQ(controller->speedingThresholdValueForSpeedingType(kMajor, kUnknown), -1);
  EXPECT_EQ(controller->speedingThresholdValueForSpeedingType(kNotSpeeding, kKilometersPerHour), -1);
}

}  // namespace
