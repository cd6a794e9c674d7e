#include <absl/hash/hash.h>
#include <gmock/gmock.h>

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
