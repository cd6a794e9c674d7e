#include <algorithm>
#include <mutex>

#include <gmock/gmock.h>

#include "local_service/directions/directions.h"
#include "local_service/local_service.h"
#include "local_service/maps/drawing.h"
#include "map_framework/messages/navigation_session_events.pb.h"
#include "map_framework/messages/request_ids.h"
#include "map_framework/messages/user_events.pb.h"
#include "map_framework/services/analytics.h"
#include "map_framework/services/error_reporter.h"
#include "navigation/api/navigator/service_level_log.h"
#include "navigation/api/state/state_dispatcher.h"
#include "navigation/api/usage_events.h"
#include "navigation/api/values/conversions.h"
#include "navigation/api/vorbel_navigation.h"
#include "navigation/directions/model/resources/directions_resources.h"
#include "navigation/directions/service/directions_service.h"
#include "navigation/guidance/guidance_manager.h"
#include "navigation/guidance/prompts/prompt_model.h"
#include "navigation/guidance/speed_limit/speed_limit_controller.h"
#include "navigation/location/chain/location_descriptor_manager.h"
#include "navigation/location/pipeline/location_pipeline.h"
#include "navigation/location/road_graph/routing_handler_provider.h"
#include "navigation/location/tracks/pseudotrack.h"
#include "navigation/voice/alert_controller.h"
#include "platform/dispatch/clock.h"
#include "platform/foundation/archive.h"
#include "platform/foundation/notification_center.h"
#include "support/platform/test_platform.h"

namespace {

using testing::Contains;
using testing::ElementsAre;
using enum TKVNavigatorState;

/// Writes down what a host hears.
struct Host : TKVNavigatorListener, TKVRoadSnappedLocationProviderListener, LocalNotificationPresenter {
  std::vector<std::string> events;
  std::vector<double> distances;
  std::vector<std::string> roads;
  std::vector<std::string> notifications, notificationTitles;
  int notificationsUp = 0;
  int timeReports = 0;
  int routeChanges = 0;
  int newSessions = 0;
  double speeding = -1;
  int speedingReports = 0;
  std::vector<std::pair<TKVNavigationSpeedAlertSeverity, double>> severities;
  std::optional<CLLocation> location;
  int locationsHeard = 0;
  std::function<void(std::string_view)> onEvent = [](auto) {};

  void hear(const std::string& event) {
    events.push_back(event);
    onEvent(event);
  }
  void navigatorDidChangeGuidanceActive(TKVNavigator&, bool active) override { hear(active ? "on" : "off"); }
  void navigatorDidArriveAtWaypoint(TKVNavigator&, const TKVNavigationWaypoint& waypoint) override {
    hear("at " + waypoint.title());
  }
  void navigatorDidClearDestinations(TKVNavigator&) override { hear("cleared"); }
  void navigatorDidChangeRoute(TKVNavigator&) override { ++routeChanges; }
  void navigatorDidStartNewNavigationSession(TKVNavigator&) override { ++newSessions; }
  void navigatorDidChangeSuggestedLightingMode(TKVNavigator&, TKVNavigationLightingMode mode) override {
    hear(mode == TKVNavigationLightingMode::kLowLight ? "dark" : "light");
  }
  void navigatorDidUpdateRemainingDistance(TKVNavigator&, double meters) override { distances.push_back(meters); }
  void navigatorDidUpdateRemainingTime(TKVNavigator&, double) override { ++timeReports; }
  bool wantsRemainingTime() const override { return false; }
  void navigatorDidUpdateSpeedingPercentage(TKVNavigator&, double percentage) override {
    speeding = percentage;
    ++speedingReports;
  }
  void navigatorDidUpdateSpeedAlertSeverity(TKVNavigator&, TKVNavigationSpeedAlertSeverity severity,
                                            double percentage) override {
    severities.emplace_back(severity, percentage);
  }
  void navigatorDidUpdateNavInfo(TKVNavigator&, const TKVNavigationNavInfo& info) override {
    if (info.currentStep()) roads.push_back(info.currentStep()->simpleRoadName());
    onEvent("info");
  }
  void locationProviderDidUpdateLocation(TKVRoadSnappedLocationProvider&, const CLLocation& fix) override {
    location = fix;
    ++locationsHeard;
  }
  void presentLocalNotificationNow(const UILocalNotification& notification) override {
    notifications.push_back(notification.alertBody);
    notificationTitles.push_back(notification.alertTitle);
    ++notificationsUp;
  }
  void cancelLocalNotification(const UILocalNotification&) override { --notificationsUp; }
};

/// A session whose navigator is served routes over `map`, with the device at its node A.
class NavigatorOver : public PlatformTest {
 protected:
  explicit NavigatorOver(local_service::Drawing drawing) : map(std::move(drawing)) {
    TKVServices::setTransport(server);
    TKVNavigationServices::setTermsAndConditionsAccepted();
    session = TKVNavigationServices::createNavigationSession();
    session->setStarted(true);
    navigator = session->navigator();
    navigator->addListener(host);
    dispatch::RunFor(1);
    report(map.at('A'));
  }

  static void report(TKVCoordinate coordinate, double speed = 0) {
    LocationDevice::shared().reportLocation({.coordinate = coordinate,
                                             .horizontalAccuracy = 3,
                                             .course = 90,
                                             .speed = speed,
                                             .timestamp = dispatch::Now()});
    dispatch::RunFor(1);
  }

  TKVNavigationWaypoint stop(char node) const {
    return *TKVNavigationWaypoint::create(map.at(node), std::string(1, node));
  }

  std::optional<TKVRouteStatus> route(TKVNavigationWaypoints destinations) {
    std::optional<TKVRouteStatus> result;
    navigator->setDestinations(std::move(destinations), [&](TKVRouteStatus status) { result = status; });
    dispatch::RunUntil([&] { return result.has_value(); }, 60);
    return result;
  }

  bool hears(const std::string& event) {
    return dispatch::RunUntil([&] { return std::ranges::count(host->events, event) > 0; }, 600);
  }

  /// One interaction as it reaches the servers: its action, element type and the value the call set, if any.
  struct Interaction {
    int action;
    int veType;
    std::optional<bool> value;
    bool operator==(const Interaction&) const = default;
  };
  /// From now on, what reaches the servers of the usage events goes into `interactions`.
  void captureInteractions() {
    server->setHandler(kTKVRequestIDUserEvents, [this](const TKVTransportRequest& request) {
      TKVx_PRWUserEvent3RequestProto batch;
      batch.ParseFromString(request.body);
      for (const auto& event : batch.event()) {
        if (!event.logged_ue3().has_user_interaction()) continue;
        const auto& interaction = event.logged_ue3().user_interaction();
        std::optional<bool> value;
        if (interaction.params().navigation_sdk_params().has_bool_property_value())
          value = interaction.params().navigation_sdk_params().bool_property_value();
        const std::scoped_lock lock(interactionsMutex);
        interactions.push_back({interaction.action(), interaction.client_leaf_ve().ui_type(), value});
      }
      return std::optional(TKVx_PRWUserEvent3ResponseProto().SerializeAsString());
    });
  }
  std::vector<Interaction> sentInteractions() {
    dispatch::RunFor(1);
    const std::scoped_lock lock(interactionsMutex);
    return std::exchange(interactions, {});
  }

  /// From now on, the options of each directions request go into `askedOptions` before it is answered.
  void captureDirectionsOptions() {
    server->setHandler(
        kTKVRequestIDDirections, [this](const TKVTransportRequest& request) -> std::optional<std::string> {
          TKVx_PRWDFerrowDirectionsRequestProto message;
          if (!message.ParseFromString(request.body)) return std::nullopt;
          askedOptions.push_back(message.request().options());
          return local_service::AnswerDirections(server->network(), message, request.locations).SerializeAsString();
        });
  }

  const local_service::Drawing map;
  const std::shared_ptr<local_service::LocalService> server = std::make_shared<local_service::LocalService>(map.map());
  const std::shared_ptr<Host> host = std::make_shared<Host>();
  std::shared_ptr<TKVNavigationSession> session;
  std::shared_ptr<TKVNavigator> navigator;
  std::mutex interactionsMutex;
  std::vector<Interaction> interactions;
  std::vector<TKVx_PRWDOptions> askedOptions;
};

/// A town of streets without a loop, so that every route comes alone.
class Navigator : public NavigatorOver {
 protected:
  Navigator() : NavigatorOver(Town()) {}

  static local_service::Drawing Town() {
    return local_service::Drawing(
        R"(
      A-------------------B---------C
                          |
                          |
                          |
                          |
                          |
                          D---------E---------F---I
                          |                   |
                          G                   |
                                              |
                                              |
                                              H )",
        {{"ABC", "High Street", {{"maxspeed", "36"}}}, {"BDG", "Mill Lane"}, {"DEFI", "Quay"}, {"FH", "Pier"}});
  }
};

/// Keeps what it is asked to show, and whether that is still up and in night colours.
struct PromptHost : TKVNavigationPromptHost {
  struct Shown : TKVNavigationShownPrompt {
    Presentation presentation;
    bool up = true;
    bool night = false;
    void setNightMode(bool nightMode) override { night = nightMode; }
    void dismiss() override { up = false; }
  };
  std::vector<std::shared_ptr<Shown>> shown;

  std::shared_ptr<TKVNavigationShownPrompt> showPrompt(const Presentation& presentation) override {
    auto card = std::make_shared<Shown>();
    card->presentation = presentation;
    card->night = presentation.nightMode;
    return shown.emplace_back(card);
  }
};

std::shared_ptr<TKVNPromptModel> PromptOfType(TKVNPromptType type) {
  return TKVNPromptModel::messagePromptWithType(type, "Title", "Subtitle", /*icon=*/{}, TKVx_MutableRouteState().copy(),
                                                TKVx_kDRUXTypeForLoggingNone, TKVx_kDRUXTypeForLoggingNone);
}

TEST_F(Navigator, GuidesASimulatedDriveToItsEnd) {
  EXPECT_EQ(navigator->navigatorState(), kNoRoute);
  navigator->setGuidanceActive(true);
  EXPECT_EQ(navigator->navigatorState(), kAwaitingRoute);
  ASSERT_EQ(route({stop('E')}), TKVRouteStatus::kOK);
  EXPECT_EQ(navigator->navigatorState(), kNavigating);
  EXPECT_NEAR(navigator->distanceToNextDestination(), 720, 5);

  session->locationSimulator()->simulateLocationsAlongExistingRoute();
  ASSERT_TRUE(hears("at E"));
  EXPECT_THAT(host->events, ElementsAre("on", "off", "at E"));
  EXPECT_EQ(navigator->navigatorState(), kRouteReady);
  ASSERT_GT(host->distances.size(), 20);
  EXPECT_TRUE(std::ranges::is_sorted(host->distances, std::greater())) << testing::PrintToString(host->distances);
  EXPECT_LT(host->distances.back(), 50);
  EXPECT_EQ(host->timeReports, 0);
  EXPECT_EQ(host->newSessions, 0) << "nothing is recorded unless the servers ask for it";
  EXPECT_EQ(navigator->continueToNextDestination(), std::nullopt);
  EXPECT_EQ(navigator->navigatorState(), kNoRoute);
}

