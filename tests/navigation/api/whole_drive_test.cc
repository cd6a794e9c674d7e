#include <filesystem>
#include <functional>
#include <mutex>

#include <gmock/gmock.h>

#include "local_service/directions/directions.h"
#include "map_framework/messages/request_ids.h"
#include "map_framework/messages/traffic.pb.h"
#include "map_framework/messages/user_events.pb.h"
#include "map_framework/services/analytics.h"
#include "map_framework/services/client_parameters.h"
#include "map_framework/services/error_reporter.h"
#include "map_framework/services/network/http_client.h"
#include "map_framework/services/registry.h"
#include "map_framework/services/services.h"
#include "map_framework/services/storage.h"
#include "navigation/api/state/state_dispatcher.h"
#include "navigation/guidance/guidance_manager.h"
#include "navigation/voice/alert_controller.h"
#include "navigation/voice/canned/voice_bundle_service.h"
#include "platform/audio/audio_device.h"
#include "platform/dispatch/queue.h"
#include "platform/foundation/application.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/url.h"
#include "proto/snapping/snapping_parameters.pb.h"
#include "support/drive/drive.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr char kBlock[] = R"(
    A------B------C------F
           |      |
           |      |
           |      |
           D------E )";
const std::vector<local_service::DrawnWay> kBlockWays = {
    {"ABCF", "High Street"}, {"BD", "Mill Lane"}, {"DE", "Quay"}, {"EC", "Bridge Road"}};

using DirectionsRequest = TKVx_PRWDFerrowDirectionsRequestProto;
using DirectionsAnswer = TKVx_PRWDFerrowDirectionsResponseProto;

TKVx_PRWDUpdateRouteParamsProto::UpdateType UpdateType(const DirectionsRequest& request) {
  return request.request().update_route_params().update_type();
}

// Answers each directions request from the drive's own map, first showing the request and its answer to `look`,
// which may change the answer, or leave the request unanswered by returning false.
void AnswerDirectionsAfter(local_service::LocalService& service,
                           std::function<bool(const DirectionsRequest&, DirectionsAnswer&)> look) {
  service.setHandler(
      kTKVRequestIDDirections,
      [&service, look = std::move(look)](const TKVTransportRequest& request) -> std::optional<std::string> {
        DirectionsRequest message;
        if (!message.ParseFromString(request.body)) return std::nullopt;
        auto answer = local_service::AnswerDirections(service.network(), message, request.locations);
        if (!look(message, answer)) return std::nullopt;
        return answer.SerializeAsString();
      });
}

// Answers each directions request from the drive's own map with every trip's distance given in `units`.
void AnswerDirectionsIn(local_service::LocalService& service, TKVx_QELVDDistance::Units units) {
  AnswerDirectionsAfter(service, [units](const DirectionsRequest&, DirectionsAnswer& answer) {
    for (auto& trip : *answer.mutable_response()->mutable_directions()->mutable_trip())
      trip.mutable_summary()->mutable_distance()->set_units(units);
    return true;
  });
}

TEST(WholeDrive, AnnouncesATurnBeforeItAndArrives) {
  Drive drive(kBlock, kBlockWays);
  ASSERT_EQ(drive.navigate("A", "D"), TKVRouteStatus::kOK);
  drive.follow("AB");
  EXPECT_THAT(drive.speech(), Contains(HasSubstr("right onto Mill Lane")));
  EXPECT_FALSE(std::filesystem::is_empty(TKVDirectoryURL(foundation::Directory::kCaches) / "AlertsCache/networkTTS"))
      << "where the speech is kept";
  drive.follow("BD");
  EXPECT_TRUE(drive.arrived());
  EXPECT_EQ(drive.reroutes(), 0);
  EXPECT_EQ(drive.navigator().navigatorState(), TKVNavigatorState::kRouteReady);
}

// Each navigator's speech is synthesised into a file, which is read when the words are spoken.
TEST(WholeDrive, TwoSessionsGuidedAtOnceEachSpeakTheirOwnWords) {
  Drive drive("C------A------B", {{"CAB", "High Street"}});
  const auto other = TKVNavigationServices::createNavigationSession();
  other->setStarted(true);
  other->navigator()->setGuidanceActive(true);
  other->navigator()->setDestinations({*TKVNavigationWaypoint::create(drive.at('C'))}, nullptr);
  ASSERT_EQ(drive.navigate("A", "B"), TKVRouteStatus::kOK);
  dispatch::RunFor(5);
  EXPECT_THAT(drive.speech(), testing::IsSupersetOf({"Head east on High Street", "Head west on High Street"}));
}

