#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "map_framework/services/registry.h"
#include "platform/foundation/user_defaults.h"

/// The settings that outlive a run of the host, read from and written to the store at once. Audio and network speech
/// start switched on, everything else as zero or absent. What a number means is up to its user. Thread-safe.
class TKVNUserDefaults {
 public:
  explicit TKVNUserDefaults(std::shared_ptr<foundation::UserDefaults> store);

  // Audio.
  bool isAudioOn() const { return store_->boolForKey(kAudioOn); }
  void setAudioOn(bool value) { store_->set(kAudioOn, value); }
  bool isNetworkTTSEnabled() const { return store_->boolForKey(kNetworkTTSEnabled); }
  void setNetworkTTSEnabled(bool value) { store_->set(kNetworkTTSEnabled, value); }
  int64_t audioPlaybackDevice() const { return store_->integerForKey(kAudioPlaybackDevice); }
  void setAudioPlaybackDevice(int64_t value) { store_->set(kAudioPlaybackDevice, value); }
  std::optional<std::string> cannedVoiceBundleMap() const { return store_->stringForKey(kCannedVoiceBundleMap); }
  void setCannedVoiceBundleMap(std::optional<std::string> value) {
    setOrRemove(kCannedVoiceBundleMap, std::move(value));
  }
  int64_t microphonePermissionState() const { return store_->integerForKey(kMicrophonePermissionState); }
  void setMicrophonePermissionState(int64_t value) { store_->set(kMicrophonePermissionState, value); }
  int64_t muteState() const { return store_->integerForKey(kMuteState); }
  void setMuteState(int64_t value) { store_->set(kMuteState, value); }
  int64_t navigationRelativeVolume() const { return store_->integerForKey(kNavigationRelativeVolume); }
  void setNavigationRelativeVolume(int64_t value) { store_->set(kNavigationRelativeVolume, value); }
  std::optional<std::string> navigationVoiceGuidanceLanguage() const {
    return store_->stringForKey(kNavigationVoiceGuidanceLanguage);
  }
  void setNavigationVoiceGuidanceLanguage(std::optional<std::string> value) {
    setOrRemove(kNavigationVoiceGuidanceLanguage, std::move(value));
  }

  // Directions and display.
  int64_t distanceUnitPreference() const { return store_->integerForKey(kDistanceUnitPreference); }
  void setDistanceUnitPreference(int64_t value) { store_->set(kDistanceUnitPreference, value); }
  foundation::Value lastLocation() const { return store_->value(kLastLocation); }
  void setLastLocation(foundation::Value value) { store_->set(kLastLocation, std::move(value)); }
  int64_t navigationColorScheme() const { return store_->integerForKey(kNavigationColorScheme); }
  void setNavigationColorScheme(int64_t value) { store_->set(kNavigationColorScheme, value); }
  std::optional<foundation::Value::Dictionary> navigationPopupHistory() const {
    return store_->dictionaryForKey(kNavigationPopupHistory);
  }
  void setNavigationPopupHistory(std::optional<foundation::Value::Dictionary> value) {
    setOrRemove(kNavigationPopupHistory, std::move(value));
  }
  std::optional<foundation::Value::Dictionary> savedDirectionsOptions() const {
    return store_->dictionaryForKey(kSavedDirectionsOptions);
  }
  void setSavedDirectionsOptions(std::optional<foundation::Value::Dictionary> value) {
    setOrRemove(kSavedDirectionsOptions, std::move(value));
  }
  bool isTermsAccepted() const { return store_->boolForKey(kTermsAccepted); }
  void setTermsAccepted(bool value) { store_->set(kTermsAccepted, value); }
  int32_t travelMode() const { return static_cast<int32_t>(store_->integerForKey(kTravelMode)); }
  void setTravelMode(int32_t value) { store_->set(kTravelMode, value); }

  // Logging.
  uint64_t nextLoggerSequenceID() const { return static_cast<uint64_t>(store_->integerForKey(kNextLoggerSequenceID)); }
  void setNextLoggerSequenceID(uint64_t value) { store_->set(kNextLoggerSequenceID, value); }
  uint64_t loggerClientCounter() const { return static_cast<uint64_t>(store_->integerForKey(kLoggerClientCounter)); }
  void setLoggerClientCounter(uint64_t value) { store_->set(kLoggerClientCounter, value); }
  std::optional<std::string> recentServerEventID() const { return store_->stringForKey(kRecentServerEventID); }
  void setRecentServerEventID(std::optional<std::string> value) { setOrRemove(kRecentServerEventID, std::move(value)); }

  // Not persisted: they last as long as this object.
  bool requestedAlwaysLocationPermission() const { return requestedAlwaysLocationPermission_; }
  void setRequestedAlwaysLocationPermission(bool value) { requestedAlwaysLocationPermission_ = value; }
  int32_t locationSystemPermissionLastKnownState() const { return locationSystemPermissionLastKnownState_; }
  void setLocationSystemPermissionLastKnownState(int32_t value) { locationSystemPermissionLastKnownState_ = value; }
  int32_t latestCachedRoadGraphV2DataVersion() const { return latestCachedRoadGraphV2DataVersion_; }
  void setLatestCachedRoadGraphV2DataVersion(int32_t value) { latestCachedRoadGraphV2DataVersion_ = value; }