TEST_F(Navigator, KeepsEachListenerOnceAndSaysWhetherOneWasThereToRemove) {
  navigator->addListener(host);
  navigator->addListener(nullptr);
  ASSERT_EQ(route({stop('C')}), TKVRouteStatus::kOK);
  navigator->clearDestinations();
  EXPECT_THAT(host->events, ElementsAre("cleared"));
  EXPECT_TRUE(navigator->removeListener(host.get()));
  EXPECT_FALSE(navigator->removeListener(host.get()));
  EXPECT_FALSE(navigator->removeListener(nullptr));
}

TEST_F(Navigator, ContinuingWithoutARouteAnswersNothingAndChangesNothing) {
  EXPECT_EQ(navigator->continueToNextDestination(), std::nullopt);
  navigator->setGuidanceActive(true);
  EXPECT_EQ(navigator->continueToNextDestination(), std::nullopt);
  EXPECT_EQ(navigator->navigatorState(), kAwaitingRoute);
  EXPECT_THAT(host->events, ElementsAre());
}

TEST_F(Navigator, ContinuingWithoutGuidanceAsksOnceForTheRestOfTheJourneyWithoutATargetDistance) {
  std::optional<TKVRouteStatus> status;
  navigator->setDestinations(
      {stop('E'), stop('H')},
      {.routingStrategy = TKVNavigationRoutingStrategy::kTargetDistance, .targetDistancesMeters = {900}},
      [&](TKVRouteStatus answer) { status = answer; });
  ASSERT_TRUE(dispatch::RunUntil([&] { return status.has_value(); }, 60));
  ASSERT_EQ(status, TKVRouteStatus::kOK);
  const auto& dispatcher = *session->stateDispatcher();
  const int asked = server->requestCount(kTKVRequestIDDirections);

  EXPECT_EQ(navigator->continueToNextDestination()->title(), "H");
  ASSERT_EQ(dispatcher.journeyPlan()->waypoints.size(), 1u);
  EXPECT_EQ(dispatcher.journeyPlan()->waypoints[0].title(), "H");
  dispatch::RunFor(5);
  EXPECT_EQ(server->requestCount(kTKVRequestIDDirections), asked + 1);
  ASSERT_TRUE(dispatcher.routingOptions());
  EXPECT_EQ(dispatcher.routingOptions()->routingStrategy, TKVNavigationRoutingStrategy::kDefaultBest);
  EXPECT_THAT(dispatcher.routingOptions()->targetDistancesMeters, ElementsAre());
  EXPECT_EQ(navigator->navigatorState(), kRouteReady);

  ASSERT_EQ(route({stop('E'), stop('H'), stop('G')}), TKVRouteStatus::kOK);
  server->setFault(kTKVRequestIDDirections, {.delaySeconds = 1e6});
  navigator->setDestinations({stop('C'), stop('G')}, nullptr);  // Not in the cache, so it waits for its answer.
  dispatch::RunFor(5);
  const int pending = server->requestCount(kTKVRequestIDDirections);
  EXPECT_EQ(navigator->continueToNextDestination()->title(), "H");
  dispatch::RunFor(5);
  EXPECT_EQ(server->requestCount(kTKVRequestIDDirections), pending) << "the request waiting stands";
}

TEST_F(Navigator, ClearingDuringGuidanceEndsItThenTellsAndCancelsTheRequestWaiting) {
  navigator->setGuidanceActive(true);
  ASSERT_EQ(route({stop('E')}), TKVRouteStatus::kOK);
  server->setFault(kTKVRequestIDDirections, {.delaySeconds = 1e6});
  std::optional<TKVRouteStatus> waiting;
  navigator->setDestinations({stop('C')}, [&](TKVRouteStatus status) { waiting = status; });
  dispatch::RunFor(5);
  host->events.clear();
  navigator->clearDestinations();
  dispatch::RunFor(1);
  EXPECT_THAT(host->events, ElementsAre("off", "cleared"));
  EXPECT_EQ(waiting, TKVRouteStatus::kCancelled);
  EXPECT_EQ(navigator->navigatorState(), kNoRoute);
  EXPECT_FALSE(session->stateDispatcher()->journeyPlan());
  EXPECT_FALSE(session->stateDispatcher()->routingOptions());
}

TEST_F(Navigator, GuidanceCannotStartOnceTheJourneyHasGoneFromTheSession) {
  ASSERT_EQ(route({stop('E')}), TKVRouteStatus::kOK);
  session->stateDispatcher()->setJourneyPlan(nullptr);
  navigator->setGuidanceActive(true);
  EXPECT_EQ(navigator->navigatorState(), kRouteReady);
  EXPECT_THAT(host->events, ElementsAre());
}

TEST_F(Navigator, StartingAndEndingGuidanceTellTheConnectionTheServersAndTheSession) {
  captureInteractions();
  const auto usage = [] { return TKVServices::sharedServicesSync()->connection()->navUsage(); };
  EXPECT_EQ(usage(), TKVNavUsage::kIdle);
  navigator->setGuidanceActive(true);
  ASSERT_EQ(route({stop('E')}), TKVRouteStatus::kOK);
  EXPECT_EQ(usage(), TKVNavUsage::kGuiding);
  EXPECT_TRUE(navigator->navGuidanceManager()->isProvidingBackgroundGuidance());
  const auto sent = sentInteractions();
  EXPECT_THAT(sent, Contains(Interaction{1, usage_events::kGuidanceStartedOnRoute, std::nullopt}));
  EXPECT_THAT(sent, Contains(Interaction{8, usage_events::kSetOneDestination, std::nullopt}));

  const auto prompts = std::make_shared<PromptHost>();
  navigator->setNavigationPromptHost(prompts);
  navigator->didReceiveNavPrompt(PromptOfType(TKVNPromptType::kTrafficReport));
  navigator->setGuidanceActive(false);
  EXPECT_FALSE(prompts->shown.at(0)->up) << "the prompt goes with guidance";
  EXPECT_EQ(usage(), TKVNavUsage::kIdle);
  EXPECT_FALSE(session->stateDispatcher()->isGuidanceActive());
  EXPECT_FALSE(navigator->navGuidanceManager()->isProvidingGuidance());
  navigator = nullptr;
  session = nullptr;
  EXPECT_EQ(usage(), TKVNavUsage::kNone);
}

TEST_F(Navigator, BeginsUnmutedOnBluetoothWithNetworkSpeechAndStopsAtArrival) {
  const auto& alerts = *navigator->alertController();
  EXPECT_EQ(alerts.muteState(), TKVNMuteState::kUnmuted);
  EXPECT_TRUE(alerts.networkTTSEnabled());
  EXPECT_EQ(alerts.audioSessionManager()->playbackDevice(), XEJCAudioPlaybackDevice::kA2DP);
  EXPECT_TRUE(navigator->navGuidanceManager()->stopGuidanceAtArrival());
  EXPECT_TRUE(navigator->avoidsFerries());
}

TEST_F(Navigator, PassesItsAudioSettingsOnAndCountsThem) {
  captureInteractions();
  const auto& alerts = *navigator->alertController();
  using Voice = TKVNavigationVoiceGuidance;
  const std::pair<Voice, TKVNMuteState> muting[] = {{Voice::kSilent, TKVNMuteState::kMuted},
                                                    {Voice::kAlertsOnly, TKVNMuteState::kTrafficAlertsOnly},
                                                    {Voice::kAlertsAndGuidance, TKVNMuteState::kUnmuted},
                                                    {Voice{7}, TKVNMuteState::kMuted}};
  for (const auto& [voice, mute] : muting) {
    navigator->setVoiceGuidance(voice);
    EXPECT_EQ(navigator->voiceGuidance(), voice);
    EXPECT_EQ(alerts.muteState(), mute) << static_cast<int>(voice);
  }
  navigator->setAudioDeviceType(TKVVoiceGuidanceAudioDeviceType::kBuiltInOnly);
  EXPECT_EQ(alerts.audioSessionManager()->playbackDevice(), XEJCAudioPlaybackDevice::kSpeaker);
  EXPECT_EQ(navigator->audioDeviceType(), TKVVoiceGuidanceAudioDeviceType::kBuiltInOnly);
  navigator->setAudioDeviceType(TKVVoiceGuidanceAudioDeviceType{5});
  EXPECT_EQ(alerts.audioSessionManager()->playbackDevice(), XEJCAudioPlaybackDevice::kA2DP);
  navigator->setVibrationEnabled(true);
  EXPECT_TRUE(navigator->isVibrationEnabled());
  navigator->setNetworkTTSEnabled(false);
  EXPECT_FALSE(alerts.networkTTSEnabled());
  navigator->setStopGuidanceAtArrival(true);
  navigator->setStopGuidanceAtArrival(false);
  EXPECT_FALSE(navigator->navGuidanceManager()->stopGuidanceAtArrival());

  std::vector<Interaction> expected;
  for (int i = 0; i < 4; ++i) expected.push_back({8, usage_events::kSetVoiceGuidance, std::nullopt});
  expected.insert(expected.end(), 2, {8, usage_events::kSetAudioDeviceType, std::nullopt});
  expected.push_back({8, usage_events::kSetVibrationEnabled, std::nullopt});
  expected.push_back({8, usage_events::kSetStopGuidanceAtArrival, false});
  EXPECT_EQ(sentInteractions(), expected) << "an unchanged stop at arrival is not counted";
}

TEST_F(Navigator, CountsEachPublicCallUnderTheServersNumberForIt) {
  const TKVNavigationWaypoint pier = stop('E');
  ASSERT_EQ(route({pier}), TKVRouteStatus::kOK);
  captureInteractions();
  (void)sentInteractions();  // Those of the route.
  (void)navigator->timeToNextDestination();
  (void)navigator->distanceToNextDestination();
  (void)navigator->timeToWaypoint(pier);
  (void)navigator->distanceToWaypoint(pier);
  (void)navigator->delayCategoryToNextDestination();
  (void)navigator->currentRouteLeg();
  (void)navigator->routeLegs();
  (void)navigator->traveledPath();
  navigator->setSendsBackgroundNotifications(false);
  navigator->setShouldDisplayPrompts(false);
  navigator->setGuidanceActive(true);
  navigator->setGuidanceActive(false);
  navigator->clearDestinations();
  (void)navigator->continueToNextDestination();
  std::vector<int> counted;
  for (const Interaction& each : sentInteractions()) counted.push_back(each.veType);
  // Switching guidance on or off first asks whether it is on; the start also counts the route it starts on.
  EXPECT_THAT(counted, ElementsAre(50563, 50564, 50565, 50566, 59552, 47283, 47284, 47282, 50567, 47326, 47275, 47271,
                                   20564, 47275, 47274, 47273, 47272));
}