TEST(WholeDrive, FollowsTheDriverOntoAnotherStreet) {
  struct Listener : TKVNavigatorListener {
    void navigatorDidRequestRerouteWithMetadata(TKVNavigator&,
                                                const TKVNavigatorRerouteRequestEventMetadata& metadata) override {
      causedByDivergence.push_back(metadata.rerouteRequestWasCausedByDivergence);
    }
    std::vector<bool> causedByDivergence;
  };
  Drive drive(kBlock, kBlockWays);
  drive.navigate("A", "F");
  const auto listener = std::make_shared<Listener>();
  drive.navigator().addListener(listener);
  std::vector<TKVNavigationNavState> states;  // Each change of it.
  std::vector<bool> publishedBeforeTold;      // With each changed route, whether the session's state already has it.
  drive.onNavInfo = [&](const TKVNavigationNavInfo& info) {
    if (states.empty() || states.back() != info.navState()) states.push_back(info.navState());
    if (info.routeChanged())
      publishedBeforeTold.push_back(drive.session()->stateDispatcher()->navGuidanceState() == info.guidanceState());
  };
  drive.follow("ABDECF");
  EXPECT_EQ(drive.reroutes(), 1);
  EXPECT_THAT(listener->causedByDivergence, ElementsAre(true));
  ASSERT_FALSE(states.empty());
  EXPECT_EQ(states.back(), TKVNavigationNavState::kEnroute) << "rerouting ends with the new route";
  EXPECT_THAT(publishedBeforeTold, testing::AllOf(testing::Not(testing::IsEmpty()), testing::Each(true)));
  EXPECT_THAT(drive.roadNames(), ElementsAre("High Street", "Mill Lane", "Quay", "Bridge Road", "High Street"));
  EXPECT_TRUE(drive.arrived());
  EXPECT_FALSE(drive.navigator().isReroutePending());
  const auto logged = TKVServices::sharedServicesSync()->logger()->takeEvents();
  const auto event = [](int32_t type, int32_t status) {
    return testing::AllOf(testing::Field(&TKVMXLogEvent::eventType, type),
                          testing::Field(&TKVMXLogEvent::status, status));
  };
  EXPECT_THAT(logged, Contains(event(3004, 1))) << "the reroute, timed";
  EXPECT_THAT(logged, Contains(event(3006, 1))) << "a step announced ahead of it";
  EXPECT_THAT(logged, Contains(event(3008, 1))) << "the heartbeat at arrival";
}

// The reroute's time then holds time in the background, which says little of how long the servers took.
TEST(WholeDrive, ARerouteAnsweredAfterTheApplicationCameBackIsLoggedAsInterrupted) {
  struct Listener : TKVNavigatorListener {
    void navigatorDidRequestRerouteWithMetadata(TKVNavigator&,
                                                const TKVNavigatorRerouteRequestEventMetadata&) override {
      foundation::Application::shared().setState(foundation::ApplicationState::kBackground);
    }
  };
  Drive drive(kBlock, kBlockWays);
  ASSERT_EQ(drive.navigate("A", "F"), TKVRouteStatus::kOK);
  drive.service().setFault(kTKVRequestIDDirections, {.delaySeconds = 3});
  const auto listener = std::make_shared<Listener>();
  drive.navigator().addListener(listener);
  drive.onNavInfo = [](const TKVNavigationNavInfo&) {
    foundation::Application::shared().setState(foundation::ApplicationState::kActive);
  };
  const auto logger = TKVServices::sharedServicesSync()->logger();
  logger->takeEvents();
  drive.follow("ABDECF");
  ASSERT_EQ(drive.reroutes(), 1);
  std::vector<int32_t> statuses;
  for (const auto& event : logger->takeEvents())
    if (event.eventType == 3004) statuses.push_back(event.status);
  EXPECT_THAT(statuses, ElementsAre(2));
}

