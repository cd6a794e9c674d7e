#include <gmock/gmock.h>

#include "map_framework/messages/directions.pb.h"
#include "map_framework/services/client_parameters.h"
#include "navigation/guidance/prompts/prompt_model.h"
#include "platform/foundation/application.h"
#include "platform/foundation/notification_center.h"
#include "support/guidance/guided_drive.h"

namespace {

using Guidance = GuidedDrive;
using testing::Contains;
using testing::ElementsAre;
using Source = TKVNavEventDispatcher;
using State = TKVNavGuidanceState::Ptr;

struct Presenter : TKVNavPromptPresenter {
  TKVNPromptModel::Ptr shown;
  bool displays = true;
  bool expires = false;

  TKVNPromptModel::Ptr currentlyPresentedNavPrompt() const override { return shown; }
  bool shouldExpireQueuedPrompt(const TKVNPromptModel&) override { return expires; }
  bool shouldDisplayQueuedPrompt(const TKVNPromptModel&) override { return displays; }
  void presentNavPrompt(const TKVNPromptModel::Ptr& prompt) override { shown = prompt; }
};

std::vector<TKVNPromptModel::Ptr> QueuedPrompts(const TKVNavGuidanceManager& manager) {
  std::vector<TKVNPromptModel::Ptr> queued;
  manager.enumerateQueuedPromptsWithBlock([&](const auto& prompt, size_t, bool&) { queued.push_back(prompt); });
  return queued;
}

TripBuilder Straight(double bearing, double seconds, double meters = 3000) {
  return TripBuilder(TripBuilder::kOrigin, bearing).depart("Long Road").drive(meters, seconds).arrive();
}
TripBuilder TwoLegs() { return TripBuilder().depart("A").drive(1200).arrive("Stop").depart("B").drive(800).arrive(); }

TEST_F(Guidance, AnnouncesAJourneyFromStartToArrival) {
  const auto trip = fresh(TownTrip());
  start({trip});
  EXPECT_THAT(recorder->take(), ElementsAre("route", "event 0", "progress", "started"));
  driveTo(trip, 99);
  driveTo(trip, 101);
  EXPECT_THAT(recorder->take(), ElementsAre("progress", "event 1", "progress"));
  EXPECT_EQ(state()->currentRoadName(), "High Street");
  EXPECT_NEAR(state()->metersRemaining(), 899, 1);

  for (const auto& [meters, step] : {std::pair{499, 1}, {501, 2}, {420, 2}, {399, 1}, {900, 3}}) {
    driveTo(trip, meters);
    EXPECT_EQ(state()->currentStepIndex(), step) << meters;
    EXPECT_EQ(voice->currentStep(), state()->currentStep()) << meters;
  }
  recorder->take();
  driveTo(trip, 960);
  EXPECT_THAT(recorder->take(), ElementsAre("event 6", "completed", "cancelled"));
  EXPECT_FALSE(state()->hasRoute());
  EXPECT_EQ(voice->currentStep(), nullptr);
}

TEST_F(Guidance, AListenerHearsOnlyItsKindOfEventAndMayLeaveWhileBeingTold) {
  struct Arrivals : TKVNavArrivalListener {
    void navGuidanceManagerDidCompleteRouteSuccessfully(Source&, const State&) override {
      heard.push_back("completed");
    }
    void navGuidanceManagerDidCancelRoute(Source&, const State&) override { heard.push_back("cancelled"); }
    std::vector<std::string> heard;
  };
  struct Leaver : TKVNavProgressionListener {
    void navGuidanceManagerDidProgressWithState(Source& manager, const State&) override {
      ++told;
      manager.removeNavigationEventListener(this);
    }
    int told = 0;
  };
  const auto arrivals = std::make_shared<Arrivals>();
  const auto leaver = std::make_shared<Leaver>();
  manager->addNavigationEventListener(leaver);
  manager->addNavigationEventListener(arrivals);
  const auto trip = fresh(TownTrip());
  start({trip});
  driveTo(trip, 300);
  EXPECT_EQ(leaver->told, 1);
  EXPECT_THAT(recorder->take(), Contains("progress").Times(2)) << "the others are told all the same";
  driveTo(trip, 960);
  EXPECT_THAT(arrivals->heard, ElementsAre("completed", "cancelled"));
}

TEST_F(Guidance, AListenerMayGoOnToTheNextLegAtArrival) {
  const auto trip = fresh(TwoLegs());
  start({trip});
  recorder->onArrival = [&] {
    manager->setUpdatedRouteState(state()->routeState()->stateForNextWaypointInTrip(), nullptr, nullptr);
  };
  driveTo(trip, 1190);
  driveTo(trip, 1350);
  EXPECT_TRUE(manager->isProvidingGuidance());
  EXPECT_NEAR(MetersFromPathStartForNavGuidanceState(*state()), 150, 1);
}

TEST_F(Guidance, ACancelListenerMayBeginTheNextJourney) {
  const auto next = fresh(Straight(90, 300));
  for (const bool starts : {false, true}) {
    start({fresh(TownTrip())});
    recorder->onCancel = [&] {
      manager->setInitialRouteState(TKVx_RouteState::stateWithRoute(next), TKVDSearch::create({}), nullptr);
      if (starts) manager->startGuidance({.playGuidanceAlerts = true});
    };
    manager->stopGuidance();
    recorder->onCancel = [] {};
    EXPECT_EQ(manager->isProvidingGuidance(), starts);
    if (!starts) manager->startGuidance({.playGuidanceAlerts = true});
    recorder->take();
    driveTo(next, 100);
    EXPECT_EQ(state()->currentRoute(), next) << starts;
    EXPECT_THAT(recorder->take(), Contains("progress")) << starts;
    manager->stopGuidance();
  }
}

TEST_F(Guidance, CountsDistanceAcrossALocationWithoutPosition) {
  const auto trip = fresh(TownTrip());
  start({trip}, {.tripOrder = TKVDTripOrder::kClosestToTargetDistanceFirst, .targetDistance = 100});
  pipeline->send({});
  driveTo(trip, 30);
  EXPECT_NEAR(manager->distanceTraveled(), 30, 0.5);
  EXPECT_NEAR(manager->directionsSearch()->options.targetDistance, 70, 0.5);
  driveTo(trip, 101);
  EXPECT_NEAR(manager->distanceTraveled(), 101, 0.5) << "each move measured from the fix before it";
  EXPECT_EQ(manager->directionsSearch()->options.tripOrder, TKVDTripOrder::kBestFirst);
}

TEST_F(Guidance, CountsTheDistanceAfreshOnlyOnTheFirstLeg) {
  const auto trip = fresh(TwoLegs());
  start({trip});
  driveTo(trip, 30);
  ASSERT_NEAR(manager->distanceTraveled(), 30, 0.5);
  const auto secondLeg = state()->routeState()->stateForNextWaypointInTrip();
  manager->stopGuidance();
  manager->setInitialRouteState(secondLeg, TKVDSearch::create({}), nullptr);
  manager->startGuidance({});
  EXPECT_NEAR(manager->distanceTraveled(), 30, 0.5);
  manager->stopGuidance();
  start({trip});
  EXPECT_EQ(manager->distanceTraveled(), 0);
}

TEST_F(Guidance, AsksForTheBestRouteOnceLessThanAMetreOfTheTargetDistanceIsLeft) {
  const struct {
    double meters;
    TKVDTripOrder order;
    double left;
  } cases[] = {{98.5, TKVDTripOrder::kClosestToTargetDistanceFirst, 1.5},
               {99.5, TKVDTripOrder::kBestFirst, 0},
               {100.5, TKVDTripOrder::kBestFirst, 0}};
  for (const auto& [meters, order, left] : cases) {
    const auto trip = fresh(Straight(90, 300));
    start({trip}, {.tripOrder = TKVDTripOrder::kClosestToTargetDistanceFirst, .targetDistance = 100});
    driveTo(trip, meters);
    EXPECT_EQ(manager->directionsSearch()->options.tripOrder, order) << meters;
    EXPECT_NEAR(manager->directionsSearch()->options.targetDistance, left, 0.05) << meters;
    manager->stopGuidance();
  }
}

TEST_F(Guidance, AJourneyNotYetStartedIgnoresLocations) {
  const auto trip = fresh(Straight(90, 300));
  driveTo(trip, 0);
  manager->setInitialRouteState(TKVx_RouteState::stateWithRoute(trip), TKVDSearch::create({}), nullptr);
  driveTo(trip, 150);
  EXPECT_EQ(state()->metersFromStart(), 0);
  EXPECT_EQ(manager->distanceTraveled(), 0);
}

TEST_F(Guidance, TellsEachStepChangeWithTheNewStepAndWhetherItFollowsTheOld) {
  const auto trip = fresh(TownTrip());
  start({trip});
  for (const double meters : {99, 101, 499, 501, 399, 900}) driveTo(trip, meters);
  EXPECT_THAT(recorder->steps,
              ElementsAre(std::pair(1, true), std::pair(2, true), std::pair(1, false), std::pair(3, false)));
}

TEST_F(Guidance, SpeaksWhatTheRouteAnnouncesOnlyWithAlertsOn) {
  struct Metric : TKVNavGuidanceManagerUserSettingsProvider {
    XEJDistanceUnit preferredDistanceUnitForRoute() const override { return XEJDistanceUnit::kMetric; }
  };
  const auto metric = std::make_shared<Metric>();
  manager->setUserSettingsProvider(metric);
  for (const bool alerts : {true, false}) {
    SCOPED_TRACE(alerts);
    voice->calls.clear();
    const auto trip = fresh(TownTrip());
    driveTo(trip, 0);
    manager->setInitialRouteState(TKVx_RouteState::stateWithRoute(trip),
                                  TKVDSearch::create({.options = {.includeEyesFreeWalkingGuidance = true}}), nullptr);
    manager->startGuidance({.playGuidanceAlerts = alerts});
    driveTo(trip, 99);
    driveTo(trip, 101);
    const std::string again =
        absl::StrFormat("say 1 %d m unit 1 eyes-free", int(-manager->metersFromPreviousGuidanceEvent()));
    EXPECT_EQ(manager->triggerVoiceGuidanceAlertForCurrentStep(), alerts);
    if (alerts) {
      EXPECT_THAT(voice->calls, ElementsAre("reset mute", "say 0 20 m unit 1 eyes-free", "prepare 1 400 m",
                                            "say 1 398 m unit 1 eyes-free", "prepare 2 -1 m", again));
    } else {
      EXPECT_THAT(voice->calls, testing::IsEmpty());
    }
    manager->stopGuidance();
  }
}

TEST_F(Guidance, StaysOnAtTheDestinationWhenToldTo) {
  const auto presenter = std::make_shared<Presenter>();
  presenter->displays = false;
  manager->setPromptPresenter(presenter);
  const auto trip = fresh(TownTrip());
  start({trip});
  manager->setStopGuidanceAtArrival(false);
  manager->enqueueNavPrompt(TKVNPromptModel::messagePrompt("Later", "", 5, {}), TKVNavPromptQueuePolicy::kAppend);
  manager->requestTripUpdate();
  ASSERT_TRUE(manager->isAnyRequestInFlight());
  pipeline->calls.clear();
  recorder->take();
  driveTo(trip, 960);
  EXPECT_THAT(recorder->take(), ElementsAre("event 6", "completed", "progress"));
  EXPECT_TRUE(manager->isProvidingGuidance());
  EXPECT_THAT(pipeline->calls, ElementsAre("end", "clear"));
  EXPECT_FALSE(manager->isAnyRequestInFlight()) << "an answer now would change nothing";
  EXPECT_NE(state()->currentStep(), nullptr) << "the arrival stays in view";
  EXPECT_THAT(QueuedPrompts(*manager), testing::IsEmpty());
}

TEST_F(Guidance, OnceStoppedTellsNothingAndAsksForNoTraffic) {
  const auto trip = fresh(TownTrip());
  start({trip});
  ASSERT_FALSE(descriptors->starts.empty());
  ASSERT_TRUE(descriptors->starts.back());
  EXPECT_TRUE(descriptors->starts.back()->synthetic);
  EXPECT_EQ(descriptors->starts.back()->coordinate(), trip->fromCoordinate());
  manager->requestTripUpdate();
  const auto presenter = std::make_shared<Presenter>();
  presenter->displays = false;
  manager->setPromptPresenter(presenter);
  manager->enqueueNavPrompt(TKVNPromptModel::messagePrompt("Later", "", 5, {}), TKVNavPromptQueuePolicy::kAppend);
  pipeline->calls.clear();
  manager->stopGuidance();
  EXPECT_THAT(pipeline->calls, ElementsAre("end", "clear"));
  EXPECT_FALSE(manager->isAnyRequestInFlight());
  EXPECT_THAT(QueuedPrompts(*manager), testing::IsEmpty());
  EXPECT_EQ(manager->directionsSearch(), nullptr);
  EXPECT_EQ(descriptors->starts.back(), nullptr);
  recorder->take();
  manager->setInitialRouteState(TKVx_RouteState::stateWithRoute(fresh(TownTrip())), TKVDSearch::create({}), nullptr);
  dispatch::RunFor(130);
  EXPECT_THAT(recorder->take(), testing::IsEmpty());
  EXPECT_EQ(service->updates.size(), 1u);
  EXPECT_EQ(descriptors->starts.back(), nullptr) << "no route is followed";
}

TEST_F(Guidance, KeepsAlternatesForTheFirst200MetresOfTheRouteFollowed) {
  const auto followed = fresh(Straight(90, 300)), north = fresh(Straight(0, 300));
  start({followed, north});
  dispatch::RunFor(4);
  // Fixes fall on whole world units, about 2.5 cm apart here: the last place short of 200 m and the first past it.
  driveTo(followed, 199.99);
  ASSERT_EQ(state()->metersFromStart(), 199);
  EXPECT_EQ(state()->routeState()->count(), 2);
  recorder->take();
  driveTo(followed, 200.02);
  ASSERT_EQ(state()->metersFromStart(), 200);
  EXPECT_THAT(state()->routeState()->routes(), ElementsAre(followed));
  EXPECT_THAT(recorder->take(), ElementsAre("route", "progress")) << "not an alternate taken";
  ASSERT_FALSE(recorder->changes.empty());
  EXPECT_FALSE(recorder->changes.back().routeChangeModifiedSelectedRoutePolyline) << "the same route is followed";
  EXPECT_FALSE(recorder->changes.back().routeChangeDroveOntoAlternate);
}

TEST_F(Guidance, PlacesTheDriverOnEveryRouteUntilTheSelectedOneIsLost) {
  const auto selected = fresh(Straight(90, 300)), slower = fresh(Straight(90, 400));
  start({selected, slower});
  dispatch::RunFor(4);
  driveTo(selected, 120.7);
  const State once = state();
  EXPECT_EQ(state(), once) << "the same snapshot until something changes";
  EXPECT_THAT(once->metersFromStartForAllRoutes(), ElementsAre(120, 120));
  EXPECT_THAT(once->segmentIndicesForAllRoutes(), ElementsAre(0, 0));
  EXPECT_EQ(once->metersFromStart(), 120);

  dispatch::RunFor(4);
  driveTo(fresh(Straight(270, 300)), 300);  // Off both routes, which are kept until a new one comes.
  EXPECT_EQ(service->reroutes.size(), 1u);
  EXPECT_EQ(state()->routeState()->count(), 2);
  EXPECT_THAT(state()->metersFromStartForAllRoutes(), ElementsAre(-1, -1));
  EXPECT_THAT(state()->segmentIndicesForAllRoutes(), ElementsAre(-1, -1));
}

TEST_F(Guidance, TheStateTellsTheLastAnnouncementAndTheSegmentTheDriverIsOn) {
  const auto trip = fresh(TownTrip().edit([](TKVDTripValues& values) {
    TKVDPath path = *values.paths[0];
    path.delayCategory = TKVDDelayCategory::kHeavy;
    values.paths[0] = TKVDPath::create(path);
  }));
  start({trip});
  driveTo(trip, 600);  // Past the turn at 500 m, and the announcement of the next one.
  EXPECT_THAT(state()->segmentIndicesForAllRoutes(), ElementsAre(1));
  EXPECT_EQ(state()->currentGuidanceIndex(), 3);
  EXPECT_EQ(state()->delayCategory(), TKVDDelayCategory::kHeavy) << "that of the leg";
}

TEST_F(Guidance, NamesTheRoadFromTheFixOrElseFromTheStepBefore) {
  const auto trip = fresh(TownTrip());
  start({trip});
  for (const auto& [name, shown] : {std::pair{"Quay", "Quay"}, {"UNKNOWN road", ""}, {"", "Mill Lane"}}) {
    TKVDLocation fix = fixAt(trip, 600);
    fix.currentRoadName = name;
    pipeline->send(fix);
    EXPECT_EQ(state()->currentRoadName(), shown) << name;
  }
}

TEST_F(Guidance, FollowsLocationsOnlyWhileSomeoneListens) {
  const auto trip = fresh(TownTrip());
  start({trip});
  driveTo(trip, 100);
  manager->removeNavigationEventListener(recorder.get());
  driveTo(trip, 300);
  EXPECT_EQ(state()->metersFromStart(), 100);
  manager->addNavigationEventListener(recorder);
  recorder->take();
  driveTo(trip, 300);
  EXPECT_EQ(state()->metersFromStart(), 300);
  EXPECT_THAT(recorder->take(), ElementsAre("progress"));
}

TEST_F(Guidance, StartsWithWhatTheHostAsksFor) {
  const auto trip = fresh(TownTrip().edit([](TKVDTripValues& values) { values.rerouteToken = "this one"; }));
  driveTo(trip, 0);
  manager->setInitialRouteState(TKVx_RouteState::stateWithRoute(trip), TKVDSearch::create({}), nullptr);
  manager->startGuidanceIncludingBackground(/*includingBackground=*/true, /*playGuidanceAlerts=*/false, "drive 7",
                                            /*alwaysSendRerouteToken=*/true);
  EXPECT_TRUE(manager->isProvidingGuidance());
  EXPECT_TRUE(manager->isProvidingBackgroundGuidance());
  EXPECT_EQ(manager->clientEventID(), "drive 7");
  EXPECT_FALSE(manager->triggerVoiceGuidanceAlertForCurrentStep()) << "alerts are off";
  manager->requestReroute();
  ASSERT_EQ(service->rerouteTokens.size(), 1u);
  EXPECT_EQ(service->rerouteTokens[0], "this one") << "the route is named";
  manager->abandonLatestRequest();
  manager->stopGuidance();
  EXPECT_FALSE(manager->isProvidingBackgroundGuidance());
  EXPECT_EQ(manager->clientEventID(), "");
}

TEST_F(Guidance, TellsWhenGuidanceStartsOrStopsAndAStopWhileIdleDoesNothing) {
  int told = 0;
  const Observation observation = foundation::NotificationCenter::defaultCenter().observe(
      kTKVNavGuidanceManagerStateChanged, manager.get(), [&](const foundation::Notification&) { ++told; });
  manager->stopGuidance();
  EXPECT_EQ(told, 0);
  EXPECT_THAT(recorder->take(), testing::IsEmpty());
  start({fresh(TownTrip())});
  EXPECT_EQ(told, 1);
  manager->stopGuidance();
  EXPECT_EQ(told, 2);
  EXPECT_THAT(recorder->take(), Contains("cancelled"));
  manager->stopGuidance();
  EXPECT_EQ(told, 2);
  EXPECT_THAT(recorder->take(), testing::IsEmpty());
}

TEST_F(Guidance, BringsAStaleOrOfflineRouteUpToDateAtOnce) {
  const struct {
    int64_t ageMillis;
    bool offline;
    bool updated;
  } cases[] = {{29'000, false, false}, {30'000, false, false}, {30'001, false, true}, {0, true, true}};
  for (const auto& each : cases) {
    const auto trip = TownTrip()
                          .edit([&](TKVDTripValues& values) {
                            values.lastUpdateTimeMs = dispatch::WallMillis() - each.ageMillis;
                            values.tripUpdateToken = "token";
                            values.isOffline = each.offline;
                          })
                          .build();
    service->updates.clear();
    start({trip});
    EXPECT_EQ(service->updates.size(), each.updated ? 1u : 0u) << each.ageMillis << " " << each.offline;
    manager->setUpdatedRouteState(TKVx_RouteState::stateWithRoute(trip), TKVDSearch::create({}), nullptr);
    EXPECT_EQ(service->updates.size(), each.updated ? 1u : 0u) << "never two at once";
    manager->abandonLatestRequest();
    manager->stopGuidance();
  }
}

TEST_F(Guidance, HoldsTrafficUpdatesWhileInactiveUnlessGuidingInTheBackground) {
  for (const bool background : {false, true}) {
    const auto trip = fresh(TownTrip());
    driveTo(trip, 0);
    manager->setInitialRouteState(TKVx_RouteState::stateWithRoute(trip), TKVDSearch::create({}), nullptr);
    manager->startGuidance({.includingBackground = background});
    service->updates.clear();
    const auto& center = foundation::NotificationCenter::defaultCenter();
    center.post(UIApplicationWillResignActiveNotification);
    dispatch::RunFor(130);
    EXPECT_EQ(service->updates.size(), background ? 1u : 0u) << background;
    manager->abandonLatestRequest();
    center.post(UIApplicationDidBecomeActiveNotification);
    EXPECT_EQ(service->updates.size(), 1u) << "at once on coming back, unless it never stopped: " << background;
    manager->abandonLatestRequest();
    dispatch::RunFor(61);
    EXPECT_EQ(service->updates.size(), 2u) << "and on the timer again: " << background;
    manager->abandonLatestRequest();
    manager->stopGuidance();
  }
}

TEST_F(Guidance, ReroutesAfterTheGracePeriodAndHoldsBackWhileOffline) {
  const auto other = fresh(Straight(270, 300));
  start({fresh(TownTrip())});
  dispatch::RunFor(2.999);
  driveTo(other, 300);
  EXPECT_TRUE(service->reroutes.empty());
  dispatch::RunFor(0.001);
  driveTo(other, 300);
  ASSERT_EQ(service->reroutes.size(), 1u);
  service->reroutes[0](nullptr, foundation::MakeURLError(foundation::URLError::kNotConnectedToInternet));
  EXPECT_THAT(recorder->take(), Contains("failed 2"));

  dispatch::RunFor(3);
  driveTo(other, 300);
  dispatch::RunFor(2.001);
  EXPECT_THAT(recorder->take(), ElementsAre("progress", "failed 4"));
  driveTo(other, 300);
  ASSERT_EQ(service->reroutes.size(), 2u);
  service->reroutes[1](TKVDResponse::create({.routes = {other}}), {});
  EXPECT_EQ(state()->currentRoute(), other);
  EXPECT_TRUE(state()->isOnRoute());
}

TEST_F(Guidance, AsksAgainForARouteThatMissesTheDriverOnlyAtTheNextFix) {
  const auto other = fresh(Straight(270, 300));
  start({fresh(TownTrip())});
  dispatch::RunFor(4);
  driveTo(other, 300);
  ASSERT_EQ(service->reroutes.size(), 1u);
  service->reroutes[0](TKVDResponse::create({.routes = {fresh(TownTrip())}}), {});
  dispatch::RunUntilIdle();
  EXPECT_EQ(service->reroutes.size(), 1u);
  EXPECT_THAT(recorder->take(), Contains("failed 4"));

  driveTo(other, 310);
  ASSERT_EQ(service->reroutes.size(), 2u);
  service->reroutes[1](TKVDResponse::create({.routes = {other}}), {});
  EXPECT_EQ(state()->currentRoute(), other);
}

TEST_F(Guidance, DoesNotArriveFarFromALostRoute) {
  const auto other = fresh(Straight(270, 3000, 30'000));
  start({fresh(TownTrip())});
  dispatch::RunFor(4);
  driveTo(other, 20'000);
  TKVDLocation unsnapped = fixAt(other, 20'000);
  unsnapped.roadSnappingStatus = TKVDRoadSnappingStatus::kNotSnapped;
  pipeline->send(unsnapped);
  EXPECT_TRUE(manager->isProvidingGuidance());
}

TEST_F(Guidance, AWalkerArrivesOnlyOnTheDestinationsFloor) {
  const TKVFeatureID ground = TKVFeatureIDMake(7, 1), gallery = TKVFeatureIDMake(7, 2);
  const auto on = [](TKVFeatureID level) {
    return "building_level { feature_id: '" + TKVFeatureIDToString(level) + "' }";
  };
  const auto walk = fresh(TripBuilder()
                              .depart("Hall")
                              .with(on(ground))
                              .drive(500)
                              .turnRight("Stairs")
                              .with(on(ground))
                              .drive(300)
                              .turnLeft("Gallery")
                              .with(on(gallery))
                              .drive(200)
                              .arrive("Gallery shop")
                              .with(on(gallery))
                              .edit([](TKVDTripValues& values) {
                                TKVDPath path = *values.paths[0];
                                path.travelMode = values.travelMode = XEJTravelMode::kWalking;
                                values.paths[0] = TKVDPath::create(path);
                              }));
  /// Placed: the pipeline places the walker on the route where they are (past the last turn, on the gallery), or is
  /// also sure that they follow it.
  enum class Placed { kNot, kThere, kSurely };
  const auto walkTo = [&](double meters, TKVFeatureID level, Placed placed = Placed::kNot) {
    TKVDLocation fix = fixAt(walk, meters);
    fix.speed = 1.5;
    fix.levelFeatureID = level;
    if (placed != Placed::kNot) {
      fix.projectionsOnRoutes[walk->tripId] = {.position = fix.point(), .bearing = 90, .distance = 0, .index = 2};
    }
    if (placed == Placed::kSurely) fix.onRouteConfidences[walk->tripId] = 1;
    pipeline->send(fix);
  };
  start({walk});
  walkTo(700, ground);
  walkTo(900, gallery);
  recorder->take();
  walkTo(960, ground);  // Beneath the shop.
  EXPECT_THAT(recorder->take(), testing::Not(Contains("completed")));
  walkTo(960, ground, Placed::kThere);
  EXPECT_FALSE(state()->isOnRoute()) << "on another floor than the route there";
  walkTo(960, ground, Placed::kSurely);
  EXPECT_THAT(recorder->take(), testing::Not(Contains("completed"))) << "even where the route is surely followed";
  walkTo(960, gallery);
  EXPECT_THAT(recorder->take(), Contains("completed"));
}

TEST_F(Guidance, TakesAFasterAlternateUnlessADistanceWasAskedFor) {
  for (const auto order : {TKVDTripOrder::kBestFirst, TKVDTripOrder::kClosestToTargetDistanceFirst}) {
    const auto fast = fresh(Straight(90, 600));
    start({fresh(Straight(0, 700)), fresh(Straight(90, 900)), fast}, {.tripOrder = order, .targetDistance = 3000});
    dispatch::RunFor(4);
    driveTo(fast, 100);
    if (order == TKVDTripOrder::kBestFirst) {
      EXPECT_THAT(state()->routeState()->routes(), ElementsAre(fast));
      EXPECT_THAT(recorder->take(), Contains("alternate"));
    }
    EXPECT_EQ(service->reroutes.size(), order == TKVDTripOrder::kBestFirst ? 0u : 1u);
    manager->stopGuidance();
  }
}

TEST_F(Guidance, ADriverOnTwoFasterAlternatesFollowsTheFastestAndTheFirstOfEqualOnes) {
  const auto alternate = [](double seconds, int32_t index) {
    return Straight(90, seconds)
        .edit([=](TKVDTripValues& values) {
          values.lastUpdateTimeMs = dispatch::WallMillis();
          values.tripIndex = index;
          values.tripUpdateToken = "update " + std::to_string(index);
        })
        .build();
  };
  for (const double second : {500, 600}) {
    SCOPED_TRACE(second);
    const auto fast = alternate(600, 1), other = alternate(second, 2);
    start({fresh(Straight(0, 700)), fast, other});
    manager->setInitialRouteState(state()->routeState(), manager->directionsSearch(),
                                  TKVDResponse::create({.activeTripIndex = 1}));
    dispatch::RunFor(4);
    recorder->changes.clear();
    driveTo(fast, 100);
    const auto expected = second < 600 ? other : fast;
    EXPECT_THAT(state()->routeState()->routes(), ElementsAre(fast, other));
    EXPECT_EQ(state()->currentRoute(), expected);
    ASSERT_FALSE(recorder->changes.empty());
    const auto& change = recorder->changes.back();
    EXPECT_TRUE(change.routeChangeModifiedSelectedRoutePolyline);
    EXPECT_EQ(change.routeChangeActiveTripIndex, expected->tripIndex);
    EXPECT_EQ(change.routeChangeRouteWasActiveInLastDirectionsResponse, expected == fast);
    manager->requestTripUpdate();
    ASSERT_FALSE(service->updates.empty());
    EXPECT_EQ(service->updates.back().tripUpdateToken, expected->tripUpdateToken);
    manager->abandonLatestRequest();
    manager->stopGuidance();
  }
}

TEST_F(Guidance, AnAlternateNoBetterThanTheRouteLeftDoesNotTakeOver) {
  struct Case {
    TKVDTripOrder order;
    double seconds, meters;
    bool takesOver;
  };
  for (const auto& [order, seconds, meters, takesOver] : std::vector<Case>{
           {TKVDTripOrder::kBestFirst, 699, 4000, true},
           {TKVDTripOrder::kBestFirst, 700, 2000, false},
           {TKVDTripOrder::kShortestFirst, 600, 2999, true},
           {TKVDTripOrder::kShortestFirst, 600, 3000, false},
           {TKVDTripOrder::kUnspecified, 699, 4000, true},  // No order asked for: compared by time.
           {TKVDTripOrder::kUnspecified, 700, 2000, false},
           {TKVDTripOrder{4}, 800, 4000, true},  // An order not known here leaves every alternate.
       }) {
    SCOPED_TRACE(testing::Message() << "order " << int(order) << ", " << seconds << " s, " << meters << " m");
    // The alternate begins 300 m east of the route left, where its whole time and length are still to go.
    const TKVCoordinate begin = CoordinateAlongTrip(*Straight(90, 30).build(), 300);
    const auto alternate = fresh(TripBuilder(begin, 90).depart("Far Road").drive(meters, seconds).arrive());
    service->reroutes.clear();
    start({fresh(Straight(0, 700, 3000)), alternate}, {.tripOrder = order});
    dispatch::RunFor(4);
    driveTo(alternate, 0);
    if (takesOver) {
      EXPECT_THAT(state()->routeState()->routes(), ElementsAre(alternate));
      EXPECT_TRUE(service->reroutes.empty());
    } else {
      EXPECT_EQ(service->reroutes.size(), 1u) << "a tie leaves no route";
    }
    manager->abandonLatestRequest();
    manager->stopGuidance();
  }
}

TEST_F(Guidance, AnAlternateMustBeShorterWhenShortRoutesWereAskedFor) {
  for (const auto order : {TKVDTripOrder::kBestFirst, TKVDTripOrder::kShortestFirst}) {
    const auto faster = fresh(Straight(90, 600, 4000));
    service->reroutes.clear();
    start({fresh(Straight(0, 700, 3000)), faster}, {.tripOrder = order});
    dispatch::RunFor(4);
    driveTo(faster, 100);
    EXPECT_EQ(service->reroutes.size(), order == TKVDTripOrder::kBestFirst ? 0u : 1u) << int(order);
    manager->abandonLatestRequest();
    manager->stopGuidance();
  }
}

TEST_F(Guidance, AnAlternateThatTheDriverHasLeftTooNeverTakesOver) {
  const auto faster = fresh(Straight(0, 300));
  start({fresh(Straight(90, 600)), faster});
  dispatch::RunFor(4);
  driveTo(fresh(Straight(270, 300)), 300);
  EXPECT_EQ(service->reroutes.size(), 1u);
  EXPECT_EQ(state()->routeState()->count(), 2);
}

TEST_F(Guidance, UpdatesTrafficOnATimerWithoutRepeatingAnnouncements) {
  const auto trip = fresh(TownTrip());
  manager->setDirectionsUpdateIntervalMultiplier(1.5);
  start({trip});
  driveTo(trip, 150);
  for (size_t round = 1; round <= 2; ++round) {
    dispatch::RunFor(40);
    ASSERT_EQ(service->updates.size(), round);
    recorder->take();
    service->answerUpdate(TKVx_RouteState::stateWithRoute(trip), TKVDResponse::create({}));
    driveTo(trip, 160);
    EXPECT_THAT(recorder->take(), ElementsAre("route", "progress"));
  }
}

TEST_F(Guidance, TellsWhyARerouteBroughtNoRoute) {
  const auto trip = fresh(TownTrip()), other = fresh(Straight(270, 300));
  const struct {
    const char* what;
    std::function<void()> answer;
    std::vector<std::string> heard;
  } cases[] = {
      {"another asked for meanwhile",
       [&] {
         manager->requestReroute();
         EXPECT_THAT(recorder->take(), testing::IsEmpty()) << "told only after this turn of the run loop";
         dispatch::RunUntilIdle();
       },
       {"failed 4"}},
      {"abandoned",
       [&] {
         manager->abandonLatestRequest();
         service->reroutes.back()(TKVDResponse::create({.routes = {other}}), {});
       },
       {"failed 2"}},
      {"no route and no error", [&] { service->reroutes.back()(TKVDResponse::create({}), {}); }, {"failed 2"}},
      {"an error of the listeners' own",
       [&] { service->reroutes.back()(nullptr, foundation::Error{kTKVNavEventListenerErrorDomain, 4}); },
       {"failed 4"}},
  };
  for (const auto& each : cases) {
    start({trip});
    manager->requestReroute();
    ASSERT_FALSE(service->reroutes.empty());
    recorder->take();
    each.answer();
    EXPECT_EQ(recorder->take(), each.heard) << each.what;
    EXPECT_EQ(state()->currentRoute(), trip) << each.what;
    manager->abandonLatestRequest();
    manager->stopGuidance();
  }
}

/// A trip as the server has just sent it, whose trip updates it knows by `token`.
TKVDTrip::Ptr Named(TripBuilder trip, std::string token) {
  return trip
      .edit([=](TKVDTripValues& values) {
        values.lastUpdateTimeMs = dispatch::WallMillis();
        values.tripUpdateToken = token;
      })
      .build();
}

TEST_F(Guidance, ARerouteAsksForWhatIsLeftFromWhereTheDriverIs) {
  struct Reporting : TKVNavGuidanceManagerRequestReportingParamsProvider {
    MessagePtr<TKVx_PRWDRequestReportingParams> requestReportingParamsForReroute(bool isReroute) override {
      return isReroute ? reroute : update;
    }
    const MessagePtr<TKVx_PRWDRequestReportingParams> reroute = ShareMessage(TKVx_PRWDRequestReportingParams()),
                                                      update = ShareMessage(TKVx_PRWDRequestReportingParams());
  };
  const auto reporting = std::make_shared<Reporting>();
  manager->setRequestReportingParamsProvider(reporting);
  const auto trip = fresh(TwoLegs().edit([](TKVDTripValues& values) {
    TKVx_QELVDTrafficReportPrompt report;
    report.set_report_history_token("seen");
    report.set_prompt_should_be_suppressed(true);
    values.trafficReportPrompt = ShareMessage(report);
  }));
  const auto presenter = std::make_shared<Presenter>();
  presenter->displays = false;
  manager->setPromptPresenter(presenter);
  start({trip});
  manager->enqueueNavPrompt(TKVNPromptModel::messagePrompt("Later", "", 5, {}), TKVNavPromptQueuePolicy::kAppend);
  voice->calls.clear();
  pipeline->calls.clear();

  manager->requestReroute();
  ASSERT_EQ(service->rerouteJourneys.size(), 1u);
  const TKVDJourneyParameters& journey = service->rerouteJourneys[0];
  EXPECT_EQ(journey.waypoints, std::vector(trip->waypoints.begin() + 1, trip->waypoints.end()));
  EXPECT_EQ(journey.trafficReportHistoryToken, "seen");
  EXPECT_EQ(journey.reportingParams, reporting->reroute);
  EXPECT_THAT(recorder->rerouteRequests, ElementsAre(true));
  EXPECT_THAT(voice->calls, ElementsAre("reset mute"));
  EXPECT_THAT(pipeline->calls, ElementsAre("reroute"));
  EXPECT_THAT(QueuedPrompts(*manager), testing::IsEmpty());

  manager->abandonLatestRequest();
  manager->requestTripUpdate();
  ASSERT_EQ(service->updateJourneys.size(), 1u);
  EXPECT_EQ(service->updateJourneys[0].reportingParams, reporting->update);
}

TEST_F(Guidance, TheHostsRequestsForNewRoutesReplaceThoseInFlight) {
  using enum TKVDTripOrder;
  const auto trip = fresh(TownTrip()),
             other = Named(Straight(0, 300).edit([](TKVDTripValues& values) {
               values.trafficReportPrompt = ShareMessage(MessageFromText<TKVx_QELVDTrafficReportPrompt>(
                   R"(notification { main_title { text_box { text: "Jam ahead" } } })"));
             }),
                           "other");
  start({trip});
  manager->requestTripUpdate();
  bool done = false;
  manager->requestNewRouteWithDirectionsSearchOptions({.tripOrder = kShortestFirst}, [&] { done = true; });
  EXPECT_EQ(service->rerouteJourneys.back().options.tripOrder, kShortestFirst);
  EXPECT_THAT(recorder->rerouteRequests, ElementsAre(false));
  service->answerUpdate(TKVx_RouteState::stateWithRoute(trip), TKVDResponse::create({}));
  EXPECT_THAT(recorder->tripUpdates, testing::IsEmpty()) << "abandoned";
  service->reroutes.back()(TKVDResponse::create({.routes = {other}}), {});
  EXPECT_EQ(recorder->prompts.size(), 1u) << "the new route's traffic report";
  EXPECT_TRUE(done);
  EXPECT_EQ(state()->currentRoute(), other);
  EXPECT_EQ(manager->directionsSearch()->options.tripOrder, kShortestFirst);
  manager->requestTripUpdate();
  EXPECT_EQ(service->updates.back().tripUpdateToken, "other");
  manager->abandonLatestRequest();

  driveTo(other, 10);
  manager->requestReroute();
  const auto destination = std::vector{trip->waypoints.back()};
  manager->requestNewRouteWithWaypoints(destination);
  EXPECT_EQ(service->rerouteJourneys.back().waypoints, destination);
  recorder->take();
  service->reroutes[service->reroutes.size() - 2](TKVDResponse::create({.routes = {trip}}), {});
  EXPECT_THAT(recorder->take(), ElementsAre("failed 2"));
  service->reroutes.back()(TKVDResponse::create({.routes = {other}}), {});
  EXPECT_EQ(manager->directionsSearch()->waypoints, destination);

  TKVDWaypointOptions waypointOptions;
  waypointOptions.setWaypointQueryOptions(TKVDWaypointQueryOptions{}, destination[0]);
  manager->requestNewRouteWithWaypointOptions(waypointOptions);
  EXPECT_EQ(service->rerouteJourneys.back().waypointOptions, waypointOptions);
}

TEST_F(Guidance, APreviewAnswersOnlyItsCaller) {
  const auto trip = fresh(TownTrip()), other = fresh(Straight(0, 300));
  start({trip});
  const TKVDSearch::Ptr search = manager->directionsSearch();
  manager->requestTripUpdate();
  recorder->take();
  TKVDResponse::Ptr previewed;
  manager->previewNewRouteWithWaypoints(other->waypoints,
                                        [&](const auto& response, const auto&) { previewed = response; });
  service->answerUpdate(TKVx_RouteState::stateWithRoute(trip), TKVDResponse::create({}));
  EXPECT_THAT(recorder->tripUpdates, testing::IsEmpty()) << "abandoned";
  ASSERT_FALSE(service->reroutes.empty());
  service->reroutes.back()(TKVDResponse::create({.routes = {other}}), {});
  ASSERT_TRUE(previewed);
  EXPECT_THAT(previewed->routes, ElementsAre(other));
  EXPECT_EQ(state()->currentRoute(), trip);
  EXPECT_EQ(manager->directionsSearch(), search);
  EXPECT_THAT(recorder->rerouteRequests, testing::IsEmpty());
  EXPECT_EQ(recorder->reroutesCompleted.size(), 1u);
  EXPECT_THAT(recorder->take(), testing::IsEmpty());
}

TEST_F(Guidance, ReroutesAreTimedAndAnOfflineAnswerKeepsTheLastOnlineError) {
  const auto trip = fresh(TownTrip());
  start({trip});
  manager->requestReroute();
  dispatch::RunFor(1.5);
  service->reroutes.back()(nullptr, foundation::MakeURLError(foundation::URLError::kNotConnectedToInternet));
  EXPECT_THAT(recorder->reroutesCompleted, ElementsAre(std::pair(int64_t{1500}, false)));

  dispatch::RunFor(5.1);
  driveTo(trip, 10);
  manager->requestReroute();
  ASSERT_EQ(service->reroutes.size(), 2u);
  service->status.isOfflineResponse = true;
  service->reroutes.back()(nullptr, foundation::Error{"test", 1});
  EXPECT_EQ(recorder->reroutesCompleted.back(), std::pair(int64_t{0}, true));

  dispatch::RunFor(1);
  driveTo(trip, 20);
  manager->requestReroute();
  EXPECT_EQ(service->reroutes.size(), 2u) << "still offline as far as is known";
}

TEST_F(Guidance, NoRerouteIsSentWhileOneIsInFlightOrReroutingIsOff) {
  const auto trip = fresh(TownTrip());
  start({trip});
  manager->requestReroute();
  driveTo(trip, 10);
  recorder->take();
  voice->calls.clear();
  manager->requestReroute();
  dispatch::RunUntilIdle();
  EXPECT_THAT(recorder->take(), ElementsAre("failed 4"));
  EXPECT_THAT(voice->calls, testing::IsEmpty()) << "what was to be said still holds";
  service->reroutes.back()(nullptr, foundation::Error{"test", 1});
  EXPECT_THAT(voice->calls, ElementsAre("cleanup"));
  manager->setAutoReroutingEnabled(false);
  driveTo(trip, 20);
  recorder->take();
  manager->requestReroute();
  dispatch::RunUntilIdle();
  EXPECT_THAT(recorder->take(), ElementsAre("failed 4"));
  EXPECT_EQ(service->reroutes.size(), 1u);
}

TEST_F(Guidance, AtTheDestinationANewRouteChangesNothing) {
  const auto trip = fresh(TownTrip()), other = fresh(Straight(0, 300));
  start({trip});
  manager->setStopGuidanceAtArrival(false);
  driveTo(trip, 960);
  manager->requestTripUpdate();
  EXPECT_TRUE(service->updates.empty());
  manager->requestNewRouteWithWaypoints(other->waypoints);
  ASSERT_FALSE(service->reroutes.empty());
  service->reroutes.back()(TKVDResponse::create({.routes = {other}}), {});
  EXPECT_EQ(state()->currentRoute(), trip);
}

TEST_F(Guidance, HoldsBackADivergenceRerouteSoonAfterAnOfflineFailureOnly) {
  const struct {
    foundation::Error failure;
    double seconds;
    bool diverged;
    bool sent;
  } cases[] = {{{"test", 1}, 3, true, true},
               {foundation::MakeURLError(foundation::URLError::kNotConnectedToInternet), 5, true, false},
               {foundation::MakeURLError(foundation::URLError::kNotConnectedToInternet), 5.001, true, true},
               {foundation::MakeURLError(foundation::URLError::kNotConnectedToInternet), 3, false, true}};
  for (const auto& each : cases) {
    dispatch::RunFor(10);  // Clear of the reroutes of the case before.
    const auto trip = fresh(TownTrip());
    start({trip});
    service->reroutes.clear();
    manager->requestReroute();
    ASSERT_EQ(service->reroutes.size(), 1u);
    service->reroutes.back()(nullptr, each.failure);
    dispatch::RunFor(each.seconds);
    driveTo(trip, 10);
    if (each.diverged) {
      manager->requestReroute();
    } else {
      manager->requestNewRouteWithWaypoints(manager->waypointsAfterUserLocation());
    }
    EXPECT_EQ(service->reroutes.size(), each.sent ? 2u : 1u) << each.failure.code << " " << each.seconds;
    manager->abandonLatestRequest();
    manager->stopGuidance();
  }
}

TEST_F(Guidance, NamesTheRouteThatWasPickedInAReroute) {
  const auto named = [](const char* token) {
    return fresh(TownTrip().edit([=](TKVDTripValues& values) { values.rerouteToken = token; }));
  };
  const struct {
    int64_t selected;
    bool alwaysSend;
    std::optional<std::string> sent;
  } cases[] = {{0, false, std::nullopt}, {0, true, "first"}, {1, false, "second"}, {0, true, "second"}};
  for (const auto& each : cases) {
    const auto first = named("first"), second = named("second");
    driveTo(first, 0);
    manager->setInitialRouteState(TKVx_RouteState::stateWithRoutes({first, second}, each.selected),
                                  TKVDSearch::create({}), nullptr);
    manager->startGuidance({.alwaysSendRerouteToken = each.alwaysSend});
    service->rerouteTokens.clear();
    manager->requestReroute();
    ASSERT_EQ(service->rerouteTokens.size(), 1u);
    EXPECT_EQ(service->rerouteTokens[0], each.sent) << each.selected << " " << each.alwaysSend;
    manager->abandonLatestRequest();
    manager->stopGuidance();
  }
}

TEST_F(Guidance, AJourneyKeepsToItsTravelModeWhileReroutesMayChooseIt) {
  using enum TKVDTravelModeFiltering;
  const struct {
    bool autoRerouting;
    TKVDTravelModeFiltering filtering;
    XEJTravelMode mode;
    TKVDTravelModeFiltering expectedFiltering;
  } cases[] = {{true, kBlended, XEJTravelMode::kDriving, kStrict},
               {false, kBlended, XEJTravelMode::kWalking, kBlended},
               {true, kStrict, XEJTravelMode::kWalking, kStrict}};
  for (const auto& [autoRerouting, filtering, mode, expectedFiltering] : cases) {
    manager->setAutoReroutingEnabled(autoRerouting);
    manager->setInitialRouteState(
        TKVx_RouteState::stateWithRoute(fresh(TownTrip())),
        TKVDSearch::create({.travelMode = XEJTravelMode::kWalking, .options = {.travelModeFiltering = filtering}}),
        nullptr);
    EXPECT_EQ(manager->directionsSearch()->travelMode, mode) << autoRerouting << int(filtering);
    EXPECT_EQ(manager->directionsSearch()->options.travelModeFiltering, expectedFiltering) << autoRerouting;
  }
}

TEST_F(Guidance, APickedRouteIsFollowedAtOnceAndNamedInRequests) {
  const auto named = [](const char* token) {
    return TownTrip()
        .edit([=](TKVDTripValues& values) {
          values.lastUpdateTimeMs = dispatch::WallMillis();
          values.rerouteToken = std::string("reroute ") + token;
          values.tripUpdateToken = std::string("update ") + token;
        })
        .build();
  };
  const auto first = named("first"), second = named("second");
  driveTo(first, 0);
  manager->setInitialRouteState(TKVx_RouteState::stateWithRoutes({first, second}), TKVDSearch::create({}), nullptr);
  manager->selectRoute(second);
  EXPECT_EQ(state()->currentRoute(), first) << "nothing is picked before guidance starts";
  manager->startGuidance({});
  driveTo(first, 50);
  recorder->take();
  manager->selectRoute(named("elsewhere"));
  EXPECT_THAT(recorder->take(), testing::IsEmpty()) << "a route not among the journey's changes nothing";
  pipeline->calls.clear();
  const auto presenter = std::make_shared<Presenter>();
  presenter->displays = false;
  manager->setPromptPresenter(presenter);
  manager->enqueueNavPrompt(TKVNPromptModel::messagePrompt("Ahead", "", 5, {}), TKVNavPromptQueuePolicy::kAppend);
  const size_t descriptorsBefore = descriptors->starts.size();
  manager->selectRoute(second);
  EXPECT_EQ(state()->currentRoute(), second);
  EXPECT_THAT(QueuedPrompts(*manager), testing::IsEmpty()) << "a prompt for the other route is dropped";
  EXPECT_EQ(descriptors->starts.size(), descriptorsBefore + 1);
  EXPECT_THAT(recorder->take(), ElementsAre("route", "event 0", "progress"));
  EXPECT_THAT(pipeline->calls, ElementsAre("routes 2", "start"));
  EXPECT_NEAR(state()->metersFromStart(), 50, 1);

  manager->requestTripUpdate();
  ASSERT_EQ(service->updates.size(), 1u);
  EXPECT_EQ(service->updates[0].tripUpdateToken, "update second");
  manager->abandonLatestRequest();
  manager->requestReroute();
  ASSERT_EQ(service->rerouteTokens.size(), 1u);
  EXPECT_EQ(service->rerouteTokens[0], "reroute second");
}

TEST_F(Guidance, TellsWhatChangedWithEachNewSetOfRoutes) {
  const auto first = fresh(TownTrip()), second = fresh(TownTrip());
  TKVx_PRWDResponseReportingParams reporting;
  reporting.set_sequence_number(7);
  const auto response = TKVDResponse::create(
      {.routes = {first, second}, .activeTripIndex = 1, .responseReportingParams = ShareMessage(reporting)});
  driveTo(first, 0);
  manager->setInitialRouteState(TKVx_RouteState::stateWithRoutes({first, second}), TKVDSearch::create({}), response);
  manager->startGuidance({});
  driveTo(first, 50);
  using Change = TKVNavGuidanceRouteChangeEventMetadata;
  const auto told = [&] {
    EXPECT_EQ(recorder->changes.size(), 1u);
    const Change change = recorder->changes.empty() ? Change() : recorder->changes.back();
    recorder->changes.clear();
    return std::tuple(change.routeChangeModifiedSelectedRoutePolyline, change.routeChangeReceivedTrafficUpdate,
                      change.routeChangeAlternateTripSelected, change.routeChangeSequenceNumber,
                      change.routeChangeActiveTripIndex, change.routeChangeRouteWasActiveInLastDirectionsResponse);
  };
  recorder->changes.clear();
  manager->requestTripUpdate();
  service->answerUpdate(TKVx_RouteState::stateWithRoutes({first, second}), response);
  EXPECT_EQ(told(), std::tuple(false, true, false, 7, 1, false)) << "fresh traffic";
  manager->selectRoute(second);
  EXPECT_EQ(told(), std::tuple(true, false, true, 7, 1, true)) << "the other route picked";

  recorder->take();
  pipeline->calls.clear();
  manager->setUpdatedRouteState(TKVx_RouteState::stateWithRoutes({first, second}), TKVDSearch::create({}), nullptr);
  EXPECT_EQ(told(), std::tuple(true, false, false, 0, 0, true)) << "routes for the next destination, with no response";
  EXPECT_THAT(recorder->take(), ElementsAre("route", "event 0", "progress"));
  EXPECT_THAT(pipeline->calls, ElementsAre("routes 2", "start"));
}

TEST_F(Guidance, ADrivingRouteWithoutATripUpdateTokenAsksForANewRouteInstead) {
  const auto trip =
      TownTrip().edit([](TKVDTripValues& values) { values.lastUpdateTimeMs = dispatch::WallMillis(); }).build();
  ASSERT_FALSE(trip->tripUpdateToken);
  start({trip});
  driveTo(trip, 100);
  manager->requestTripUpdate();
  EXPECT_TRUE(service->updates.empty());
  EXPECT_EQ(service->reroutes.size(), 1u);
}

TEST_F(Guidance, AWalkingRouteGetsNoTripUpdates) {
  const auto walk = fresh(TownTrip().edit([](TKVDTripValues& values) {
    TKVDPath path = *values.paths[0];
    path.travelMode = values.travelMode = XEJTravelMode::kWalking;
    values.paths[0] = TKVDPath::create(path);
  }));
  start({walk});
  driveTo(walk, 100);
  manager->requestTripUpdate();
  EXPECT_TRUE(service->updates.empty());
  EXPECT_TRUE(service->reroutes.empty());
}

TEST_F(Guidance, TrafficOlderThanItsValidityIsClearedEvenWithoutTripUpdates) {
  for (const int64_t ageSeconds : {1800, 1801}) {
    const auto walk = TownTrip()
                          .edit([=](TKVDTripValues& values) {
                            TKVDPath path = *values.paths[0];
                            path.travelMode = values.travelMode = XEJTravelMode::kWalking;
                            values.paths[0] = TKVDPath::create(path);
                            values.delayCategory = TKVDDelayCategory::kHeavy;
                            values.lastUpdateTimeMs = dispatch::WallMillis() - ageSeconds * 1000;
                          })
                          .build();
    start({walk});
    driveTo(walk, 100);
    recorder->delayCategoryChanges = 0;
    manager->requestTripUpdate();
    EXPECT_EQ(state()->currentRoute()->delayCategory,
              ageSeconds <= 1800 ? TKVDDelayCategory::kHeavy : TKVDDelayCategory::kUnrated)
        << ageSeconds;
    EXPECT_EQ(recorder->delayCategoryChanges, ageSeconds <= 1800 ? 0 : 1) << ageSeconds;
    manager->stopGuidance();
  }
}

TEST_F(Guidance, ATripUpdateTellsWhereOnTheRouteTheDriverIs) {
  const auto trip = fresh(Straight(90, 300));
  start({trip});
  driveTo(trip, 100, {.sidewaysMeters = 5});
  manager->requestTripUpdate();
  ASSERT_EQ(service->updates.size(), 1u);
  const TKVDTripUpdateParameters& update = service->updates[0];
  EXPECT_TRUE(update.addMyLocationWaypoint);
  EXPECT_EQ(update.reconstructedTripUpdateActionType, TKVDReconstructedTripUpdateActionType::kMergeTraffic);
  ASSERT_TRUE(update.currentLocationAsProjectedOnRoute);
  const TKVCoordinate onRoute = CoordinateAlongTrip(*trip, 100);
  EXPECT_NEAR(update.currentLocationAsProjectedOnRoute->latitude, onRoute.latitude, 1e-6);
  EXPECT_NEAR(update.currentLocationAsProjectedOnRoute->longitude, onRoute.longitude, 1e-6);
  EXPECT_NEAR(update.currentLocationAsProjectedOnRoute->bearing, 90, 0.5);
}

TEST_F(Guidance, ATripUpdateAnswerCountsOnlyForTheRouteAndRequestItWasFor) {
  const auto trip = Named(TownTrip(), "first"), other = fresh(TownTrip());
  driveTo(trip, 0);
  manager->setInitialRouteState(TKVx_RouteState::stateWithRoutes({trip, other}), TKVDSearch::create({}), nullptr);
  manager->startGuidance({});
  manager->requestTripUpdate();
  const auto overtaken = service->answerUpdate;
  manager->abandonLatestRequest();
  dispatch::RunFor(1.25);
  manager->requestTripUpdate();
  overtaken(TKVx_RouteState::stateWithRoute(fresh(Straight(0, 300))), TKVDResponse::create({}));
  EXPECT_THAT(recorder->tripUpdates, testing::IsEmpty());
  EXPECT_EQ(recorder->delayCategoryChanges, 0);
  dispatch::RunFor(0.5);
  service->answerUpdate(TKVx_RouteState::stateWithRoutes({Named(TownTrip(), "second"), other}),
                        TKVDResponse::create({}));
  EXPECT_THAT(recorder->tripUpdates, ElementsAre("completed 500"));
  EXPECT_EQ(recorder->delayCategoryChanges, 1);
  manager->requestTripUpdate();
  EXPECT_EQ(service->updates.back().tripUpdateToken, "second");

  const auto failing = service->failUpdate;
  dispatch::RunFor(0.25);
  failing(foundation::Error{"test", 1});
  EXPECT_EQ(recorder->tripUpdates.back(), "failed 250");

  manager->requestTripUpdate();
  manager->selectRoute(other);
  service->answerUpdate(TKVx_RouteState::stateWithRoute(trip), TKVDResponse::create({}));
  EXPECT_EQ(state()->currentRoute(), other) << "asked for the route before";
  EXPECT_EQ(recorder->tripUpdates.size(), 2u);

  service->reroutes.clear();
  manager->requestTripUpdate();
  service->answerUpdate(TKVx_RouteState::stateWithRoutes({}), TKVDResponse::create({}));
  EXPECT_EQ(service->reroutes.size(), 1u) << "no routes came";
}

TEST_F(Guidance, TrafficUpdatesFollowTheirSwitchAndTheirTimer) {
  start({fresh(TownTrip())});
  manager->setTrafficUpdatesEnabled(false);
  dispatch::RunFor(130);
  EXPECT_TRUE(service->updates.empty());
  manager->setTrafficUpdatesEnabled(true);
  dispatch::RunFor(30);
  manager->requestTripUpdate();
  ASSERT_EQ(service->updates.size(), 1u);
  manager->requestTripUpdateAndResetUpdateTimer();  // In flight: neither asks nor moves the timer.
  manager->abandonLatestRequest();
  dispatch::RunFor(31);
  EXPECT_EQ(service->updates.size(), 2u);
}

TEST_F(Guidance, ANewIntervalAsksForAnUpdateAtOnceAndIsNeverSlowerThanTheServers) {
  const auto trip = fresh(TownTrip());
  start({trip});
  for (const float multiplier : {0.5f, 2.0f}) {
    service->updates.clear();
    manager->setDirectionsUpdateIntervalMultiplier(multiplier);
    EXPECT_EQ(manager->directionsUpdateIntervalMultiplier(), std::max(1.0f, multiplier));
    ASSERT_EQ(service->updates.size(), 1u) << multiplier;
    service->answerUpdate(TKVx_RouteState::stateWithRoute(trip), TKVDResponse::create({}));
  }
  dispatch::RunFor(27);
  EXPECT_EQ(service->updates.size(), 1u);
  dispatch::RunFor(6);
  EXPECT_EQ(service->updates.size(), 2u) << "every 30 s, give or take 3 s";
}

TEST_F(Guidance, KeepsWhyTheLastTripUpdateFailedUntilOneSucceeds) {
  const auto trip = fresh(TownTrip());
  start({trip});
  const TKVNavGuidanceState::Ptr before = state();
  manager->requestTripUpdate();
  service->failUpdate({"test", 7});
  EXPECT_EQ(manager->directionsResponseError().value().code, 7);
  EXPECT_NE(state(), before) << "the state is made anew";
  EXPECT_EQ(state()->currentRoute(), trip) << "guidance goes on on the same route";

  manager->requestTripUpdate();
  service->answerUpdate(TKVx_RouteState::stateWithRoute(trip), TKVDResponse::create({}));
  EXPECT_FALSE(manager->directionsResponseError());
}

TEST_F(Guidance, MeasuresUpdatesFromTheStartOfTheServersRoute) {
  // 150 m into the second leg, which follows one of 1200 m; more than 1 km before the server's start is too far.
  const struct {
    int offset;
    bool sent;
  } cases[] = {{1700, true}, {2300, true}, {2400, false}};
  for (const auto& [offset, sent] : cases) {
    service->updates.clear();
    service->reroutes.clear();
    const auto trip =
        fresh(TwoLegs().edit([=](TKVDTripValues& values) { values.tripUpdateTokenStartingOffset = offset; }));
    driveTo(trip, 1350);
    manager->abandonLatestRequest();
    manager->setInitialRouteState(TKVx_RouteState::stateWithRoutes({trip}, 0, {1}), nullptr, nullptr);
    manager->requestTripUpdate();
    ASSERT_EQ(service->updates.size(), sent ? 1u : 0u) << offset;
    EXPECT_EQ(service->reroutes.size(), sent ? 0u : 1u) << offset;
    if (sent) {
      EXPECT_NEAR(service->updates[0].distanceFromStartOfServerRouteMeters, 1350.0 - offset, 1) << offset;
    }
  }
}

TEST_F(Guidance, AcceptingABetterRouteSelectsItAndUsesItsToken) {
  const auto trip = fresh(TownTrip());
  const auto better = fresh(TownTrip());
  TKVNavigationParameters parameters = TKVx_InjectTKVClientParameters()->navigationParameters();
  struct Restore {  // The parameters are the process's: later tests get them back as they were.
    TKVNavigationParameters kept;
    ~Restore() { TKVx_InjectTKVClientParameters()->setNavigationParameters(kept); }
  } restore{parameters};
  parameters.betterTripPromptTimeoutSeconds = 45;
  TKVx_InjectTKVClientParameters()->setNavigationParameters(parameters);
  start({trip});
  manager->requestTripUpdate();
  const auto offer = MessageFromText<BetterRoutePromptDetails>(
      R"(accept_trip_update_token: "yes" traffic_report_prompt { notification { main_title { text_box { text: "Faster" } } } })");
  service->answerUpdate(TKVx_RouteState::stateWithRoutes({better, trip}, 1),
                        TKVDResponse::create({.betterRoutePromptDetails = ShareMessage(offer)}));
  ASSERT_EQ(recorder->prompts.size(), 1u);
  EXPECT_EQ(recorder->prompts[0]->notificationText(), "Faster");
  EXPECT_TRUE(recorder->prompts[0]->acceptButton.icon);
  EXPECT_THAT(recorder->prompts[0]->routeStateToDisplay->routes(), ElementsAre(better, trip));
  EXPECT_EQ(recorder->prompts[0]->routeStateToDisplay->selectedRouteIndex(), 0);
  EXPECT_EQ(recorder->prompts[0]->countdownInterval(), 45) << "the server's countdown";
  manager->requestTripUpdate();
  recorder->prompts[0]->acceptButton.handler(true);
  EXPECT_FALSE(manager->isAnyRequestInFlight());
  EXPECT_EQ(state()->currentRoute(), better);
  manager->requestTripUpdate();
  EXPECT_EQ(service->updates.back().tripUpdateToken, "yes");
}

TEST_F(Guidance, OffersABetterRouteOnlyToADriverOnAnotherAndAsksAgainWhenItIsTurnedDown) {
  const auto trip = fresh(TownTrip());
  const auto better = fresh(TownTrip());
  const auto offer = MessageFromText<BetterRoutePromptDetails>(
      R"(reject_trip_update_token: "no" traffic_report_prompt { notification { main_title { text_box { text: "Faster" } } } })");
  for (const int64_t selected : {0, 1}) {
    start({trip});
    recorder->prompts.clear();
    manager->requestTripUpdate();
    service->answerUpdate(TKVx_RouteState::stateWithRoutes({better, trip}, selected),
                          TKVDResponse::create({.betterRoutePromptDetails = ShareMessage(offer)}));
    EXPECT_EQ(recorder->prompts.size(), size_t(selected)) << selected;
  }
  manager->requestTripUpdate();  // Overtaken by the one that the answer asks for.
  service->updates.clear();
  recorder->prompts[0]->dismissButton.handler(true);
  EXPECT_EQ(state()->currentRoute(), trip);
  ASSERT_EQ(service->updates.size(), 1u);
  EXPECT_EQ(service->updates[0].tripUpdateToken, "no");
}

TEST_F(Guidance, APromptWaitsUntilAfterTheNextInstruction) {
  const auto presenter = std::make_shared<Presenter>();
  const auto trip = fresh(TownTrip());
  manager->setPromptPresenter(presenter);
  start({trip});
  const auto first = TKVNPromptModel::messagePrompt("First", "", 5, {});
  const auto second = TKVNPromptModel::messagePrompt("Second", "", 5, {});
  for (const auto& prompt : {first, second}) manager->enqueueNavPrompt(prompt, TKVNavPromptQueuePolicy::kReplace);
  driveTo(trip, 110);
  dispatch::RunFor(12.9);
  EXPECT_EQ(presenter->shown, nullptr);
  dispatch::RunFor(0.2);
  EXPECT_EQ(presenter->shown, second);
}

TEST_F(Guidance, QueuesAPromptByItsPolicyAgainstThoseOfItsKind) {
  using enum TKVNavPromptQueuePolicy;
  const auto throttled = [](TKVNPromptType type, std::optional<std::string> token) {
    TKVNPromptValues values{.promptType = type};
    if (token) values.throttlePolicy.emplace().set_dedup_token(*token);
    return TKVNPromptModel::messagePrompt("Pop-up", "", 5, std::move(values));
  };
  const auto popup = [&](std::string token) {
    return throttled(TKVNPromptType::kNavigationPopup,
                     token.empty() ? std::nullopt : std::optional<std::string>(std::move(token)));
  };
  const auto presenter = std::make_shared<Presenter>();
  presenter->displays = false;
  manager->setPromptPresenter(presenter);
  start({fresh(TownTrip())});
  const auto traffic = TKVNPromptModel::messagePrompt("Traffic", "", 5, {.promptType = TKVNPromptType::kTrafficReport});
  const auto first = popup("x"), same = popup("x"), other = popup("y"), plain = popup(""), plainToo = popup("");
  const auto trafficX = throttled(TKVNPromptType::kTrafficReport, "x");
  const auto blank = throttled(TKVNPromptType::kNavigationPopup, ""),
             blankToo = throttled(TKVNPromptType::kNavigationPopup, "");
  struct Case {
    std::vector<TKVNPromptModel::Ptr> queued;
    TKVNPromptModel::Ptr added;
    TKVNavPromptQueuePolicy policy;
    std::vector<TKVNPromptModel::Ptr> expected;
  };
  for (const auto& [queued, added, policy, expected] : std::vector<Case>{
           {{traffic, first}, same, kAppend, {traffic, first, same}},
           {{first, traffic, other}, same, kReplace, {traffic, same}},
           {{traffic, first}, same, kToggle, {traffic}},
           {{traffic}, same, kToggle, {traffic, same}},
           {{first}, same, kDeduplicate, {first}},
           {{first}, other, kDeduplicate, {first, other}},
           {{plain}, plainToo, kDeduplicate, {plain, plainToo}},
           {{blank}, blankToo, kDeduplicate, {blank, blankToo}},
           {{trafficX}, same, kDeduplicate, {trafficX, same}},
       }) {
    manager->purgePromptQueue();
    for (const auto& prompt : queued) manager->enqueueNavPrompt(prompt, kAppend);
    manager->enqueueNavPrompt(added, policy);
    EXPECT_EQ(QueuedPrompts(*manager), expected) << static_cast<int>(policy);
  }

  // Nothing is queued behind a prompt of its kind that is on screen.
  manager->purgePromptQueue();
  presenter->shown = first;
  manager->enqueueNavPrompt(other, kAppend);
  EXPECT_THAT(QueuedPrompts(*manager), testing::IsEmpty());

  presenter->shown = nullptr;
  for (const auto& prompt : {first, traffic}) manager->enqueueNavPrompt(prompt, kAppend);
  std::vector<size_t> visited;
  manager->enumerateQueuedPromptsWithBlock([&](const auto&, size_t index, bool& stop) {
    visited.push_back(index);
    stop = true;
  });
  EXPECT_THAT(visited, ElementsAre(0)) << "a visitor may stop the walk";
}

TEST_F(Guidance, APromptKeepsTwentySecondsOrItsCountdownClearOfTheNextInstruction) {
  const auto presenter = std::make_shared<Presenter>();
  manager->setPromptPresenter(presenter);
  // The turn's instruction is prepared from 1600 m, which at 10 m/s is 15 s from 1450 m and 35 s from 1250 m.
  const auto trip = fresh(TripBuilder().depart("Long Road").drive(2000).turnRight("Far Lane").drive(1000).arrive());
  const struct {
    double meters;
    double countdown;
    bool shown;
  } cases[] = {{1450, 5, false}, {1250, 5, true}, {1250, 40, false}};
  for (const auto& [meters, countdown, shown] : cases) {
    start({trip});
    driveTo(trip, meters);
    presenter->shown = nullptr;
    const auto prompt = TKVNPromptModel::messagePrompt("Now?", "", countdown, {});
    manager->enqueueNavPrompt(prompt, TKVNavPromptQueuePolicy::kAppend);
    EXPECT_EQ(presenter->shown == prompt, shown) << meters << " m, " << countdown << " s";
    manager->stopGuidance();
  }
}

TEST_F(Guidance, TheFirstPromptThatIsReadyIsShownFirst) {
  const auto presenter = std::make_shared<Presenter>();
  manager->setPromptPresenter(presenter);
  const auto trip = fresh(Straight(90, 3000, 30'000));
  start({trip});
  driveTo(trip, 100);
  const auto ahead = TKVNPromptModel::messagePrompt(
      "Further on", "", 5, {.promptType = TKVNPromptType::kNavigationPopup, .displayAtDistance = 2000});
  const auto now = TKVNPromptModel::messagePrompt("Now", "", 5, {});
  const auto alsoNow = TKVNPromptModel::messagePrompt("Also now", "", 5, {});
  presenter->shown = TKVNPromptModel::messagePrompt("Busy", "", 5, {.promptType = TKVNPromptType::kIncident});
  manager->enqueueNavPrompt(ahead, TKVNavPromptQueuePolicy::kAppend);
  manager->enqueueNavPrompt(now, TKVNavPromptQueuePolicy::kAppend);
  manager->enqueueNavPrompt(alsoNow, TKVNavPromptQueuePolicy::kAppend);
  presenter->shown = nullptr;
  dispatch::RunFor(1.01);
  EXPECT_EQ(presenter->shown, now) << "of two that are ready, the one queued first";
  EXPECT_THAT(QueuedPrompts(*manager), ElementsAre(ahead, alsoNow));
}

TEST_F(Guidance, NoPromptIsShownBeforeGuidanceStarts) {
  const auto presenter = std::make_shared<Presenter>();
  manager->setPromptPresenter(presenter);
  voice->mute = TKVNMuteState::kMuted;  // No instruction to wait for.
  const auto trip = fresh(Straight(90, 3000, 30'000));
  driveTo(trip, 0);
  manager->setInitialRouteState(TKVx_RouteState::stateWithRoute(trip), TKVDSearch::create({}), nullptr);
  const auto prompt = TKVNPromptModel::messagePrompt("Soon", "", 5, {});
  manager->enqueueNavPrompt(prompt, TKVNavPromptQueuePolicy::kAppend);
  dispatch::RunFor(5);
  EXPECT_EQ(presenter->shown, nullptr);
  EXPECT_THAT(QueuedPrompts(*manager), ElementsAre(prompt));
}

TEST_F(Guidance, APromptWaitsWhileAudioPlaysAndForThreeSecondsAfterSpeech) {
  const auto presenter = std::make_shared<Presenter>();
  manager->setPromptPresenter(presenter);
  const auto trip = fresh(Straight(90, 3000, 30'000));  // No announcement is near.
  start({trip});
  driveTo(trip, 100);
  voice->playing = true;
  const auto prompt = TKVNPromptModel::messagePrompt("Later", "", 5, {});
  manager->enqueueNavPrompt(prompt, TKVNavPromptQueuePolicy::kAppend);
  dispatch::RunFor(0.5);
  EXPECT_EQ(presenter->shown, nullptr);
  voice->playing = false;
  voice->finishedSpeaking.emit();
  dispatch::RunFor(2.9);
  EXPECT_EQ(presenter->shown, nullptr);
  dispatch::RunFor(0.2);
  EXPECT_EQ(presenter->shown, prompt);
}

TEST_F(Guidance, APromptWaitsForTheNextInstructionUnlessItBelongsToTheStartOrSpeechIsMuted) {
  using enum TKVNPromptType;
  using enum TKVNMuteState;
  const auto presenter = std::make_shared<Presenter>();
  manager->setPromptPresenter(presenter);
  const auto trip = fresh(TownTrip());
  const struct {
    TKVNPromptType type;
    TKVNMuteState mute;
    bool shown;
  } cases[] = {
      {kTrafficReport, kUnmuted, false}, {kTrafficReport, kTrafficAlertsOnly, true}, {kTrafficReport, kMuted, true},
      {kWaypointAlert, kUnmuted, true},  {kStartOfNavigationNotice, kUnmuted, true}, {kIncident, kUnmuted, false}};
  for (const auto& each : cases) {
    start({trip});  // The next announcement is due in 10 s.
    presenter->shown = nullptr;
    voice->mute = each.mute;
    const auto prompt = TKVNPromptModel::messagePrompt("Now?", "", 5, {.promptType = each.type});
    manager->enqueueNavPrompt(prompt, TKVNavPromptQueuePolicy::kAppend);
    EXPECT_EQ(presenter->shown == prompt, each.shown) << "case " << &each - cases;
    manager->stopGuidance();
  }
}

TEST_F(Guidance, APromptWaitsUntilTheDriverIsSurelyOnTheRoadOrUnderWay) {
  using enum TKVDRoadSnappingStatus;
  using enum TKVDAccuracyConfidence;
  const auto presenter = std::make_shared<Presenter>();
  manager->setPromptPresenter(presenter);
  const auto trip = fresh(Straight(90, 3000, 30'000));
  const struct {
    double meters;
    TKVDRoadSnappingStatus snapping;
    TKVDAccuracyConfidence confidence;
    bool shown;
  } cases[] = {{10, kOnRoad, kHigh, true},
               {10, kNotSnapped, kHigh, false},
               {10, kOnRoad, kMedium, false},
               {19.5, kOffRoad, kHigh, false},
               {20.5, kNotSnapped, kMedium, true}};
  for (const auto& each : cases) {
    start({trip});
    driveTo(trip, each.meters, {.confidence = each.confidence, .snapping = each.snapping});
    presenter->shown = nullptr;
    const auto prompt = TKVNPromptModel::messagePrompt("Soon", "", 5, {});
    manager->enqueueNavPrompt(prompt, TKVNavPromptQueuePolicy::kAppend);
    dispatch::RunFor(3);
    EXPECT_EQ(presenter->shown == prompt, each.shown) << "case " << &each - cases;
    if (!each.shown) {
      driveTo(trip, 30);
      dispatch::RunFor(1.01);
      EXPECT_EQ(presenter->shown, prompt) << "tried again every second: case " << &each - cases;
    }
    manager->stopGuidance();
  }
}

TEST_F(Guidance, DropsQueuedPromptsThatHaveExpiredOrBeenLeftBehind) {
  const auto presenter = std::make_shared<Presenter>();
  presenter->displays = false;
  manager->setPromptPresenter(presenter);
  const auto trip = fresh(Straight(90, 3000, 30'000));
  start({trip});
  const auto plain = [] { return TKVNPromptModel::messagePrompt("Plain", "", 5, {}); };
  const auto popupAt = [](double meters) {
    return TKVNPromptModel::messagePrompt(
        "Pop-up", "", 5, {.promptType = TKVNPromptType::kNavigationPopup, .displayAtDistance = meters});
  };
  const auto expiringSoon = [&] {
    const auto prompt = plain();
    prompt->expirationTimeMs = dispatch::WallMillis() + 500;
    return prompt;
  };
  const struct {
    std::function<TKVNPromptModel::Ptr()> make;
    bool presenterExpires;
    bool kept;
  } cases[] = {{plain, false, true},
               {plain, true, false},
               {expiringSoon, false, false},
               {[&] { return popupAt(101); }, false, true},
               {[&] { return popupAt(100); }, false, false}};
  for (const auto& each : cases) {
    manager->purgePromptQueue();
    presenter->expires = false;
    driveTo(trip, 2000);
    manager->enqueueNavPrompt(each.make(), TKVNavPromptQueuePolicy::kAppend);
    ASSERT_EQ(QueuedPrompts(*manager).size(), 1u) << "case " << &each - cases;
    presenter->expires = each.presenterExpires;
    driveTo(trip, 2100.5);  // 2 km past the second pop-up.
    dispatch::RunFor(1.01);
    EXPECT_EQ(QueuedPrompts(*manager).size(), each.kept ? 1u : 0u) << "case " << &each - cases;
  }
}

TEST_F(Guidance, APromptWaitsForAPresenterToBeAttachedAndFree) {
  const auto trip = fresh(Straight(90, 3000, 30'000));
  start({trip});
  driveTo(trip, 100);
  const auto prompt = TKVNPromptModel::messagePrompt("Queued", "", 5, {});
  manager->enqueueNavPrompt(prompt, TKVNavPromptQueuePolicy::kAppend);
  dispatch::RunFor(5);
  EXPECT_THAT(QueuedPrompts(*manager), ElementsAre(prompt)) << "kept for a presenter";

  const auto presenter = std::make_shared<Presenter>();
  const auto other = TKVNPromptModel::messagePrompt("Other", "", 5, {.promptType = TKVNPromptType::kIncident});
  presenter->shown = other;
  manager->setPromptPresenter(presenter);
  dispatch::RunFor(3);
  EXPECT_EQ(presenter->shown, other);
  presenter->shown = nullptr;
  dispatch::RunFor(1.01);
  EXPECT_EQ(presenter->shown, prompt);
  EXPECT_THAT(QueuedPrompts(*manager), testing::IsEmpty());
}

TEST_F(Guidance, TellsOfATrafficReportOnceItsTokenIsNew) {
  const auto reporting = [](std::string token, bool suppressed) {
    return fresh(TownTrip().edit([=](TKVDTripValues& values) {
      auto report = MessageFromText<TKVx_QELVDTrafficReportPrompt>(
          R"(notification { main_title { text_box { text: "Jam ahead" } } })");
      report.set_report_history_token(token);
      report.set_prompt_should_be_suppressed(suppressed);
      values.trafficReportPrompt = ShareMessage(report);
    }));
  };
  start({reporting("read", false)});
  ASSERT_EQ(recorder->prompts.size(), 1u);
  EXPECT_EQ(recorder->prompts[0]->promptType, TKVNPromptType::kTrafficReport);
  EXPECT_EQ(recorder->prompts[0]->notificationText(), "Jam ahead");
  manager->requestTripUpdate();
  recorder->prompts[0]->promptDisplayedHandler();
  EXPECT_FALSE(manager->isAnyRequestInFlight()) << "the driver has seen what the answer would bring";

  // Shown, suppressed, then shown again with the token that the suppressed one left; a new token is told.
  for (const auto& [token, suppressed, told] : {std::tuple{"read", false, false},
                                                {"hidden", true, false},
                                                {"hidden", false, false},
                                                {"", false, true},
                                                {"", false, true},
                                                {"new", false, true}}) {
    recorder->prompts.clear();
    manager->requestTripUpdate();
    const auto update = reporting(token, suppressed);
    service->answerUpdate(TKVx_RouteState::stateWithRoute(update), TKVDResponse::create({}));
    EXPECT_EQ(recorder->prompts.size(), told ? 1u : 0u) << token;
  }
  manager->stopGuidance();
  recorder->prompts.clear();
  start({reporting("hidden", false)});
  EXPECT_EQ(recorder->prompts.size(), 1u) << "a new journey has read nothing";
  manager->stopGuidance();

  // With a presenter, the newest report waits in the queue in place of the one before.
  const auto presenter = std::make_shared<Presenter>();
  presenter->displays = false;
  manager->setPromptPresenter(presenter);
  recorder->prompts.clear();
  const auto one = reporting("one", false);
  start({one});
  TKVDTripValues two = one->values();  // The same road, so nothing is purged for a change of route.
  two.trafficReportPrompt = reporting("two", false)->trafficReportPrompt;
  manager->requestTripUpdate();
  service->answerUpdate(TKVx_RouteState::stateWithRoute(TKVDTrip::create(two)), TKVDResponse::create({}));
  EXPECT_TRUE(recorder->prompts.empty());
  const auto queued = QueuedPrompts(*manager);
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0]->notificationText(), "Jam ahead");
}

TEST_F(Guidance, TellsOfAWaypointAlertAtStartUnlessItHasExpired) {
  const TKVFeatureID place = TKVFeatureIDMake(1, 2);
  const auto trip = fresh(TownTrip().edit([&](TKVDTripValues& values) {
    TKVDWaypoint destination = values.waypoints.back()->mutableCopy();
    destination.featureID = place;
    values.waypoints.back() = TKVDWaypoint::create(destination);
  }));
  for (const int minutesLeft : {1, -1}) {
    const TKVDWaypointAlert alert{.type = TKVDWaypointAlertType::kClosingSoon,
                                  .alertHeadline = "The bakery closes soon",
                                  .alertShortHeadline = "Closing soon",
                                  .expirationDate = dispatch::Now() + absl::Minutes(minutesLeft),
                                  .waypointFeatureIdString = TKVFeatureIDToString(place)};
    recorder->prompts.clear();
    driveTo(trip, 0);
    manager->setInitialRouteState(TKVx_RouteState::stateWithRoute(trip), TKVDSearch::create({}),
                                  TKVDResponse::create({.waypointAlerts = {alert}}));
    manager->startGuidance({.playGuidanceAlerts = true});
    if (minutesLeft > 0) {
      ASSERT_EQ(recorder->prompts.size(), 1u);
      EXPECT_EQ(recorder->prompts[0]->promptType, TKVNPromptType::kWaypointAlert);
      EXPECT_EQ(recorder->prompts[0]->title().string(), "Closing soon");
      EXPECT_EQ(recorder->prompts[0]->spokenText(), "The bakery closes soon");
    } else {
      EXPECT_TRUE(recorder->prompts.empty());
    }
    manager->stopGuidance();
  }
}

}  // namespace
