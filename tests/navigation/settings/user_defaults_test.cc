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
  EXPECT_EQ(platform.reportedErrors(), std::vector<std::string>{"InjectTKVNUserDefaults() needs a map session ID"});
}

TEST(InjectedUserDefaults, AHostFindsASessionsOneObjectUnderEachOfTheThreeRecords) {
  TestPlatform platform;
  const TKVMapSessionID session = TKVMapSessionIDMake();
  const std::shared_ptr<void> defaults = InjectTKVAudioUserDefaults(session);
  auto& registry = TKVx_QNVRegistry::shared();
  const struct {
    std::string_view name;
    const TKVx_QNVAPI* record;
    const char* protocol;
  } records[] = {{"TKVNUserDefaults_API", &QNVGenerated_TKVNUserDefaults_API, "TKVNUserDefaults"},
                 {"TKVAudioUserDefaults_API", &QNVGenerated_TKVAudioUserDefaults_API, "TKVAudioUserDefaults"},
                 {"TKVNUserDefaultsTesting_API", &QNVGenerated_TKVNUserDefaultsTesting_API, nullptr}};
  for (const auto& each : records) {
    SCOPED_TRACE(each.name);
    const TKVx_QNVAPI* api = registry.apiNamed(each.name);
    ASSERT_EQ(api, each.record);
    EXPECT_EQ(std::string_view(api->name, api->nameLength), each.name);
    EXPECT_EQ(api->protocolName ? std::string(api->protocolName) : "(none)", each.protocol ? each.protocol : "(none)");
    EXPECT_EQ(api->scopeFlags, kTKVx_QNVScopeFlagMapSession);
    const TKVx_QNVImplementation* implementation = registry.implementationFor(api);
    ASSERT_EQ(implementation,
              QNVGenerated_TKVNUserDefaults_TKVAudioUserDefaults_TKVNUserDefaults_TKVNUserDefaultsTesting_Identifier());
    EXPECT_STREQ(implementation->name,
                 "TKVNUserDefaults_TKVAudioUserDefaults_TKVNUserDefaults_TKVNUserDefaultsTesting");
    EXPECT_STREQ(implementation->className, "TKVNUserDefaults");
    EXPECT_EQ(registry.internalService(api, TKVx_QNVScopeTagSetCreateWithOneTag(session)), defaults);
    EXPECT_EQ(registry.internalService(api, TKVx_QNVScopeTagSetCreateWithZeroTags()), nullptr);
  }
  const auto other = TKVMapSessionIDMake();
  EXPECT_NE(registry.internalService(&QNVGenerated_TKVNUserDefaults_API, TKVx_QNVScopeTagSetCreateWithOneTag(other)),
            defaults);
  EXPECT_EQ(registry.internalService(&QNVGenerated_TKVNUserDefaults_API, TKVx_QNVScopeTagSetCreateWithOneTag(other)),
            InjectTKVNUserDefaultsTesting(other))
      << "the record's object is the lookup's, whichever comes first";
}

}  // namespace