TEST(WholeDrive, ADriverWhoSetsOffAgainstTheFirstRouteIsRoutedOnceTheWayTheyGo) {
  // Setting off at a fork, with a receiver unsure of its course, snapping holds its own course back for a while.
  Drive drive(
      R"(
      A------B------C
      |        X    |
      |             |
      D-------------E )",
      {{"ABC", "High Street"}, {"BX", "Fork Lane"}, {"AD", "Mill Lane"}, {"DE", "Quay"}, {"CE", "Bridge Road"}});
  drive.receiver = [](const CLLocation& fix, int) {
    CLLocation reported = fix;
    reported.courseAccuracy = 45;
    return std::vector{reported};
  };
  std::vector<std::optional<int32_t>> rerouteHeadings;
  AnswerDirectionsAfter(drive.service(), [&](const DirectionsRequest& message, DirectionsAnswer&) {
    if (UpdateType(message) == TKVx_PRWDUpdateRouteParamsProto::REROUTE) {
      const auto& attributes = message.user_location_descriptor().attributes();
      rerouteHeadings.push_back(attributes.has_bearing_degrees() ? std::optional(attributes.bearing_degrees())
                                                                 : std::nullopt);
    }
    return true;
  });
  ASSERT_EQ(drive.navigate("B", "D"), TKVRouteStatus::kOK);
  EXPECT_THAT(drive.steps().front(), HasSubstr("west"));
  drive.follow("BCED");
  EXPECT_THAT(rerouteHeadings, ElementsAre(testing::Optional(90)));
  EXPECT_EQ(drive.reroutes(), 1);
  EXPECT_TRUE(drive.arrived());
}

TEST(WholeDrive, AReroutePendingEndsWithGuidance) {
  Drive drive(kBlock, kBlockWays);
  drive.navigate("A", "F");
  drive.service().setFault(kTKVRequestIDDirections,
                           {.error = foundation::MakeURLError(foundation::URLError::kNotConnectedToInternet)});
  drive.follow("ABD");
  ASSERT_GE(drive.reroutes(), 1);
  EXPECT_TRUE(drive.navigator().isReroutePending());
  drive.navigator().setGuidanceActive(false);
  EXPECT_FALSE(drive.navigator().isReroutePending());
}

TEST(WholeDrive, ASecondLegHasItsOwnSteps) {
  Drive drive(kBlock, kBlockWays);
  drive.navigate("A", "DE");
  drive.follow("ABD");
  ASSERT_EQ(drive.arrivals(), 1);
  drive.follow("DE");
  EXPECT_THAT(drive.steps(), Contains(HasSubstr("Head ")).Times(2));
  EXPECT_THAT(drive.steps(), Contains(HasSubstr("onto Mill Lane")).Times(1));
  EXPECT_THAT(drive.steps(), Contains(HasSubstr("Arrive")).Times(2));
  EXPECT_TRUE(drive.arrived());
  EXPECT_EQ(drive.reroutes(), 0);
}

constexpr char kParallel[] = R"(
           P--------------Q
    A-----B----------------C-----D )";
const std::vector<local_service::DrawnWay> kParallelWays = {{"ABCD", "Main Road", {{"highway", "primary"}}},
                                                            {"BPQC", "Back Lane"}};

TEST(WholeDrive, StaysOnTheRouteWhenFixesStrayTowardsAParallelRoad) {
  Drive drive(kParallel, kParallelWays);
  drive.navigate("A", "D");
  drive.errorMetersNorth = 18;
  drive.follow("ABCD");
  EXPECT_EQ(drive.reroutes(), 0);
  EXPECT_THAT(drive.roadNames(), ElementsAre("Main Road"));
}

TEST(WholeDrive, NoticesTheDriverOnAParallelRoad) {
  Drive drive(kParallel, kParallelWays);
  drive.navigate("A", "D");
  drive.follow("ABPQCD");
  EXPECT_THAT(drive.roadNames(), Contains("Back Lane"));
  EXPECT_TRUE(drive.arrived());
}

TEST(WholeDrive, CrossesATunnelWithoutFixes) {
  Drive drive("A--------B--------C------D",
              {{"AB", "West Road"}, {"BC", "Hill Tunnel", {{"tunnel", "yes"}}}, {"CD", "East Road"}});
  drive.navigate("A", "D");
  drive.follow("AB");
  drive.followWithoutFixes("BC");
  EXPECT_LT(drive.metersTo('C'), drive.metersTo('B'));
  drive.follow("CD");
  EXPECT_EQ(drive.reroutes(), 0);
  EXPECT_TRUE(drive.arrived());
}

