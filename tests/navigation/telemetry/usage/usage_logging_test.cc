#include <gmock/gmock.h>

#include "map_framework/messages/request_ids.h"
#include "map_framework/services/services.h"
#include "map_framework/services/storage.h"
#include "navigation/telemetry/usage/crash_detector.h"
#include "navigation/telemetry/usage/realtime_counter_logger.h"
#include "navigation/telemetry/usage/user_event3_logger.h"
#include "platform/dispatch/run_loop.h"
#include "platform/foundation/application.h"
#include "support/platform/scripted_network.h"
#include "support/platform/test_platform.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class UsageLoggingTest : public PlatformTest {
 protected:
  UsageLoggingTest() { launch(); }

  void launch() {
    server = ScriptedTransport::install();
    const auto services = TKVServices::sharedServicesSync();
    clock = services->clock();
    defaults = std::make_shared<TKVNUserDefaults>(TKVx_InjectStandardUserDefaults());
    transport = TKVCreateUserEvent3Transport(services->connection(), clock);
    pages = TKVUserEventLogger::create(clock, defaults, transport);
    logger = std::make_shared<TKVUserEvent3Logger>(clock, defaults, pages, transport);
    TKVNavigationCrashDetector::resetHasCrashDetectionRunYet();
  }

  void relaunch() {
    dispatch::RunUntilIdle();
    platform.restart();
    launch();
  }

  std::vector<TKVx_PRWUserEvent3> queued() {
    dispatch::RunUntilIdle();
    return transport->queuedEventsCopy();
  }

  /// "id<parent" of each event in the latest batch.
  std::vector<std::string> lastBatch() {
    const auto batch = server->calls(kTKVRequestIDUserEvents).back().message<TKVx_PRWUserEvent3RequestProto>();
    std::vector<std::string> ids;
    for (const auto& event : batch.event())
      ids.push_back(event.client_event_id() + "<" + event.logging_params().logical_parent_id());
    return ids;
  }

  std::shared_ptr<ScriptedTransport> server;
  std::shared_ptr<TKVTimingClock> clock;
  std::shared_ptr<TKVNUserDefaults> defaults;
  std::shared_ptr<TKVUserEvent3Transport> transport;
  std::shared_ptr<TKVUserEventLogger> pages;
  std::shared_ptr<TKVUserEvent3Logger> logger;
};

TEST_F(UsageLoggingTest, EventsLeaveChainedInOneBatchAndAFailedBatchFollowsNewerEvents) {
  logger->addUserInteraction(TKVUserAction::kAPICall, 10);
  logger->addUserInteraction(TKVUserAction::kTap, 11);
  transport->sendPendingEvents();
  EXPECT_THAT(lastBatch(), ElementsAre(":0<", ":1<:0"));

  logger->setRecentServerEventID("not:a server's");
  logger->setRecentServerEventID("S");
  logger->addAppCheckpoint(TKVAppCheckpoint::kNavigationStarted);
  server->calls(kTKVRequestIDUserEvents).back().fail();
  transport->sendPendingEvents();
  EXPECT_THAT(lastBatch(), ElementsAre("S:2<:1", ":0<", ":1<:0"));
}

TEST_F(UsageLoggingTest, TheCounterSurvivesARestartAndWraps) {
  defaults->setNextLoggerSequenceID(4294967294);
  relaunch();
  EXPECT_EQ(logger->addPrefetchUpgrade(1, "ei"), ":4294967294");
  relaunch();
  EXPECT_EQ(logger->addPrefetchUpgrade(1, "ei"), ":4294967295");
  EXPECT_EQ(logger->addPrefetchUpgrade(1, "ei"), ":0");
}

TEST_F(UsageLoggingTest, AnInteractionPointsAtThePendingImpressionThatItClearlyMeans) {
  EXPECT_FALSE(logger->addImpressionVeType(TKVx_kDRUXTypeForLoggingNone));
  for (const char* ved : {"a", "b", "b"}) logger->addImpressionEi("ei", ved, 7);
  logger->addUserInteraction(TKVUserAction::kTap, 7, {.ei = "ei", .ved = "b"});
  logger->addUserInteraction(TKVUserAction::kTap, 7, {.ei = "ei"});
  logger->addUserInteraction(TKVUserAction::kAPICall, 7, {.ei = "ei", .ved = "b"});
  logger->queueImpressions();

  const auto events = queued();
  ASSERT_EQ(events.size(), 4);
  const auto& linked = events[0].logged_ue3().user_interaction();
  EXPECT_EQ(events[0].client_event_id(), ":2");
  EXPECT_FALSE(linked.has_content_ei());
  EXPECT_EQ(linked.content_ve().ve().ve_index(), 1);
  EXPECT_EQ(events[1].logged_ue3().user_interaction().content_ei(), "ei");
  EXPECT_EQ(events[2].logged_ue3().user_interaction().content_ve().server_ved(), "b");
  EXPECT_EQ(events[3].client_event_id(), ":0");
  EXPECT_EQ(events[3].logged_ue3().sequence_id(), 1);
  EXPECT_THAT(events[3].visual_element(2).contains_elements(), ElementsAre(1, 0));
}

