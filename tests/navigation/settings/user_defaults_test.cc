#include "navigation/settings/user_defaults.h"

#include <gtest/gtest.h>

#include "support/platform/test_platform.h"

namespace {

TEST(NavigationUserDefaults, PersistsThroughTheStoreExceptWhatLivesInMemory) {
  const auto store = foundation::UserDefaults::create();
  TKVNUserDefaults first(store);
  EXPECT_TRUE(first.isAudioOn());
  EXPECT_FALSE(first.isTermsAccepted());
  first.setAudioOn(false);
  first.setNextLoggerSequenceID(UINT64_MAX);
  first.setNavigationVoiceGuidanceLanguage("fr");
  first.setLatestCachedRoadGraphV2DataVersion(5);

  TKVNUserDefaults second(store);
  EXPECT_FALSE(second.isAudioOn());
  EXPECT_TRUE(second.isNetworkTTSEnabled());
  EXPECT_EQ(second.nextLoggerSequenceID(), UINT64_MAX);
  EXPECT_EQ(second.latestCachedRoadGraphV2DataVersion(), 0);
  EXPECT_EQ(store->stringForKey("kXEJDefaultKeyNavigationVoiceGuidanceLanguage"), "fr");
  second.setNavigationVoiceGuidanceLanguage(std::nullopt);
  EXPECT_FALSE(first.navigationVoiceGuidanceLanguage());
}

TEST(InjectedUserDefaults, AreOneObjectForEachSession) {
  TestPlatform platform;
  const TKVMapSessionID session = TKVMapSessionIDMake();
  const auto defaults = InjectTKVNUserDefaults(session);
  EXPECT_EQ(InjectTKVAudioUserDefaults(session), defaults);
  defaults->setTravelMode(9);
  const auto other = InjectTKVNUserDefaults(TKVMapSessionIDMake());
  EXPECT_NE(other, defaults);
  EXPECT_EQ(other->travelMode(), 9);
  EXPECT_EQ(InjectTKVNUserDefaults(nullptr), nullptr);
}

}  // namespace
