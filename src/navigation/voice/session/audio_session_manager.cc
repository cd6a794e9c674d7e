#include "navigation/voice/session/audio_session_manager.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <string_view>

#include <absl/strings/str_format.h>
#include <absl/strings/str_join.h>

#include "map_framework/services/analytics.h"
#include "platform/foundation/notification_center.h"

namespace {

constexpr int32_t kSessionFetchTimeCounter = 106;
constexpr std::string_view kManagerAPIName = "XEJCAudioSessionManager_API";
constexpr std::string_view kConfigurationAPIName = "XEJCAudioSessionManagerConfiguration_API";

const char* NameOf(XEJCAudioPlaybackDevice device) {
  switch (device) {
    case XEJCAudioPlaybackDevice::kSpeaker:
      return "speaker";
    case XEJCAudioPlaybackDevice::kA2DP:
      return "a2dp";
    case XEJCAudioPlaybackDevice::kHFP:
      return "hfp";
  }
  return "invalid";
}

bool IsAutomotiveConnection(const AudioPort& port) {
  using enum AudioPortType;
  if (port.name.find("AirPod") != std::string::npos) return false;
  return port.type == kBluetoothA2DP || port.type == kBluetoothHFP || port.type == kUSB || port.type == kCar;
}

bool ChangesOutputs(AudioRouteChangeReason reason) {
  using enum AudioRouteChangeReason;
  return (reason >= kNewDeviceAvailable && reason <= kOverride) || reason == kWakeFromSleep;
}

XEJCAudioPlaybackDevice StoredDevice(const TKVAudioUserDefaults& defaults) {
  const int64_t stored = defaults.audioPlaybackDevice();
  return stored == 0 ? XEJCAudioPlaybackDevice::kA2DP : static_cast<XEJCAudioPlaybackDevice>(stored);
}

}  // namespace

TKVx_XEJCDeviceAudioSessionManager::TKVx_XEJCDeviceAudioSessionManager(
    std::shared_ptr<TKVAudioUserDefaults> userDefaults, TKVx_XEJCAudioSessionManagerConfiguration configuration)
    : userDefaults_(std::move(userDefaults)),
      configuration_(std::move(configuration)),
      playbackDevice_(StoredDevice(*userDefaults_)) {}

AudioDevice& TKVx_XEJCDeviceAudioSessionManager::audioSession() {
  if (session_) return *session_;
  TKVAnalyticsTimer timer(kSessionFetchTimeCounter);
  timer.start();
  session_ = &AudioDevice::shared();
  timer.stopAndLogTime();

  updateMicrophonePermissionState();
  observations_.push_back(session_->interruptionChanged.observe([this](bool began) {
    if (began) endAllPlayback();
  }));
  observations_.push_back(
      session_->routeChanged.observe(std::bind_front(&TKVx_XEJCDeviceAudioSessionManager::routeDidChange, this)));
  observations_.push_back(session_->outputVolumeChanged.observe([this](float volume) {
    const Ptr self = shared_from_this();
    observers_.notify(&XEJCAudioSessionEventListener::audioSessionManagerDidChangeOutputVolume, *self, volume);
  }));
  outputs_ = session_->outputs();
  return *session_;
}

void TKVx_XEJCDeviceAudioSessionManager::beginPlayback(const std::shared_ptr<TKVx_XEJCAudioObject>& object) {
  if (!object || std::ranges::find(audioObjects_, object) != audioObjects_.end()) return;
  audioObjects_.push_back(object);
  if (configuration_.debugLogger) {
    const std::string names =
        absl::StrJoin(outputs_, ",", [](std::string* out, const AudioPort& port) { *out += port.name; });
    debugLog(absl::StrFormat("%s volume:%.2f outputs:%s", NameOf(playbackDevice_), outputVolume(), names));
    debugLog(object->description());
  }
  beginUse(*object);
}

void TKVx_XEJCDeviceAudioSessionManager::endPlayback(const TKVx_XEJCAudioObject& object) {
  const auto playing = std::ranges::find(audioObjects_, &object, &std::shared_ptr<TKVx_XEJCAudioObject>::get);
  if (playing == audioObjects_.end()) return;
  audioObjects_.erase(playing);
  endUse();
}