TEST_F(Navigator, IgnoresAThresholdChangeTooSmallToTellAndTakesOneSecondForANegativeOne) {
  navigator->setTimeUpdateThreshold(5);
  navigator->setTimeUpdateThreshold(5 + 1e-7);
  EXPECT_EQ(navigator->timeUpdateThreshold(), 5);
  navigator->setTimeUpdateThreshold(5.001);
  EXPECT_EQ(navigator->timeUpdateThreshold(), 5.001);
  navigator->setDistanceUpdateThreshold(-5);
  EXPECT_EQ(navigator->distanceUpdateThreshold(), 1);
}

TEST_F(Navigator, AsksForRoutesWithItsAvoidancesAndNoticeSwitches) {
  const auto askedWith = [&] {
    EXPECT_EQ(route({stop('E')}), TKVRouteStatus::kOK);
    return session->stateDispatcher()->journeyPlan()->directionsSearch->options;
  };
  const TKVDSearchOptions first = askedWith();
  EXPECT_TRUE(first.avoidFerries);
  EXPECT_FALSE(first.avoidHighways || first.avoidTolls || first.includeTrafficLightNotices ||
               first.includeStopSignNotices);
  EXPECT_EQ(first.licensePlateRestriction, XEJLicensePlateRestriction::kNone);

  navigator->setAvoidsFerries(false);
  navigator->setAvoidsHighways(true);
  navigator->setAvoidsTolls(true);
  navigator->setIncludeTrafficLightNotices(true);
  navigator->setIncludeStopSignNotices(true);
  const auto plate = *TKVNavigationLicensePlateRestriction::create(3, "ID");
  navigator->setLicensePlateRestriction(plate);
  const TKVDSearchOptions changed = askedWith();
  EXPECT_FALSE(changed.avoidFerries);
  EXPECT_TRUE(changed.avoidHighways && changed.avoidTolls && changed.includeTrafficLightNotices &&
              changed.includeStopSignNotices);
  EXPECT_EQ(changed.licensePlateRestriction, plate.licensePlateRestriction());
  EXPECT_NE(changed.licensePlateRestriction, XEJLicensePlateRestriction::kNone);
}

TEST_F(Navigator, LogsHowPromptlyEachStepWasAnnouncedAndTheProgressHeartbeatAtArrival) {
  const auto logger = TKVServices::sharedServicesSync()->logger();
  logger->takeEvents();
  navigator->setGuidanceActive(true);
  ASSERT_EQ(route({stop('E')}), TKVRouteStatus::kOK);
  session->locationSimulator()->simulateLocationsAlongExistingRoute();
  ASSERT_TRUE(hears("at E"));
  std::vector<std::pair<int32_t, int32_t>> steps, heartbeats;
  for (const auto& event : logger->takeEvents()) {
    if (event.eventType == 3006) steps.emplace_back(event.latencyMs, event.status);
    if (event.eventType == 3008) heartbeats.emplace_back(event.latencyMs, event.status);
  }
  ASSERT_FALSE(steps.empty());
  for (const auto& [meters, status] : steps) {
    if (status == 0) {
      EXPECT_EQ(meters, 0) << "a step with nothing said has no distance";
    }
  }
  EXPECT_TRUE(std::ranges::any_of(steps, [](const auto& step) { return step.second == 1; }))
      << "steps announced ahead are told with their distance";
  ASSERT_FALSE(heartbeats.empty());
  EXPECT_EQ(heartbeats[0].second, 1);
  EXPECT_GT(heartbeats[0].first, 0);
  EXPECT_LT(heartbeats[0].first, 5000) << "the mean time between progress reports, not the whole drive";
}

// Only the last announcement before a change of step counts, and a step reached with nothing said since the one
// before is logged as a failure.
TEST_F(Navigator, LogsEachChangeOfStepWithTheDistanceOfTheAnnouncementSinceTheStepBefore) {
  const auto logger = TKVServices::sharedServicesSync()->logger();
  logger->takeEvents();
  ServiceLevelLog log(std::make_shared<TKVTimingClock>());
  log.didAnnounce(250);
  log.didAnnounce(120);
  log.stepDidChange();
  log.stepDidChange();
  log.didAnnounce(0);  // Said at the step itself, which still counts as said.
  log.stepDidChange();
  std::vector<std::pair<int32_t, int32_t>> steps;
  for (const auto& event : logger->takeEvents()) {
    if (event.eventType == 3006) steps.emplace_back(event.latencyMs, event.status);
  }
  EXPECT_THAT(steps, ElementsAre(std::pair(120, 1), std::pair(0, 0), std::pair(0, 1)));
}

TEST_F(Navigator, LogsTheProgressHeartbeatWhenGuidanceIsSwitchedOff) {
  const auto logger = TKVServices::sharedServicesSync()->logger();
  navigator->setGuidanceActive(true);
  ASSERT_EQ(route({stop('C')}), TKVRouteStatus::kOK);
  const TKVCoordinate start = map.at('A');
  const double degreesPerMeter = (map.at('B').longitude - start.longitude) / 400;
  for (int second = 1; second <= 5; ++second)
    report({start.latitude, start.longitude + second * 10 * degreesPerMeter}, 10);
  logger->takeEvents();
  navigator->setGuidanceActive(false);
  dispatch::RunFor(1);
  EXPECT_THAT(logger->takeEvents(), Contains(testing::AllOf(testing::Field(&TKVMXLogEvent::eventType, 3008),
                                                            testing::Field(&TKVMXLogEvent::status, 1))));
}

TEST_F(Navigator, RecordsTheGuidedDriveWhenTheServersAskForIt) {
  TKVServices::sharedServicesSync()->clientParameters()->navEventLoggingV2EnableLogging.setValue(true);
  std::mutex mutex;
  using ClientNavigationEvent = TKVx_LOGPRWNNavigationSessionEvents_ClientNavigationEvent;
  std::vector<TKVx_LOGPRWNNavigationSessionEvents> batches;
  server->setHandler(kTKVRequestIDNavigationSessionEvents, [&](const TKVTransportRequest& request) {
    TKVx_PRWReportNavigationSessionEventsRequest report;
    report.ParseFromString(request.body);
    const std::scoped_lock lock(mutex);
    batches.push_back(report.navigation_session_events());
    return std::string();
  });
  navigator->setGuidanceActive(true);
  ASSERT_EQ(route({stop('E')}), TKVRouteStatus::kOK);
  navigator->setTransactionIDs({"parcel"}, nullptr);
  session->locationSimulator()->simulateLocationsAlongExistingRoute();
  ASSERT_TRUE(hears("at E"));
  dispatch::RunFor(1);

  const std::scoped_lock lock(mutex);
  ASSERT_GE(batches.size(), 2);
  std::vector<ClientNavigationEvent::PayloadCase> kinds;
  int samples = 0;
  for (const auto& batch : batches) {
    EXPECT_EQ(batch.session_information().session_id(), batches[0].session_information().session_id());
    for (const auto& event : batch.events()) {
      if (event.has_client_navigation()) kinds.push_back(event.client_navigation().payload_case());
      samples += event.location_samples().differential_location_samples_size();
    }
  }
  EXPECT_EQ(kinds.front(), ClientNavigationEvent::kStartRecording);
  EXPECT_THAT(kinds, Contains(ClientNavigationEvent::kTransactionIdsChange));
  EXPECT_THAT(kinds, Contains(ClientNavigationEvent::kStepChanged));
  EXPECT_THAT(kinds, Contains(ClientNavigationEvent::kArrived));
  EXPECT_EQ(host->newSessions, 1);
  EXPECT_EQ(kinds.back(), ClientNavigationEvent::kStopRecording);
  EXPECT_GT(samples, 3);
  EXPECT_THAT(batches.back().session_information().transaction_ids(), ElementsAre("parcel"));
}

// The arrival is told on a later turn of the main queue; a journey begun in between goes on.
TEST_F(Navigator, AnArrivalToldLateDoesNotEndTheJourneyBegunSince) {
  // Hears of the arrival before the navigator does, and so queues the new journey ahead of its telling.
  struct Restarter : TKVNavArrivalListener {
    std::function<void()> onArrival;
    void navGuidanceManagerDidCompleteRouteSuccessfully(TKVNavEventDispatcher&,
                                                        const TKVNavGuidanceState::Ptr&) override {
      dispatch::MainQueue().async(std::exchange(onArrival, nullptr));
    }
  };
  const auto restarter = std::make_shared<Restarter>();
  restarter->onArrival = [&] {
    navigator->setGuidanceActive(false);
    navigator->setGuidanceActive(true);
  };
  navigator->navGuidanceManager()->addNavigationEventListener(restarter);
  std::vector<TKVNavigatorState> statesAtArrival;
  host->onEvent = [&](std::string_view event) {
    if (event == "at E") statesAtArrival.push_back(navigator->navigatorState());
  };
  navigator->setGuidanceActive(true);
  route({stop('E')});
  session->locationSimulator()->simulateLocationsAlongExistingRoute();
  ASSERT_TRUE(hears("at E"));
  ASSERT_FALSE(restarter->onArrival);
  EXPECT_EQ(statesAtArrival.front(), kNavigating);
  navigator->navGuidanceManager()->removeNavigationEventListener(restarter.get());
}

// Only the latest request may change the journey, even when an earlier answer is already on its way.
TEST_F(Navigator, AnAnswerOvertakenInTheQueueIsCancelled) {
  // Heard just before the answer is handed on, so the clearing is queued ahead of it.
  const Observation searched = foundation::NotificationCenter::defaultCenter().observe(
      TKVx_kDirectionsServiceDidSearch,
      [&](const auto&) { dispatch::MainQueue().async([&] { navigator->clearDestinations(); }); });
  navigator->setGuidanceActive(true);
  EXPECT_EQ(route({stop('E')}), TKVRouteStatus::kCancelled);
  dispatch::RunFor(1);
  EXPECT_EQ(navigator->navigatorState(), kNoRoute);
  EXPECT_FALSE(navigator->currentWaypoint());
  EXPECT_THAT(host->events, ElementsAre("cleared"));
}