TEST(WholeDrive, WalkersAndCyclistsTakeThePathThatCarsCannot) {
  for (const auto& [mode, speed] :
       {std::pair(TKVNavigationTravelMode::kWalking, 1.4), {TKVNavigationTravelMode::kCycling, 5}}) {
    Drive drive(
        kBlock,
        {{"ABCF", "High Street"}, {"BD", "Park Path", {{"highway", "path"}}}, {"DE", "Quay"}, {"EC", "Bridge Road"}},
        mode);
    drive.metersPerSecond = speed;
    ASSERT_EQ(drive.navigate("A", "D"), TKVRouteStatus::kOK);
    drive.follow("ABD");
    EXPECT_THAT(drive.steps(), Contains(HasSubstr("Park Path")));
    EXPECT_EQ(drive.reroutes(), 0);
    EXPECT_TRUE(drive.arrived());
  }
}

TEST(WholeDrive, GuidanceGoesOnWhenTheServersFail) {
  Drive drive(kBlock, kBlockWays);
  drive.metersPerSecond = 5;  // Slow enough for trip updates to fall due.
  drive.navigate("A", "F");
  drive.follow("AB");
  drive.service().setFault(kTKVRequestIDDirections, {.body = "garbage"});
  drive.service().setFault(kTKVRequestIDRoadGraphTile,
                           {.error = foundation::MakeURLError(foundation::URLError::kTimedOut)});
  drive.follow("BCF");
  EXPECT_GT(drive.service().requestCount(kTKVRequestIDDirections), 1);
  EXPECT_TRUE(drive.arrived());
}

// A trip update that keeps the route changes it only for `routeChanged()`, which hands out new step information for
// the same steps; the listeners hear of its traffic when that differs.
TEST(WholeDrive, ATripUpdateThatKeepsTheRouteIsTrafficNewsNotANewRoute) {
  struct Listener : TKVNavigatorListener {
    void navigatorDidChangeRoute(TKVNavigator&) override { heard.push_back("route"); }
    void navigatorDidUpdateTrafficData(TKVNavigator&) override { heard.push_back("traffic"); }
    std::vector<std::string> heard;
  };
  Drive drive(kBlock, kBlockWays);
  drive.metersPerSecond = 5;  // Slow enough for trip updates to fall due.
  int updates = 0;
  AnswerDirectionsAfter(drive.service(), [&](const DirectionsRequest& message, DirectionsAnswer& answer) {
    // The second update finds a jam ahead; the third finds it as it was.
    auto& trips = *answer.mutable_response()->mutable_directions()->mutable_trip();
    if (UpdateType(message) == TKVx_PRWDUpdateRouteParamsProto::TRIP_UPDATE && ++updates >= 2 && !trips.empty()) {
      auto& jam =
          *trips[0].mutable_traffic_data()->mutable_visual_traffic_report_polyline_rendering()->add_road_stretch();
      jam.set_offset_meters(100);
      jam.set_length_meters(50);
      jam.set_style(TKVx_QELVDTrafficData::VisualTrafficReportPolylineRendering::RoadStretch::TRAFFIC_JAM);
    }
    return true;
  });
  const auto listener = std::make_shared<Listener>();
  drive.navigator().addListener(listener);
  int routeChanges = 0;
  TKVNavigationStepInfo::Ptr before;
  std::vector<bool> sameStepNewObject;
  drive.onNavInfo = [&](const TKVNavigationNavInfo& info) {
    if (info.routeChanged() && before && info.currentStep()) {
      ++routeChanges;
      sameStepNewObject.push_back(info.currentStep()->step() == before->step() && info.currentStep() != before);
    }
    if (info.currentStep()) before = info.currentStep();
  };
  ASSERT_EQ(drive.navigate("A", "F"), TKVRouteStatus::kOK);
  drive.follow("ABCF");
  ASSERT_TRUE(drive.arrived());
  ASSERT_GE(updates, 3);
  EXPECT_EQ(routeChanges, updates);
  EXPECT_THAT(sameStepNewObject, testing::Each(true));
  EXPECT_THAT(listener->heard, ElementsAre("route", "traffic")) << "the route as it came, then the jam";
  EXPECT_EQ(drive.reroutes(), 0);
}

