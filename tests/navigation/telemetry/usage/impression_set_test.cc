#include "navigation/telemetry/usage/impression_set.h"

#include <optional>

#include <gtest/gtest.h>

#include "map_framework/services/services.h"
#include "map_framework/services/storage.h"
#include "navigation/telemetry/usage/user_event3_logger.h"
#include "navigation/telemetry/usage/user_event_logger.h"
#include "support/platform/scripted_network.h"
#include "support/platform/test_platform.h"

namespace {

class ImpressionSet : public PlatformTest {
 protected:
  ImpressionSet() {
    server = ScriptedTransport::install();
    const auto services = TKVServices::sharedServicesSync();
    const auto defaults = std::make_shared<TKVNUserDefaults>(TKVx_InjectStandardUserDefaults());
    pages = TKVUserEventLogger::create(services->clock(), defaults,
                                       TKVCreateUserEvent3Transport(services->connection(), services->clock()));
    set.emplace(services->clock(), pages);
  }

  std::shared_ptr<ScriptedTransport> server;
  std::shared_ptr<TKVUserEventLogger> pages;
  std::optional<TKVUserEvent3ImpressionSet> set;
};

TEST_F(ImpressionSet, AnInteractionFindsTheOneImpressionThatMatchesItBest) {
  EXPECT_FALSE(set->userEvent()) << "nothing to send yet";
  ASSERT_TRUE(set->addEi("x", "a", 7));
  ASSERT_TRUE(set->addEi("y", "b", 7));
  ASSERT_TRUE(set->addEi("", "", 8));
  ASSERT_TRUE(set->addEi("x", "c", 7));
  const struct {
    const char* ei;
    const char* ved;
    int32_t veType;
    std::optional<size_t> index;
  } cases[] = {
      {"x", "a", 7, 0},             // the same element of the same event, though a later one shares the ei
      {"x", "c", 7, 3},             // and after an earlier one that shares it
      {"x", "", 7, std::nullopt},   // two impressions share the ei alone
      {"y", "", 7, 1},              // only one does
      {"", "b", 7, 1},              // the same ved alone
      {"z", "", 7, std::nullopt},   // several of the type, none matching
      {"z", "q", 8, 2},             // the only one of its type
      {"x", "a", 9, std::nullopt},  // none of the type
  };
  for (const auto& each : cases) {
    EXPECT_EQ(set->indexOfImpression(each.ei, each.ved, each.veType), each.index) << each.ei << " " << each.ved;
  }
  EXPECT_TRUE(set->clickTrackingCGIForImpressionAtIndex(3));
  EXPECT_FALSE(set->clickTrackingCGIForImpressionAtIndex(set->count())) << "past the last";
}

TEST_F(ImpressionSet, WithoutAProviderImpressionsAreCollectedUnderNoIDs) {
  TKVUserEvent3ImpressionSet orphan(TKVServices::sharedServicesSync()->clock(), nullptr);
  ASSERT_TRUE(orphan.addEi("x", "a", 7));
  orphan.enableLoggingImpressionsWithQuorvaneLogger();
  ASSERT_TRUE(orphan.addEi("y", "b", 7));
  EXPECT_EQ(orphan.count(), 2);
  EXPECT_TRUE(orphan.clientEventID().empty());
  EXPECT_FALSE(orphan.clickTrackingCGIForImpressionAtIndex(0)) << "nothing to point at";
  const auto event = orphan.userEvent();
  ASSERT_TRUE(event);
  EXPECT_EQ(event->visual_element_size(), 2);
  EXPECT_TRUE(event->client_event_id().empty());
}

}  // namespace
