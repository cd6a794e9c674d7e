#include <limits>

#include <absl/hash/hash.h>
#include <absl/strings/str_cat.h>
#include <gmock/gmock.h>

#include "map_framework/services/logging/event_ids.h"
#include "map_framework/services/logging_types.h"
#include "map_framework/services/services.h"
#include "map_framework/services/storage.h"
#include "navigation/telemetry/usage/event_types.h"
#include "navigation/telemetry/usage/user_event_logger.h"
#include "platform/dispatch/run_loop.h"
#include "support/platform/scripted_network.h"
#include "support/platform/test_platform.h"

namespace {

class PageLoggingTest : public PlatformTest {
 protected:
  PageLoggingTest() {
    ScriptedTransport::install();
    const auto services = TKVServices::sharedServicesSync();
    transport = TKVCreateUserEvent3Transport(services->connection(), services->clock());
    pages = TKVUserEventLogger::create(
        services->clock(), std::make_shared<TKVNUserDefaults>(TKVx_InjectStandardUserDefaults()), transport);
  }

  /// The activation id and page type of each activation queued so far.
  std::vector<std::pair<int, int>> activations() {
    dispatch::RunUntilIdle();
    std::vector<std::pair<int, int>> found;
    for (const auto& event : transport->queuedEventsCopy()) {
      if (!event.logged_ue3().has_page_activated_event()) continue;
      const auto& activation = event.logged_ue3().page_activated_event();
      found.emplace_back(activation.activation_id(), activation.client_ve_tree(0).ui_type());
    }
    return found;
  }

  std::shared_ptr<TKVUserEvent3Transport> transport;
  std::shared_ptr<TKVUserEventLogger> pages;
};

using ::testing::ElementsAre;
using ::testing::Pair;

/// Tells which of its two sends each event came through, and passes everything on to the server's transport.
class TellingTransport final : public TKVUserEvent3Transport {
 public:
  explicit TellingTransport(std::shared_ptr<TKVUserEvent3Transport> inner) : inner_(std::move(inner)) {}

  void sendEvent(TKVx_PRWUserEvent3 event) override {
    sends.push_back("message");
    inner_->sendEvent(std::move(event));
  }
  void sendTKVUserEvent(const TKVUserEvent& event) override {
    sends.push_back("event " + std::to_string(event.processedUserEvent3Proto().foreground_segment().id()));
    inner_->sendTKVUserEvent(event);
  }
  void sendTallyrunEvent(const TKVx_PRWTallyrunUserEvent3Proto& event) override { inner_->sendTallyrunEvent(event); }
  void sendPendingEvents(CompletionHandler handler) override { inner_->sendPendingEvents(std::move(handler)); }
  size_t savePendingEvents(std::function<void()> callback) override {
    return inner_->savePendingEvents(std::move(callback));
  }
  void handleFailedEvents(std::vector<TKVx_PRWUserEvent3> events) override {
    inner_->handleFailedEvents(std::move(events));
  }
  void reset() override { inner_->reset(); }
  void startLoggingAnonymously() override { inner_->startLoggingAnonymously(); }
  void stopLoggingAnonymously() override { inner_->stopLoggingAnonymously(); }
  std::vector<TKVx_PRWUserEvent3> queuedEventsCopy() const override { return inner_->queuedEventsCopy(); }
  int queuedEventCount() const override { return inner_->queuedEventCount(); }
  void addListener(const std::shared_ptr<TKVUserEvent3TransportListener>& listener) override {
    inner_->addListener(listener);
  }
  void removeListener(const TKVUserEvent3TransportListener* listener) override { inner_->removeListener(listener); }
  std::shared_ptr<TKVUserEvent3Retrier> retrier() const override { return inner_->retrier(); }
  void setRetrier(std::shared_ptr<TKVUserEvent3Retrier> retrier) override { inner_->setRetrier(std::move(retrier)); }
  std::optional<std::string> obfuscatedOxelID() const override { return inner_->obfuscatedOxelID(); }
  void setObfuscatedOxelID(std::optional<std::string> id) override { inner_->setObfuscatedOxelID(std::move(id)); }

  std::vector<std::string> sends;