void TKVx_XEJCDeviceAudioSessionManager::beginRecordingAudio(const TKVx_XEJCAudioObject& object) {
  ++recordingCount_;
  beginUse(object);
}

void TKVx_XEJCDeviceAudioSessionManager::endRecordingAudio(const TKVx_XEJCAudioObject&) {
  if (recordingCount_ == 0) return;
  --recordingCount_;
  endUse();
}

void TKVx_XEJCDeviceAudioSessionManager::beginUse(const TKVx_XEJCAudioObject& object) {
  if (object.shouldDuckOtherAudio() && !shouldForceAudioToPhoneSpeaker()) duckOtherAudio_ = true;
  if (recordingCount_ > 0 || !audioSessionActive_) updateAudioSessionCategory(object);
  // Activating can change the inputs, and with them the category.
  if (!audioSessionActive_ && setAudioSessionActive(true)) updateAudioSessionCategory(object);
}

void TKVx_XEJCDeviceAudioSessionManager::endUse() {
  if (isInUse()) return;
  duckOtherAudio_ = false;
  if (audioSessionActive_) setAudioSessionActive(false);
}

bool TKVx_XEJCDeviceAudioSessionManager::setAudioSessionActive(bool active) {
  constexpr int kNotifyOthersOnDeactivation = 1;
  if (const auto error = audioSession().setActive(active)) {
    debugLog(absl::StrFormat("AVAudioSession setAudioSessionActive:%d options:%d error:%s", active,
                             kNotifyOthersOnDeactivation, error->description()));
    return false;
  }
  audioSessionActive_ = active;
  return true;
}

bool TKVx_XEJCDeviceAudioSessionManager::shouldForceAudioToPhoneSpeaker() const {
  return playbackDevice_ == XEJCAudioPlaybackDevice::kSpeaker && recordingCount_ == 0;
}

bool TKVx_XEJCDeviceAudioSessionManager::shouldForceAudioToBluetoothHFP() {
  return playbackDevice_ == XEJCAudioPlaybackDevice::kHFP && recordingCount_ == 0 && isInputAvailable() &&
         !isOtherAudioPlaying();
}

void TKVx_XEJCDeviceAudioSessionManager::updateAudioSessionCategory(const TKVx_XEJCAudioObject& object) {
  using namespace audio_options;
  AudioCategory category = AudioCategory::kPlayAndRecord;
  uint32_t options = kDefaultToSpeaker;
  if (recordingCount_ > 0) {
    const bool forceA2DP =
        object.shouldForceA2DPBluetoothOutputWhenRecording().value_or(configuration_.defaultsToForcingA2DP);
    options |= forceA2DP ? kAllowBluetoothA2DP : kAllowBluetoothHFP;
  } else if (object.wantsSessionPlaybackDevice() && shouldForceAudioToBluetoothHFP()) {
    options |= kAllowBluetoothHFP;
  } else if (!object.wantsSessionPlaybackDevice() || !shouldForceAudioToPhoneSpeaker()) {
    category = AudioCategory::kPlayback;
    options = object.shouldAllowMixingWithSpokenAudio() ? kMixWithOthers : kInterruptSpokenAudioAndMixWithOthers;
  }
  if (duckOtherAudio_) options |= kDuckOthers;

  if (const auto error = audioSession().setCategory(category, options)) {
    debugLog("AVAudioSession error updating category and options: " + error->description());
  }
  if (const auto error =
          audioSession().setMode(shouldUseVoicePromptAudioMode_ ? AudioMode::kVoicePrompt : AudioMode::kDefault)) {
    debugLog("AVAudioSession error updating mode: " + error->description());
  }
}

void TKVx_XEJCDeviceAudioSessionManager::endAllPlayback() {
  const Ptr self = shared_from_this();
  setAudioSessionActive(false);
  for (const auto& object : std::vector(audioObjects_)) {
    endPlayback(*object);
    object->playbackWasInterrupted();
  }
}

void TKVx_XEJCDeviceAudioSessionManager::setPlaybackDevice(XEJCAudioPlaybackDevice device) {
  playbackDevice_ = device;
  outputs_ = audioSession().outputs();
}

