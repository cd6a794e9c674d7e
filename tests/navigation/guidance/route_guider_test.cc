#include "navigation/guidance/route_guider.h"

#include <gmock/gmock.h>

#include "map_framework/services/client_parameters.h"
#include "support/guidance/guided_drive.h"

namespace {

using Guider = GuidedDrive;
using testing::ElementsAre;
using testing::IsEmpty;
using Announcement = GuidanceRecorder::Announcement;

/// 2 km to a right turn and 1 km on to the end, so that no announcement overlaps another: the departure (event 0), the
/// turn's prepare (1, from 1600 m to 1800 m) and act (2, 1950 m to 2000 m), the arrival's prepare (3) and act (4).
TripBuilder LongTurn() {
  return TripBuilder().depart("Long Road").drive(2000).turnRight("Far Lane").drive(1000).arrive();
}

/// The same route on foot.
TripBuilder WalkingLongTurn() {
  return LongTurn().edit([](TKVDTripValues& values) {
    TKVDPath path = *values.paths[0];
    path.travelMode = values.travelMode = XEJTravelMode::kWalking;
    values.paths[0] = TKVDPath::create(path);
  });
}

/// The trip with the place asked for at its start (its first step) or at its end (its last step) that far east of
/// where the line begins or ends, as for a place away from the roads.
TripBuilder WithPlaceMovedEast(TripBuilder trip, bool destination, double meters) {
  return trip.edit([=](TKVDTripValues& values) {
    TKVDPath path = *values.paths[0];
    TKVDStep::Ptr& step = destination ? path.steps.back() : path.steps.front();
    TKVDStepValues moved = *step;
    moved.coordinate.longitude += meters / (111'195 * std::cos(moved.coordinate.latitude * M_PI / 180));
    step = TKVDStep::create(std::move(moved));
    values.paths[0] = TKVDPath::create(path);
  });
}

TEST_F(Guider, PreparesOnceWithinFiveSecondsAndGivesOnlyAnnouncementsStillInRange) {
  const auto trip = fresh(LongTurn());
  start({trip});
  driveTo(trip, 1545);
  EXPECT_THAT(recorder->approached, IsEmpty()) << "5.5 s away";
  for (const double meters : {1550, 1560, 1570, 1601}) driveTo(trip, meters);
  EXPECT_THAT(recorder->approached, ElementsAre(Announcement{1, 400}, Announcement{2, -1}))
      << "6 s away is too early; 5 s away at 10 m/s leaves 400 m; the act event needs no notice";
  EXPECT_THAT(recorder->given, ElementsAre(Announcement{0, 20}, Announcement{1, 399}));

  recorder->given.clear();
  driveTo(trip, 1955);
  driveTo(trip, 2700, {.speed = 30});  // Past the arrival's prepare range, which began at 2600 m.
  EXPECT_THAT(recorder->given, ElementsAre(Announcement{2, 45}, Announcement{3, 299})) << "whole metres, truncated";
}

TEST_F(Guider, AnAnnouncementPassedOverIsNotGivenAndNoSpeedMeansNoPreparing) {
  const auto trip = fresh(LongTurn());
  start({trip});
  recorder->given.clear();
  driveTo(trip, 1550, {.speed = -1});
  EXPECT_THAT(recorder->approached, IsEmpty());
  driveTo(trip, 1850, {.speed = -1});  // The prepare range ended at 1800 m.
  EXPECT_THAT(recorder->given, IsEmpty());
  EXPECT_THAT(recorder->approached, ElementsAre(Announcement{2, -1})) << "an act event needs no speed";
  EXPECT_EQ(state()->currentStepIndex(), 1);
}

TEST_F(Guider, OnlyAnAccurateFixMovesTheStep) {
  const auto trip = fresh(LongTurn());
  start({trip});
  driveTo(trip, 1000);
  driveTo(trip, 2100, {.confidence = TKVDAccuracyConfidence::kMedium});
  EXPECT_EQ(state()->currentStepIndex(), 1);
  EXPECT_NEAR(state()->metersToNextStep(), 2000 - 2100, 1) << "the distance follows all the same";
  driveTo(trip, 2100);
  EXPECT_EQ(state()->currentStepIndex(), 2);
}

// The departure stays the current step for the first metres, its maneuver behind the driver at the start, so that
// its distance is negative; then the maneuver that comes next is.
TEST_F(Guider, KeepsTheDepartureForTheFirstMetresWithItsDistanceCountedBack) {
  const struct {
    double firstMeters;  // To the first maneuver after the departure.
    double meters;
    int step;
    double metersToStep;
  } cases[] = {
      {2000, 4, 0, -4}, {2000, 19.5, 0, -19.5}, {2000, 20.5, 1, 1979.5}, {30, 14.5, 0, -14.5}, {30, 15.5, 1, 14.5}};
  for (const auto& each : cases) {
    const auto trip =
        fresh(TripBuilder().depart("Long Road").drive(each.firstMeters).turnRight("Far Lane").drive(500).arrive());
    start({trip});
    driveTo(trip, each.meters);
    EXPECT_EQ(state()->currentStepIndex(), each.step) << each.firstMeters << " m, at " << each.meters << " m";
    EXPECT_NEAR(state()->metersToNextStep(), each.metersToStep, 0.5) << each.firstMeters << " m, at " << each.meters;
  }
}

TEST_F(Guider, TellsWhetherTheDriverIsOnTheRoute) {
  const struct {
    double sideways;
    double hAccuracy;
    std::optional<double> confidence;
    bool walking;
    bool onRoute;
    /// How far the route's line may stray from the road.
    double simplifiedMeters = 0;
  } cases[] = {
      {49, 5, std::nullopt, false, true},
      {51, 5, std::nullopt, false, false},
      {79, 40, std::nullopt, false, true},
      {3, 5, 0.4, false, false},
      {1.5, 5, 0.4, false, true},
      {300, 5, 0.6, false, true},
      {24, 5, std::nullopt, true, true},
      {26, 5, std::nullopt, true, false},
      {49, 12, std::nullopt, true, true},
      {300, 5, 0.5, false, true},
      {26, 9, std::nullopt, true, false},
      {59, 5, std::nullopt, false, true, 10},
      {61, 5, std::nullopt, false, false, 10},
      {11, 5, 0.4, false, true, 10},
  };
  for (const auto& each : cases) {
    const auto trip = fresh((each.walking ? WalkingLongTurn() : LongTurn()).edit([&](TKVDTripValues& values) {
      values.polyline = std::make_shared<TKVPolyline2D>(
          values.polyline->vertices(),
          each.simplifiedMeters * TKVPoint2DWorldUnitsPerMeter(TripBuilder::kOrigin.latitude));
    }));
    start({trip});
    driveTo(trip, 500,
            {.sidewaysMeters = each.sideways, .hAccuracy = each.hAccuracy, .onRouteConfidence = each.confidence});
    EXPECT_EQ(state()->isOnRoute(), each.onRoute) << "case " << &each - cases;
    manager->stopGuidance();
  }
}

TEST_F(Guider, FinishesOffTheRoadNearTheDestination) {
  const auto trip = fresh(LongTurn());
  start({trip});
  driveTo(trip, 2920);
  EXPECT_THAT(recorder->take(), testing::Not(testing::Contains("completed"))) << "before the last announcement";
  driveTo(trip, 2880, {.snapping = TKVDRoadSnappingStatus::kOffRoad});
  EXPECT_THAT(recorder->take(), testing::Not(testing::Contains("completed"))) << "120 m from it";
  driveTo(trip, 2920, {.snapping = TKVDRoadSnappingStatus::kOffRoad});
  EXPECT_THAT(recorder->take(), testing::Contains("completed"));
}

TEST_F(Guider, FarFromTheRouteItKeepsItsStepWithoutDistancesUntilItFindsItsPlaceAgain) {
  struct StepChanges : TKVNavProgressionListener {
    void navGuidanceManagerDidChangeStepWithState(TKVNavEventDispatcher&, const TKVNavGuidanceState::Ptr&,
                                                  const TKVNavGuidanceStepChangeEventMetadata&) override {
      ++heard;
    }
    int heard = 0;
  };
  const auto changes = std::make_shared<StepChanges>();
  manager->addNavigationEventListener(changes);
  const auto trip = fresh(LongTurn());
  const auto elsewhere = fresh(TripBuilder(TripBuilder::kOrigin, 270).depart("West").drive(30'000).arrive());
  start({trip});
  driveTo(trip, 1000);
  recorder->take();
  changes->heard = 0;
  driveTo(elsewhere, 20'000);  // Beyond the reach of any projection, yet within the grace of a moment ago.
  EXPECT_TRUE(manager->isProvidingGuidance());
  EXPECT_EQ(state()->currentStepIndex(), 1);
  EXPECT_EQ(changes->heard, 0);
  EXPECT_THAT(recorder->take(), ElementsAre("progress")) << "nothing is announced";
  EXPECT_EQ(state()->metersToNextStep(), -1);
  EXPECT_EQ(state()->metersRemaining(), -1);
  EXPECT_EQ(state()->secondsRemaining(), -1);
  EXPECT_FALSE(state()->isOnRoute());
  EXPECT_EQ(state()->metersFromStart(), -1);

  driveTo(trip, 2100);
  EXPECT_EQ(state()->currentStepIndex(), 2);
  EXPECT_NEAR(state()->metersToNextStep(), 900, 1);
}

/// Out 600 m to a U-turn and back 1 km along the same road, past the start: from 200 m to 1000 m each place is passed
/// on the way out and again on the way back.
TripBuilder OutAndBack() {
  return TripBuilder()
      .depart("Quay")
      .drive(600)
      .maneuver(TKVDManeuverType::kUTurn, "Make a U-turn", "Quay")
      .bend(180)
      .drive(1000)
      .arrive();
}

/// Drives the trip at 10 m/s, a fix each time `driveOn` is called.
struct OutAndBackGuider : Guider {
  const TKVDTrip::Ptr trip = fresh(OutAndBack());
  double meters = 0;

  void driveOn(double to) {
    dispatch::RunFor((to - std::exchange(meters, to)) / 10);
    driveTo(trip, to);
  }
  /// A fix 100 m on from the last, that the snapper places on the way back at `to`, as it places a driver on a road
  /// that the route takes both ways.
  void driveOnPlacedOnTheWayBack(double to) {
    dispatch::RunFor(10);
    meters = to;
    TKVDLocation fix = fixAt(trip, to);
    fix.projectionsOnRoutes[trip->tripId] = {.position = fix.point(), .bearing = 180, .distance = 0, .index = 1};
    pipeline->send(fix);
  }
};

TEST_F(OutAndBackGuider, TakesTheWayBackOverARoadOnlyOnceTheDriverCanHaveComeToIt) {
  const struct {
    const char* what;
    std::vector<double> before;
    double gapSeconds;
    double meters;  // On the way back, 100 m on from the last fix.
    int32_t step;
    double metersToStep;
  } cases[] = {
      {"on the way out, where the way back passes too", {100, 200}, 0, 900, 1, 600 - 300},
      {"after a gap long enough to have come back", {100, 200}, 30, 900, 2, 1600 - 900},
      {"on the way back, from the U-turn", {200, 400, 600}, 0, 700, 2, 1600 - 700},
  };
  for (const auto& each : cases) {
    meters = 0;
    start({trip});
    for (const double to : each.before) driveOn(to);
    dispatch::RunFor(each.gapSeconds);
    driveOnPlacedOnTheWayBack(each.meters);
    EXPECT_EQ(state()->currentStepIndex(), each.step) << each.what;
    EXPECT_NEAR(state()->metersToNextStep(), each.metersToStep, 1) << each.what;
    manager->stopGuidance();
  }
}

TEST_F(OutAndBackGuider, ANewRouteBeginsAtItsStartThoughItPassesTheDriverAgainLater) {
  driveOnPlacedOnTheWayBack(1200);  // Where the route comes back past its start.
  manager->setInitialRouteState(TKVx_RouteState::stateWithRoutes({trip}), TKVDSearch::create({}), nullptr);
  manager->startGuidance({.playGuidanceAlerts = true});
  EXPECT_EQ(state()->currentStepIndex(), 0);
  driveOn(100);
  EXPECT_EQ(state()->currentStepIndex(), 1);
  EXPECT_NEAR(state()->metersToNextStep(), 500, 1);
}

TEST_F(OutAndBackGuider, ChoosingTheRouteAgainKeepsTheDriverOnTheWayBack) {
  start({trip});
  for (const double to : {200, 400, 600}) driveOn(to);
  for (const double to : {800, 1000, 1150}) driveOnPlacedOnTheWayBack(to);
  // New guiders follow the same route from here, as after a traffic update: the driver is not taken back to the way
  // out, 50 m from the start, where the way back passes too.
  manager->selectRoute(trip);
  EXPECT_EQ(state()->currentStepIndex(), 2);
  driveOnPlacedOnTheWayBack(1190);
  EXPECT_EQ(state()->currentStepIndex(), 2);
  EXPECT_NEAR(state()->metersToNextStep(), 1600 - 1190, 1);
}

TEST_F(OutAndBackGuider, AGuiderForTheSameRouteAsOneThatLostTheDriverFindsTheirPlaceAfresh) {
  const auto placedOnTheWayBack = [&](double to) {
    TKVDLocation fix = fixAt(trip, to);
    fix.projectionsOnRoutes[trip->tripId] = {.position = fix.point(), .bearing = 180, .distance = 0, .index = 1};
    return fix.copy();
  };
  const auto state = TKVx_RouteState::stateWithRoute(trip);
  const auto& params = *TKVx_InjectTKVClientParameters();
  TKVx_RouteGuider previous(*state, 0, true, params);
  previous.startRouteGuidanceAtLocation(fixAt(trip, 0).copy());
  for (const double to : {200, 400, 600}) {
    dispatch::RunFor(20);
    previous.updateLocation(fixAt(trip, to).copy());
  }
  dispatch::RunFor(20);
  previous.updateLocation(placedOnTheWayBack(800));
  dispatch::RunFor(10);
  previous.updateLocation(fixAt(trip, 300, {.sidewaysMeters = 400}).copy());
  ASSERT_EQ(previous.metersFromStart(), -1) << "lost";

  // Where the driver is found again, 50 m from the start on the way back, is taken as it stands.
  TKVx_RouteGuider next(*state, 0, true, params);
  ASSERT_TRUE(next.continueFrom(previous));
  dispatch::RunFor(5);
  next.startRouteGuidanceAtLocation(placedOnTheWayBack(1150));
  EXPECT_NEAR(next.metersFromStart(), 1150, 1);
}

struct Steps : TKVx_RouteGuiderDelegate {
  void routeGuiderDidFinishGuidance(TKVx_RouteGuider&) override { ++finished; }
  void routeGuiderDidChangeStep(TKVx_RouteGuider&, bool) override {}
  void routeGuiderDidLoseViabilityAtLocation(TKVx_RouteGuider&, const TKVDLocation::Ptr&) override { ++lost; }
  void routeGuiderDispatchingGuidanceEvent(TKVx_RouteGuider&, const TKVDGuidanceEvent::Ptr&, double) override {}
  void routeGuiderApproachingGuidanceEvent(TKVx_RouteGuider&, const TKVDGuidanceEvent::Ptr&, double) override {}
  int finished = 0;
  int lost = 0;
};

/// A guider along the trip that has started at the given fix and dispatches its events to the delegate.
std::unique_ptr<TKVx_RouteGuider> GuiderStartedAt(const TKVDLocation& start, const TKVDTrip::Ptr& trip,
                                                  const std::shared_ptr<TKVx_RouteGuiderDelegate>& delegate,
                                                  bool stopGuidanceAtArrival = true) {
  auto guider = std::make_unique<TKVx_RouteGuider>(*TKVx_RouteState::stateWithRoute(trip), 0, stopGuidanceAtArrival,
                                                   *TKVx_InjectTKVClientParameters());
  guider->setDelegate(delegate);
  guider->startRouteGuidanceAtLocation(start.copy());
  guider->startEventDispatchAndDispatchCurrentEvents();
  return guider;
}

TEST_F(Guider, ADriverKeptToTheWayOutIsAsNearTheRouteAsTheWayBackTheyAreOn) {
  // Out and back along two carriageways 6 m apart.
  const auto trip = fresh(TripBuilder()
                              .depart("Quay")
                              .drive(600)
                              .maneuver(TKVDManeuverType::kUTurn, "Make a U-turn", "Quay")
                              .bend(90)
                              .drive(6)
                              .bend(90)
                              .drive(1000)
                              .arrive());
  const auto steps = std::make_shared<Steps>();
  const auto started = GuiderStartedAt(fixAt(trip, 0), trip, steps);
  TKVx_RouteGuider& guider = *started;
  dispatch::RunFor(30);
  guider.updateLocation(fixAt(trip, 300).copy());
  // The snapper, unsure, places the driver on the way back, beside where they are on the way out, for longer than
  // the grace given off the route.
  for (int second = 1; second <= 5; ++second) {
    dispatch::RunFor(1);
    TKVDLocation fix = fixAt(trip, 906, {.onRouteConfidence = 0.3});
    fix.projectionsOnRoutes[trip->tripId] = {.position = fix.point(), .bearing = 180, .distance = 0, .index = 2};
    guider.updateLocation(fix.copy());
  }
  EXPECT_NEAR(guider.metersFromStart(), 300, 1);
  EXPECT_TRUE(guider.isOnRoute());
  EXPECT_EQ(steps->lost, 0);
}

TEST_F(Guider, ARouteWithNoSelectedPathIsNeverGuided) {
  const auto pathless = TownTrip().edit([](TKVDTripValues& values) { values.paths.clear(); }).build();
  for (const auto& trip : {pathless, TownTrip().build()}) {
    TKVx_RouteGuider guider(*TKVx_RouteState::stateWithRoutes({trip}, 0, {-1}), 0, true,
                            *TKVx_InjectTKVClientParameters());
    guider.startRouteGuidanceAtLocation(fixAt(trip, 0).copy());
    guider.updateLocation(fixAt(trip, 100).copy());
    EXPECT_FALSE(guider.isGuiding());
    EXPECT_FALSE(guider.viable());
  }
}

TEST_F(Guider, TheDepartureEndsAtMost20MetresOnOrHalfWayToTheFirstTurn) {
  // On foot, where no step is held back behind the driver.
  for (const auto& [toTurn, departureEnds] : {std::pair{60.0, 20.0}, {30.0, 15.0}}) {
    const auto walk =
        fresh(TripBuilder().depart("Short").drive(toTurn).turnRight("Long").drive(1000).arrive().edit([](auto& values) {
          TKVDPath path = *values.paths[0];
          path.travelMode = values.travelMode = XEJTravelMode::kWalking;
          values.paths[0] = TKVDPath::create(path);
        }));
    start({walk});
    driveTo(walk, departureEnds - 0.5);
    EXPECT_EQ(state()->currentStepIndex(), 0) << toTurn;
    driveTo(walk, departureEnds + 0.5);
    EXPECT_EQ(state()->currentStepIndex(), 1) << toTurn;
    manager->stopGuidance();
  }
}

TEST_F(Guider, OffTheRouteItStaysViableNearTheOriginOrWhereNoRoadIsMuchNearer) {
  using enum TKVDRoadSnappingStatus;
  /// The fix's closest road: none, where the fix is, or that far to the side of the route.
  enum class Road { kNone, kAtFix, kBetween, kNearer };
  const struct {
    const char* what;
    double meters;
    double sideways;
    TKVDRoadSnappingStatus snapping;
    Road road;
    bool walking;
    bool viable;
  } cases[] = {
      {"off road near the origin", 0, -80, kOffRoad, Road::kAtFix, false, true},
      {"on a road near the origin", 0, -80, kOnRoad, Road::kNone, false, false},
      {"off road without a road", 1000, -300, kOffRoad, Road::kNone, false, true},
      {"off road by another road", 1000, -300, kOffRoad, Road::kAtFix, false, false},
      {"off road, the route 40 m further than a road", 1000, -300, kOffRoad, Road::kBetween, false, true},
      {"off road, the route 60 m further than a road", 1000, -300, kOffRoad, Road::kNearer, false, false},
      {"off road by a road, the route out of reach", 1000, -11'000, kOffRoad, Road::kAtFix, false, false},
      {"on another road", 1000, -300, kOnRoad, Road::kNone, false, false},
      {"on foot without a road", 1000, -300, kOffRoad, Road::kNone, true, false},
  };
  for (const auto& each : cases) {
    const auto trip = fresh(each.walking ? WalkingLongTurn() : LongTurn());
    TKVx_RouteGuider guider(*TKVx_RouteState::stateWithRoute(trip), 0, true, *TKVx_InjectTKVClientParameters());
    guider.startRouteGuidanceAtLocation(fixAt(trip, 0).copy());
    guider.updateLocation(fixAt(trip, 500).copy());
    dispatch::RunFor(4);  // Past the grace of having been on the route.
    TKVDLocation fix = fixAt(trip, each.meters, {.sidewaysMeters = each.sideways, .snapping = each.snapping});
    if (each.road == Road::kAtFix) fix.pointOnClosestRoad = fix.point();
    if (each.road == Road::kBetween) fix.pointOnClosestRoad = fixAt(trip, each.meters, {.sidewaysMeters = -40}).point();
    if (each.road == Road::kNearer) fix.pointOnClosestRoad = fixAt(trip, each.meters, {.sidewaysMeters = -60}).point();
    guider.updateLocation(fix.copy());
    EXPECT_EQ(guider.viable(), each.viable) << each.what;
  }
}

TEST_F(Guider, FindsTheRouteWithin10KilometresAndIsCloseToItWithin500MetresOrTwiceTheAccuracy) {
  const auto trip = fresh(LongTurn());
  const struct {
    double sideways;
    double hAccuracy;
    bool placed;
    bool close;
  } cases[] = {{450, 5, true, true},
               {550, 5, true, false},
               {600, 310, true, true},
               {9'000, 5, true, false},
               {11'000, 5, false, false}};
  for (const auto& [sideways, hAccuracy, placed, close] : cases) {
    TKVx_RouteGuider guider(*TKVx_RouteState::stateWithRoute(trip), 0, true, *TKVx_InjectTKVClientParameters());
    guider.startRouteGuidanceAtLocation(fixAt(trip, 0).copy());
    guider.updateLocation(fixAt(trip, 1000, {.sidewaysMeters = sideways, .hAccuracy = hAccuracy}).copy());
    EXPECT_EQ(guider.currentProjection().has_value(), placed) << sideways;
    EXPECT_EQ(guider.isCloseToRoute(), close) << sideways << " " << hAccuracy;
  }
}

TEST_F(Guider, OnlyAtTheDepartureIsADriverOffTheRouteCloseToIt) {
  const auto trip = fresh(LongTurn());
  for (const double meters : {0, 1000}) {
    TKVx_RouteGuider guider(*TKVx_RouteState::stateWithRoute(trip), 0, true, *TKVx_InjectTKVClientParameters());
    guider.startRouteGuidanceAtLocation(fixAt(trip, 0).copy());
    guider.startEventDispatchAndDispatchCurrentEvents();
    guider.updateLocation(fixAt(trip, meters).copy());
    EXPECT_FALSE(guider.isOffRouteButCloseToDepartureStep()) << "on the route, at " << meters;
    guider.updateLocation(fixAt(trip, meters, {.sidewaysMeters = 100}).copy());  // Within the grace of a moment ago.
    ASSERT_TRUE(guider.viable());
    EXPECT_EQ(guider.isOffRouteButCloseToDepartureStep(), meters == 0) << meters;
  }
}

TEST_F(Guider, ALostGuiderForgetsItsPlaceAndPreparesAgainOnReturn) {
  const auto trip = fresh(LongTurn());
  struct Approaches : Steps {
    void routeGuiderApproachingGuidanceEvent(TKVx_RouteGuider&, const TKVDGuidanceEvent::Ptr& event, double) override {
      approached.push_back(event->guidanceIndex);
    }
    std::vector<int32_t> approached;
  };
  const auto delegate = std::make_shared<Approaches>();
  TKVx_RouteGuider guider(*TKVx_RouteState::stateWithRoute(trip), 0, true, *TKVx_InjectTKVClientParameters());
  guider.setDelegate(delegate);
  EXPECT_EQ(guider.delegate(), delegate);
  guider.startRouteGuidanceAtLocation(fixAt(trip, 0).copy());
  guider.startEventDispatchAndDispatchCurrentEvents();
  guider.updateLocation(fixAt(trip, 1560).copy());
  ASSERT_THAT(delegate->approached, ElementsAre(1));
  ASSERT_NE(guider.previousGuidanceEvent(), nullptr);

  dispatch::RunFor(4);
  guider.updateLocation(fixAt(trip, 1560, {.sidewaysMeters = 2000}).copy());
  ASSERT_FALSE(guider.viable());
  EXPECT_EQ(delegate->lost, 1);
  EXPECT_EQ(guider.previousGuidanceEvent(), nullptr);
  EXPECT_EQ(guider.metersFromPreviousStep(), -1);
  EXPECT_EQ(guider.metersRemaining(), 3000) << "counted from the start, the place being unknown";
  guider.updateLocation(fixAt(trip, 1565).copy());
  EXPECT_THAT(delegate->approached, ElementsAre(1, 1));
}

TEST_F(Guider, AGuiderThatStaysAtTheDestinationKeepsFollowingTheDriver) {
  const auto trip = fresh(LongTurn());
  const auto steps = std::make_shared<Steps>();
  const auto started = GuiderStartedAt(fixAt(trip, 0), trip, steps, /*stopGuidanceAtArrival=*/false);
  TKVx_RouteGuider& guider = *started;
  guider.updateLocation(fixAt(trip, 2990).copy());
  ASSERT_EQ(steps->finished, 1);
  guider.updateLocation(fixAt(trip, 2900).copy());
  EXPECT_NEAR(guider.metersFromStart(), 2900, 1);
}

TEST_F(Guider, AnAnnouncementStartsEarlierTheFasterTheDriverGoes) {
  for (const double speed : {10.0, 2.0}) {
    const auto trip = fresh(TripBuilder()
                                .depart("Long Road")
                                .drive(2000)
                                .turnRight("Far Lane")
                                .withoutEvents()
                                .with(R"(guidance_event { type: PREPARE relevance_range_end_meters: -200
                                                          min_relevance_meters: 100 min_relevance_seconds: 30 })")
                                .drive(1000)
                                .arrive());
    start({trip});
    recorder->given.clear();
    driveTo(trip, 1550, {.speed = speed});  // 30 s at 10 m/s before 1800 m, but only 100 m at 2 m/s.
    EXPECT_EQ(recorder->given.size(), speed == 10 ? 1u : 0u) << speed;
    manager->stopGuidance();
  }
}

TEST_F(Guider, ExpectsTheNextAnnouncementAtTheDriversSpeedOrElseAtAFastOne) {
  const auto trip = fresh(LongTurn());
  for (const double speed : {10.0, -1.0}) {
    TKVx_RouteGuider guider(*TKVx_RouteState::stateWithRoute(trip), 0, true, *TKVx_InjectTKVClientParameters());
    guider.startRouteGuidanceAtLocation(fixAt(trip, 0).copy());
    guider.startEventDispatchAndDispatchCurrentEvents();
    guider.updateLocation(fixAt(trip, 1000, {.speed = speed}).copy());
    // The turn's preparing starts at 1600 m.
    EXPECT_NEAR(guider.expectedSecondsUntilNextRelevantEvent(), speed > 0 ? 60 : 600 / 33.5, 0.01) << speed;
    EXPECT_NEAR(guider.secondsUntilNextRelevantEvent(), speed > 0 ? 60 : -1, 0.01) << speed;
  }
}

TEST_F(Guider, TheDepartureIsToldAtOnceOnlyFromTheStart) {
  struct Told : Steps {
    void routeGuiderDispatchingGuidanceEvent(TKVx_RouteGuider&, const TKVDGuidanceEvent::Ptr& event,
                                             double metersToStep) override {
      given.emplace_back(event->guidanceIndex, metersToStep);
    }
    std::vector<std::pair<int32_t, double>> given;
  };
  const auto trip = fresh(LongTurn());
  using Given = std::vector<std::pair<int32_t, double>>;
  // The departure ends 20 m on; told from further on it counts from where the driver is.
  for (const auto& [meters, given] : {std::pair{0.0, Given{{0, 20}}}, {10.0, Given{{0, 10}}}, {1000.0, Given{}}}) {
    const auto told = std::make_shared<Told>();
    TKVx_RouteGuider guider(*TKVx_RouteState::stateWithRoute(trip), 0, true, *TKVx_InjectTKVClientParameters());
    guider.setDelegate(told);
    guider.startRouteGuidanceAtLocation(fixAt(trip, meters).copy());
    guider.startEventDispatchAndDispatchCurrentEvents();
    ASSERT_EQ(told->given.size(), given.size()) << meters;
    for (size_t i = 0; i < given.size(); ++i) {
      EXPECT_EQ(told->given[i].first, given[i].first) << meters;
      EXPECT_NEAR(told->given[i].second, given[i].second, 0.5) << meters;
    }
  }
}

TEST_F(Guider, AGuiderStartedPastAnAnnouncementLooksToTheNextAndOneStartedOutOfReachToNone) {
  const auto trip = fresh(LongTurn());
  TKVx_RouteGuider guider(*TKVx_RouteState::stateWithRoute(trip), 0, true, *TKVx_InjectTKVClientParameters());
  guider.startRouteGuidanceAtLocation(fixAt(trip, 1850).copy());
  guider.startEventDispatchAndDispatchCurrentEvents();
  ASSERT_NE(guider.previousGuidanceEvent(), nullptr);
  EXPECT_EQ(guider.previousGuidanceEvent()->guidanceIndex, 1) << "the turn's prepare ended at 1800 m";
  EXPECT_NEAR(guider.expectedSecondsUntilNextRelevantEvent(), 10, 0.05) << "its act begins at 1950 m";

  TKVx_RouteGuider far(*TKVx_RouteState::stateWithRoute(trip), 0, true, *TKVx_InjectTKVClientParameters());
  far.startRouteGuidanceAtLocation(fixAt(trip, 1000, {.sidewaysMeters = 11'000}).copy());
  EXPECT_FALSE(far.isGuiding());
  EXPECT_EQ(far.metersFromStart(), -1);
}

TEST_F(Guider, APrepareWhoseRangeBeginsPastItsManeuverIsNotApproached) {
  const auto trip = fresh(TripBuilder()
                              .depart("Long Road")
                              .drive(2000)
                              .turnRight("Far Lane")
                              .withoutEvents()
                              .with(R"(guidance_event { type: PREPARE relevance_range_end_meters: 100
                                                        min_relevance_meters: 50 })")
                              .drive(1000)
                              .arrive());
  start({trip});
  driveTo(trip, 1000);
  driveTo(trip, 2010);  // 4 s before its range begins at 2050 m, yet past the turn.
  driveTo(trip, 2060);
  EXPECT_THAT(recorder->approached, IsEmpty());
  EXPECT_THAT(recorder->given, ElementsAre(Announcement{0, 20}, Announcement{1, -60}));
}

TEST_F(Guider, ListenersHearTheMetresToAStepCutTowardZero) {
  const auto trip = fresh(TripBuilder()
                              .depart("Long Road")
                              .drive(2000)
                              .turnRight("Far Lane")
                              .withoutEvents()
                              .with(R"(guidance_event { type: PREPARE relevance_range_end_meters: -100
                                                        min_relevance_seconds: 30 })")
                              .with(R"(guidance_event { type: ACT relevance_range_end_meters: 10
                                                        min_relevance_meters: 20 })")
                              .drive(1000)
                              .arrive());
  // At 10.33 m/s the prepare's range begins 309.9 m before its end, 409.9 m before the turn.
  const Fix fix{.speed = 10.33};
  start({trip});
  driveTo(trip, 1000, fix);
  driveTo(trip, 1560, fix);
  driveTo(trip, 1847.4, fix);
  driveTo(trip, 2000.7, fix);
  EXPECT_THAT(recorder->approached, ElementsAre(Announcement{1, 409}, Announcement{2, -1}));
  EXPECT_THAT(recorder->given, ElementsAre(Announcement{0, 20}, Announcement{1, 152}, Announcement{2, 0}))
      << "some 152.9 m before the turn, and 0.7 m past it";
}

TEST_F(Guider, AJumpOverAStepApproachesTheAnnouncementItLandsBefore) {
  const auto trip =
      fresh(TripBuilder().depart("A").drive(2000).turnRight("B").drive(1000).turnLeft("C").drive(1000).arrive());
  start({trip});
  driveTo(trip, 1560);
  dispatch::RunFor(200);
  driveTo(trip, 3560);  // Past the turn into C, 4 s before the arrival's prepare begins at 3600 m.
  EXPECT_THAT(recorder->approached, ElementsAre(Announcement{1, 400}, Announcement{5, 400}));
}

TEST_F(Guider, StartedPastItsLastAnnouncementARouteFinishesAtOnceOnlyWithin100MetresOfItsDestination) {
  // Off the roads and too unsure to move along the route, so that only the rule for a destination off the roads
  // finishes it: near the destination asked for, or near the end of the route.
  const Fix offRoad{.confidence = TKVDAccuracyConfidence::kMedium, .snapping = TKVDRoadSnappingStatus::kOffRoad};
  for (const auto& [destinationEast, finishedAtFirst] : {std::pair{90.0, true}, {150.0, false}}) {
    const auto trip = fresh(WithPlaceMovedEast(LongTurn(), /*destination=*/true, destinationEast));
    const auto steps = std::make_shared<Steps>();
    const auto started = GuiderStartedAt(fixAt(trip, 3000, offRoad), trip, steps);
    started->updateLocation(fixAt(trip, 3000, offRoad).copy());
    EXPECT_EQ(steps->finished, finishedAtFirst ? 1 : 0) << destinationEast;
    started->updateLocation(fixAt(trip, 3000, offRoad).copy());
    EXPECT_EQ(steps->finished, 1) << destinationEast;
  }

  // With every announcement behind, only the rules for a driver off the route keep it until the finish: being on it
  // is not enough.
  const auto trip = fresh(WithPlaceMovedEast(LongTurn(), /*destination=*/true, 150));
  const auto steps = std::make_shared<Steps>();
  const auto started = GuiderStartedAt(fixAt(trip, 3000), trip, steps);
  started->updateLocation(fixAt(trip, 3000).copy());
  EXPECT_FALSE(started->viable());
  EXPECT_EQ(steps->finished, 0);
}

TEST_F(Guider, NearAnOriginAwayFromTheRouteTheDriverMayStillBeOnTheWayToIt) {
  // The origin asked for is 300 m east of where the route begins; each fix is that far east of the start.
  const auto trip = fresh(WithPlaceMovedEast(LongTurn(), /*destination=*/false, 300));
  const auto at = [&](double east) { return fixAt(trip, 0, {.sidewaysMeters = east}).copy(); };
  const auto steps = std::make_shared<Steps>();
  const auto started = GuiderStartedAt(*at(300), trip, steps);
  TKVx_RouteGuider& guider = *started;
  guider.updateLocation(at(250));
  EXPECT_TRUE(guider.viable()) << "within as far of the origin as the route was at its nearest";
  guider.updateLocation(at(10));
  dispatch::RunFor(4);
  guider.updateLocation(at(250));
  EXPECT_FALSE(guider.viable()) << "once the driver was 10 m from the route, only that far";

  const auto walk = fresh(WithPlaceMovedEast(WalkingLongTurn(), /*destination=*/false, 300));
  for (const bool indoors : {false, true}) {
    TKVDLocation fix = fixAt(walk, 0, {.sidewaysMeters = 300});
    const auto walker = GuiderStartedAt(fix, walk, steps);
    if (indoors) fix.levelFeatureID = TKVFeatureIDMake(7, 1);
    walker->updateLocation(fix.copy());
    EXPECT_EQ(walker->viable(), !indoors) << "a walker indoors is on no floor of the origin";
  }
}

TEST_F(Guider, OnlyAVehicleKeepsItsStepWhenItsPositionFallsBackALittle) {
  for (const bool walking : {false, true}) {
    const auto trip = fresh(walking ? WalkingLongTurn() : LongTurn());
    start({trip});
    driveTo(trip, 1000);
    driveTo(trip, 2050);
    driveTo(trip, 1980);
    EXPECT_EQ(state()->currentStepIndex(), walking ? 1 : 2) << walking;
    manager->stopGuidance();
  }
}

TEST_F(Guider, AtTheDestinationTheArrivalStaysTheStepOnlyIfGuidanceGoesOn) {
  for (const bool stop : {true, false}) {
    const auto trip = fresh(LongTurn());
    const auto steps = std::make_shared<Steps>();
    const auto started = GuiderStartedAt(fixAt(trip, 0), trip, steps, stop);
    TKVx_RouteGuider& guider = *started;
    guider.updateLocation(fixAt(trip, 2900).copy());
    guider.updateLocation(fixAt(trip, 3050).copy());  // Past the end, so placed on it.
    ASSERT_EQ(steps->finished, 1);
    EXPECT_EQ(guider.isGuiding(), !stop) << stop;
    EXPECT_EQ(guider.previousGuidanceEvent(), nullptr) << "every announcement is behind";
    if (!stop) continue;
    EXPECT_EQ(guider.metersFromPreviousStep(), -1);
    TKVNavMutableGuidanceState state{.metersToNextStep = 5,
                                     .metersRemaining = 5,
                                     .secondsRemaining = 5,
                                     .delayCategory = TKVDDelayCategory::kHeavy,
                                     .onRoute = true};
    guider.updateStepFieldsInNavGuidanceState(state);
    EXPECT_EQ(state, TKVNavMutableGuidanceState()) << "no step, nor its distances";
  }
}

TEST_F(Guider, OffTheRoadAWalkerOrCyclistFinishesOnlyCloserToTheDestination) {
  const struct {
    XEJTravelMode mode;
    double meters;
    bool finishes;
  } cases[] = {{XEJTravelMode::kBicycling, 2960, false},
               {XEJTravelMode::kBicycling, 2980, true},
               {XEJTravelMode::kWalking, 2985, false},
               {XEJTravelMode::kWalking, 2995, true}};
  for (const auto& [mode, meters, finishes] : cases) {
    const auto trip = fresh(LongTurn().edit([mode](TKVDTripValues& values) {
      TKVDPath path = *values.paths[0];
      path.travelMode = values.travelMode = mode;
      values.paths[0] = TKVDPath::create(path);
    }));
    const auto steps = std::make_shared<Steps>();
    const auto started = GuiderStartedAt(fixAt(trip, 0), trip, steps);
    TKVx_RouteGuider& guider = *started;
    guider.updateLocation(fixAt(trip, 2900).copy());
    // Too unsure to move along the route, which leaves the rule for a destination off the roads.
    guider.updateLocation(
        fixAt(trip, meters,
              {.confidence = TKVDAccuracyConfidence::kMedium, .snapping = TKVDRoadSnappingStatus::kOffRoad})
            .copy());
    EXPECT_EQ(steps->finished, finishes ? 1 : 0) << int(mode) << " at " << meters;
  }
}

TEST_F(Guider, AWalkerWhoArrivedIsTestedAgainOnlyOnWalkingIntoABuilding) {
  const auto walk = fresh(WalkingLongTurn());
  const auto far = fresh(TripBuilder(TripBuilder::kOrigin, 270).depart("West").drive(5000).arrive());
  const auto indoors = [](TKVDLocation fix) {
    fix.levelFeatureID = TKVFeatureIDMake(7, 1);
    return fix.copy();
  };
  for (const bool outdoorsBefore : {false, true}) {
    const auto steps = std::make_shared<Steps>();
    const auto started = GuiderStartedAt(fixAt(walk, 0), walk, steps, /*stopGuidanceAtArrival=*/false);
    TKVx_RouteGuider& guider = *started;
    guider.updateLocation(fixAt(walk, 2999).copy());
    ASSERT_EQ(steps->finished, 1);
    // Only a location known to be outdoors makes the next one a step into a building.
    guider.updateLocation(outdoorsBefore ? fixAt(far, 4000).copy() : nullptr);
    guider.updateLocation(indoors(fixAt(far, 5000)));
    EXPECT_EQ(guider.viable(), !outdoorsBefore) << outdoorsBefore;
  }
}

}  // namespace
