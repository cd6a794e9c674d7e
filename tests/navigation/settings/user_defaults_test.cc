#include "navigation/settings/user_defaults.h"

#include <functional>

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

TEST(NavigationUserDefaults, KeepEachSettingUnderItsOwnKeyAndNothingElse) {
  using foundation::Value;
  using D = TKVNUserDefaults;
  const auto text = [](const std::optional<std::string>& value) { return value ? Value(*value) : Value(); };
  const auto dictionary = [](const std::optional<Value::Dictionary>& value) { return value ? Value(*value) : Value(); };
  const Value::Dictionary entries = {{"avoid", Value(true)}};
  const struct {
    const char* key;
    Value fresh;    // What a store that never had the key answers.
    Value written;  // What `set` stores.
    std::function<void(D&)> set;
    std::function<Value(const D&)> get;
    std::function<void(D&)> clear = {};
  } rows[] = {
      {"kTKVDefaultKeyAudioOn", true, false, [](D& d) { d.setAudioOn(false); },
       [](const D& d) { return Value(d.isAudioOn()); }},
      {"kTKVDefaultKeyNetworkTTSEnabled", true, false, [](D& d) { d.setNetworkTTSEnabled(false); },
       [](const D& d) { return Value(d.isNetworkTTSEnabled()); }},
      {"kTKVDefaultKeyAudioPlaybackDevice", 0, 1, [](D& d) { d.setAudioPlaybackDevice(1); },
       [](const D& d) { return Value(d.audioPlaybackDevice()); }},
      {"kTKVDefaultKeyCannedVoiceBundleMap", Value(), "bundles", [](D& d) { d.setCannedVoiceBundleMap("bundles"); },
       [&](const D& d) { return text(d.cannedVoiceBundleMap()); },
       [](D& d) { d.setCannedVoiceBundleMap(std::nullopt); }},
      {"kTKVDefaultKeyDistanceUnitPreference", 0, 2, [](D& d) { d.setDistanceUnitPreference(2); },
       [](const D& d) { return Value(d.distanceUnitPreference()); }},
      {"kXEJDefaultKeyLastLocation", Value(), entries, [&](D& d) { d.setLastLocation(entries); },
       [](const D& d) { return d.lastLocation(); }, [](D& d) { d.setLastLocation({}); }},
      {"kTKVDefaultKeyMicrophonePermissionState", 0, 3, [](D& d) { d.setMicrophonePermissionState(3); },
       [](const D& d) { return Value(d.microphonePermissionState()); }},
      {"kTKVDefaultKeyMuteState", 0, 4, [](D& d) { d.setMuteState(4); },
       [](const D& d) { return Value(d.muteState()); }},
      {"kTKVDefaultKeyNavigationRelativeVolume", 0, 5, [](D& d) { d.setNavigationRelativeVolume(5); },
       [](const D& d) { return Value(d.navigationRelativeVolume()); }},
      {"kTKVDefaultKeyNavigationColorScheme", 0, 6, [](D& d) { d.setNavigationColorScheme(6); },
       [](const D& d) { return Value(d.navigationColorScheme()); }},
      {"kTKVDefaultKeyNavigationPopupHistory", Value(), entries, [&](D& d) { d.setNavigationPopupHistory(entries); },
       [&](const D& d) { return dictionary(d.navigationPopupHistory()); },
       [](D& d) { d.setNavigationPopupHistory(std::nullopt); }},
      {"kXEJDefaultKeyNavigationVoiceGuidanceLanguage", Value(), "fr",
       [](D& d) { d.setNavigationVoiceGuidanceLanguage("fr"); },
       [&](const D& d) { return text(d.navigationVoiceGuidanceLanguage()); },
       [](D& d) { d.setNavigationVoiceGuidanceLanguage(std::nullopt); }},
      {"kTKVDefaultKeyNextLoggerSequenceID", 0, 7, [](D& d) { d.setNextLoggerSequenceID(7); },
       [](const D& d) { return Value(d.nextLoggerSequenceID()); }},
      {"kTKVDefaultKeyLoggerClientCounter", 0, 8, [](D& d) { d.setLoggerClientCounter(8); },
       [](const D& d) { return Value(d.loggerClientCounter()); }},
      {"kTKVDefaultKeyRecentServerEventID", Value(), "e9", [](D& d) { d.setRecentServerEventID("e9"); },
       [&](const D& d) { return text(d.recentServerEventID()); }, [](D& d) { d.setRecentServerEventID(std::nullopt); }},
      {"kTKVDefaultKeySavedDirectionsOptions", Value(), entries, [&](D& d) { d.setSavedDirectionsOptions(entries); },
       [&](const D& d) { return dictionary(d.savedDirectionsOptions()); },
       [](D& d) { d.setSavedDirectionsOptions(std::nullopt); }},
      {"kTKVDefaultKeyTermsAccepted", false, true, [](D& d) { d.setTermsAccepted(true); },
       [](const D& d) { return Value(d.isTermsAccepted()); }},
      {"kTKVDefaultKeyTravelMode", 0, 9, [](D& d) { d.setTravelMode(9); },
       [](const D& d) { return Value(d.travelMode()); }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.key);
    const auto store = foundation::UserDefaults::create();
    D writer(store);
    row.set(writer);
    EXPECT_EQ(store->value(row.key), row.written);
    EXPECT_EQ(row.get(D(store)), row.written) << "read back by another object over the store";
    for (const auto& other : rows) {
      if (&other == &row) continue;
      EXPECT_EQ(other.get(writer), other.fresh) << "changed by the setter: " << other.key;
    }
    if (!row.clear) continue;
    row.clear(writer);
    EXPECT_TRUE(store->value(row.key).isNull());
  }

  const auto store = foundation::UserDefaults::create();
  store->set("kTKVDefaultKeyTravelMode", (int64_t{1} << 32) + 70000);
  store->set("kTKVDefaultKeyRecentServerEventID", 42);
  const D reader(store);
  EXPECT_EQ(reader.travelMode(), 70000) << "cut to 32 bits";
  EXPECT_EQ(reader.recentServerEventID(), "42");
  EXPECT_TRUE(store->value("kTKVDefaultKeyTermsAccepted").isNull()) << "only audio and network speech are registered";
}