void TKVx_XEJCDeviceAudioSessionManager::routeDidChange(AudioRouteChangeReason reason,
                                                        const std::vector<AudioPort>& previousOutputs) {
  const bool lost = reason == AudioRouteChangeReason::kOldDeviceUnavailable &&
                    std::ranges::any_of(previousOutputs, IsAutomotiveConnection);
  if (ChangesOutputs(reason)) outputs_ = session_->outputs();
  dispatch::MainQueue().async([self = shared_from_this(), lost] {
    self->observers_.notify(&XEJCAudioSessionEventListener::audioSessionManagerDidChangeRouteLostAutomotiveConnection,
                            *self, lost);
  });
}

bool TKVx_XEJCDeviceAudioSessionManager::hasOutput(AudioPortType type) const {
  return std::ranges::count(outputs_, type, &AudioPort::type) > 0;
}

bool TKVx_XEJCDeviceAudioSessionManager::isAudioOutputBluetooth() const {
  using enum AudioPortType;
  return hasOutput(kBluetoothA2DP) || hasOutput(kBluetoothHFP) || hasOutput(kBluetoothLE);
}

bool TKVx_XEJCDeviceAudioSessionManager::isAudioOutputAutomotive() const {
  return std::ranges::any_of(outputs_, IsAutomotiveConnection);
}

void TKVx_XEJCDeviceAudioSessionManager::requestRecordPermissionWithContext(std::function<void(bool)> callback,
                                                                            int64_t context) {
  if (recordPermission() != RecordPermission::kUndetermined) {
    if (callback) callback(recordPermission() == RecordPermission::kGranted);
    return;
  }
  if (!isRequestingMicPermission_) {
    setRequestingMicPermission(true);
    if (const auto& logger = configuration_.eventLogger)
      logger->addImpressionsForRecordPermissionRequestForContext(context);
  }
  audioSession().requestRecordPermission([self = shared_from_this(), callback, context](bool granted) {
    dispatch::MainQueue().async([=] {
      self->recordPermissionWasAnswered(granted, context);
      if (callback) callback(granted);
    });
  });
}

void TKVx_XEJCDeviceAudioSessionManager::setRequestingMicPermission(bool requesting) {
  isRequestingMicPermission_ = requesting;
  foundation::NotificationCenter::defaultCenter().post(XEJCRecordPermissionRequestStatusChanged, this,
                                                       {{XEJCRecordPermissionRequestStatusKey, requesting}});
}

void TKVx_XEJCDeviceAudioSessionManager::recordPermissionWasAnswered(bool granted, int64_t context) {
  if (isRequestingMicPermission_) {
    setRequestingMicPermission(false);
    if (const auto& logger = configuration_.eventLogger)
      logger->addUserInteractionForRecordPermissionRequestForContext(context, granted);
  }
  userDefaults_->setMicrophonePermissionState(
      static_cast<int64_t>(granted ? RecordPermission::kGranted : RecordPermission::kDenied));
}

void TKVx_XEJCDeviceAudioSessionManager::updateMicrophonePermissionState() {
  if (!session_) return;
  const RecordPermission state = session_->recordPermission();
  const auto stored = static_cast<RecordPermission>(userDefaults_->microphonePermissionState());
  if (state == stored) return;
  if (stored != RecordPermission::kUndetermined && configuration_.eventLogger) {
    configuration_.eventLogger->addUserInteractionForMicrophoneToggleWithNewState(state);
  }
  userDefaults_->setMicrophonePermissionState(static_cast<int64_t>(state));
}

void TKVx_XEJCDeviceAudioSessionManager::debugLog(const std::string& message) const {
  if (configuration_.debugLogger) configuration_.debugLogger->logAudioIfNeededWithFormat(message);
}

const TKVx_QNVAPI QNVGenerated_XEJCAudioSessionManager_API = {kManagerAPIName.data(), "TKVx_XEJCAudioSessionManager",
                                                              nullptr, kTKVx_QNVScopeFlagMapSession,
                                                              static_cast<uint32_t>(kManagerAPIName.size())};
const TKVx_QNVAPI QNVGenerated_XEJCAudioSessionManagerConfiguration_API = {
    kConfigurationAPIName.data(), "TKVx_XEJCAudioSessionManagerConfiguration", nullptr, 0,
    static_cast<uint32_t>(kConfigurationAPIName.size())};