 private:
  const std::shared_ptr<TKVUserEvent3Transport> inner_;
};

TEST_F(PageLoggingTest, PageEventsReachTheTransportWholeAndFinishedMessagesAsSuch) {
  const auto telling = std::make_shared<TellingTransport>(transport);
  const auto services = TKVServices::sharedServicesSync();
  pages = TKVUserEventLogger::create(services->clock(),
                                     std::make_shared<TKVNUserDefaults>(TKVx_InjectStandardUserDefaults()), telling);
  const auto page = std::make_shared<int>();
  pages->startForegroundSegmentLogging(3);
  pages->activatePage(page, 100);
  pages->logImpression({.VEType = 1, .pageLoggingContext = pages->pageLoggingContextFromPage(page)});
  pages->sendEventForUE3Logger({});
  pages->flushImpressions();
  dispatch::RunUntilIdle();
  EXPECT_THAT(telling->sends, ElementsAre("event 3", "message", "event 3"));
  EXPECT_EQ(transport->queuedEventCount(), 3);
}

TEST_F(PageLoggingTest, AHostPreparesChainsAndSendsItsOwnEvents) {
  const auto telling = std::make_shared<TellingTransport>(transport);
  const auto services = TKVServices::sharedServicesSync();
  pages = TKVUserEventLogger::create(services->clock(),
                                     std::make_shared<TKVNUserDefaults>(TKVx_InjectStandardUserDefaults()), telling);
  EXPECT_EQ(pages->userEventProcessor(), pages);
  EXPECT_EQ(pages->logger(), pages);
  TKVVEInteraction first(nullptr, 1), second(nullptr, 2);
  TKVVEImpressionsEvent aside;
  pages->prepareEventForLogging(first);
  pages->prepareImpressionsAndAttentionsEventForLogging(aside);
  pages->prepareEventForLogging(second);
  EXPECT_EQ(first.logicalParent, "");
  EXPECT_EQ(aside.logicalParent, "") << "an impressions event hangs off no event";
  EXPECT_EQ(second.logicalParent, first.eventID) << "nor do later events hang off it";
  EXPECT_EQ(pages->lastLoggedEventID(), second.eventID);
  EXPECT_EQ(second.sequenceID, aside.sequenceID + 1);
  EXPECT_EQ(aside.wallclockTimestampMillis, services->clock()->currentTimeMillis());

  pages->startForegroundSegmentLogging(4);
  pages->addGlobalParametersToEvent(first);
  EXPECT_EQ(first.foregroundSegmentID, 4);
  pages->sendEvent(second);
  pages->resetStateForNewUser();
  EXPECT_THAT(telling->sends, ElementsAre("event 4")) << "sent at once";
  EXPECT_EQ(pages->lastLoggedEventID(), "");
}

TEST_F(PageLoggingTest, KeepsOnlyAServersEventIDAndThatAcrossARestart) {
  const auto services = TKVServices::sharedServicesSync();
  const auto defaults = std::make_shared<TKVNUserDefaults>(TKVx_InjectStandardUserDefaults());
  defaults->setRecentServerEventID("not:a server's");
  pages = TKVUserEventLogger::create(services->clock(), defaults, transport);
  EXPECT_EQ(pages->clientEventIDFromSequenceID(7), ":7");
  EXPECT_EQ(defaults->recentServerEventID(), std::nullopt);
  pages->setRecentServerEventID("S1");
  pages->setRecentServerEventID("not:a server's");
  EXPECT_EQ(pages->clientEventIDFromSequenceID(7), "S1:7");
  pages = TKVUserEventLogger::create(services->clock(), defaults, transport);
  EXPECT_EQ(pages->recentServerEventID(), "S1");
}

TEST(VEImpressionID, WrapsAndSkipsThePagesOwnElement) {
  const std::pair<int32_t, int32_t> cases[] = {
      {1, 2}, {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()}, {-2, -1}, {-1, 1}};
  for (const auto& [id, next] : cases) EXPECT_EQ(TKVNextVEImpressionID(id), next) << id;
}

TEST_F(PageLoggingTest, AnActivationWithMetadataBecomesTheCurrentPageOnlyWhenAskedAndMinusOneIsNoID) {
  const auto page = std::make_shared<int>();
  TKVx_LOGMapsImpressionData metadata;
  metadata.mutable_automated_logging_impression_metadata()->set_logged_by(
      TKVx_LOGMapsImpressionData::AutomatedLogging::AUTOMATIC_FRAMEWORK);

  pages->activatePage(page, 300, metadata, -1, /*isDefaultPage=*/false);
  EXPECT_NE(pages->loggingContextOfLastActivatedPage(), pages->pageLoggingContextFromPage(page))
      << "a placeholder stands in for the current page";
  pages->activatePage(page, 400, std::nullopt, -1, /*isDefaultPage=*/true);
  const auto context = pages->loggingContextOfLastActivatedPage();
  EXPECT_EQ(context, pages->pageLoggingContextFromPage(page)) << "no id: the page keeps its context and type";
  EXPECT_EQ(context->pageVEType(), 300);

  pages->logImpression({.VEType = 1, .pageLoggingContext = context});
  pages->flushImpressions();
  EXPECT_THAT(activations(), ElementsAre(Pair(0, 300), Pair(1, kTKVUnknownPageVEType), Pair(0, 300)));
  const auto events = transport->queuedEventsCopy();
  const auto& root = events.back().ve_wrapper(events.back().ve_wrapper_size() - 1).ve();
  EXPECT_EQ(root.ui_type(), 300);
  EXPECT_TRUE(root.maps_impression_data().has_automated_logging_impression_metadata()) << "the page's metadata";
}

TEST_F(PageLoggingTest, APageThatANewUserTookTheContextFromIsNotGivenItBackByALateImpression) {
  const auto page = std::make_shared<int>();
  pages->activatePage(page, 100);
  const auto old = pages->pageLoggingContextFromPage(page);
  pages->startLoggingAnonymously();
  EXPECT_EQ(pages->pageLoggingContextFromPage(page), nullptr);

  EXPECT_TRUE(pages->logImpression({.VEType = 1, .pageLoggingContext = old})) << "still logged, and flushed";
  EXPECT_EQ(pages->pageLoggingContextFromPage(page), nullptr);
  EXPECT_EQ(pages->activationIDForPage(page), 1) << "a new id, used up";
  pages->activatePage(page, 100);
  EXPECT_NE(pages->pageLoggingContextFromPage(page), old);
  EXPECT_THAT(activations(), ElementsAre(Pair(2, 100))) << "the first left with the reset";
}

TEST_F(PageLoggingTest, TerminationSendsWhatIsPendingOnTheCallersThread) {
  const auto page = std::make_shared<int>();
  pages->activatePage(page, 100);
  pages->logImpression({.VEType = 1, .pageLoggingContext = pages->pageLoggingContextFromPage(page)});
  pages->appWillTerminate();
  EXPECT_EQ(transport->queuedEventCount(), 2) << "without the work queue's thread having run";
}

TKVLoggedVEImpression::Ptr Logged(const std::string& eventID, int32_t uniqueID, int32_t VEType = 1) {
  TKVx_LOGClickTrackingCGI element;
  *element.mutable_ve_event_id() = TKVDecodeClientEventIdMessage(eventID);
  element.set_ve_type(VEType);
  element.mutable_ve_offset_identifier()->add_base(uniqueID);
  return std::make_shared<const TKVLoggedVEImpression>(TKVLoggedVEImpression{.clickTrackingCGI = element});
}

TEST_F(PageLoggingTest, AnImpressionsEventWithBrokenLinksIsReportedAndSentWithoutThem) {
  struct Case {
    const char* what;
    bool withPage;
    TKVLoggedVEImpression::Ptr container;
    const char* report;  // Its first words; null for none.
    int wrappers;        // Of the message sent.
  };
  const Case cases[] = {
      {"sound", true, Logged("S:5", 2), nullptr, 3},
      {"no page element", false, nullptr, "Non-grafting event without a page VE.", 0},
      {"container of another event", true, Logged("S:4", 1), "Containing VE in a different event", 3},
      {"container not in this event", true, Logged("S:5", 9), "Logged impression issued referring", 3},
  };
  const auto reportsSince = [&](size_t before) {
    const std::vector<std::string> all = platform.reportedErrors();
    return std::vector<std::string>(all.begin() + before, all.end());
  };
  for (const Case& c : cases) {
    const size_t before = platform.reportedErrors().size();
    TKVVEImpressionsEvent event;
    event.eventID = "S:5";
    event.pageVELoggedImpression = Logged("S:5", 0, 100);
    if (c.withPage) event.impressionsByID[0] = {.VEType = 100};
    event.impressionsByID[1] = {.VEType = 1, .containingVE = c.container, .uniqueID = 1};
    event.impressionsByID[2] = {.VEType = 2, .uniqueID = 2};
    const TKVx_PRWUserEvent3 message = event.userEvent3Proto();

    EXPECT_EQ(message.ve_wrapper_size(), c.wrappers) << c.what;
    if (c.wrappers == 0) {
      EXPECT_THAT(reportsSince(before), ElementsAre(::testing::StartsWith(c.report))) << c.what;
      continue;
    }
    const auto& page = message.ve_wrapper(c.wrappers - 1).ve();
    EXPECT_EQ(page.ui_type(), 100) << c.what;
    if (c.report) {
      EXPECT_THAT(reportsSince(before), ElementsAre(::testing::StartsWith(c.report))) << c.what;
      EXPECT_THAT(page.contains_elements(), ElementsAre(0, 1)) << c.what << ": both under the page";
    } else {
      EXPECT_THAT(reportsSince(before), ::testing::IsEmpty()) << c.what;
      EXPECT_THAT(page.contains_elements(), ElementsAre(0)) << c.what << ": 1 under 2";
      EXPECT_THAT(message.ve_wrapper(0).ve().contains_elements(), ElementsAre(1)) << c.what;
    }
  }
  const size_t before = platform.reportedErrors().size();
  TKVVEImpressionsEvent unprocessed;
  EXPECT_FALSE(unprocessed.userEvent3Proto().has_logging_params());
  EXPECT_THAT(reportsSince(before), ElementsAre(::testing::StartsWith("Impressions event transformed")));
}

TEST_F(PageLoggingTest, AGraftingEventGivesItsTreesAndFlatListApart) {
  TKVVEImpressionsEvent event;
  event.eventID = "S:5";
  event.grafting = true;
  event.impressionsByID[0] = {.VEType = 100};
  event.impressionsByID[1] = {.VEType = 1, .containingVE = Logged("S:4", 3), .uniqueID = 1};
  event.impressionsByID[2] = {.VEType = 2, .uniqueID = 2};
  event.impressionsByID[3] = {.VEType = 3, .containingVE = Logged("S:5", 2), .uniqueID = 3};
  const auto targets = [&] {
    std::vector<std::string> ids;
    for (const auto& graft : event.graftingVETrees())
      ids.push_back(absl::StrCat(graft.target().ve_offset_identifier().base(0), ":", graft.ve_wrapper_size()));
    return ids;
  };
  EXPECT_THAT(targets(), ElementsAre("3:1")) << "nothing is grafted onto a page it cannot name";
  event.pageVELoggedImpression = Logged("S:4", 0, 100);
  EXPECT_THAT(targets(), ElementsAre("3:1", "0:2")) << "2 with 3 below it goes onto the page";

  std::vector<int32_t> types;
  for (const auto& impression : event.legacyFormatImpressions()) types.push_back(impression.ui_type());
  EXPECT_THAT(types, ElementsAre(1, 2, 3));
}

TEST_F(PageLoggingTest, AnAttentionEventIsNotMadeWithoutSamples) {
  const size_t before = platform.reportedErrors().size();
  EXPECT_FALSE(TKVAttentionUserEvent::create({}, 1));
  const std::vector<std::string> reports = platform.reportedErrors();
  EXPECT_THAT(
      std::vector(reports.begin() + before, reports.end()),
      ElementsAre(::testing::StartsWith("Attention logging event transformed without having the full context.")));
  const auto event = TKVAttentionUserEvent::create({{.timeMS = 7}}, 3);
  ASSERT_TRUE(event);
  EXPECT_EQ(event->userEvent3Proto().logged_ue3().attention_log().message_index(), 3);
}

TEST_F(PageLoggingTest, AnInteractionWithoutALoggedImpressionNamesNoElement) {
  TKVVEInteraction interaction(pages->logImpression({.VEType = 1}), 1);  // No page: not logged.
  ASSERT_EQ(interaction.loggedImpression, nullptr);
  pages->logInteraction(interaction);
  dispatch::RunUntilIdle();
  const auto sent = transport->queuedEventsCopy().back().logged_ue3().user_interaction();
  EXPECT_EQ(sent.action(), 1);
  EXPECT_FALSE(sent.has_client_leaf_ve());
  EXPECT_FALSE(sent.has_content_ve());
}

TEST(VEInteraction, IsEqualForTheSameLoggedImpressionAndEqualFields) {
  const auto logged = Logged("S:5", 1);
  const TKVVEInteraction base(logged, 1);
  struct Case {
    const char* change;
    std::function<void(TKVVEInteraction&)> apply;
    bool equal;
  };
  const Case cases[] = {
      {"nothing", [](auto&) {}, true},
      {"the time and ids", [](auto& i) { i.eventID = "S:6", i.wallclockTimestampMillis = 9; }, true},
      {"an equal logged impression", [](auto& i) { i.loggedImpression = Logged("S:5", 1); }, false},
      {"action", [](auto& i) { i.userAction = 2; }, false},
      {"fingerprint", [](auto& i) { i.FPrint = 3; }, false},
      {"scrubbed", [](auto& i) { i.FPrintScrubbed = true; }, false},
      {"automatic", [](auto& i) { i.loggedByAutomaticFramework = true; }, false},
      {"metadata", [](auto& i) { i.metadata.emplace(); }, false},
      {"state", [](auto& i) { i.UIState.emplace(); }, false},
  };
  for (const Case& c : cases) {
    TKVVEInteraction other = base;
    c.apply(other);
    EXPECT_EQ(other == base, c.equal) << c.change;
    if (c.equal) {
      EXPECT_EQ(absl::HashOf(other), absl::HashOf(base)) << c.change;
    }
  }
}

TEST(VEImpression, IsMadeOnlyForAPageAndATypeToLog) {
  const auto context = std::make_shared<TKVPageLoggingContext>(std::make_shared<int>(), 0, 100, std::nullopt,
                                                               TKVVEImpressionsEvent{}, "");
  EXPECT_FALSE(TKVVEImpression::create(nullptr, 5));
  EXPECT_FALSE(TKVVEImpression::create(context, TKVx_kDRUXTypeForLoggingNone));
  const auto made = TKVVEImpression::create(context, 5);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->pageLoggingContext, context);
  EXPECT_FALSE(made->elementIndex);
  TKVVEImpression copy = *made;
  copy.uniqueID = 4;
  copy.wallclockTimestampMillis = 8;
  EXPECT_EQ(copy, *made) << "what was shown, not when or under which id";
  EXPECT_EQ(absl::HashOf(copy), absl::HashOf(*made));
  EXPECT_NE(copy.debugDescription().find("uniqueID: 4"), std::string::npos);
  EXPECT_NE(copy.debugDescription().find("EI: nil"), std::string::npos);
}