TEST_F(UsageLoggingTest, APagesImpressionsFormATreeOntoWhichLaterOnesAreGrafted) {
  const auto page = std::make_shared<int>();
  pages->activatePage(page, 100);
  pages->startFlushingQueues();
  const auto context = pages->loggingContextOfLastActivatedPage();
  const auto show = [&](int type, TKVLoggedVEImpression::Ptr container) {
    return pages->logImpression({.VEType = type, .pageLoggingContext = context, .containingVE = std::move(container)});
  };
  const auto list = show(1, nullptr);
  show(2, list);
  show(3, context->currentPageVELoggedImpression());
  dispatch::RunFor(60);
  EXPECT_EQ(show(1, nullptr), list);
  show(4, list);
  pages->activatePage(page, 100);
  EXPECT_NE(show(1, nullptr), list);

  const auto events = queued();  // Activation, tree, activation, graft.
  ASSERT_EQ(events.size(), 4);
  const auto& tree = events[1].ve_wrapper();
  ASSERT_EQ(tree.size(), 4);
  EXPECT_THAT(tree[0].ve().contains_elements(), ElementsAre(1));
  EXPECT_EQ(tree[3].ve().ui_type(), 100);
  EXPECT_THAT(tree[3].ve().contains_elements(), ElementsAre(0, 2));
  ASSERT_EQ(events[3].graft_size(), 1);
  EXPECT_THAT(events[3].graft(0).target().ve_offset_identifier().base(), ElementsAre(list->uniqueID()));
  EXPECT_EQ(events[3].logging_params().logical_parent_id(), events[1].client_event_id());
  EXPECT_THAT(platform.reportedErrors(), IsEmpty());
}

TEST_F(UsageLoggingTest, PageLoggingFlushesOnTheCallersThreadAtTermination) {
  logger->enableQuorvaneLoggerForVeLogging();
  logger->addImpressionVeType(7);
  foundation::Application::shared().reportTermination();
  const auto events = transport->queuedEventsCopy();
  ASSERT_EQ(events.size(), 2);
  EXPECT_EQ(events[0].logged_ue3().page_activated_event().client_ve_tree(0).ui_type(), kTKVUnknownPageVEType);
  EXPECT_EQ(events[1].logged_ue3().impressions().impression(0).ui_type(), 7);
}

TEST_F(UsageLoggingTest, OnlyAProcessThatDiedWhileActiveCountsAsACrash) {
  const auto runAndDie = [&](bool activeAtDeath) {
    relaunch();
    TKVNavigationCrashDetector detector(logger, transport, clock);
    detector.setNavSDKRunning(true);
    for (bool active : {true, false, true, activeAtDeath}) detector.setApplicationActive(active);
    return server->calls(kTKVRequestIDUserEvents);
  };
  EXPECT_THAT(runAndDie(false), IsEmpty());
  EXPECT_THAT(runAndDie(true), IsEmpty());
  const auto calls = runAndDie(false);
  ASSERT_EQ(calls.size(), 1);
  EXPECT_EQ(calls[0].message<TKVx_PRWUserEvent3RequestProto>().event(0).logged_ue3().app_event().app_checkpoint(), 22);
}

TEST_F(UsageLoggingTest, WarmStartsAreCountedAfterTheColdOne) {
  TKVNavigationTallyrunLogger counters({.experimentIds = {9}}, "1.0", nullptr);
  const auto returnToForeground = [] {
    foundation::Application::shared().setState(foundation::ApplicationState::kBackground);
    foundation::Application::shared().setState(foundation::ApplicationState::kActive);
  };
  returnToForeground();
  const int64_t coldStartMs = clock->currentTimeMillis();
  counters.logStartupIsColdStart(true);
  dispatch::RunFor(5);
  returnToForeground();

  const auto calls = server->calls(kTKVRequestIDLogEvent);
  ASSERT_EQ(calls.size(), 2);
  EXPECT_THAT(calls[1].message<TKVx_TQJTallyrunLogEvent>().experiment_id(), ElementsAre(9));
  EXPECT_FALSE(counters.latestLoggedDimensions()->cold_start());
  EXPECT_EQ(counters.latestLoggedDimensions()->previous_repeated_event_time_ms(), coldStartMs);
}

}  // namespace