TEST_F(Navigator, SuggestsLowLightWhileTheSunIsDown) {
  EXPECT_EQ(navigator->suggestedLightingMode(), TKVNavigationLightingMode::kNormal);
  dispatch::SetSteppedWallTime(dispatch::kSteppedTimeStart + absl::Hours(12));  // Two in the morning there.
  report(map.at('A'));
  EXPECT_EQ(navigator->suggestedLightingMode(), TKVNavigationLightingMode::kLowLight);
  dispatch::SetSteppedWallTime(dispatch::kSteppedTimeStart + absl::Hours(24));
  report(map.at('A'));
  EXPECT_THAT(host->events, ElementsAre("dark", "light"));
}

TEST_F(Navigator, RefusesBadTransactionIDsOnALaterTurnAndCountsOnlyGoodOnes) {
  captureInteractions();
  std::vector<std::string> errors;
  const auto handler = [&](const foundation::Error& error) { errors.push_back(error.domain); };
  navigator->setTransactionIDs({"fine"}, handler);
  navigator->setTransactionIDs({}, handler);
  navigator->setTransactionIDs({std::string(65, 'x')}, handler);
  EXPECT_THAT(errors, ElementsAre());
  dispatch::RunFor(0.1);
  EXPECT_THAT(errors, ElementsAre("com.vorbel.maps.TKVNavigator"));
  const Interaction counted{8, usage_events::kSetTransactionIDs, std::nullopt};
  EXPECT_THAT(sentInteractions(), ElementsAre(counted, counted)) << "none is also good";
}

class NextLeg : public Navigator, public testing::WithParamInterface<bool> {};

TEST_P(NextLeg, HasItsOwnSteps) {
  navigator->setStopGuidanceAtArrival(GetParam());
  const TKVNavigationWaypoint pier = stop('H');
  captureInteractions();
  route({stop('E'), pier});
  EXPECT_EQ(navigator->navigatorState(), kRouteReady);
  EXPECT_THAT(sentInteractions(), Contains(Interaction{8, usage_events::kSetSeveralDestinations, std::nullopt}));
  navigator->setGuidanceActive(true);
  session->locationSimulator()->simulateLocationsAlongExistingRoute();
  ASSERT_TRUE(hears("at E"));
  EXPECT_THAT(sentInteractions(), Contains(Interaction{8, usage_events::kArrival, GetParam()}));

  host->roads.clear();
  host->events.clear();
  EXPECT_EQ(navigator->continueToNextDestination(), pier);
  EXPECT_EQ(navigator->isGuidanceActive(), !GetParam());
  const std::vector<std::string> aroundTheChange =
      GetParam() ? std::vector<std::string>{} : std::vector<std::string>{"off", "on"};
  EXPECT_EQ(host->events, aroundTheChange) << "guidance that went on past the arrival restarts for the next leg";
  navigator->setGuidanceActive(true);
  ASSERT_TRUE(hears("at H"));
  EXPECT_THAT(host->roads, Contains("Pier"));
  EXPECT_THAT(host->roads, testing::Not(Contains("Mill Lane")));
}

INSTANTIATE_TEST_SUITE_P(StoppingAtArrival, NextLeg, testing::Bool());

// Past a waypoint the driver follows the next leg of the same trip until the navigator's next answer comes, and is
// snapped onto it meanwhile rather than away from the route.
TEST_F(Navigator, SnapsTheDriverOntoTheNextLegBeforeTheNextAnswerComes) {
  navigator->setStopGuidanceAtArrival(false);
  ASSERT_EQ(route({stop('E'), stop('H')}), TKVRouteStatus::kOK);
  navigator->setGuidanceActive(true);
  std::vector<double> confidences;
  const auto drive = [&](char from, char to) {
    const TKVCoordinate a = map.at(from), b = map.at(to);
    confidences.clear();
    for (double f = 0; f < 1; f += 0.05) {
      report({a.latitude + f * (b.latitude - a.latitude), a.longitude + f * (b.longitude - a.longitude)}, 10);
      const int64_t trip = navigator->navGuidanceManager()->navGuidanceState()->routeState()->selectedRoute()->tripId;
      confidences.push_back(session->locationPipeline()->lastLocation()->onRouteConfidenceForRoute(trip));
    }
  };
  drive('A', 'B');
  drive('B', 'D');
  drive('D', 'E');
  ASSERT_TRUE(hears("at E"));
  server->setFault(kTKVRequestIDDirections, {.delaySeconds = 1e6});  // No answer comes during the test.
  ASSERT_EQ(navigator->continueToNextDestination()->title(), "H");
  drive('E', 'F');
  EXPECT_THAT(confidences, testing::Each(testing::Gt(0.9)));
  EXPECT_TRUE(navigator->navGuidanceManager()->navGuidanceState()->isOnRoute());
}

TEST_F(Navigator, AFailedRequestLeavesTheJourneyAlone) {
  route({stop('C')});
  server->setFault(kTKVRequestIDDirections,
                   {.error = foundation::MakeURLError(foundation::URLError::kNotConnectedToInternet)});
  EXPECT_EQ(route({stop('E')}), TKVRouteStatus::kNetworkError);

  session->setTravelMode(TKVNavigationTravelMode::kCycling);
  std::optional<TKVRouteStatus> status;
  navigator->setDestinationsWithRouteToken({stop('E')}, "token", [&](TKVRouteStatus answer) { status = answer; });
  EXPECT_EQ(status, TKVRouteStatus::kTravelModeUnsupported);
  EXPECT_EQ(navigator->currentWaypoint()->title(), "C");
}

TEST_F(Navigator, RouteInformationDoesNotDisturbARequest) {
  std::optional<TKVNavigationRouteInfo> info;
  navigator->getRouteInfoForDestination(stop('C'), {}, [&](const auto& answer) { info = answer; });
  EXPECT_EQ(route({stop('E')}), TKVRouteStatus::kOK);
  dispatch::RunFor(1);
  ASSERT_TRUE(info);
  EXPECT_NEAR(info->shorterRoute.distanceMeters, 600, 5);
}

// Route information compares the best route with the shorter one, whatever the options ask; a route token is only
// for the modes that have them.
TEST_F(Navigator, RouteInformationAsksForTheBestRouteAndEveryAlternate) {
  captureDirectionsOptions();
  const TKVNavigationRoutingOptions options{.routingStrategy = TKVNavigationRoutingStrategy::kShorter,
                                            .alternateRoutesStrategy = TKVNavigationAlternateRoutesStrategy::kNone};
  std::optional<TKVNavigationRouteInfo> info;
  navigator->getRouteInfoForDestination(stop('E'), options, [&](const auto& answer) { info = answer; });
  ASSERT_TRUE(dispatch::RunUntil([&] { return info.has_value(); }, 60));
  std::optional<TKVRouteStatus> status;
  navigator->setDestinations({stop('E')}, options, [&](TKVRouteStatus answer) { status = answer; });
  ASSERT_TRUE(dispatch::RunUntil([&] { return status.has_value(); }, 60));
  ASSERT_EQ(askedOptions.size(), 2u);
  EXPECT_FALSE(askedOptions[0].has_max_trips());
  EXPECT_EQ(
      askedOptions[0].trip_order(),
      static_cast<int32_t>(TKVDTripOrderFromTKVNavigationRoutingStrategy(TKVNavigationRoutingStrategy::kDefaultBest)));
  EXPECT_EQ(askedOptions[1].max_trips(), 1) << "the destinations keep theirs";
  EXPECT_NE(askedOptions[1].trip_order(), askedOptions[0].trip_order());

  session->setTravelMode(TKVNavigationTravelMode::kWalking);
  status.reset();
  navigator->setDestinationsWithRouteToken({stop('E')}, "token", [&](TKVRouteStatus answer) { status = answer; });
  dispatch::RunFor(1);
  EXPECT_EQ(status, TKVRouteStatus::kTravelModeUnsupported);
  EXPECT_EQ(askedOptions.size(), 2u);
}

// After an arrival that kept guidance on, the next leg restarts guidance; new destinations begin afresh, so that
// their next leg follows without a break.
TEST_F(Navigator, NewDestinationsAfterAnArrivalContinueWithoutRestartingGuidance) {
  navigator->setStopGuidanceAtArrival(false);
  navigator->setGuidanceActive(true);
  ASSERT_EQ(route({stop('C')}), TKVRouteStatus::kOK);
  session->locationSimulator()->simulateLocationsAlongExistingRoute();
  ASSERT_TRUE(hears("at C"));
  session->locationSimulator()->stopSimulation();
  ASSERT_EQ(route({stop('B'), stop('A')}), TKVRouteStatus::kOK);
  host->events.clear();
  ASSERT_TRUE(navigator->continueToNextDestination());
  dispatch::RunFor(1);
  EXPECT_THAT(host->events, ElementsAre());
  EXPECT_EQ(navigator->navigatorState(), kNavigating);
}

TEST_F(Navigator, AListenerMayClearTheDestinationsFromAnyCallback) {
  for (const std::string trigger : {"info", "on", "off", "at C"}) {
    SCOPED_TRACE(trigger);
    host->events.clear();
    host->onEvent = [&](std::string_view event) {
      if (event == trigger) navigator->clearDestinations();
    };
    session->locationSimulator()->simulateLocationAtCoordinate(map.at('A'));
    dispatch::RunFor(10);
    navigator->setGuidanceActive(true);
    route({stop('C')});
    session->locationSimulator()->simulateLocationsAlongExistingRoute();
    ASSERT_TRUE(hears("cleared"));
    dispatch::RunFor(10);
    EXPECT_EQ(navigator->navigatorState(), kNoRoute);
    EXPECT_EQ(std::ranges::count(host->events, "on"), std::ranges::count(host->events, "off"));
    EXPECT_FALSE(navigator->currentRouteLeg());
  }
}

TEST_F(Navigator, AListenerMayDropTheSessionInMidDrive) {
  navigator->setGuidanceActive(true);
  route({stop('C')});
  session->locationSimulator()->simulateLocationsAlongExistingRoute();
  dispatch::RunFor(10);
  const std::weak_ptr services = session->navigationServices();
  const std::weak_ptr pipeline = session->locationPipeline();
  const std::weak_ptr dispatcher = session->stateDispatcher();
  const std::weak_ptr simulator = session->internalLocationSimulator();
  host->onEvent = [&](auto) {
    session = nullptr;
    navigator = nullptr;
  };
  dispatch::RunFor(60);
  EXPECT_TRUE(services.expired());
  EXPECT_TRUE(pipeline.expired() && dispatcher.expired() && simulator.expired());
}