TEST(WholeDrive, EachTripUpdateIsTimedAndFollowedByTheProgressHeartbeatSinceTheOneBefore) {
  Drive drive(kBlock, kBlockWays);
  drive.metersPerSecond = 5;  // Slow enough for trip updates to fall due.
  int updates = 0;
  AnswerDirectionsAfter(drive.service(), [&](const DirectionsRequest& message, DirectionsAnswer&) {
    // The second one fails.
    return !(UpdateType(message) == TKVx_PRWDUpdateRouteParamsProto::TRIP_UPDATE && ++updates == 2);
  });
  ASSERT_EQ(drive.navigate("A", "F"), TKVRouteStatus::kOK);
  const auto logger = TKVServices::sharedServicesSync()->logger();
  logger->takeEvents();
  drive.follow("ABCF");
  ASSERT_GE(updates, 3);
  std::vector<TKVMXLogEvent> timed;
  for (const auto& event : logger->takeEvents())
    if (event.logType == TKVMXLogEvent::kServiceLevelLogType) timed.push_back(event);
  std::vector<int32_t> tripStatuses;
  std::vector<std::pair<int32_t, int32_t>> heartbeats;  // Latency and status.
  for (size_t i = 0; i < timed.size(); ++i) {
    if (timed[i].eventType == 3008) heartbeats.emplace_back(timed[i].latencyMs, timed[i].status);
    if (timed[i].eventType != 3005) continue;
    tripStatuses.push_back(timed[i].status);
    ASSERT_LT(i + 1, timed.size());
    EXPECT_EQ(timed[i + 1].eventType, 3008) << "after trip update " << tripStatuses.size();
  }
  EXPECT_THAT(tripStatuses, Contains(0)) << "the failed one";
  EXPECT_EQ(std::ranges::count(tripStatuses, 1), std::ssize(tripStatuses) - 1);
  // Each heartbeat is the mean time between progress reports since the one before, a fix a second here; the last,
  // as guidance stops at the arrival just logged, has had none.
  ASSERT_GE(heartbeats.size(), 3u);
  EXPECT_EQ(heartbeats.back(), std::pair(0, 0));
  heartbeats.pop_back();
  for (const auto& [latency, status] : heartbeats) {
    EXPECT_NEAR(latency, 1000, 100);
    EXPECT_EQ(status, 1);
  }
}

// A route that takes another line makes what is being said out of date.
TEST(WholeDrive, ANewRouteCutsOffTheWordsBeingSpoken) {
  struct Speaker : AudioSink {
    std::vector<std::string> heard;
    std::function<void()> onSecondWords;
    bool play(PlaybackID, const AudioClip::Ptr& clip, float) override {
      heard.push_back(clip->title());
      if (heard.size() == 2) dispatch::MainQueue().async(onSecondWords);
      return true;
    }
    void setGain(PlaybackID, float gain) override {
      if (gain == 0) heard.push_back("(silenced)");
    }
    void stop(PlaybackID) override { heard.push_back("(stopped)"); }
  };
  Drive drive(kBlock, kBlockWays);
  const auto speaker = std::make_shared<Speaker>();
  AudioDevice::shared().setSink(speaker);
  ASSERT_EQ(drive.navigate("A", "F"), TKVRouteStatus::kOK);
  speaker->onSecondWords = [&] {
    drive.navigator().setDestinations({*TKVNavigationWaypoint::create(drive.at('F'))}, nullptr);
  };
  drive.follow("ABCF");
  ASSERT_GE(speaker->heard.size(), 3u);
  EXPECT_EQ(speaker->heard[2], "(silenced)") << speaker->heard[1];
}

TEST(WholeDrive, AListenerMayClearTheDestinationsFromItsCallback) {
  Drive drive(kBlock, kBlockWays);
  drive.navigate("A", "F");
  drive.onNavInfo = [&](const TKVNavigationNavInfo& info) {
    if (info.distanceToFinalDestinationMeters() < 500) drive.navigator().clearDestinations();
  };
  drive.follow("ABCF");
  EXPECT_EQ(drive.navigator().navigatorState(), TKVNavigatorState::kNoRoute);
  EXPECT_FALSE(drive.arrived());
  EXPECT_LT(drive.metersTo('F'), 10);
}

TEST(WholeDrive, ReroutesAndArrivesOnFlowTiles) {
  for (const bool withLanes : {false, true}) {
    SCOPED_TRACE(withLanes);
    prw::SnappingParameters snapping;
    snapping.set_use_flow_tiles(true);
    snapping.set_use_lane_boundary_observations(withLanes);
    Drive drive(kBlock, kBlockWays, TKVNavigationTravelMode::kDriving, snapping.SerializeAsString());
    drive.navigate("A", "F");
    drive.follow("ABDECF");
    EXPECT_EQ(drive.reroutes(), 1);
    EXPECT_TRUE(drive.arrived());
  }
}

