#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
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

/// Hears of output changes: a new route on the main thread (with whether a car's connection went), the volume on
/// the thread that reports it.
class XEJCAudioSessionEventListener {
 public:
  virtual ~XEJCAudioSessionEventListener() = default;
  virtual void audioSessionManagerDidChangeRouteLostAutomotiveConnection(TKVx_XEJCAudioSessionManager& manager,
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

/// Takes the manager's account of the session: each activation failure, setup failure and playback start.
class XEJCAudioSessionManagerDebugLogger {
 public:
  virtual ~XEJCAudioSessionManagerDebugLogger() = default;
  /// `message` is already formatted.
  virtual void logAudioIfNeededWithFormat(const std::string& message) = 0;
};

/// Options that a host may install in the registry. Either logger may be left out.
struct TKVx_XEJCAudioSessionManagerConfiguration {
  std::shared_ptr<XEJCAudioSessionManagerEventLogger> eventLogger = nullptr;
  std::shared_ptr<XEJCAudioSessionManagerDebugLogger> debugLogger = nullptr;
  /// For the host's own players; the manager does not read it.
  bool enablesOutputVolumeHangFix = false;
  bool defaultsToForcingA2DP = false;
};

/// What alerts, generators and telemetry ask of the audio session. A host may install its own in the registry.
class TKVx_XEJCAudioSessionManager {
 public:
  using Ptr = std::shared_ptr<TKVx_XEJCAudioSessionManager>;

  virtual ~TKVx_XEJCAudioSessionManager() = default;

  /// The first call starts to follow the device.
  virtual AudioDevice& audioSession() = 0;

  /// The object is held until its playback ends, and counts once however often it begins.
  virtual void beginPlayback(const std::shared_ptr<TKVx_XEJCAudioObject>& object) = 0;
  virtual void endPlayback(const TKVx_XEJCAudioObject& object) = 0;
  virtual void beginRecordingAudio(const TKVx_XEJCAudioObject& object) = 0;
  virtual void endRecordingAudio(const TKVx_XEJCAudioObject& object) = 0;

  virtual XEJCAudioPlaybackDevice playbackDevice() const = 0;
  /// Does not change the stored setting.
  virtual void setPlaybackDevice(XEJCAudioPlaybackDevice device) = 0;
  virtual bool shouldUseVoicePromptAudioMode() const = 0;
  virtual void setShouldUseVoicePromptAudioMode(bool use) = 0;

  // These answer zero, false or empty until the session has been fetched.
  virtual float outputVolume() const = 0;
  virtual bool isOtherAudioPlaying() const = 0;
  virtual std::vector<AudioPort> currentAudioSessionRouteOutputs() const = 0;
  virtual bool isAudioOutputBluetooth() const = 0;
  virtual bool isAudioOutputUSB() const = 0;
  virtual bool isWiredHeadset() const = 0;
  virtual bool isAudioOutputAutomotive() const = 0;

  virtual bool isInputAvailable() = 0;
  virtual RecordPermission recordPermission() = 0;
  void requestRecordPermission(std::function<void(bool granted)> callback) {
    requestRecordPermissionWithContext(std::move(callback), 0);
  }
  virtual void requestRecordPermissionWithContext(std::function<void(bool granted)> callback, int64_t context) = 0;
  /// Stores the permission, and logs it if the user has changed it.
  virtual void updateMicrophonePermissionState() = 0;

  virtual void addAudioSessionEventObserver(const std::shared_ptr<XEJCAudioSessionEventListener>& observer) = 0;
  virtual void removeAudioSessionEventObserver(const XEJCAudioSessionEventListener* observer) = 0;
  virtual void clearAudioSessionEventObservers() = 0;
};

/// Keeps the platform's audio session active, and set up for the playback device, for as long as anything plays or
/// records. Main thread only.
class TKVx_XEJCDeviceAudioSessionManager final
    : public TKVx_XEJCAudioSessionManager,
      public std::enable_shared_from_this<TKVx_XEJCDeviceAudioSessionManager> {
 public:
  /// Must be owned by a shared pointer.
  explicit TKVx_XEJCDeviceAudioSessionManager(std::shared_ptr<TKVAudioUserDefaults> userDefaults,
                                              TKVx_XEJCAudioSessionManagerConfiguration configuration = {});

  AudioDevice& audioSession() override;

  void beginPlayback(const std::shared_ptr<TKVx_XEJCAudioObject>& object) override;
  void endPlayback(const TKVx_XEJCAudioObject& object) override;
  void beginRecordingAudio(const TKVx_XEJCAudioObject& object) override;
  void endRecordingAudio(const TKVx_XEJCAudioObject& object) override;

  XEJCAudioPlaybackDevice playbackDevice() const override { return playbackDevice_; }
  void setPlaybackDevice(XEJCAudioPlaybackDevice device) override;
  bool shouldUseVoicePromptAudioMode() const override { return shouldUseVoicePromptAudioMode_; }
  void setShouldUseVoicePromptAudioMode(bool use) override { shouldUseVoicePromptAudioMode_ = use; }

  float outputVolume() const override { return session_ ? session_->outputVolume() : 0; }
  bool isOtherAudioPlaying() const override { return session_ && session_->isOtherAudioPlaying(); }
  std::vector<AudioPort> currentAudioSessionRouteOutputs() const override { return outputs_; }
  bool isAudioOutputBluetooth() const override;
  bool isAudioOutputUSB() const override { return hasOutput(AudioPortType::kUSB); }
  bool isWiredHeadset() const override { return hasOutput(AudioPortType::kHeadphones); }
  bool isAudioOutputAutomotive() const override;

  bool isInputAvailable() override { return audioSession().isInputAvailable(); }
  RecordPermission recordPermission() override { return audioSession().recordPermission(); }
  void requestRecordPermissionWithContext(std::function<void(bool granted)> callback, int64_t context) override;
  void updateMicrophonePermissionState() override;

  void addAudioSessionEventObserver(const std::shared_ptr<XEJCAudioSessionEventListener>& observer) override {
    observers_.add(observer);
  }
  void removeAudioSessionEventObserver(const XEJCAudioSessionEventListener* observer) override {
    observers_.remove(observer);
  }
  void clearAudioSessionEventObservers() override { observers_.clear(); }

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

// How the manager and its configuration are described to the registry. The manager is made once for each map session,
// from the session of tag 0; nothing is bound to the configuration until a host binds its own.
extern const TKVx_QNVAPI QNVGenerated_XEJCAudioSessionManager_API;
extern const TKVx_QNVAPI QNVGenerated_XEJCAudioSessionManagerConfiguration_API;
extern const TKVx_QNVImplementation QNVGenerated_XEJCAudioSessionManager_XEJCAudioSessionManager;
std::shared_ptr<void> QNVGenerated_XEJCAudioSessionManager_XEJCAudioSessionManager_ImplementationFactory(
    TKVx_QNVScopeTagSet tags);
std::shared_ptr<void>
QNVGenerated_XEJCAudioSessionManager_XEJCAudioSessionManager_ImplementationFactoryWithTagsAndOptions(
    const TKVMapSessionID& sessionID);
const TKVx_QNVImplementation* QNVGenerated_XEJCAudioSessionManager_XEJCAudioSessionManager_Identifier();
const std::type_info& QNVGenerated_XEJCAudioSessionManager_API_Protocol();
const std::type_info& QNVGenerated_XEJCAudioSessionManagerConfiguration_API_Protocol();
/// Hands the manager's binding to the shared registry once.
void TKVRegisterXEJCAudioSessionManagerService();

/// The session's one manager, or the one the host installed; null without a session, which is reported as the
/// caller's fault.
TKVx_XEJCAudioSessionManager::Ptr InjectXEJCAudioSessionManager(const TKVMapSessionID& session);
/// Null unless the host has installed one, or bound its own to the configuration's record.
std::shared_ptr<TKVx_XEJCAudioSessionManagerConfiguration> InjectOptionalXEJCAudioSessionManagerConfiguration();
/// Whether the host has supplied a configuration; makes none.
bool HasXEJCAudioSessionManagerConfiguration();
