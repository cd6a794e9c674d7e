#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "map_framework/services/registry.h"
#include "navigation/settings/user_defaults.h"
#include "platform/audio/audio_device.h"
#include "util/listener_set.h"

class TKVx_XEJCAudioSessionManager;

/// Where speech is played: the speaker, or a Bluetooth headset's music or call channel.
enum class XEJCAudioPlaybackDevice : int64_t { kSpeaker = 1, kA2DP = 2, kHFP = 3 };

/// Posted, with the manager as sender, when the microphone prompt appears or goes. The key's `bool` says which.
inline constexpr char XEJCRecordPermissionRequestStatusChanged[] = "XEJCRecordPermissionRequestStatusChanged";
inline constexpr char XEJCRecordPermissionRequestStatusKey[] = "XEJCRecordPermissionRequestStatusKey";

/// Something that plays or records, and how it wants the session set up.
class TKVx_XEJCAudioObject {
 public:
  virtual ~TKVx_XEJCAudioObject() = default;
  virtual void playbackWasInterrupted() {}
  virtual bool wantsSessionPlaybackDevice() const { return false; }
  virtual bool shouldDuckOtherAudio() const { return false; }
  /// Nothing leaves it to the configuration.
  virtual std::optional<bool> shouldForceA2DPBluetoothOutputWhenRecording() const { return std::nullopt; }
  virtual bool shouldAllowMixingWithSpokenAudio() const { return false; }
  virtual std::string description() const { return "audio object"; }
};

/// Hears, on the main thread, of output changes: a new route (with whether a car's connection went) and the volume.
class XEJCAudioSessionEventListener {
 public:
  virtual ~XEJCAudioSessionEventListener() = default;
  virtual void audioSessionManagerDidChangeRoute(TKVx_XEJCAudioSessionManager& manager,
                                                 bool lostAutomotiveConnection) = 0;
  virtual void audioSessionManagerDidChangeOutputVolume(TKVx_XEJCAudioSessionManager&, float /*volume*/) {}
};

/// Logs the microphone permission prompt and the microphone toggle.
class XEJCAudioSessionManagerEventLogger {
 public:
  virtual ~XEJCAudioSessionManagerEventLogger() = default;
  virtual void addImpressionsForRecordPermissionRequestForContext(int64_t context) = 0;
  virtual void addUserInteractionForRecordPermissionRequestForContext(int64_t context, bool permissionGranted) = 0;
  virtual void addUserInteractionForMicrophoneToggleWithNewState(RecordPermission state) = 0;
};

/// Options that a host may install in the registry. Either logger may be left out.
struct TKVx_XEJCAudioSessionManagerConfiguration {
  std::shared_ptr<XEJCAudioSessionManagerEventLogger> eventLogger = nullptr;
  std::function<void(const std::string&)> debugLogger = nullptr;
  bool defaultsToForcingA2DP = false;
};

/// Keeps the audio session active, and set up for the playback device, for as long as anything plays or records.
/// Main thread only.
class TKVx_XEJCAudioSessionManager : public std::enable_shared_from_this<TKVx_XEJCAudioSessionManager> {
 public:
  using Ptr = std::shared_ptr<TKVx_XEJCAudioSessionManager>;

  /// Must be owned by a shared pointer.
  explicit TKVx_XEJCAudioSessionManager(std::shared_ptr<TKVAudioUserDefaults> userDefaults,
                                        TKVx_XEJCAudioSessionManagerConfiguration configuration = {});

  /// The first call starts to follow the device.
  AudioDevice& audioSession();

  /// The object is held until its playback ends, and counts once however often it begins.
  void beginPlayback(const std::shared_ptr<TKVx_XEJCAudioObject>& object);
  void endPlayback(const TKVx_XEJCAudioObject& object);
  void beginRecordingAudio(const TKVx_XEJCAudioObject& object);
  void endRecordingAudio(const TKVx_XEJCAudioObject& object);

  XEJCAudioPlaybackDevice playbackDevice() const { return playbackDevice_; }
  /// Does not change the stored setting.
  void setPlaybackDevice(XEJCAudioPlaybackDevice device);
  bool shouldUseVoicePromptAudioMode() const { return shouldUseVoicePromptAudioMode_; }
  void setShouldUseVoicePromptAudioMode(bool use) { shouldUseVoicePromptAudioMode_ = use; }

  // These answer zero, false or empty until the session has been fetched.
  float outputVolume() const { return session_ ? session_->outputVolume() : 0; }
  bool isOtherAudioPlaying() const { return session_ && session_->isOtherAudioPlaying(); }
  const std::vector<AudioPort>& currentAudioSessionRouteOutputs() const { return outputs_; }
  bool isAudioOutputBluetooth() const;
  bool isAudioOutputUSB() const { return hasOutput(AudioPortType::kUSB); }
  bool isWiredHeadset() const { return hasOutput(AudioPortType::kHeadphones); }
  bool isAudioOutputAutomotive() const;

  bool isInputAvailable() { return audioSession().isInputAvailable(); }
  RecordPermission recordPermission() { return audioSession().recordPermission(); }
  void requestRecordPermission(std::function<void(bool granted)> callback, int64_t context = 0);
  /// Stores the permission, and logs it if the user has changed it.
  void updateMicrophonePermissionState();

  void addAudioSessionEventObserver(const std::shared_ptr<XEJCAudioSessionEventListener>& observer) {
    observers_.add(observer);
  }
  void removeAudioSessionEventObserver(const XEJCAudioSessionEventListener* observer) { observers_.remove(observer); }
  void clearAudioSessionEventObservers() { observers_.clear(); }

 private:
  bool isInUse() const { return !audioObjects_.empty() || recordingCount_ > 0; }
  bool hasOutput(AudioPortType type) const;
  bool shouldForceAudioToPhoneSpeaker() const;
  bool shouldForceAudioToBluetoothHFP();
  void beginUse(const TKVx_XEJCAudioObject& object);
  void endUse();
  bool setAudioSessionActive(bool active);
  void updateAudioSessionCategory(const TKVx_XEJCAudioObject& object);
  void endAllPlayback();
  void routeDidChange(AudioRouteChangeReason reason, const std::vector<AudioPort>& previousOutputs);
  void setRequestingMicPermission(bool requesting);
  void recordPermissionWasAnswered(bool granted, int64_t context);
  void debugLog(const std::string& message) const;

  const std::shared_ptr<TKVAudioUserDefaults> userDefaults_;
  const TKVx_XEJCAudioSessionManagerConfiguration configuration_;
  AudioDevice* session_ = nullptr;
  std::vector<Observation> observations_;
  std::vector<AudioPort> outputs_;
  std::vector<std::shared_ptr<TKVx_XEJCAudioObject>> audioObjects_;  // Those playing, in the order they began.
  ListenerSet<XEJCAudioSessionEventListener> observers_;
  XEJCAudioPlaybackDevice playbackDevice_;
  int64_t recordingCount_ = 0;
  bool audioSessionActive_ = false;
  bool duckOtherAudio_ = false;
  bool isRequestingMicPermission_ = false;
  bool shouldUseVoicePromptAudioMode_ = false;
};

/// The session's one manager; null without a session.
TKVx_XEJCAudioSessionManager::Ptr InjectXEJCAudioSessionManager(const TKVMapSessionID& session);
/// Null unless the host has supplied one.
std::shared_ptr<TKVx_XEJCAudioSessionManagerConfiguration> InjectOptionalXEJCAudioSessionManagerConfiguration();
inline bool HasXEJCAudioSessionManagerConfiguration() {
  return InjectOptionalXEJCAudioSessionManagerConfiguration() != nullptr;
}