TEST(WholeDrive, ItsUsageEventsLeaveInTheOrderTheyHappenedEachNamingTheOneBefore) {
  Drive drive(kBlock, kBlockWays);
  std::vector<TKVx_PRWUserEvent3> sent;
  drive.service().setHandler(kTKVRequestIDUserEvents, [&](const TKVTransportRequest& request) {
    TKVx_PRWUserEvent3RequestProto batch;
    batch.ParseFromString(request.body);
    sent.insert(sent.end(), batch.event().begin(), batch.event().end());
    return std::optional(TKVx_PRWUserEvent3ResponseProto().SerializeAsString());
  });
  drive.navigate("A", "D");
  drive.follow("ABD");

  ASSERT_GE(sent.size(), 2);
  std::vector<int> checkpoints;
  int summaries = 0;
  for (size_t i = 0; i < sent.size(); ++i) {
    const auto& logged = sent[i].logged_ue3();
    if (logged.has_app_event()) checkpoints.push_back(logged.app_event().app_checkpoint());
    summaries += logged.has_navigation_session();
    if (i == 0) continue;
    EXPECT_EQ(sent[i].logging_params().logical_parent_id(), sent[i - 1].client_event_id()) << i;
    EXPECT_EQ(logged.sequence_id(), sent[i - 1].logged_ue3().sequence_id() + 1) << i;
  }
  EXPECT_THAT(checkpoints, ElementsAre(5, 6)) << "guidance began and ended";
  EXPECT_EQ(summaries, 1);
}

// Guidance that ends at the arrival lets the arrival be said to its end; guidance switched off in silence lets go of
// the voice at once. Either way nothing of the drive is left to be said again.
TEST(WholeDrive, TheArrivalIsSaidToItsEndAndThenTheVoiceIsLetGo) {
  struct Speaker : AudioSink {
    std::vector<std::string> heard;
    bool play(PlaybackID, const AudioClip::Ptr& clip, float) override {
      heard.push_back(clip->title());
      return true;
    }
    void setGain(PlaybackID, float gain) override {
      if (gain == 0) heard.push_back("(silenced)");
    }
    void stop(PlaybackID) override { heard.push_back("(stopped)"); }
  };
  struct Listener : TKVNavigatorListener {
    std::function<void()> onOff;
    void navigatorDidChangeGuidanceActive(TKVNavigator&, bool active) override {
      if (!active) onOff();
    }
  };
  for (const bool toTheEnd : {true, false}) {
    SCOPED_TRACE(toTheEnd ? "to the end" : "switched off");
    Drive drive(kBlock, kBlockWays);
    const auto listener = std::make_shared<Listener>();
    std::optional<bool> speakingAtOff;
    listener->onOff = [&] { speakingAtOff = drive.navigator().alertController()->isAudioPlaying(); };
    drive.navigator().addListener(listener);
    const auto speaker = std::make_shared<Speaker>();
    AudioDevice::shared().setSink(speaker);
    TKVx_AlertController& alerts = *drive.navigator().alertController();
    const size_t listening = alerts.listeners().size();
    ASSERT_EQ(drive.navigate("A", "D"), TKVRouteStatus::kOK);
    if (toTheEnd) {
      drive.follow("ABD");
      ASSERT_TRUE(drive.arrived());
      ASSERT_EQ(speakingAtOff, true) << "the arrival is still being said";
    } else {
      drive.follow("AB");
      dispatch::RunFor(20);
      ASSERT_FALSE(alerts.isAudioPlaying());
      ASSERT_TRUE(alerts.lastCompletedPlayJob());
      drive.navigator().setGuidanceActive(false);
      EXPECT_FALSE(alerts.lastCompletedPlayJob());
    }
    dispatch::RunFor(20);
    EXPECT_THAT(speaker->heard, testing::Not(Contains(HasSubstr("(")))) << testing::PrintToString(speaker->heard);
    EXPECT_FALSE(alerts.lastCompletedPlayJob());
    EXPECT_EQ(alerts.listeners().size(), listening);
  }
}