TEST(VEImpression, NamesAnyTypeInItsTreeNodeAndLegacyFormButOnlyATypeToLogInItsFlatForm) {
  for (const int32_t type : {TKVx_kDRUXTypeForLoggingNone, -3, 5}) {
    const TKVVEImpression impression{.VEType = type};
    EXPECT_TRUE(impression.VEWrapper(0).ve().has_ui_type()) << type;
    EXPECT_EQ(impression.VEWrapper(0).ve().ui_type(), type);
    EXPECT_TRUE(impression.legacyFormatImpression().has_ui_type()) << type;
    EXPECT_EQ(impression.legacyFormatImpression().ui_type(), type);
    EXPECT_EQ(impression.liteProto().has_ui_type(), type == 5);
  }
}

TEST(VEAttentionParams, AreEqualByEveryFieldAndHashAlike) {
  TKVx_LOGClickTrackingCGI element;
  element.set_ve_type(7);
  const TKVVEAttentionParams base{
      .timeMS = 5, .eventType = 2, .clickTrackingCGI = element, .frame = {{1, 2}, {3, 4}}, .visiblePercentage = 50};
  struct Case {
    const char* change;
    std::function<void(TKVVEAttentionParams&)> apply;
    bool equal;
  };
  const Case cases[] = {
      {"nothing", [](auto&) {}, true},
      {"time", [](auto& p) { p.timeMS = 6; }, false},
      {"event type", [](auto& p) { p.eventType = 3; }, false},
      {"element", [](auto& p) { p.clickTrackingCGI.mutable_ve_offset_identifier()->add_base(1); }, false},
      {"frame", [](auto& p) { p.frame.size.width = 5; }, false},
      {"visible share", [](auto& p) { p.visiblePercentage = 51; }, false},
  };
  for (const Case& c : cases) {
    TKVVEAttentionParams other = base;
    c.apply(other);
    EXPECT_EQ(other == base, c.equal) << c.change;
    if (c.equal) {
      EXPECT_EQ(absl::HashOf(other), absl::HashOf(base)) << c.change;
    }
  }
  TKVVEAttentionParams zero = base, minusZero = base;
  zero.frame.origin.x = 0;
  minusZero.frame.origin.x = -0.0;
  EXPECT_EQ(zero, minusZero);
  EXPECT_EQ(absl::HashOf(zero), absl::HashOf(minusZero));
  EXPECT_FALSE(TKVVEAttentionParams{.timeMS = 1}.isValid()) << "an empty frame";
}

}  // namespace