TEST_F(Navigator, GivesItsSpeedingMarginsAndAlertOptionsToTheSpeedLimitController) {
  const auto& controller = *navigator->speedLimitController();
  EXPECT_EQ(controller.minorSpeedingThresholdMph(), 5);
  EXPECT_EQ(controller.minorSpeedingThresholdKph(), 10);
  EXPECT_EQ(controller.majorSpeedingThresholdMph(), 10);
  EXPECT_EQ(controller.majorSpeedingThresholdKph(), 20);

  navigator->setSpeedAlertOptions(TKVNavigationSpeedAlertOptions(0.05, 0.2, 8));
  EXPECT_EQ(controller.minorSpeedingThresholdPercentage(), 0.05);
  EXPECT_EQ(controller.majorSpeedingThresholdPercentage(), 0.2);
  EXPECT_EQ(controller.severityUpgradeDurationSeconds(), 8);
  EXPECT_EQ(navigator->speedAlertOptions(), TKVNavigationSpeedAlertOptions(0.05, 0.2, 8));
  navigator->setSpeedAlertOptions(std::nullopt);
  EXPECT_LT(controller.minorSpeedingThresholdPercentage(), 0);
  EXPECT_LT(controller.majorSpeedingThresholdPercentage(), 0);
  EXPECT_LT(controller.severityUpgradeDurationSeconds(), 0);
}

TEST_F(Navigator, ReportsSpeedingAsAFractionOfTheLimit) {
  navigator->setSpeedAlertOptions(TKVNavigationSpeedAlertOptions());
  navigator->setGuidanceActive(true);
  route({stop('C')});
  const TKVCoordinate start = map.at('A');
  const double degreesPerMeter = (map.at('B').longitude - start.longitude) / 400;
  for (int second = 1; second <= 15; ++second)
    report({start.latitude, start.longitude + second * 11 * degreesPerMeter}, 11);
  EXPECT_NEAR(host->speeding, 0.1, 0.01);
  for (int second = 1; second <= 10; ++second)
    report({start.latitude, start.longitude + (165 + second * 5) * degreesPerMeter}, 5);
  EXPECT_EQ(host->speeding, 0) << "below the limit is no speeding, not less";
  ASSERT_FALSE(host->severities.empty());
  EXPECT_EQ(host->severities.back(), std::pair(TKVNavigationSpeedAlertSeverity::kNotSpeeding, 0.0));
}

TEST_F(Navigator, TellsSpeedingOnlyWithAlertOptionsAndAsUnknownUntilTheSpeedIsKnown) {
  navigator->setGuidanceActive(true);
  route({stop('C')});
  const TKVCoordinate start = map.at('A');
  const double degreesPerMeter = (map.at('B').longitude - start.longitude) / 400;
  navigator->setSpeedAlertOptions(TKVNavigationSpeedAlertOptions());
  // A receiver that gives no speed: it is known only once snapping has seen the driver move.
  for (int second = 1; second <= 5; ++second)
    report({start.latitude, start.longitude + second * 11 * degreesPerMeter}, -1);
  ASSERT_GT(host->speedingReports, 0);
  ASSERT_EQ(std::ssize(host->severities), host->speedingReports) << "each report is told both ways";
  EXPECT_EQ(host->severities.front(), std::pair(TKVNavigationSpeedAlertSeverity::kUnknown, -1.0));
  EXPECT_GE(host->severities.back().second, 0);

  navigator->setSpeedAlertOptions(std::nullopt);
  const int reports = host->speedingReports;
  for (int second = 6; second <= 10; ++second)
    report({start.latitude, start.longitude + second * 11 * degreesPerMeter}, 11);
  EXPECT_EQ(host->speedingReports, reports) << "nothing is told without alert options";
}

TEST_F(Navigator, PostsManeuversOnlyInTheBackground) {
  TKVx_QNVRegistry::shared().install<LocalNotificationPresenter>(host);
  navigator->setGuidanceActive(true);
  route({stop('E')});
  session->locationSimulator()->simulateLocationsAlongExistingRoute();
  dispatch::RunFor(5);
  EXPECT_THAT(host->notifications, ElementsAre());

  foundation::Application::shared().setState(foundation::ApplicationState::kBackground);
  ASSERT_TRUE(hears("at E"));
  // One ahead of each maneuver and one at it; the destination by its name.
  EXPECT_THAT(host->notifications, ElementsAre("Turn right onto Mill Lane", "Turn right onto Mill Lane",
                                               "Turn left onto Quay", "Turn left onto Quay", "E", "E"));
  const std::string title = TKVDLocalizedString(directions_strings::kNavigationGuidanceNotificationTitle);
  EXPECT_FALSE(title.empty());
  EXPECT_THAT(host->notificationTitles, testing::Each(title));
  foundation::Application::shared().setState(foundation::ApplicationState::kActive);
  EXPECT_EQ(host->notificationsUp, 0);
}

TEST_F(Navigator, ShowsOnePromptAtATime) {
  struct Prompts : TKVNavigationPromptHost, TKVNavigationShownPrompt, std::enable_shared_from_this<Prompts> {
    int showing = 0;

    std::shared_ptr<TKVNavigationShownPrompt> showPrompt(const Presentation&) override {
      ++showing;
      return shared_from_this();
    }
    void setNightMode(bool) override {}
    void dismiss() override { --showing; }
  };
  const auto prompts = std::make_shared<Prompts>();
  navigator->setNavigationPromptHost(prompts);
  session->locationSimulator()->simulateNavigationPrompt();
  session->locationSimulator()->simulateNavigationPrompt();
  EXPECT_EQ(prompts->showing, 1);
  navigator->setShouldDisplayPrompts(false);
  session->locationSimulator()->simulateNavigationPrompt();
  EXPECT_EQ(prompts->showing, 0);
}

TEST_F(Navigator, ShowsTrafficAndIncidentPromptsAndOffersAFasterRouteOnlyForTheBestRoute) {
  const auto prompts = std::make_shared<PromptHost>();
  navigator->setNavigationPromptHost(prompts);
  const auto shows = [&](TKVNPromptType type) {
    const size_t before = prompts->shown.size();
    navigator->didReceiveNavPrompt(PromptOfType(type));
    return prompts->shown.size() > before;
  };
  using enum TKVNPromptType;
  EXPECT_TRUE(shows(kTrafficReport));
  EXPECT_TRUE(shows(kIncident));
  EXPECT_TRUE(shows(kBetterRoute)) << "no routing options yet";
  for (const auto type : {kNavigationPopup, kSearchResult, kWaypointAlert}) EXPECT_FALSE(shows(type));

  const std::pair<TKVNavigationRoutingStrategy, bool> strategies[] = {
      {TKVNavigationRoutingStrategy::kDefaultBest, true},
      {TKVNavigationRoutingStrategy::kShorter, false},
      {TKVNavigationRoutingStrategy::kTargetDistance, false}};
  for (const auto& [strategy, offered] : strategies) {
    session->stateDispatcher()->setRoutingOptions(TKVNavigationRoutingOptions{.routingStrategy = strategy});
    EXPECT_EQ(shows(kBetterRoute), offered) << static_cast<int>(strategy);
  }
}

TEST_F(Navigator, APromptIsShownInTheLightingAndStateOfTheMomentAndGoesWhenPromptsAreSwitchedOff) {
  auto prompts = std::make_shared<PromptHost>();
  navigator->setNavigationPromptHost(prompts);
  navigator->setLightingMode(TKVNavigationLightingMode::kLowLight);
  navigator->didReceiveNavPrompt(PromptOfType(TKVNPromptType::kTrafficReport));
  ASSERT_EQ(prompts->shown.size(), 1u);
  const auto& first = *prompts->shown[0];
  EXPECT_TRUE(first.night);
  EXPECT_FALSE(first.presentation.isBackground);
  EXPECT_EQ(first.presentation.alertController, navigator->alertController());
  navigator->setLightingMode(TKVNavigationLightingMode::kNormal);
  EXPECT_FALSE(first.night);

  foundation::Application::shared().setState(foundation::ApplicationState::kBackground);
  navigator->didReceiveNavPrompt(PromptOfType(TKVNPromptType::kIncident));
  foundation::Application::shared().setState(foundation::ApplicationState::kActive);
  ASSERT_EQ(prompts->shown.size(), 2u);
  EXPECT_FALSE(first.up) << "one prompt at a time";
  EXPECT_TRUE(prompts->shown[1]->presentation.isBackground);
  navigator->setShouldDisplayPrompts(false);
  EXPECT_FALSE(prompts->shown[1]->up);

  navigator->setShouldDisplayPrompts(true);
  const std::weak_ptr<PromptHost> gone = std::exchange(prompts, nullptr);
  navigator->didReceiveNavPrompt(PromptOfType(TKVNPromptType::kTrafficReport));
  EXPECT_TRUE(gone.expired()) << "the host is not kept";
}

TEST_F(Navigator, PostsAPromptInTheBackgroundOnlyWhenItsHostShowsIt) {
  struct Prompts : TKVNavigationPromptHost, TKVNavigationShownPrompt, std::enable_shared_from_this<Prompts> {
    bool shows = false;

    std::shared_ptr<TKVNavigationShownPrompt> showPrompt(const Presentation&) override {
      return shows ? shared_from_this() : nullptr;
    }
    void setNightMode(bool) override {}
    void dismiss() override {}
  };
  const auto prompts = std::make_shared<Prompts>();
  navigator->setNavigationPromptHost(prompts);
  TKVx_QNVRegistry::shared().install<LocalNotificationPresenter>(host);
  foundation::Application::shared().setState(foundation::ApplicationState::kBackground);

  session->locationSimulator()->simulateNavigationPrompt();
  EXPECT_THAT(host->notifications, ElementsAre()) << "turned away";
  prompts->shows = true;
  session->locationSimulator()->simulateNavigationPrompt();
  EXPECT_THAT(host->notifications, ElementsAre(testing::HasSubstr("Simulated Prompt Title")));
  foundation::Application::shared().setState(foundation::ApplicationState::kActive);
}

TEST_F(Navigator, ServersLearnWhereTheGuidedRouteStarts) {
  const auto descriptors = TKVNavigationServices::sharedNavigationServicesSync()->locationDescriptorManager();
  ASSERT_EQ(route({stop('E')}), TKVRouteStatus::kOK);
  EXPECT_FALSE(descriptors->directionsStartLocationDescriptor());

  navigator->setGuidanceActive(true);
  const auto start = descriptors->directionsStartLocationDescriptor();
  ASSERT_TRUE(start);
  EXPECT_EQ(start->producer(), TKVx_LOCULocationDescriptor::DIRECTIONS_START);
  EXPECT_NEAR(start->latlng().latitude_e7() / 1e7, map.at('A').latitude, 1e-4);
  EXPECT_NEAR(start->latlng().longitude_e7() / 1e7, map.at('A').longitude, 1e-4);

  navigator->setGuidanceActive(false);
  EXPECT_FALSE(descriptors->directionsStartLocationDescriptor());
}