// Only a journey set by a route token names its route again when asking for a new one.
TEST(WholeDrive, AReroutePassesOnTheRoutesTokenOnlyForAJourneySetByOne) {
  for (const bool byToken : {false, true}) {
    SCOPED_TRACE(byToken ? "by token" : "by destinations");
    Drive drive(kBlock, kBlockWays);
    std::vector<std::string> tokens;  // Of each reroute.
    AnswerDirectionsAfter(drive.service(), [&](const DirectionsRequest& message, DirectionsAnswer&) {
      if (UpdateType(message) == TKVx_PRWDUpdateRouteParamsProto::REROUTE)
        tokens.push_back(message.request().options().reroute_input().reroute_token());
      return true;
    });
    ASSERT_EQ(drive.navigate("A", "F"), TKVRouteStatus::kOK);
    if (byToken) {
      drive.navigator().setGuidanceActive(false);
      std::optional<TKVRouteStatus> status;
      drive.navigator().setDestinationsWithRouteToken({*TKVNavigationWaypoint::create(drive.at('F'))}, "token",
                                                      [&](TKVRouteStatus answer) { status = answer; });
      ASSERT_TRUE(dispatch::RunUntil([&] { return status.has_value(); }, 60));
      ASSERT_EQ(status, TKVRouteStatus::kOK);
      drive.navigator().setGuidanceActive(true);
    }
    const auto guided = drive.navigator().navGuidanceManager()->navGuidanceState()->currentRoute();
    ASSERT_TRUE(guided->rerouteToken);
    drive.follow("ABD");
    ASSERT_FALSE(tokens.empty());
    EXPECT_EQ(tokens.front(), byToken ? *guided->rerouteToken : "");
  }
}

// New destinations replace the journey that a request on its way was for, so its answer is dropped.
TEST(WholeDrive, NewDestinationsDropTheAnswerToAReroutePending) {
  struct Listener : TKVNavigatorListener {
    std::function<void()> onReroute;
    void navigatorDidRequestRerouteWithMetadata(TKVNavigator&,
                                                const TKVNavigatorRerouteRequestEventMetadata&) override {
      dispatch::MainQueue().async(std::exchange(onReroute, nullptr));
    }
  };
  Drive drive(kBlock, kBlockWays);
  ASSERT_EQ(drive.navigate("A", "F"), TKVRouteStatus::kOK);
  drive.service().setFault(kTKVRequestIDDirections, {.delaySeconds = 10});
  const auto listener = std::make_shared<Listener>();
  std::optional<TKVRouteStatus> status;
  listener->onReroute = [&] {
    drive.service().setFault(kTKVRequestIDDirections, {});
    drive.navigator().setDestinations({*TKVNavigationWaypoint::create(drive.at('E'))},
                                      [&](TKVRouteStatus answer) { status = answer; });
  };
  drive.navigator().addListener(listener);
  drive.follow("ABD");
  ASSERT_EQ(status, TKVRouteStatus::kOK);
  dispatch::RunFor(20);
  const auto& line = *drive.navigator().navGuidanceManager()->navGuidanceState()->currentRoute()->polyline;
  const TKVCoordinate end = line.coordinateAtIndex(line.numberOfVertices() - 1);
  EXPECT_LT(CLLocation{.coordinate = end}.distanceFromLocation({.coordinate = drive.at('E')}), 30);
}

// Offline, the voice speaks the clips of the stored bundle in the route's units, even when the locale measures in
// others: the servers answer in kilometres a driver whose locale counts in miles, or in miles one whose locale counts
// in kilometres, and only the bundle in the route's units is there.
TEST(WholeDrive, OfflineTheVoiceSpeaksFromTheStoredBundleInTheRoutesUnits) {
  const struct {
    const char* locale;
    TKVx_QELVDDistance::Units answered;
    XEJDistanceUnit stored;
  } kCases[] = {{"en_GB", TKVx_QELVDDistance::KILOMETERS, XEJDistanceUnit::kMetric},
                {"en_IE", TKVx_QELVDDistance::MILES, XEJDistanceUnit::kImperial}};
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.locale);
    Drive drive(kBlock, kBlockWays);
    foundation::Locale::setCurrent(foundation::Locale(row.locale));
    TKVNavigationServices::sharedNavigationServicesSync()->cannedVoiceBundleService()->voiceBundleForDistanceUnit(
        row.stored);
    dispatch::RunFor(1);
    drive.service().setFault(kTKVRequestIDResource,
                             {.error = foundation::MakeURLError(foundation::URLError::kNotConnectedToInternet)});
    const auto parameters = TKVx_InjectTKVClientParameters();
    TKVTextToSpeechParameters speech = parameters->textToSpeechParameters();
    speech.synthesisMode = 0;
    parameters->setTextToSpeechParameters(speech);
    AnswerDirectionsIn(drive.service(), row.answered);
    ASSERT_EQ(drive.navigate("A", "D"), TKVRouteStatus::kOK);
    drive.follow("ABD");
    ASSERT_TRUE(drive.arrived());
    dispatch::RunFor(10);
    EXPECT_THAT(drive.speech(), testing::IsSupersetOf({"Head east", "Turn right", "You have arrived"}));
  }
}