const TKVx_QNVImplementation QNVGenerated_XEJCAudioSessionManager_XEJCAudioSessionManager = {
    "XEJCAudioSessionManager_XEJCAudioSessionManager", "TKVx_XEJCDeviceAudioSessionManager", nullptr,
    &QNVGenerated_XEJCAudioSessionManager_XEJCAudioSessionManager_ImplementationFactory, kTKVx_QNVScopeFlagMapSession};

std::shared_ptr<void>
QNVGenerated_XEJCAudioSessionManager_XEJCAudioSessionManager_ImplementationFactoryWithTagsAndOptions(
    const TKVMapSessionID& sessionID) {
  // The manager must not keep the ID, which owns it.
  const auto configuration = InjectOptionalXEJCAudioSessionManagerConfiguration();
  return std::static_pointer_cast<TKVx_XEJCAudioSessionManager>(std::make_shared<TKVx_XEJCDeviceAudioSessionManager>(
      InjectTKVAudioUserDefaults(sessionID),
      configuration ? *configuration : TKVx_XEJCAudioSessionManagerConfiguration()));
}
std::shared_ptr<void> QNVGenerated_XEJCAudioSessionManager_XEJCAudioSessionManager_ImplementationFactory(
    TKVx_QNVScopeTagSet tags) {
  return QNVGenerated_XEJCAudioSessionManager_XEJCAudioSessionManager_ImplementationFactoryWithTagsAndOptions(
      TKVx_QNVScopeTagSetTagForIndex(tags, 0));
}
const TKVx_QNVImplementation* QNVGenerated_XEJCAudioSessionManager_XEJCAudioSessionManager_Identifier() {
  return &QNVGenerated_XEJCAudioSessionManager_XEJCAudioSessionManager;
}
const std::type_info& QNVGenerated_XEJCAudioSessionManager_API_Protocol() {
  return typeid(TKVx_XEJCAudioSessionManager);
}
const std::type_info& QNVGenerated_XEJCAudioSessionManagerConfiguration_API_Protocol() {
  return typeid(TKVx_XEJCAudioSessionManagerConfiguration);
}

void TKVRegisterXEJCAudioSessionManagerService() {
  static std::once_flag registered;
  std::call_once(registered, [] {
    static const std::array<TKVx_QNVBinding, 1> bindings = {
        {{&QNVGenerated_XEJCAudioSessionManager_API, &QNVGenerated_XEJCAudioSessionManager_XEJCAudioSessionManager}}};
    TKVx_QNVRegistry::shared().registerBindings(bindings);
  });
}

TKVx_XEJCAudioSessionManager::Ptr InjectXEJCAudioSessionManager(const TKVMapSessionID& session) {
  if (!TKVx_QNVAssertParameterIsNotNil(session.get(), "id<TKVMapSessionID>", "InjectXEJCAudioSessionManager()"))
    return nullptr;
  auto& registry = TKVx_QNVRegistry::shared();
  if (auto installed = registry.existingService<TKVx_XEJCAudioSessionManager>()) return installed;
  TKVRegisterXEJCAudioSessionManagerService();
  return std::static_pointer_cast<TKVx_XEJCAudioSessionManager>(registry.internalService(
      &QNVGenerated_XEJCAudioSessionManager_API, TKVx_QNVScopeTagSetCreateWithOneTag(session)));
}

std::shared_ptr<TKVx_XEJCAudioSessionManagerConfiguration> InjectOptionalXEJCAudioSessionManagerConfiguration() {
  auto& registry = TKVx_QNVRegistry::shared();
  if (auto installed = registry.existingService<TKVx_XEJCAudioSessionManagerConfiguration>()) return installed;
  return std::static_pointer_cast<TKVx_XEJCAudioSessionManagerConfiguration>(registry.internalService(
      &QNVGenerated_XEJCAudioSessionManagerConfiguration_API, TKVx_QNVScopeTagSetCreateWithZeroTags()));
}

bool HasXEJCAudioSessionManagerConfiguration() {
  auto& registry = TKVx_QNVRegistry::shared();
  return registry.existingService<TKVx_XEJCAudioSessionManagerConfiguration>() ||
         registry.implementationFor(&QNVGenerated_XEJCAudioSessionManagerConfiguration_API);
}