TEST_F(Navigator, TappingARouteIsNotCountedAsAskingWhetherGuidanceIsOn) {
  std::vector<int32_t> calls;
  server->setHandler(kTKVRequestIDUserEvents, [&](const TKVTransportRequest& request) {
    TKVx_PRWUserEvent3RequestProto batch;
    batch.ParseFromString(request.body);
    for (const auto& event : batch.event()) {
      if (event.logged_ue3().has_user_interaction())
        calls.push_back(event.logged_ue3().user_interaction().client_leaf_ve().ui_type());
    }
    return std::optional(TKVx_PRWUserEvent3ResponseProto().SerializeAsString());
  });
  ASSERT_EQ(route({stop('E')}), TKVRouteStatus::kOK);
  const auto tapSelectedRoute = [&] {
    navigator->userDidTapRoute(session->stateDispatcher()->journeyPlan()->selectedRoute());
    dispatch::RunFor(1);
  };
  tapSelectedRoute();
  navigator->setGuidanceActive(true);
  dispatch::RunFor(1);
  ASSERT_THAT(calls, Contains(usage_events::kIsGuidanceActive)) << "asked by switching guidance on";
  calls.clear();
  tapSelectedRoute();
  EXPECT_THAT(calls, testing::Not(Contains(usage_events::kIsGuidanceActive)));
  EXPECT_TRUE(navigator->isGuidanceActive());
}

TEST_F(Navigator, RealFixesFlowAgainAfterASimulation) {
  const auto provider = session->roadSnappedLocationProvider();
  provider->addListener(host);
  provider->startUpdatingLocation();
  const auto metersFrom = [&](char node) {
    return host->location.value().distanceFromLocation({.coordinate = map.at(node)});
  };

  session->locationSimulator()->simulateLocationAtCoordinate(map.at('H'));
  dispatch::RunFor(5);
  report(map.at('A'));
  EXPECT_LT(metersFrom('H'), 30);

  session->locationSimulator()->stopSimulation();
  for (int i = 0; i < 10; ++i) report(map.at('A'));
  EXPECT_LT(metersFrom('A'), 30);

  foundation::Application::shared().setState(foundation::ApplicationState::kBackground);
  host->location.reset();
  report(map.at('A'));
  EXPECT_FALSE(host->location);
}

TEST_F(Navigator, SimulatesARouteOfItsOwnAndLeavesTheNavigatorsAlone) {
  const auto provider = session->roadSnappedLocationProvider();
  provider->addListener(host);
  provider->startUpdatingLocation();
  const auto simulator = session->locationSimulator();
  std::vector<TKVRouteStatus> statuses;
  const auto note = [&](TKVRouteStatus status) { statuses.push_back(status); };

  simulator->simulateAlongNewRouteToDestinations({stop('G')}, note);
  simulator->stopSimulation();
  simulator->simulateAlongNewRouteToDestinations({stop('H')}, note);
  const auto atH = [&] {
    return host->location && host->location->distanceFromLocation({.coordinate = map.at('H')}) < 30;
  };
  ASSERT_TRUE(dispatch::RunUntil(atH, 600));
  EXPECT_THAT(statuses, ElementsAre(TKVRouteStatus::kCancelled, TKVRouteStatus::kOK));
  EXPECT_EQ(navigator->navigatorState(), kNoRoute);

  simulator->simulateAlongNewRouteToDestinations({stop('H'), stop('H')}, note);
  dispatch::RunFor(1);
  EXPECT_EQ(statuses.back(), TKVRouteStatus::kDuplicateWaypoints);
}

TEST_F(Navigator, LocationsGoOnInTheBackgroundOnlyWhenAllowed) {
  const auto provider = session->roadSnappedLocationProvider();
  int changes = 0;
  const Observation observed = provider->allowsBackgroundLocationUpdatesDidChange.observe([&] { ++changes; });
  provider->addListener(host);
  provider->startUpdatingLocation();
  dispatch::RunFor(1);
  foundation::Application::shared().setState(foundation::ApplicationState::kBackground);
  host->location.reset();
  report(map.at('A'));
  EXPECT_FALSE(host->location);

  provider->setAllowsBackgroundLocationUpdates(true);
  provider->setAllowsBackgroundLocationUpdates(true);
  EXPECT_EQ(changes, 1);
  report(map.at('A'));
  EXPECT_TRUE(host->location);
  EXPECT_TRUE(provider->removeListener(host.get()));
  EXPECT_FALSE(provider->removeListener(host.get()));
}

// Locations flow while updates are on and the application is active, or in the background where that is allowed.
TEST_F(Navigator, SnappedLocationsFlowWhileStartedInTheForegroundOrAllowedInTheBackground) {
  const auto provider = session->roadSnappedLocationProvider();
  EXPECT_EQ(provider->roadSnapperType(), TKVRoadSnapperType::kRoadGraph);
  provider->addListener(host);
  auto& application = foundation::Application::shared();
  const struct {
    bool started;
    bool active;
    bool background;
    bool flows;
  } rows[] = {
      {false, true, false, false}, {true, true, false, true},  {false, true, false, false}, {true, false, false, false},
      {true, false, true, true},   {true, true, true, true},   {true, false, false, false}, {true, true, false, true},
      {false, false, true, false}, {false, true, true, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.started << row.active << row.background);
    row.started ? provider->startUpdatingLocation() : provider->stopUpdatingLocation();
    provider->setAllowsBackgroundLocationUpdates(row.background);
    application.setState(row.active ? foundation::ApplicationState::kActive
                                    : foundation::ApplicationState::kBackground);
    // A listener that starts is first handed the latest location; what comes after it is this row's fix. One fix a
    // second keeps the snapper's heartbeat quiet, so none can share the fix's millisecond and deliver in its place.
    dispatch::RunUntilIdle();
    host->locationsHeard = 0;
    report(map.at('A'));
    EXPECT_EQ(provider->isApplicationActive(), row.active);
    EXPECT_EQ(host->locationsHeard, row.flows ? 1 : 0);
  }
  application.setState(foundation::ApplicationState::kActive);
}

// Each listener hears a location as the platform's and then as the navigation's, even when updates stop before it
// arrives; one that wants only the second hears only that.
TEST_F(Navigator, ALocationOnItsWayReachesEachListenerBothWays) {
  struct Listener : TKVRoadSnappedLocationProviderListener {
    std::vector<std::string> heard;
    void locationProviderDidUpdateLocation(TKVRoadSnappedLocationProvider&, const CLLocation&) override {
      heard.push_back("location");
    }
    void locationProviderDidUpdateNavigationLocation(TKVRoadSnappedLocationProvider&,
                                                     const TKVNavigationLocation&) override {
      heard.push_back("navigation");
    }
  };
  struct NavigationOnly : TKVRoadSnappedLocationProviderListener {
    int heard = 0;
    void locationProviderDidUpdateNavigationLocation(TKVRoadSnappedLocationProvider&,
                                                     const TKVNavigationLocation&) override {
      ++heard;
    }
  };
  const auto provider = session->roadSnappedLocationProvider();
  const auto both = std::make_shared<Listener>();
  const auto navigationOnly = std::make_shared<NavigationOnly>();
  provider->addListener(both);
  provider->addListener(navigationOnly);
  provider->startUpdatingLocation();
  bool stopped = false;
  const Observation stopper = session->locationPipeline()->observeOutput([&](const TKVDLocation::Ptr&) {
    if (!std::exchange(stopped, true)) provider->stopUpdatingLocation();
  });
  report(map.at('A'));
  report(map.at('A'));
  EXPECT_THAT(both->heard, ElementsAre("location", "navigation"));
  EXPECT_EQ(navigationOnly->heard, 1);
}

// On foot the compass gives the course; in a car the movement does.
TEST_F(Navigator, ASnappedLocationOnFootTakesItsCourseFromTheCompass) {
  const auto provider = session->roadSnappedLocationProvider();
  provider->addListener(host);
  provider->startUpdatingLocation();
  const struct {
    TKVNavigationTravelMode mode;
    double course;
  } rows[] = {{TKVNavigationTravelMode::kWalking, 200}, {TKVNavigationTravelMode::kDriving, 90}};
  for (const auto& [mode, course] : rows) {
    SCOPED_TRACE(static_cast<int>(mode));
    session->setTravelMode(mode);
    for (int second = 0; second < 3; ++second) {
      LocationDevice::shared().reportHeading(
          {.magneticHeading = 200, .trueHeading = 200, .headingAccuracy = 5, .timestamp = dispatch::Now()});
      report(map.at('A'));
    }
    ASSERT_TRUE(host->location);
    EXPECT_EQ(host->location->course, course);
  }
}

TEST_F(Navigator, CountsEachCallOfTheRoadSnappedProviderWithTheNextThatSends) {
  const auto provider = session->roadSnappedLocationProvider();
  captureInteractions();
  provider->addListener(host);
  EXPECT_TRUE(provider->removeListener(host.get()));
  provider->startUpdatingLocation();
  provider->stopUpdatingLocation();
  provider->setAllowsBackgroundLocationUpdates(true);
  provider->setAllowsBackgroundLocationUpdates(true);
  provider->setAllowsBackgroundLocationUpdates(false);
  session->isStarted();
  EXPECT_THAT(sentInteractions(), ElementsAre(Interaction{8, 47290}, Interaction{8, 191647}, Interaction{8, 191648},
                                              Interaction{8, 191649}, Interaction{8, 191650}, Interaction{8, 191651},
                                              Interaction{8, 191651}, Interaction{8, 191652}, Interaction{8, 172822}));
}

TEST_F(Navigator, SendsEachSimulatorCallAtOnceAndAPauseOnlyWhenItChanges) {
  const auto simulator = session->locationSimulator();
  ASSERT_EQ(route({stop('E')}), TKVRouteStatus::kOK);
  captureInteractions();
  sentInteractions();
  const struct {
    std::function<void()> call;
    std::vector<Interaction> sent;
  } calls[] = {
      {[&] { simulator->simulateLocationAtCoordinate(map.at('B')); }, {{8, 47330}}},
      {[&] {
         EXPECT_THROW(simulator->simulateLocationAtCoordinate(kCLLocationCoordinate2DInvalid),
                      foundation::InvalidArgumentException);
       },
       {{8, 47330}}},
      {[&] { simulator->simulateTrafficIncidentReport(); }, {{8, 47331}}},
      {[&] { simulator->simulateLocationsAlongExistingRoute(); }, {{8, 47332}}},
      {[&] { simulator->simulateAlongNewRouteToDestinations({stop('H')}, nullptr); }, {{8, 47333}}},
      {[&] { simulator->stopSimulation(); }, {{8, 47334}}},
      {[&] { simulator->setPaused(true); }, {{8, 47328}}},
      {[&] { simulator->setPaused(true); }, {}},
      {[&] { simulator->setPaused(false); }, {{8, 47329}}},
      {[&] { simulator->setPaused(false); }, {}},
      {[&] { simulator->simulateNavigationPrompt(); }, {}},
      {[&] { simulator->setLocationJitteringEnabled(true); }, {}},
  };
  for (const auto& each : calls) {
    each.call();
    EXPECT_EQ(sentInteractions(), each.sent) << (each.sent.empty() ? 0 : each.sent[0].veType);
  }
}

