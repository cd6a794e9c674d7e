#include "navigation/directions/model/resources/directions_resources.h"

#include <gtest/gtest.h>

#include "util/embedded_resources.h"

namespace {

using namespace directions_strings;

TEST(DirectionsResources, EveryIDHasAnEnglishText) {
  const TKVDResources& resources = TKVDResources::shared();
  for (const auto& [first, last] : {std::pair(2000000, 2000110), std::pair(2020000, 2020011)}) {
    for (int id = first; id <= last; ++id) {
      const auto key = resources.getKey(id).value();
      EXPECT_TRUE(resources.bundle()->findString(key.key, key.table)) << key.key;
    }
    EXPECT_FALSE(resources.getKey(last + 1));
  }
  EXPECT_EQ(resources.getKey(kRouteStepView)->key, "RouteStepView");
  // A key is numbered by its place in its table.
  for (const auto& [id, key, table] : {std::tuple(2000000, "AcceptAction", "Directions"),
                                       {2000001, "CancelAction", "Directions"},
                                       {2000109, "TypicalDurationFormat", "Directions"},
                                       {2000110, "RivoAttributionLabel", "Directions"},
                                       {2020000, "BackHint", "DirectionsAccessibility"},
                                       {2020010, "RideBookingTaxiFareFormat", "DirectionsAccessibility"},
                                       {2020011, "RouteStepView", "DirectionsAccessibility"}}) {
    const auto found = resources.getKey(id);
    ASSERT_TRUE(found) << id;
    EXPECT_EQ(found->key, key) << id;
    EXPECT_EQ(found->table, table) << id;
  }
  EXPECT_EQ(TKVDLocalizedString(kNavigationUpcomingStepTextFormat), "Then %@");
}

TEST(DirectionsResources, ReadingBeforeTheyAreInitialisedLeavesTheInitialisationOpen) {
  const TKVDResources& before = TKVDResources::shared();
  EXPECT_EQ(TKVDResources::sharedResources(), nullptr);

  TKVDResources::initializeRelativeToBundle(foundation::Bundle("Navigation"));
  const TKVDResources* const shared = TKVDResources::sharedResources();
  ASSERT_NE(shared, nullptr);
  EXPECT_NE(shared, &before);
  EXPECT_EQ(&TKVDResources::shared(), shared);

  TKVDResources::initializeRelativeToBundle(foundation::Bundle("Another"));
  EXPECT_EQ(TKVDResources::sharedResources(), shared) << "the first initialisation holds";
}

// A host's own directions bundle within the one that the resources are made relative to comes before the library's.
TEST(DirectionsResources, TakeTheDirectionsBundleWithinTheGivenOneFirst) {
  static constexpr util::Resource kHostTexts[] = {
      {"HostApp/DirectionsResources/strings/en/Directions.json", R"({"AcceptAction": "Take it"})"}};
  util::AddResources(kHostTexts);
  const TKVDResources withOwn(foundation::Bundle("HostApp"));
  EXPECT_EQ(withOwn.bundle()->name(), "HostApp/DirectionsResources");
  EXPECT_EQ(withOwn.stringForID(kAcceptAction), "Take it");
  EXPECT_EQ(TKVDResources(foundation::Bundle("OtherApp")).stringForID(kAcceptAction), "Accept");
}

}  // namespace
