#include <numeric>

#include <absl/strings/str_cat.h>
#include <absl/time/time.h>
#include <gmock/gmock.h>

#include "map_framework/messages/request_ids.h"
#include "map_framework/services/logging/event_ids.h"
#include "map_framework/services/services.h"
#include "map_framework/services/storage.h"
#include "navigation/telemetry/usage/crash_detector.h"
#include "navigation/telemetry/usage/realtime_counter_logger.h"
#include "navigation/telemetry/usage/user_event3_logger.h"
#include "navigation/telemetry/usage/user_event_logger.h"
#include "platform/dispatch/run_loop.h"
#include "platform/foundation/application.h"
#include "support/platform/scripted_network.h"
#include "support/platform/test_platform.h"

namespace {

using ::testing::_;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::NiceMock;
using ::testing::Optional;
using ::testing::Pair;
using ::testing::Return;
using ::testing::UnorderedElementsAre;

/// A host's own page logging, whose processor and logger need not be the panel itself.
class HostControlPanel : public TKVUserEventLoggerControlPanel {
 public:
  MOCK_METHOD(std::shared_ptr<TKVUserEventProcessing>, userEventProcessor, (), (override));
  MOCK_METHOD(std::shared_ptr<TKVUserEventLogging>, logger, (), (override));
  MOCK_METHOD(std::string, recentServerEventID, (), (const, override));
  MOCK_METHOD(void, setRecentServerEventID, (const std::string&), (override));
  MOCK_METHOD(void, startLoggingAnonymously, (), (override));
  MOCK_METHOD(void, stopLoggingAnonymously, (), (override));
  MOCK_METHOD(void, appUserIDDidChangeTo, (std::optional<std::string>), (override));
  MOCK_METHOD(void, startForegroundSegmentLogging, (int32_t), (override));
  MOCK_METHOD(void, stopForegroundSegmentLogging, (), (override));
  MOCK_METHOD(void, appWillTerminate, (), (override));
  MOCK_METHOD(void, resetStateForNewUser, (), (override));
  MOCK_METHOD(bool, logUserEventsToConsole, (), (const, override));
  MOCK_METHOD(void, setLogUserEventsToConsole, (bool), (override));
  MOCK_METHOD(std::function<bool(const TKVx_PRWUserEvent3&)>, debugOutputFilter, (), (const, override));
  MOCK_METHOD(void, setDebugOutputFilter, (std::function<bool(const TKVx_PRWUserEvent3&)>), (override));
};

std::vector<std::string> IDsOf(const std::vector<TKVx_PRWUserEvent3>& events) {
  std::vector<std::string> ids;
  for (const auto& event : events) ids.push_back(event.client_event_id());
  return ids;
}

void SetLoggingParameters(const std::function<void(TKVLoggingParameters&)>& change) {
  const auto parameters = TKVx_InjectTKVClientParameters();
  TKVLoggingParameters logging = parameters->loggingParameters();
  change(logging);
  parameters->setLoggingParameters(std::move(logging));
}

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

TEST_F(UsageLoggingTest, TheTransportKeepsFailedEventsAndHandsThemToARetrier) {
  struct Retrier : TKVUserEvent3Retrier {
    void saveUserEventsForRetrying(std::vector<TKVx_PRWUserEvent3> events, std::function<void()> handler) override {
      std::ranges::move(events, std::back_inserter(saved));
      if (handler) handler();
    }
    void retryMostRecentUserEvents(std::function<void()>) override { ++retries; }
    std::vector<TKVx_PRWUserEvent3> saved;
    int retries = 0;
  };
  struct Listener : TKVUserEvent3TransportListener {
    void userEvent3TransportWillSendEvent(TKVUserEvent3Transport&, const TKVx_PRWUserEvent3& event) override {
      told.push_back(event);
    }
    std::vector<TKVx_PRWUserEvent3> told;
  };
  const auto listener = std::make_shared<Listener>();
  transport->addListener(listener);
  const auto checkpoint = [&] { logger->addAppCheckpoint(TKVAppCheckpoint::kNavigationStarted); };

  checkpoint();
  EXPECT_EQ(transport->savePendingEvents(nullptr), 0) << "without a retrier the queue stays";
  transport->sendPendingEvents();
  checkpoint();
  transport->reset();  // Drops ":1", not the batch in flight.
  server->calls(kTKVRequestIDUserEvents).back().fail();
  EXPECT_THAT(IDsOf(queued()), ElementsAre(":0"));

  const auto retrier = std::make_shared<Retrier>();
  transport->setRetrier(retrier);
  transport->sendPendingEvents();
  server->calls(kTKVRequestIDUserEvents).back().fail();
  checkpoint();
  bool saved = false;
  EXPECT_EQ(transport->savePendingEvents([&] { saved = true; }), 1);
  EXPECT_TRUE(saved);
  EXPECT_THAT(IDsOf(retrier->saved), ElementsAre(":0", ":2"));
  EXPECT_THAT(queued(), IsEmpty());

  checkpoint();
  std::vector<bool> succeeded;
  const auto send = [&] { transport->sendPendingEvents([&](const auto& error) { succeeded.push_back(!error); }); };
  send();
  server->calls(kTKVRequestIDUserEvents).back().respond(TKVx_PRWUserEvent3ResponseProto());
  EXPECT_EQ(retrier->retries, 1);
  send();  // Nothing to send: answered at once.
  EXPECT_THAT(succeeded, ElementsAre(true, true));
  EXPECT_EQ(server->calls(kTKVRequestIDUserEvents).size(), 3);
  EXPECT_THAT(IDsOf(listener->told), ElementsAre(":0", ":1", ":2", ":3"));
}

TEST_F(UsageLoggingTest, TheTransportStampsEachBatchWhenItLeavesAndKeepsWhoTheUserIs) {
  TKVPageActivationEvent page(3, 100);
  page.eventID = "S:7";
  transport->sendTKVUserEvent(page);
  transport->sendTallyrunEvent(TKVx_PRWTallyrunUserEvent3Proto());
  const auto events = queued();
  ASSERT_EQ(events.size(), 1) << "counters do not travel as usage events";
  EXPECT_EQ(events[0].client_event_id(), "S:7");
  EXPECT_EQ(events[0].SerializeAsString(), page.processedUserEvent3Proto().SerializeAsString());

  dispatch::RunFor(5);
  const int64_t sentAt = clock->currentTimeMillis();
  transport->sendPendingEvents();
  dispatch::RunFor(5);
  EXPECT_EQ(server->calls(kTKVRequestIDUserEvents)
                .back()
                .message<TKVx_PRWUserEvent3RequestProto>()
                .client_send_timestamp_ms(),
            sentAt);

  EXPECT_EQ(transport->obfuscatedOxelID(), std::nullopt);
  for (const std::optional<std::string>& user : {std::optional<std::string>(""), {"u1"}, {}}) {
    logger->appUserIDDidChangeTo(user);
    EXPECT_EQ(transport->obfuscatedOxelID(), user) << user.value_or("(none)");
  }
}

TEST_F(UsageLoggingTest, AnInteractionCarriesWhatIsKnownOfItsElementAndWhenItHappened) {
  struct Marker : TKVVisualElement {
    explicit Marker(bool scrubbed) : scrubbed(scrubbed) {}
    std::string ei() const override { return "e"; }
    std::string ved() const override { return "v"; }
    uint64_t fprint() const override { return 77; }
    bool fprintScrubbed() const override { return scrubbed; }
    bool scrubbed;
  };
  const Marker plain(false), scrubbed(true);
  logger->addUserInteraction(TKVUserAction::kTap, 5, {.timestamp = 1234});
  logger->addUserInteraction(TKVUserAction::kTap, 5, TKVUserInteractionDetails::of(plain));
  logger->addUserInteraction(TKVUserAction::kTap, 5, TKVUserInteractionDetails::of(scrubbed));
  logger->addPrimaryUserAction(3, TKVx_kDRUXTypeForLoggingNone);
  logger->addPrimaryUserAction(3, 5, {.cardinalDirection = 2});
  const auto page = std::make_shared<int>();
  pages->activatePage(page, 100);
  TKVVEInteraction onPage(
      pages->logImpression({.VEType = 1, .pageLoggingContext = pages->pageLoggingContextFromPage(page)}), 1);
  onPage.FPrint = 9;
  onPage.scrubLocations = true;
  pages->logInteraction(onPage);

  const auto events = queued();
  ASSERT_EQ(events.size(), 7);
  const auto interaction = [&](int index) { return events[index].logged_ue3().user_interaction(); };
  EXPECT_EQ(events[0].raw_client_timestamp_ms(), 1234);
  EXPECT_FALSE(events[0].logged_ue3().has_raw_client_timestamp_ms());
  EXPECT_EQ(events[1].raw_client_timestamp_ms(), clock->currentTimeMillis());
  EXPECT_EQ(interaction(1).content_ei(), "e");
  EXPECT_EQ(interaction(1).content_ve().server_ved(), "v");
  EXPECT_EQ(interaction(1).feature_fprint(), 77);
  EXPECT_FALSE(interaction(1).has_is_feature_fprint_scrubbed());
  EXPECT_TRUE(interaction(2).is_feature_fprint_scrubbed());
  EXPECT_FALSE(interaction(2).has_feature_fprint()) << "a scrubbed element gives no fingerprint";
  EXPECT_EQ(interaction(3).primary_user_action(), 3);
  EXPECT_FALSE(interaction(3).has_action());
  EXPECT_FALSE(interaction(3).client_leaf_ve().has_ui_type()) << "not a type to log";
  EXPECT_FALSE(interaction(3).has_cardinal_direction());
  EXPECT_EQ(interaction(4).cardinal_direction(), 2);
  EXPECT_TRUE(interaction(6).is_feature_fprint_scrubbed());
  EXPECT_FALSE(interaction(6).has_feature_fprint()) << "locations are scrubbed";
  EXPECT_EQ(interaction(6).content_ve().server_ved(), TKVEncodeVED(onPage.loggedImpression->clickTrackingCGI));
}

TEST_F(UsageLoggingTest, CheckpointsCarryTheirTypeAndCrashesHowLongAgoTheyHappened) {
  const absl::Time now = TKVNSDateFromTimeMs(clock->currentTimeMillis());
  TKVx_LOGPRWAppEvent tripShared;
  tripShared.set_app_checkpoint(35);
  logger->addAppCheckpoint(TKVAppCheckpoint::kNavigationEnded);
  logger->addAppEvent(tripShared);
  logger->addAppCheckpoint(TKVAppCheckpoint::kCrash);
  logger->addAppUnknownCrashEventForDate(now - absl::Milliseconds(2500), 7);
  logger->addAppOOMCrashEventForDate(now - absl::Microseconds(2000400));

  const struct {
    std::optional<int> typeID;
    std::optional<int64_t> deltaMs;
    std::string exceptionClass;
    int64_t joinKey;
  } expected[] = {{std::nullopt, std::nullopt, "", 0},
                  {213609, std::nullopt, "", 0},
                  {18352, std::nullopt, "", 0},
                  {std::nullopt, 2500, "Exception", 7},
                  {std::nullopt, 2000, "java.lang.OutOfMemoryError", 0}};
  const auto events = queued();
  ASSERT_EQ(events.size(), std::size(expected));
  for (size_t i = 0; i < events.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& event = events[i];
    const auto& crash = event.logged_ue3().app_event().crash_info();
    EXPECT_EQ(event.logging_params().has_type_id() ? std::optional(event.logging_params().type_id()) : std::nullopt,
              expected[i].typeID);
    EXPECT_EQ(event.logged_ue3().has_delta_to_actual_time_ms()
                  ? std::optional(event.logged_ue3().delta_to_actual_time_ms())
                  : std::nullopt,
              expected[i].deltaMs);
    EXPECT_EQ(crash.exception_class(), expected[i].exceptionClass);
    EXPECT_EQ(crash.has_crash_join_key(), expected[i].joinKey != 0);
    EXPECT_EQ(crash.crash_join_key(), expected[i].joinKey);
  }
}

TEST_F(UsageLoggingTest, AnElementIsImpressedOnceAndAContainerAsTheElementsItHas) {
  struct Sign : TKVVisualElement {
    int32_t veType() const override { return 8; }
    bool isVisible() const override { return false; }
    std::string ei() const override { return "sign"; }
  } sign;
  struct List : TKVVisualElement {
    std::optional<int> maximumVisualElementCount() const override { return count; }
    bool getVisualElementAtIndex(int index, Child& child) const override {
      if (index == 1) return false;
      child.ei = "row" + std::to_string(index);
      child.veType = index == 0 ? 9 : TKVx_kDRUXTypeForLoggingNone;
      return true;
    }
    int count = 3;
  } list, empty;
  empty.count = 0;

  int grew = 0;
  const auto observer = [&](TKVUserEvent3ImpressionSet&) { ++grew; };
  EXPECT_TRUE(logger->addImpression(sign, {}, {}, observer));
  dispatch::RunFor(1);
  EXPECT_TRUE(logger->addImpression(sign, {}, {}, observer)) << "at another time, but the same";
  EXPECT_TRUE(logger->addImpression(empty, {}, {}, observer));
  EXPECT_FALSE(logger->addImpression(list)) << "the third row has no type of its own";
  EXPECT_TRUE(logger->addImpression(list, 10));
  EXPECT_EQ(grew, 1);
  logger->queueImpressions();

  const auto events = queued();
  ASSERT_EQ(events.size(), 1);
  std::vector<std::string> shown;
  for (const auto& element : events[0].visual_element()) {
    shown.push_back(absl::StrCat(element.data_element().reference().ei(), "/", element.ui_type(),
                                 element.has_visible() ? "/repressed" : ""));
  }
  EXPECT_THAT(shown, ElementsAre("sign/8/repressed", "row0/9", "row0/10", "row2/10", "/0"));
  EXPECT_EQ(events[0].logged_ue3().impressions().impression_size(), 4);
}

TEST_F(UsageLoggingTest, APageKeepsItsContextsUntilItIsGone) {
  auto page = std::make_shared<int>();
  pages->activatePage(page, 100);
  pages->activatePage(page, 100);
  pages->activatePage(page, 200, 42);
  pages->flushImpressions();  // Nothing to send, yet one number for each of the page's two contexts.
  EXPECT_EQ(logger->addAppCheckpoint(TKVAppCheckpoint::kNavigationStarted), ":8");

  std::vector<std::pair<int, int>> activations;
  for (const auto& event : queued()) {
    if (!event.logged_ue3().has_page_activated_event()) continue;
    const auto& activation = event.logged_ue3().page_activated_event();
    activations.emplace_back(activation.activation_id(), activation.client_ve_tree(0).ui_type());
  }
  EXPECT_THAT(activations, ElementsAre(std::pair(0, 100), std::pair(0, 100), std::pair(42, 200)));
  EXPECT_EQ(pages->activationIDForPage(std::make_shared<int>()), 1);

  pages->logImpression({.VEType = 1, .pageLoggingContext = pages->pageLoggingContextFromPage(page)});
  page = nullptr;
  pages->flushImpressions();  // Its last impressions leave, and its contexts with them.
  EXPECT_THAT(pages->pageLoggingContexts(), IsEmpty());
  EXPECT_EQ(queued().back().logged_ue3().impressions().impression(0).ui_type(), 1);

  for (const auto& [configured, used] : {std::pair(0, 60.0), std::pair(30, 30.0)}) {
    SetLoggingParameters([&](auto& logging) { logging.pageLoggingContextFlushPeriodSeconds = configured; });
    pages->startFlushingQueues();
    EXPECT_EQ(pages->currentFlushIntervalSeconds(), used);
  }
}

TEST_F(UsageLoggingTest, AttentionSamplesLeaveByTheirImpressionOnlyWhileTheServersWantThem) {
  const auto page = std::make_shared<int>();
  pages->activatePage(page, 100);
  const auto context = pages->loggingContextOfLastActivatedPage();
  const auto seen = pages->logImpression({.VEType = 1, .pageLoggingContext = context});
  const auto attend = [&](int64_t timeMS) {
    pages->logNormalUIAttention({.timeMS = timeMS, .frame = {{1.9, 2}, {30.7, 40}}, .visiblePercentage = 50}, *seen);
  };
  const auto attentionEvents = [&] {
    std::vector<TKVx_PRWUserEvent3> found;
    for (auto& event : queued()) {
      if (event.logged_ue3().has_attention_log()) found.push_back(std::move(event));
    }
    return found;
  };

  attend(1);
  pages->flushPendingEvents();  // Attention is not flushed: the sample waits.
  SetLoggingParameters([](auto& logging) { logging.enableNormalUiAttentionLogging = true; });
  pages->flushPendingEvents();  // Flushed, but not to be sent: dropped.
  SetLoggingParameters([](auto& logging) { logging.iprwSendNormalUiAttentionEventsToServer = true; });
  pages->flushPendingEvents();
  EXPECT_THAT(attentionEvents(), IsEmpty());

  attend(2);
  attend(3);
  pages->flushPendingEvents();
  const auto events = attentionEvents();
  ASSERT_EQ(events.size(), 1);
  EXPECT_EQ(events[0].logging_params().logical_parent_id(), seen->baseImpressionsEventID);
  const auto& log = events[0].logged_ue3().attention_log();
  EXPECT_EQ(log.message_index(), 1);
  ASSERT_EQ(log.event_size(), 2);
  EXPECT_EQ(log.event(1).raw_client_timestamp_ms(), 3);
  EXPECT_EQ(log.event(1).left(), 1);
  EXPECT_EQ(log.event(1).width(), 30);
}

TEST_F(UsageLoggingTest, AttentionWaitsWhileItsLoggingIsOffAndNeedsTheEventOfItsImpression) {
  const auto page = std::make_shared<int>();
  pages->activatePage(page, 100);
  const auto seen = pages->logImpression({.VEType = 1, .pageLoggingContext = pages->pageLoggingContextFromPage(page)});
  EXPECT_EQ(pages->logImpression({.VEType = TKVx_kDRUXTypeForLoggingNone,
                                  .pageLoggingContext = pages->pageLoggingContextFromPage(page)}),
            nullptr);
  pages->logNormalUIAttention({.timeMS = 1, .frame = {{0, 0}, {10, 10}}}, *seen);
  pages->logNormalUIAttention({.timeMS = 9, .frame = {{0, 0}, {10, 10}}}, TKVLoggedVEImpression{});
  const auto other = std::make_shared<int>();
  pages->activatePage(other, 200);
  const auto seenThere =
      pages->logImpression({.VEType = 1, .pageLoggingContext = pages->pageLoggingContextFromPage(other)});
  pages->logNormalUIAttention({.timeMS = 2, .frame = {{0, 0}, {10, 10}}}, *seenThere);
  pages->flushPendingEvents();
  SetLoggingParameters([](auto& logging) {
    logging.enableNormalUiAttentionLogging = true;
    logging.iprwSendNormalUiAttentionEventsToServer = true;
  });
  pages->flushPendingEvents();
  std::vector<std::pair<int64_t, int32_t>> samples;  // Time and message index.
  for (const auto& event : queued()) {
    const auto& log = event.logged_ue3().attention_log();
    for (const auto& sample : log.event()) samples.emplace_back(sample.raw_client_timestamp_ms(), log.message_index());
  }
  ASSERT_THAT(samples, UnorderedElementsAre(Pair(1, _), Pair(2, _)));
  EXPECT_NE(samples[0].second, samples[1].second) << "each event has its own index";
}

TEST_F(UsageLoggingTest, APlaceholderPageStandsInUntilAPageIsActivated) {
  const auto context = pages->loggingContextOfLastActivatedPage();
  EXPECT_EQ(context->pageVEType(), 5266);
  EXPECT_NE(context->associatedPage(), nullptr) << "the placeholder is kept alive";
  EXPECT_EQ(pages->loggingContextOfLastActivatedPage(), context);
  const auto page = std::make_shared<int>();
  pages->activatePage(page, 100);
  EXPECT_EQ(context->associatedPage(), nullptr);
}

TEST_F(UsageLoggingTest, AnImpressionOnAContextANewUserDroppedIsStillSent) {
  const auto page = std::make_shared<int>();
  pages->activatePage(page, 100);
  const auto context = pages->pageLoggingContextFromPage(page);
  pages->logImpression({.VEType = 6, .pageLoggingContext = context});
  pages->resetStateForNewUser();
  ASSERT_EQ(queued().back().logged_ue3().impressions().impression_size(), 1) << "the old user's leave first";
  EXPECT_EQ(queued().back().logged_ue3().impressions().impression(0).ui_type(), 6);
  EXPECT_THAT(pages->pageLoggingContexts(), IsEmpty());
  pages->logImpression({.VEType = 7, .pageLoggingContext = context});
  pages->flushImpressions();
  EXPECT_EQ(queued().back().logged_ue3().impressions().impression(0).ui_type(), 7);
}

TEST_F(UsageLoggingTest, TheCounterSurvivesARestartAndWraps) {
  defaults->setNextLoggerSequenceID(4294967294);
  relaunch();
  EXPECT_EQ(logger->addPrefetchUpgrade(1, "ei"), ":4294967294");
  relaunch();
  EXPECT_EQ(logger->addPrefetchUpgrade(1, "ei"), ":4294967295");
  EXPECT_EQ(logger->addPrefetchUpgrade(1, "ei"), ":0");
}

TEST_F(UsageLoggingTest, AResetZeroesTheCountersAndWhatWasReadOfThem) {
  defaults->setNextLoggerSequenceID(7);
  defaults->setLoggerClientCounter(4294967296 + 9);
  relaunch();
  EXPECT_EQ(logger->nextSequenceID(), 7u);
  EXPECT_EQ(logger->clientCounter(), 9u) << "kept to 32 bits";
  logger->reset();
  EXPECT_EQ(logger->nextSequenceID(), 0u);
  EXPECT_EQ(logger->clientCounter(), 0u);
  EXPECT_EQ(defaults->nextLoggerSequenceID(), 0u);
  EXPECT_EQ(defaults->loggerClientCounter(), 0u);
}

TEST_F(UsageLoggingTest, TheFirstImpressionFixesTheIDsAndTimeOfTheEventToCome) {
  TKVUserEvent3ImpressionSet set(clock, pages);
  EXPECT_EQ(set.timestamp(), -1);
  EXPECT_TRUE(set.clientEventID().empty());
  ASSERT_TRUE(set.addEi("ei", "ved", 7, /*isVisible=*/true, /*timestampMillis=*/1234));
  ASSERT_TRUE(set.addEi("ei", "other", 7, /*isVisible=*/true, /*timestampMillis=*/5678));
  EXPECT_EQ(set.timestamp(), 1234);
  const std::string clientEventID = set.clientEventID();
  EXPECT_FALSE(clientEventID.empty());
  EXPECT_EQ(pages->lastLoggedEventID(), clientEventID) << "the next event follows the impressions";
  const auto event = set.userEvent();
  ASSERT_TRUE(event);
  EXPECT_EQ(event->client_event_id(), clientEventID);
  EXPECT_EQ(event->logged_ue3().sequence_id(), set.sequenceID());
  EXPECT_EQ(event->raw_client_timestamp_ms(), 1234);

  const uint32_t sequenceID = set.sequenceID();
  set.removeAllObjects();
  EXPECT_EQ(set.sequenceID(), sequenceID);
  EXPECT_EQ(set.timestamp(), -1);
  EXPECT_TRUE(set.clientEventID().empty());
  EXPECT_TRUE(set.parentEventID().empty());

  // The event takes the first time there is, even when an earlier impression had none.
  ASSERT_TRUE(set.addEi("ei", "ved", 7, /*isVisible=*/true, /*timestampMillis=*/-1));
  EXPECT_EQ(set.timestamp(), -1);
  ASSERT_TRUE(set.addEi("ei", "ved", 7, /*isVisible=*/true, /*timestampMillis=*/99)) << "the same, at a time";
  EXPECT_EQ(set.count(), 1);
  EXPECT_EQ(set.timestamp(), 99);
  EXPECT_EQ(set.userEvent()->raw_client_timestamp_ms(), 99);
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

TEST_F(UsageLoggingTest, AnImpressionIsContainedOnlyByAnElementOfItsPagesCurrentActivation) {
  const auto page = std::make_shared<int>();
  const auto other = std::make_shared<int>();
  pages->activatePage(page, 100);
  pages->activatePage(other, 200);
  const auto context = pages->pageLoggingContextFromPage(page);
  const auto show = [&](const TKVUserEventLogger::Context& where, int type, TKVLoggedVEImpression::Ptr container) {
    const auto logged =
        pages->logImpression({.VEType = type, .pageLoggingContext = where, .containingVE = std::move(container)});
    return std::pair(logged, where->impressionForID(logged->uniqueID())->containingVE != nullptr);
  };
  const auto list = show(context, 1, nullptr).first;
  const auto foreign = show(pages->pageLoggingContextFromPage(other), 1, nullptr).first;
  EXPECT_TRUE(show(context, 2, list).second);
  EXPECT_FALSE(show(context, 3, foreign).second) << "another page's element";
  const TKVLoggedUserEvent again = pages->activatePage(page, 100);
  EXPECT_FALSE(show(context, 4, list).second) << "an element of the page's earlier activation";
  pages->flushImpressions();
  std::vector<int32_t> typesUnderTheActivation;
  for (const auto& event : queued()) {
    if (event.logging_params().logical_parent_id() != again.eventID) continue;
    for (const auto& impression : event.logged_ue3().impressions().impression())
      typesUnderTheActivation.push_back(impression.ui_type());
  }
  EXPECT_THAT(typesUnderTheActivation, ElementsAre(4));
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

TEST_F(UsageLoggingTest, AHostsControlPanelGivesTheIDsTakesThePagesAndHearsOfUserChanges) {
  // The library's loggers play the host's processor and page logger, kept apart by their counters.
  const auto processor = TKVUserEventLogger::create(clock, defaults, transport);
  for (int i = 0; i < 5; ++i) pages->nextSequenceID();
  const auto panel = std::make_shared<NiceMock<HostControlPanel>>();
  ON_CALL(*panel, userEventProcessor()).WillByDefault(Return(processor));
  ON_CALL(*panel, logger()).WillByDefault(Return(pages));
  ON_CALL(*panel, recentServerEventID()).WillByDefault(Return("S"));
  TKVUserEvent3Logger hosted(clock, defaults, panel, transport);

  EXPECT_EQ(hosted.addUserInteraction(TKVUserAction::kTap, 11), ":0");
  EXPECT_EQ(processor->lastLoggedEventID(), ":0");
  EXPECT_EQ(hosted.recentServerEventID(), "S");

  hosted.enableQuorvaneLoggerForVeLogging();
  const TKVLoggedPage page = std::make_shared<int>();
  hosted.activatePage(page, 30, 4);
  ASSERT_TRUE(hosted.addImpressionVeType(7));
  const auto logged = hosted.pendingImpressions().impressions().back().loggedWithPage;
  ASSERT_NE(logged, nullptr);
  EXPECT_EQ(logged->pageLoggingContext.lock(), processor->pageLoggingContextFromPage(page));
  EXPECT_THAT(pages->pageLoggingContexts(), ElementsAre(processor->pageLoggingContextFromPage(page)));

  EXPECT_CALL(*panel, appUserIDDidChangeTo(Optional(std::string("u"))));
  EXPECT_CALL(*panel, startLoggingAnonymously());
  hosted.appUserIDDidChangeTo("u");
  hosted.startLoggingAnonymously();
}

TEST_F(UsageLoggingTest, OnlyAProcessThatDiedWhileActiveCountsAsACrash) {
  struct Delegate : TKVNavigationCrashDetectorDelegate {
    void crashDetectorDidStartupWithCrash(TKVNavigationCrashDetector&,
                                          std::optional<TKVNavigationCrash> crash) override {
      crashed.push_back(crash.has_value());
    }
    std::vector<bool> crashed;
  };
  const auto delegate = std::make_shared<Delegate>();
  const auto runAndDie = [&](bool activeAtDeath) {
    relaunch();
    TKVNavigationCrashDetector detector(logger, transport, clock);
    detector.setDelegate(delegate);
    detector.setNavSDKRunning(true);
    for (bool active : {true, false, true, activeAtDeath}) detector.setApplicationActive(active);
    return server->calls(kTKVRequestIDUserEvents);
  };
  EXPECT_THAT(runAndDie(false), IsEmpty());
  EXPECT_THAT(runAndDie(true), IsEmpty());
  const auto calls = runAndDie(true);
  ASSERT_EQ(calls.size(), 1);
  EXPECT_EQ(calls[0].message<TKVx_PRWUserEvent3RequestProto>().event(0).logged_ue3().app_event().app_checkpoint(), 22);
  EXPECT_THAT(delegate->crashed, ElementsAre(false, false, true));

  // Within one process only a reset makes a detector look again; it finds the marker of the run above.
  TKVNavigationCrashDetector::resetHasCrashDetectionRunYet();
  TKVNavigationCrashDetector again(logger, transport, clock);
  again.setDelegate(delegate);
  again.setApplicationActive(true);
  again.setNavSDKRunning(true);
  EXPECT_THAT(delegate->crashed, ElementsAre(false, false, true, true));

  // A reset while the marker is this detector's own looks at the next time the marker is written, and finds none.
  TKVNavigationCrashDetector::resetHasCrashDetectionRunYet();
  again.setApplicationActive(true);
  again.setNavSDKRunning(true);
  EXPECT_EQ(delegate->crashed.size(), 4) << "nothing changed, so nothing is checked";
  again.setApplicationActive(false);
  again.setNavSDKRunning(false);
  again.setApplicationActive(true);
  EXPECT_EQ(delegate->crashed.size(), 4) << "not running: no marker, no check";
  again.setNavSDKRunning(true);
  EXPECT_THAT(delegate->crashed, ElementsAre(false, false, true, true, false));
  EXPECT_EQ(server->calls(kTKVRequestIDUserEvents).size(), 2) << "one crash per dead process";
}

TEST_F(UsageLoggingTest, TheCrashDetectorsStepsCanBeTakenOneByOne) {
  struct Delegate : TKVNavigationCrashDetectorDelegate {
    void crashDetectorDidStartupWithCrash(TKVNavigationCrashDetector&,
                                          std::optional<TKVNavigationCrash> crash) override {
      crashed.push_back(crash.has_value());
    }
    std::vector<bool> crashed;
  };
  const auto delegate = std::make_shared<Delegate>();
  TKVNavigationCrashDetector detector(logger, transport, clock);
  detector.setDelegate(delegate);
  detector.checkForCrashes();
  detector.writeDirtyFile();
  EXPECT_TRUE(detector.dirtyFileExists());
  detector.checkForCrashes();
  EXPECT_THAT(delegate->crashed, ElementsAre(false, true));
  detector.clearDirtyFile();
  EXPECT_FALSE(detector.dirtyFileExists());
  detector.clearDirtyFile();  // Already gone: nothing to report.
  detector.logCrash({});
  dispatch::RunUntilIdle();
  const auto calls = server->calls(kTKVRequestIDUserEvents);
  ASSERT_EQ(calls.size(), 2);
  for (const auto& call : calls)
    EXPECT_EQ(call.message<TKVx_PRWUserEvent3RequestProto>().event(0).logged_ue3().app_event().app_checkpoint(), 22);
  EXPECT_THAT(delegate->crashed, ElementsAre(false, true)) << "logging a crash does not tell the delegate";
}

TEST_F(UsageLoggingTest, WarmStartsAreCountedAfterTheColdOne) {
  TKVNavigationTallyrunLogger counters({.experimentIds = {9}}, "1.0", nullptr);
  counters.setLoggingParams({.experimentIds = {4}});  // Kept, but the counters go on with those they began with.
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

TEST_F(UsageLoggingTest, ACountersOwnDimensionsGiveWayToWhatTheLoggerMustSet) {
  const auto mirror = std::make_shared<TKVMapsSDKLogger>();
  TKVNavigationTallyrunLogger counters({}, "1.0", [&] { return mirror; });
  counters.setRealtimeLogger(TKVx_TQJTallyrunLogger({.logSource = 7, .qosTier = 3}));
  TKVx_PrwTallyrunCountersDimensions custom;
  custom.set_client_surface(9);
  custom.set_logging_metadata("x");
  custom.set_sdk_version("9.9");
  custom.set_client_build_type(7);
  custom.mutable_server_version_metadata()->add_experiment_id(5);
  custom.set_previous_repeated_event_time_ms(1);
  const auto tracked = TKVx_InjectTKVServerVersionMetadataTracking(TKVMapSessionIDMake())
                           ->serverVersionMetadataOnlyUsingInitialValue(true);

  const std::pair<TKVRealtimeCounter, std::string> cases[] = {
      {TKVRealtimeCounter::kUncleanTermination, tracked ? tracked->ShortDebugString() : ""},
      {TKVRealtimeCounter::kStartup, "experiment_id: 5"},
      {TKVRealtimeCounter::kLaunchRecovery, "experiment_id: 5"},
  };
  for (const auto& [counter, serverVersion] : cases) {
    counters.logIncrementForCounter(counter, &custom);
    EXPECT_EQ(counters.latestLoggedDimensions()->previous_repeated_event_time_ms(), 1) << "nothing stored yet";
    const int64_t firstMs = clock->currentTimeMillis();
    dispatch::RunFor(2);
    counters.logIncrementForCounter(counter, &custom);
    const auto& logged = *counters.latestLoggedDimensions();
    EXPECT_EQ(logged.client_surface(), 9);
    EXPECT_EQ(logged.logging_metadata(), "x");
    EXPECT_EQ(logged.sdk_version(), "9.9");
    EXPECT_EQ(logged.client_build_type(), 1);
    EXPECT_EQ(logged.server_version_metadata().ShortDebugString(), serverVersion) << static_cast<int>(counter);
    EXPECT_EQ(logged.previous_repeated_event_time_ms(), firstMs);
    EXPECT_THAT(mirror->takeEvents(), ElementsAre(TKVMXLogEvent{3010, 0, static_cast<int32_t>(counter), 1},
                                                  TKVMXLogEvent{3010, 0, static_cast<int32_t>(counter), 1}));
  }
  const auto calls = server->calls(kTKVRequestIDLogEvent);
  ASSERT_EQ(calls.size(), 6);
  for (const auto& call : calls) {
    const auto event = call.message<TKVx_TQJTallyrunLogEvent>();
    EXPECT_EQ(event.log_source(), 7);
    EXPECT_EQ(event.experiment_id_size(), 0) << "none given, none attached";
  }
}

}  // namespace

// In real time, so that the background queue races the thread that flushes.
TEST(UserEventLoggerWorkQueue, TasksRunOneAtATimeInOrderWhereverTheyRun) {
  const auto queue = std::make_shared<TKVUserEventLoggerWorkQueue>();
  std::vector<int> ran;
  for (int task = 0; task < 2000; ++task) {
    queue->dispatchTask([&ran, task] { ran.push_back(task); });
    if (task % 500 == 0) queue->flushPendingTasks();
  }
  queue->flushPendingTasks();
  std::vector<int> expected(2000);
  std::iota(expected.begin(), expected.end(), 0);
  EXPECT_EQ(ran, expected);
  EXPECT_FALSE(queue->executeOneTask());
}