// The simulator's route is asked for with its own avoidances and plate, never the navigator's notices, in the
// session's travel mode and with the routing options given.
TEST_F(Navigator, ASimulatedRouteIsAskedForWithTheSimulatorsOwnChoices) {
  captureDirectionsOptions();
  const auto& asked = askedOptions;
  const auto simulator = session->locationSimulator();
  EXPECT_TRUE(simulator->avoidsFerries());
  EXPECT_FALSE(simulator->avoidsHighways() || simulator->avoidsTolls());
  navigator->setIncludeTrafficLightNotices(true);
  navigator->setIncludeStopSignNotices(true);
  navigator->setAvoidsTolls(true);
  std::vector<TKVRouteStatus> statuses;
  const auto note = [&](TKVRouteStatus status) { statuses.push_back(status); };

  simulator->simulateAlongNewRouteToDestinations({stop('H')}, note);
  ASSERT_TRUE(dispatch::RunUntil([&] { return !statuses.empty(); }, 60));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked[0].avoid_ferries());
  EXPECT_FALSE(asked[0].driving_options().avoid_highways() || asked[0].driving_options().avoid_tolls());
  EXPECT_FALSE(asked[0].include_traffic_light_notices() || asked[0].include_stop_sign_notices());
  EXPECT_FALSE(asked[0].has_max_trips());
  EXPECT_EQ(asked[0].travel_mode_options().preferred_travel_mode(), TKVx_QELVDTravelMode::DRIVE);

  simulator->setAvoidsFerries(false);
  simulator->setAvoidsHighways(true);
  simulator->setLicensePlateRestriction(TKVNavigationLicensePlateRestriction::create(3, "ID"));
  session->setTravelMode(TKVNavigationTravelMode::kWalking);
  simulator->simulateAlongNewRouteToDestinations(
      {stop('H')}, {.alternateRoutesStrategy = TKVNavigationAlternateRoutesStrategy::kNone}, note);
  ASSERT_TRUE(dispatch::RunUntil([&] { return statuses.size() == 2; }, 60));
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_FALSE(asked[1].avoid_ferries());
  EXPECT_TRUE(asked[1].driving_options().avoid_highways());
  ASSERT_EQ(asked[1].driving_options().license_plate_restriction_size(), 1);
  EXPECT_EQ(asked[1].driving_options().license_plate_restriction(0).license_plate_type(),
            TKVx_QELVDDrivingOptions::LicensePlateRestriction::ODD);
  EXPECT_EQ(asked[1].max_trips(), 1);
  EXPECT_EQ(asked[1].travel_mode_options().preferred_travel_mode(), TKVx_QELVDTravelMode::WALK);
}

// Only a route found is driven; the host hears every answer.
TEST_F(Navigator, AFailedSimulatedRouteIsToldAndDrivesNothing) {
  server->setFault(kTKVRequestIDDirections, {.error = foundation::MakeURLError(foundation::URLError::kTimedOut)});
  const auto provider = session->roadSnappedLocationProvider();
  provider->addListener(host);
  provider->startUpdatingLocation();
  std::optional<TKVRouteStatus> status;
  session->locationSimulator()->simulateAlongNewRouteToDestinations({stop('H')},
                                                                    [&](TKVRouteStatus answer) { status = answer; });
  ASSERT_TRUE(dispatch::RunUntil([&] { return status.has_value(); }, 60));
  EXPECT_EQ(status, TKVRouteStatus::kNetworkError);
  server->setFault(kTKVRequestIDDirections, {});
  dispatch::RunFor(20);
  ASSERT_TRUE(host->location);
  EXPECT_LT(host->location->distanceFromLocation({.coordinate = map.at('A')}), 30) << "still where it was";
}

TEST_F(Navigator, TheSimulatorsSamplesAreATrafficPromptOverTheJourneyAndAnIncidentCard) {
  struct Cards : TKVNavigationIncidentPresenter {
    std::vector<TKVDIncident> shown;
    void showDetailsForIncident(const TKVDIncident& incident) override { shown.push_back(incident); }
  };
  const auto simulator = session->locationSimulator();
  const auto prompts = std::make_shared<PromptHost>();
  navigator->setNavigationPromptHost(prompts);
  simulator->simulateNavigationPrompt();
  ASSERT_EQ(prompts->shown.size(), 1u);
  ASSERT_TRUE(prompts->shown[0]->presentation.prompt->routeStateToDisplay);
  EXPECT_EQ(prompts->shown[0]->presentation.prompt->routeStateToDisplay->count(), 0) << "without a journey";

  ASSERT_EQ(route({stop('E')}), TKVRouteStatus::kOK);
  // A faster route is never offered in place of the best: the sample is a traffic report.
  session->stateDispatcher()->setRoutingOptions(
      TKVNavigationRoutingOptions{.routingStrategy = TKVNavigationRoutingStrategy::kShorter});
  simulator->simulateNavigationPrompt();
  ASSERT_EQ(prompts->shown.size(), 2u);
  const TKVNPromptModel& prompt = *prompts->shown[1]->presentation.prompt;
  EXPECT_EQ(prompt.promptType, TKVNPromptType::kTrafficReport);
  EXPECT_EQ(prompt.title().string(), "Simulated Prompt Title");
  EXPECT_EQ(prompt.subtitle().string(), "Simulated Prompt Subtitle");
  EXPECT_EQ(prompt.routeStateToDisplay, session->stateDispatcher()->journeyPlan()->routeState);

  simulator->simulateTrafficIncidentReport();  // Nowhere to show it.
  const auto cards = std::make_shared<Cards>();
  simulator->setNavigationMapController(cards);
  EXPECT_EQ(simulator->navigationMapController(), cards);
  simulator->simulateTrafficIncidentReport();
  ASSERT_EQ(cards->shown.size(), 1u);
  const TKVDIncident& incident = cards->shown[0];
  EXPECT_EQ(incident.title, "Title");
  EXPECT_EQ(incident.subtitle, "Subtitle");
  EXPECT_TRUE(incident.detailsResolved);
  EXPECT_FALSE(TKVCoordinateIsValid(incident.coordinate) || TKVCoordinateIsValid(incident.alongTheRouteCoordinate));
  EXPECT_EQ(foundation::ArchiveObject(incident),
            foundation::ArchiveObject(TKVDIncident{.title = "Title", .subtitle = "Subtitle", .detailsResolved = true}))
      << "every other field is empty";
}

TEST_F(Navigator, TheSimulatorSaysWhichSpeedItIgnoresAndKeepsTheRest) {
  std::vector<std::string> advice;
  const Observation observed = TKVObserveDiagnostics(TKVDiagnosticKind::kDeveloperMessage,
                                                     [&](const std::string& message) { advice.push_back(message); });
  const auto simulator = session->locationSimulator();
  simulator->setSpeedMultiplier(0.5);
  simulator->setSpeedMultiplier(-2);
  EXPECT_EQ(simulator->speedMultiplier(), 0.5);
  simulator->setTravelSpeedMultiplier(-1);
  EXPECT_EQ(simulator->travelSpeedMultiplier(), 1);
  EXPECT_THAT(advice, ElementsAre("Navigation SDK error: Cannot set non-positive speed multiplier: -2.000000",
                                  "Navigation SDK error: Cannot set negative travelSpeedMultiplier: -1.000000"));
  EXPECT_FALSE(simulator->isLocationJitteringEnabled());
  simulator->setLocationJitteringEnabled(true);
  EXPECT_TRUE(simulator->isLocationJitteringEnabled());
}

// Whatever takes the simulator elsewhere ends the route request it still has open; a recorded track does not.
TEST_F(Navigator, EachNewSimulationCancelsTheSimulatorsPendingRouteRequest) {
  ASSERT_EQ(route({stop('E')}), TKVRouteStatus::kOK);
  const auto simulator = session->locationSimulator();
  const std::string track = "<event-track>" + TKVDPseudotrackEventFromCoordinate(map.at('H'))->XML() + "</event-track>";
  const struct {
    std::string_view name;
    std::function<void()> call;
    bool cancels;
  } calls[] = {
      {"coordinate", [&] { simulator->simulateLocationAtCoordinate(map.at('B')); }, true},
      {"invalid coordinate",
       [&] {
         EXPECT_THROW(simulator->simulateLocationAtCoordinate(kCLLocationCoordinate2DInvalid),
                      foundation::InvalidArgumentException);
       },
       true},
      {"existing route", [&] { simulator->simulateLocationsAlongExistingRoute(); }, true},
      {"stop", [&] { simulator->stopSimulation(); }, true},
      {"track", [&] { simulator->simulateLocationsWithXmlString(track); }, false},
  };
  for (const auto& each : calls) {
    SCOPED_TRACE(each.name);
    std::optional<TKVRouteStatus> status;
    server->setFault(kTKVRequestIDDirections, {.delaySeconds = 2});
    simulator->simulateAlongNewRouteToDestinations({stop('H')}, [&](TKVRouteStatus answer) { status = answer; });
    dispatch::RunFor(0.5);
    each.call();
    ASSERT_TRUE(dispatch::RunUntil([&] { return status.has_value(); }, 60));
    EXPECT_EQ(*status == TKVRouteStatus::kCancelled, each.cancels);
    simulator->stopSimulation();
  }
  server->setFault(kTKVRequestIDDirections, {});
}

// A recorded track is replayed, and a new simulation takes over at once rather than after the track's next wait.
TEST_F(Navigator, ReplaysARecordedTrackUntilANewSimulationTakesOver) {
  const auto provider = session->roadSnappedLocationProvider();
  provider->addListener(host);
  provider->startUpdatingLocation();
  const auto simulator = session->locationSimulator();
  const auto fix = [&](char place, int64_t ms) {
    return TKVDLocationTrackEvent::generateXML(
        {{.coordinate = map.at(place), .horizontalAccuracy = 5, .timestamp = TKVNSDateFromTimeMs(ms)}}, ms);
  };
  // Ten minutes pass between the track's two fixes.
  simulator->simulateLocationsWithXmlString("<event-track>" + fix('H', 10000) + fix('E', 610000) + "</event-track>");
  dispatch::RunFor(5);
  ASSERT_TRUE(host->location);
  EXPECT_LT(host->location->distanceFromLocation({.coordinate = map.at('H')}), 30);
  simulator->simulateLocationAtCoordinate(map.at('B'));
  dispatch::RunFor(5);
  EXPECT_LT(host->location->distanceFromLocation({.coordinate = map.at('B')}), 30);
}