TEST(NavigationUserDefaults, KeepPermissionsAndTheDataVersionInEachObjectAlone) {
  const auto store = foundation::UserDefaults::create();
  TKVNUserDefaults first(store);
  first.setRequestedAlwaysLocationPermission(true);
  first.setLocationSystemPermissionLastKnownState(3);
  first.setLatestCachedRoadGraphV2DataVersion(5);
  EXPECT_TRUE(first.requestedAlwaysLocationPermission());
  EXPECT_EQ(first.locationSystemPermissionLastKnownState(), 3);
  EXPECT_EQ(first.latestCachedRoadGraphV2DataVersion(), 5);
  const TKVNUserDefaults second(store);
  EXPECT_FALSE(second.requestedAlwaysLocationPermission());
  EXPECT_EQ(second.locationSystemPermissionLastKnownState(), 0);
  EXPECT_EQ(second.latestCachedRoadGraphV2DataVersion(), 0);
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
  EXPECT_EQ(InjectTKVAudioUserDefaults(nullptr), nullptr);
  EXPECT_EQ(InjectTKVNUserDefaultsTesting(nullptr), nullptr);
  EXPECT_EQ(platform.reportedErrors(), (std::vector<std::string>{
                                           "InjectTKVNUserDefaults() needs a map session ID",
                                           "InjectTKVAudioUserDefaults() needs a map session ID",
                                           "InjectTKVNUserDefaultsTesting() needs a map session ID",
                                       }))
      << "each lookup names itself";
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