 private:
  static constexpr char kAudioOn[] = "kTKVDefaultKeyAudioOn";
  static constexpr char kNetworkTTSEnabled[] = "kTKVDefaultKeyNetworkTTSEnabled";
  static constexpr char kAudioPlaybackDevice[] = "kTKVDefaultKeyAudioPlaybackDevice";
  static constexpr char kCannedVoiceBundleMap[] = "kTKVDefaultKeyCannedVoiceBundleMap";
  static constexpr char kMicrophonePermissionState[] = "kTKVDefaultKeyMicrophonePermissionState";
  static constexpr char kMuteState[] = "kTKVDefaultKeyMuteState";
  static constexpr char kNavigationRelativeVolume[] = "kTKVDefaultKeyNavigationRelativeVolume";
  static constexpr char kNavigationVoiceGuidanceLanguage[] = "kXEJDefaultKeyNavigationVoiceGuidanceLanguage";
  static constexpr char kDistanceUnitPreference[] = "kTKVDefaultKeyDistanceUnitPreference";
  static constexpr char kLastLocation[] = "kXEJDefaultKeyLastLocation";
  static constexpr char kNavigationColorScheme[] = "kTKVDefaultKeyNavigationColorScheme";
  static constexpr char kNavigationPopupHistory[] = "kTKVDefaultKeyNavigationPopupHistory";
  static constexpr char kSavedDirectionsOptions[] = "kTKVDefaultKeySavedDirectionsOptions";
  static constexpr char kTermsAccepted[] = "kTKVDefaultKeyTermsAccepted";
  static constexpr char kTravelMode[] = "kTKVDefaultKeyTravelMode";
  static constexpr char kNextLoggerSequenceID[] = "kTKVDefaultKeyNextLoggerSequenceID";
  static constexpr char kLoggerClientCounter[] = "kTKVDefaultKeyLoggerClientCounter";
  static constexpr char kRecentServerEventID[] = "kTKVDefaultKeyRecentServerEventID";

  template <typename T>
  void setOrRemove(std::string_view key, std::optional<T> value) {
    store_->set(key, value ? foundation::Value(*std::move(value)) : foundation::Value());
  }

  const std::shared_ptr<foundation::UserDefaults> store_;
  std::atomic<bool> requestedAlwaysLocationPermission_ = false;
  std::atomic<int32_t> locationSystemPermissionLastKnownState_ = 0;
  std::atomic<int32_t> latestCachedRoadGraphV2DataVersion_ = 0;
};

// The names under which directions, logging and audio know the settings.
using TKVDUserDefaults = TKVNUserDefaults;
using TKVLoggerDefaults = TKVNUserDefaults;
using TKVAudioUserDefaults = TKVNUserDefaults;

// Each answers the session's one object over the standard store; null without a session.
std::shared_ptr<TKVNUserDefaults> InjectTKVNUserDefaults(const TKVMapSessionID& session);
std::shared_ptr<TKVAudioUserDefaults> InjectTKVAudioUserDefaults(const TKVMapSessionID& session);
std::shared_ptr<TKVNUserDefaults> InjectTKVNUserDefaultsTesting(const TKVMapSessionID& session);

// The records by which a host finds the settings in the registry, by name or address. The three interfaces are each
// looked up per session and share one implementation, so that all three answer a session's one object.
extern const TKVx_QNVAPI QNVGenerated_TKVNUserDefaults_API;
extern const TKVx_QNVAPI QNVGenerated_TKVAudioUserDefaults_API;
extern const TKVx_QNVAPI QNVGenerated_TKVNUserDefaultsTesting_API;  ///< Stands for no protocol of its own.
extern const TKVx_QNVImplementation
    QNVGenerated_TKVNUserDefaults_TKVAudioUserDefaults_TKVNUserDefaults_TKVNUserDefaultsTesting;
std::shared_ptr<void>
QNVGenerated_TKVNUserDefaults_TKVAudioUserDefaults_TKVNUserDefaults_TKVNUserDefaultsTesting_ImplementationFactory(
    TKVx_QNVScopeTagSet tags);
std::shared_ptr<void>
QNVGenerated_TKVNUserDefaults_TKVAudioUserDefaults_TKVNUserDefaults_TKVNUserDefaultsTesting_ImplementationFactoryWithTagsAndOptions(
    const TKVMapSessionID& session);
const TKVx_QNVImplementation*
QNVGenerated_TKVNUserDefaults_TKVAudioUserDefaults_TKVNUserDefaults_TKVNUserDefaultsTesting_Identifier();
/// Binds the three records; the lookups above do it on their first call.
void TKVNRegisterUserDefaultsServices();