TEST_F(Navigator, APausedSimulationStandsStillAndBadSpeedsAreIgnored) {
  const auto simulator = session->locationSimulator();
  simulator->setSpeedMultiplier(0);
  EXPECT_EQ(simulator->speedMultiplier(), 1);
  simulator->setTravelSpeedMultiplier(-1);
  EXPECT_EQ(simulator->travelSpeedMultiplier(), 1);
  simulator->setTravelSpeedMultiplier(0);
  EXPECT_EQ(simulator->travelSpeedMultiplier(), 0);
  simulator->setTravelSpeedMultiplier(1);

  const auto provider = session->roadSnappedLocationProvider();
  provider->addListener(host);
  provider->startUpdatingLocation();
  ASSERT_EQ(route({stop('E')}), TKVRouteStatus::kOK);
  simulator->simulateLocationsAlongExistingRoute();
  dispatch::RunFor(10);
  simulator->setPaused(true);
  dispatch::RunFor(1);
  dispatch::RunFor(10);  // The snapped location comes to rest.
  const CLLocation paused = host->location.value();
  dispatch::RunFor(20);
  EXPECT_LT(host->location->distanceFromLocation(paused), 1);
  simulator->setPaused(false);
  dispatch::RunFor(10);
  EXPECT_GT(host->location->distanceFromLocation(paused), 50);
}

/// Two ways round a block, so that a route comes with an alternate.
/// A turn, then a stretch long enough for the guidance to say how far it goes on just after the turn.
class NavigatorBeforeALongStretch : public NavigatorOver {
 protected:
  NavigatorBeforeALongStretch()
      : NavigatorOver(local_service::Drawing(
            R"(
      A---B
          |
          |
          C-------------D )",
            {{"AB", "High Street"}, {"BCD", "Quay"}}, /*metersPerCharacter=*/100)) {}
};

TEST_F(NavigatorBeforeALongStretch, APostedManeuverIsTakenDownOnceItHasBeenDriven) {
  TKVx_QNVRegistry::shared().install<LocalNotificationPresenter>(host);
  foundation::Application::shared().setState(foundation::ApplicationState::kBackground);
  bool takenDown = false;
  host->onEvent = [&](auto) { takenDown = takenDown || (!host->notifications.empty() && host->notificationsUp == 0); };
  navigator->setGuidanceActive(true);
  ASSERT_EQ(route({stop('D')}), TKVRouteStatus::kOK);
  session->locationSimulator()->simulateLocationsAlongExistingRoute();
  ASSERT_TRUE(hears("at D"));
  EXPECT_TRUE(takenDown);
  foundation::Application::shared().setState(foundation::ApplicationState::kActive);
}

class NavigatorRoundABlock : public NavigatorOver {
 protected:
  NavigatorRoundABlock()
      : NavigatorOver(local_service::Drawing(
            R"(
      A---------B----------C
                |          |
                |          |
                |          |
                D----------E-----F
                           |
                           G )",
            {{"ABC", "High Street"}, {"BD", "Mill Lane"}, {"CEG", "Quay"}, {"DEF", "Pier"}})) {}

  void driveEast(double fromDegrees, double toDegrees) {
    for (double east = fromDegrees; east <= toDegrees + 1e-9; east += 0.0002)
      report({map.at('A').latitude, map.at('A').longitude + east}, 14);
  }
  int64_t routeCount() const { return navigator->navGuidanceManager()->navGuidanceState()->routeState()->count(); }
};

// The host hears of the new route once, when it comes, once more when the alternate is dropped as the driver keeps
// to the other, and again when the destinations are cleared, which leaves no route.
TEST_F(NavigatorRoundABlock, NewDestinationsInMidDriveChangeTheRouteOnce) {
  navigator->setGuidanceActive(true);
  ASSERT_EQ(route({stop('F')}), TKVRouteStatus::kOK);
  driveEast(0.0002, 0.0006);
  host->routeChanges = 0;
  ASSERT_EQ(route({stop('G')}), TKVRouteStatus::kOK);
  dispatch::RunFor(2);
  EXPECT_EQ(host->routeChanges, 1);
  ASSERT_EQ(routeCount(), 2);

  driveEast(0.0008, 0.0030);
  ASSERT_EQ(routeCount(), 2);
  EXPECT_EQ(host->routeChanges, 1);
  driveEast(0.0032, 0.0034);
  EXPECT_EQ(routeCount(), 1);
  EXPECT_EQ(host->routeChanges, 2);

  navigator->clearDestinations();
  dispatch::RunFor(1);
  EXPECT_EQ(host->routeChanges, 3);
}

TEST_F(NavigatorRoundABlock, OptionsAfterARouteTokenAskForEveryRouteAgain) {
  ASSERT_EQ(route({stop('G')}), TKVRouteStatus::kOK);
  std::optional<TKVRouteStatus> status;
  navigator->setDestinationsWithRouteToken({stop('G')}, "token", [&](TKVRouteStatus answer) { status = answer; });
  dispatch::RunUntil([&] { return status.has_value(); }, 60);
  ASSERT_EQ(status, TKVRouteStatus::kOK);
  const auto& dispatcher = *session->stateDispatcher();
  EXPECT_EQ(dispatcher.journeyPlan()->routeState->count(), 1) << "a token names one route";
  EXPECT_FALSE(dispatcher.routingOptions());

  ASSERT_EQ(route({stop('G')}), TKVRouteStatus::kOK);
  EXPECT_EQ(dispatcher.journeyPlan()->routeState->count(), 2);
  EXPECT_TRUE(dispatcher.routingOptions());
}

TEST_F(NavigatorRoundABlock, ACalloutSelectsARouteOnlyAmongTheRoutesItWasMadeFor) {
  ASSERT_EQ(route({stop('G')}), TKVRouteStatus::kOK);
  const auto& dispatcher = *session->stateDispatcher();
  const auto offered = dispatcher.journeyPlan()->routeState;
  ASSERT_EQ(offered->count(), 2);
  const TKVDTrip::Ptr first = (*offered)[0], second = (*offered)[1];
  ASSERT_EQ(dispatcher.journeyPlan()->selectedRoute(), first);

  navigator->userDidTapCallout(*TKVx_RouteState::stateWithRoutes({second, first}), 1);
  EXPECT_EQ(dispatcher.journeyPlan()->selectedRoute(), first) << "a callout of other routes";
  navigator->userDidTapCallout(*offered, 1);
  EXPECT_EQ(dispatcher.journeyPlan()->selectedRoute(), second);
}

TEST_F(NavigatorRoundABlock, ASimulatedRouteFollowsTheFirstOfTheRoutesFound) {
  ASSERT_EQ(route({stop('G')}), TKVRouteStatus::kOK);
  const auto found = session->stateDispatcher()->journeyPlan()->routeState;
  ASSERT_EQ(found->count(), 2);
  const auto passes = [](const TKVPolyline2D& line, TKVCoordinate node) {
    for (int i = 0; i < line.numberOfVertices(); ++i) {
      if (CLLocation{.coordinate = line.coordinateAtIndex(i)}.distanceFromLocation({.coordinate = node}) < 5)
        return true;
    }
    return false;
  };
  const bool firstViaC = passes(*(*found)[0]->polyline, map.at('C'));
  ASSERT_NE(firstViaC, passes(*(*found)[1]->polyline, map.at('C')));
  const TKVCoordinate taken = map.at(firstViaC ? 'C' : 'D'), other = map.at(firstViaC ? 'D' : 'C');
  navigator->clearDestinations();

  const auto provider = session->roadSnappedLocationProvider();
  provider->addListener(host);
  provider->startUpdatingLocation();
  double nearestTaken = 1e9, nearestOther = 1e9;
  session->locationSimulator()->simulateAlongNewRouteToDestinations({stop('G')}, nullptr);
  for (int second = 0; second < 120; ++second) {
    dispatch::RunFor(1);
    if (!host->location) continue;
    nearestTaken = std::min(nearestTaken, host->location->distanceFromLocation({.coordinate = taken}));
    nearestOther = std::min(nearestOther, host->location->distanceFromLocation({.coordinate = other}));
  }
  EXPECT_LT(nearestTaken, 30);
  EXPECT_GT(nearestOther, 60);
}

TEST_F(NavigatorRoundABlock, ARouteTappedDuringGuidanceIsTheOneGuided) {
  navigator->setGuidanceActive(true);
  ASSERT_EQ(route({stop('G')}), TKVRouteStatus::kOK);
  const auto offered = session->stateDispatcher()->journeyPlan()->routeState;
  ASSERT_EQ(offered->count(), 2);
  const TKVDTrip::Ptr second = (*offered)[1];
  navigator->userDidTapCallout(*offered, 1);
  dispatch::RunFor(1);
  EXPECT_EQ(navigator->navGuidanceManager()->navGuidanceState()->currentRoute(), second);
  EXPECT_EQ(session->stateDispatcher()->navGuidanceState()->currentRoute(), second);
}

}  // namespace

// The process-wide providers are held weakly, so the last session to go takes them with it.
TEST_F(Navigator, ASessionLetGoAfterItsDriveLeavesNoObjectBehind) {
  TKVServices::sharedServicesSync()->clientParameters()->navEventLoggingV2EnableLogging.setValue(true);
  auto recorder = TKVNavigationServices::sharedTransactionRecorder();
  navigator->setGuidanceActive(true);
  ASSERT_EQ(route({stop('E')}), TKVRouteStatus::kOK);
  navigator->setTransactionIDs({"parcel"}, nullptr);
  session->locationSimulator()->simulateLocationsAlongExistingRoute();
  ASSERT_TRUE(hears("at E"));
  const std::vector<std::weak_ptr<const void>> held = {session,
                                                       navigator,
                                                       session->navigationServices(),
                                                       session->locationPipeline(),
                                                       session->roadSnappedLocationProvider(),
                                                       navigator->navGuidanceManager(),
                                                       navigator->alertController(),
                                                       navigator->navSessionEventLogger(),
                                                       recorder,
                                                       TKVRoutingHandlerProvider::shared()};
  recorder = nullptr;
  session = nullptr;
  navigator = nullptr;
  dispatch::RunFor(60);
  for (size_t i = 0; i < held.size(); ++i) EXPECT_TRUE(held[i].expired()) << i;
}