// Passes each request to the speech server on after a delay, and writes down its words.
class SpeechRequests : public TKVHTTPClient {
 public:
  static std::shared_ptr<SpeechRequests> install(double delaySeconds) {
    auto requests = std::make_shared<SpeechRequests>(
        delaySeconds, TKVx_QNVRegistry::shared().serviceOrDefault<TKVHTTPClient, TKVCurlHTTPClient>());
    TKVx_QNVRegistry::shared().install<TKVHTTPClient>(requests);
    return requests;
  }
  SpeechRequests(double delaySeconds, std::shared_ptr<TKVHTTPClient> server)
      : delaySeconds_(delaySeconds), server_(std::move(server)) {}

  void perform(const TKVHTTPRequest& request, std::stop_token stop, Completion completion) override {
    const size_t text = request.url.find("text=");
    if (text != std::string::npos) words.push_back(foundation::PercentDecode(request.url.substr(text + 5)));
    dispatch::GlobalQueue().after(delaySeconds_, [server = server_, request, stop, completion = std::move(completion)] {
      server->perform(request, stop, completion);
    });
  }

  std::vector<std::string> words;

 private:
  const double delaySeconds_;
  const std::shared_ptr<TKVHTTPClient> server_;
};

// A turn is synthesised as it comes near, so that a speech server slower than the 2 s that an announcement waits for
// is still heard in full rather than in the recorded clips. Both speak the distance in the locale's units, whatever
// units the route is in.
TEST(WholeDrive, ATurnIsSynthesisedAheadSoThatASlowSpeechServerIsHeardInFull) {
  const struct {
    const char* locale;
    TKVx_QELVDDistance::Units answered;
    const char* prepared;
  } kCases[] = {{"en_US", TKVx_QELVDDistance::MILES, "In 500 feet, turn right onto Mill Lane"},
                {"en_IE", TKVx_QELVDDistance::MILES, "In 200 meters, turn right onto Mill Lane"}};
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.locale);
    Drive drive(kBlock, kBlockWays);
    foundation::Locale::setCurrent(foundation::Locale(row.locale));
    SpeechRequests::install(/*delaySeconds=*/3);
    AnswerDirectionsIn(drive.service(), row.answered);
    ASSERT_EQ(drive.navigate("A", "D"), TKVRouteStatus::kOK);
    drive.follow("ABD");
    EXPECT_THAT(drive.speech(), testing::IsSupersetOf({row.prepared, "Turn right onto Mill Lane"}));
  }
}

// A failed reroute is logged and lets go of the speech made ahead for the route: back on it, the words still to come
// are made again.
TEST(WholeDrive, AFailedRerouteLetsGoOfTheSpeechMadeAhead) {
  Drive drive(kBlock, kBlockWays);
  const auto speech = SpeechRequests::install(/*delaySeconds=*/0);
  std::mutex mutex;
  std::vector<std::string> logged;
  const Observation observed = TKVObserveDiagnostics(TKVDiagnosticKind::kLog, [&](const std::string& message) {
    const std::scoped_lock lock(mutex);
    logged.push_back(message);
  });
  ASSERT_EQ(drive.navigate("A", "F"), TKVRouteStatus::kOK);
  drive.follow("AB");
  ASSERT_EQ(std::ranges::count(speech->words, "You have arrived"), 1) << "made ahead";
  drive.service().setFault(kTKVRequestIDDirections, {.body = "garbage"});
  drive.follow("BDB");
  ASSERT_GE(drive.reroutes(), 1);
  drive.service().setFault(kTKVRequestIDDirections, {});
  drive.follow("BCF");
  ASSERT_TRUE(drive.arrived());
  EXPECT_EQ(std::ranges::count(speech->words, "In 500 feet, you will reach your destination"), 2);
  EXPECT_EQ(std::ranges::count(speech->words, "You have arrived"), 2);
  const std::scoped_lock lock(mutex);
  EXPECT_THAT(logged, Contains("TKVNavigator failed to fetch an updated route whilst guidance was enabled."));
}

}  // namespace
