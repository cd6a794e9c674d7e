#include <cmath>

#include <absl/strings/str_cat.h>
#include <gmock/gmock.h>

#include "map_framework/services/analytics.h"
#include "navigation/voice/alerts/media_alert.h"
#include "support/voice/voice_rig.h"

namespace {

using enum XEJCAudioPlaybackDevice;
using enum AudioCategory;
using testing::ElementsAre;

class AudioSession : public PlatformTest, public VoiceRig {
 protected:
  AudioDevice& device = AudioDevice::shared();
};

/// What a player asks of the session.
struct Wants {
  bool device = true;
  bool ducks = true;
  std::optional<bool> forceA2DP;
  bool mixes = false;
};

struct Player : TKVx_XEJCAudioObject {
  explicit Player(Wants wants = {}) : wants(wants) {}
  bool wantsSessionPlaybackDevice() const override { return wants.device; }
  bool shouldDuckOtherAudio() const override { return wants.ducks; }
  std::optional<bool> shouldForceA2DPBluetoothOutputWhenRecording() const override { return wants.forceA2DP; }
  bool shouldAllowMixingWithSpokenAudio() const override { return wants.mixes; }
  void playbackWasInterrupted() override { ++interruptions; }
  std::string description() const override { return "player"; }

  Wants wants;
  int interruptions = 0;
};

/// Notes every call of the manager's loggers and observers.
struct Log : XEJCAudioSessionManagerEventLogger, XEJCAudioSessionManagerDebugLogger, XEJCAudioSessionEventListener {
  void addImpressionsForRecordPermissionRequestForContext(int64_t context) override {
    lines.push_back(absl::StrCat("prompt ", context));
  }
  void addUserInteractionForRecordPermissionRequestForContext(int64_t context, bool granted) override {
    lines.push_back(absl::StrCat("answer ", context, granted ? " granted" : " denied"));
  }
  void addUserInteractionForMicrophoneToggleWithNewState(RecordPermission state) override {
    lines.push_back(absl::StrCat("toggle ", static_cast<int>(state)));
  }
  void logAudioIfNeededWithFormat(const std::string& message) override { lines.push_back(message); }
  void audioSessionManagerDidChangeRouteLostAutomotiveConnection(TKVx_XEJCAudioSessionManager&, bool lost) override {
    lines.push_back(lost ? "route lost the car" : "route");
  }
  void audioSessionManagerDidChangeOutputVolume(TKVx_XEJCAudioSessionManager&, float volume) override {
    lines.push_back(absl::StrCat("volume ", volume));
  }

  std::vector<std::string> lines;
};

/// Refuses every change of category or mode.
struct StubbornSink : RecordingSink {
  std::optional<foundation::Error> changeSession(const AudioSessionState& state) override {
    const AudioSessionState& now = AudioDevice::shared().session();
    if (state.category != now.category || state.options != now.options || state.mode != now.mode)
      return foundation::Error{"sink", 7};
    return RecordingSink::changeSession(state);
  }
};

class LoggedAudioSession : public AudioSession {
 protected:
  TKVx_XEJCAudioSessionManager::Ptr makeManager(bool defaultsToForcingA2DP = false) {
    return std::make_shared<TKVx_XEJCDeviceAudioSessionManager>(
        defaults, TKVx_XEJCAudioSessionManagerConfiguration{
                      .eventLogger = log, .debugLogger = log, .defaultsToForcingA2DP = defaultsToForcingA2DP});
  }

  std::shared_ptr<Log> log = std::make_shared<Log>();
};

TEST_F(AudioSession, IsSetUpForThePlaybackDevice) {
  device.setInputAvailable(true);
  const std::tuple<XEJCAudioPlaybackDevice, bool, AudioCategory, uint32_t> cases[] = {
      {kA2DP, false, kPlayback, 19},
      {kSpeaker, false, kPlayAndRecord, 8},
      {kHFP, false, kPlayAndRecord, 14},
      {kHFP, true, kPlayback, 19}};
  for (const auto& [output, otherAudio, category, options] : cases) {
    audio->setPlaybackDevice(output);
    device.setOtherAudioPlaying(otherAudio);
    controller->triggerAlertWithMediaFileURL(*TKVNActGuidanceEventChimeURL());
    dispatch::RunFor(2);
    EXPECT_EQ(sink->last().session, (AudioSessionState{true, category, options})) << options;
    EXPECT_FALSE(device.session().isActive);
  }
  EXPECT_EQ(defaults->navigationRelativeVolume(), 2);
}

TEST_F(LoggedAudioSession, ChoosesCategoryAndOptionsFromTheDeviceTheRecordingAndThePlayer) {
  const struct {
    XEJCAudioPlaybackDevice output;
    bool recording, otherAudio, input, forceA2DPByDefault;
    Wants wants;
    AudioCategory category;
    uint32_t options;
  } cases[] = {
      {kA2DP, false, false, true, false, {.ducks = false, .mixes = true}, kPlayback, 1},
      {kA2DP, false, false, true, false, {.mixes = true}, kPlayback, 3},
      {kA2DP, false, false, true, false, {.ducks = false}, kPlayback, 17},
      {kSpeaker, false, false, true, false, {.device = false, .ducks = false}, kPlayback, 17},
      {kSpeaker, true, false, true, false, {.ducks = false}, kPlayAndRecord, 12},
      {kSpeaker, true, false, true, false, {}, kPlayAndRecord, 14},
      {kHFP, false, false, false, false, {}, kPlayback, 19},
      {kHFP, false, false, true, false, {.device = false}, kPlayback, 19},
      {kHFP, true, false, true, false, {.ducks = false}, kPlayAndRecord, 12},
      {kA2DP, true, false, true, true, {.ducks = false}, kPlayAndRecord, 40},
      {kA2DP, true, false, true, true, {.ducks = false, .forceA2DP = false}, kPlayAndRecord, 12},
      {kA2DP, true, false, true, false, {.forceA2DP = true}, kPlayAndRecord, 42},
  };
  for (const auto& c : cases) {
    const auto manager = makeManager(c.forceA2DPByDefault);
    const auto player = std::make_shared<Player>(c.wants);
    device.setInputAvailable(c.input);
    device.setOtherAudioPlaying(c.otherAudio);
    manager->setPlaybackDevice(c.output);
    if (c.recording) manager->beginRecordingAudio(*player);
    manager->beginPlayback(player);
    EXPECT_EQ(device.session(), (AudioSessionState{true, c.category, c.options})) << c.options;
    manager->endPlayback(*player);
    if (c.recording) manager->endRecordingAudio(*player);
    EXPECT_FALSE(device.session().isActive);
  }
}

TEST_F(LoggedAudioSession, StartsOnTheStoredDeviceOrTheHeadsetsMusicChannel) {
  EXPECT_EQ(makeManager()->playbackDevice(), kA2DP);
  defaults->setAudioPlaybackDevice(1);
  const auto manager = makeManager();
  EXPECT_EQ(manager->playbackDevice(), kSpeaker);
  manager->setPlaybackDevice(kHFP);
  EXPECT_EQ(defaults->audioPlaybackDevice(), 1);
}

TEST_F(LoggedAudioSession, TellsItsDebugLoggerWhatItPlaysAndWhatTheSessionRefused) {
  const auto manager = makeManager();
  device.setOutputVolume(0.5);
  device.setOutputs({{AudioPortType::kBluetoothA2DP, "Car stereo"}, {AudioPortType::kUSB, "Dock"}},
                    AudioRouteChangeReason::kNewDeviceAvailable);
  manager->setPlaybackDevice(kHFP);
  const auto player = std::make_shared<Player>();
  manager->beginPlayback(player);
  manager->endPlayback(*player);
  device.setInterrupted(true);
  manager->beginPlayback(player);
  EXPECT_FALSE(device.session().isActive);
  device.setInterrupted(false);
  const auto other = std::make_shared<Player>();
  manager->beginPlayback(other);
  EXPECT_TRUE(device.session().isActive) << "a failed activation is tried again";
  manager->endPlayback(*other);
  manager->endPlayback(*player);

  device.setSink(std::make_shared<StubbornSink>());
  manager->setShouldUseVoicePromptAudioMode(true);
  manager->setPlaybackDevice(kSpeaker);
  manager->beginPlayback(player);
  EXPECT_THAT(
      log->lines,
      ElementsAre("hfp volume:0.50 outputs:Car stereo,Dock", "player", "hfp volume:0.50 outputs:Car stereo,Dock",
                  "player", "AVAudioSession setAudioSessionActive:1 options:1 error:com.vorbel.Audio error 1",
                  "hfp volume:0.50 outputs:Car stereo,Dock", "player", "speaker volume:0.50 outputs:Car stereo,Dock",
                  "player", "AVAudioSession error updating category and options: sink error 7",
                  "AVAudioSession error updating mode: sink error 7",
                  "AVAudioSession error updating category and options: sink error 7",
                  "AVAudioSession error updating mode: sink error 7"));
}

TEST_F(LoggedAudioSession, TheVoicePromptModeIsSetWhenAsked) {
  const auto manager = makeManager();
  const auto player = std::make_shared<Player>();
  manager->setShouldUseVoicePromptAudioMode(true);
  manager->beginPlayback(player);
  EXPECT_EQ(device.session().mode, AudioMode::kVoicePrompt);
}

TEST_F(LoggedAudioSession, RefreshesTheOutputsOnlyForChangesOfDevice) {
  const auto manager = makeManager();
  manager->addAudioSessionEventObserver(log);
  manager->audioSession();
  using enum AudioRouteChangeReason;
  const std::pair<AudioRouteChangeReason, bool> cases[] = {
      {kUnknown, false}, {kNewDeviceAvailable, true}, {kOldDeviceUnavailable, true}, {kCategoryChange, true},
      {kOverride, true}, {kWakeFromSleep, true},      {kNoSuitableRoute, false},     {kConfigurationChange, false}};
  for (const auto& [reason, refreshes] : cases) {
    device.setOutputs({AudioPort()}, kNewDeviceAvailable);
    device.setOutputs({{AudioPortType::kUSB, "Dock"}}, reason);
    EXPECT_EQ(manager->isAudioOutputUSB(), refreshes) << static_cast<int>(reason);
  }
  device.setOutputs({{AudioPortType::kUSB, "Dock"}}, kNewDeviceAvailable);
  EXPECT_TRUE(manager->isAudioOutputAutomotive());
  device.setOutputs({AudioPort()}, kOldDeviceUnavailable);
  dispatch::RunUntilIdle();
  EXPECT_EQ(std::ranges::count(log->lines, "route"), 17) << "losing the speaker loses no car";
  EXPECT_EQ(log->lines.back(), "route lost the car") << "a car may be plugged in";
}

TEST_F(LoggedAudioSession, TellsTheKindOfEachOutput) {
  using enum AudioPortType;
  const struct {
    AudioPort port;
    bool bluetooth, usb, wired, automotive;
  } cases[] = {
      {{kSpeaker, "Speaker"}, false, false, false, false}, {{kHeadphones, "Jack"}, false, false, true, false},
      {{kBluetoothA2DP, "Car"}, true, false, false, true}, {{kBluetoothHFP, "Car"}, true, false, false, true},
      {{kBluetoothLE, "Buds"}, true, false, false, false}, {{kUSB, "Dock"}, false, true, false, true},
      {{kCar, "Dashboard"}, false, false, false, true},    {{kBluetoothHFP, "AirPods"}, true, false, false, false},
  };
  const auto manager = makeManager();
  for (const auto& c : cases) {
    device.setOutputs({c.port}, AudioRouteChangeReason::kNewDeviceAvailable);
    manager->setPlaybackDevice(kA2DP);
    EXPECT_EQ(manager->currentAudioSessionRouteOutputs(), std::vector{c.port});
    EXPECT_EQ((std::array{manager->isAudioOutputBluetooth(), manager->isAudioOutputUSB(), manager->isWiredHeadset(),
                          manager->isAudioOutputAutomotive()}),
              (std::array{c.bluetooth, c.usb, c.wired, c.automotive}))
        << c.port.name;
  }
}

TEST_F(LoggedAudioSession, PassesTheVolumeOnAtOnce) {
  const auto manager = makeManager();
  manager->addAudioSessionEventObserver(log);
  EXPECT_EQ(manager->outputVolume(), 0) << "before the session is fetched";
  manager->audioSession();
  device.setOutputVolume(0.25);
  EXPECT_THAT(log->lines, ElementsAre("volume 0.25"));
  EXPECT_EQ(manager->outputVolume(), 0.25f);
  manager->clearAudioSessionEventObservers();
  device.setOutputVolume(0.5);
  EXPECT_THAT(log->lines, ElementsAre("volume 0.25"));
}

TEST_F(LoggedAudioSession, LogsThePromptItsAnswerAndEachLaterToggle) {
  device.setRecordPermission(RecordPermission::kDenied);
  const auto manager = makeManager();
  manager->audioSession();
  EXPECT_EQ(defaults->microphonePermissionState(), 1) << "the first state is stored unlogged";
  device.setRecordPermission(RecordPermission::kGranted);
  manager->updateMicrophonePermissionState();
  std::vector<bool> answers;
  manager->requestRecordPermission([&](bool granted) { answers.push_back(granted); });
  device.setRecordPermission(RecordPermission::kDenied);
  manager->requestRecordPermission([&](bool granted) { answers.push_back(granted); });
  device.setRecordPermission(RecordPermission::kUndetermined);
  device.setRecordPermissionPrompt([](const auto& answer) { answer(false); });
  manager->requestRecordPermissionWithContext([&](bool granted) { answers.push_back(granted); }, 5);
  dispatch::RunUntilIdle();
  EXPECT_EQ(defaults->microphonePermissionState(), 1);
  device.setRecordPermission(RecordPermission::kUndetermined);
  device.setRecordPermissionPrompt([](const auto& answer) { answer(true); });
  manager->requestRecordPermission([&](bool granted) { answers.push_back(granted); });
  dispatch::RunUntilIdle();
  EXPECT_EQ(defaults->microphonePermissionState(), 2);
  EXPECT_THAT(answers, ElementsAre(true, false, false, true));
  EXPECT_THAT(log->lines, ElementsAre("toggle 2", "prompt 5", "answer 5 denied", "prompt 0", "answer 0 granted"));
}

TEST_F(LoggedAudioSession, RequestsWhileThePromptShowsShareIt) {
  std::vector<std::function<void(bool)>> pending;
  device.setRecordPermissionPrompt([&](const auto& answer) { pending.push_back(answer); });
  std::vector<std::string> shown;
  const Observation observation = foundation::NotificationCenter::defaultCenter().observe(
      XEJCRecordPermissionRequestStatusChanged, [&](const foundation::Notification& note) {
        shown.push_back(*note.find<bool>(XEJCRecordPermissionRequestStatusKey) ? "shown" : "gone");
      });
  const auto manager = makeManager();
  int answers = 0;
  for (const int64_t context : {3, 4}) manager->requestRecordPermissionWithContext([&](bool) { ++answers; }, context);
  for (const auto& answer : pending) answer(true);
  dispatch::RunUntilIdle();
  EXPECT_EQ(answers, 2);
  EXPECT_THAT(shown, ElementsAre("shown", "gone"));
  EXPECT_THAT(log->lines, ElementsAre("prompt 3", "answer 3 granted"));
  EXPECT_EQ(TKVx_InjectTKVAnalyticsLogging()->histogram(106).size(), 1u) << "the time taken to fetch the session";
}

TEST_F(LoggedAudioSession, AnInterruptionEndsEveryPlayback) {
  const auto manager = makeManager();
  const auto first = std::make_shared<Player>();
  const auto second = std::make_shared<Player>();
  manager->beginRecordingAudio(*first);
  manager->beginPlayback(first);
  manager->beginPlayback(second);
  device.setInterrupted(true);
  EXPECT_FALSE(device.session().isActive);
  EXPECT_EQ(first->interruptions + second->interruptions, 2);
  manager->beginPlayback(first);
  device.setInterrupted(false);
  EXPECT_EQ(first->interruptions + second->interruptions, 2) << "its end changes nothing";
  manager->beginPlayback(second);
  EXPECT_TRUE(device.session().isActive);
}

TEST_F(LoggedAudioSession, AHostFindsTheManagerByItsRecordAndMayInstallItsOwnConfiguration) {
  auto& registry = TKVx_QNVRegistry::shared();
  const TKVx_QNVAPI* api = registry.apiNamed("XEJCAudioSessionManager_API");
  ASSERT_EQ(api, &QNVGenerated_XEJCAudioSessionManager_API);
  EXPECT_EQ(registry.implementationFor(api), QNVGenerated_XEJCAudioSessionManager_XEJCAudioSessionManager_Identifier());
  EXPECT_EQ(QNVGenerated_XEJCAudioSessionManager_API_Protocol(), typeid(TKVx_XEJCAudioSessionManager));
  EXPECT_FALSE(HasXEJCAudioSessionManagerConfiguration());

  registry.install<TKVx_XEJCAudioSessionManagerConfiguration>(
      std::make_shared<TKVx_XEJCAudioSessionManagerConfiguration>(
          TKVx_XEJCAudioSessionManagerConfiguration{.debugLogger = log}));
  EXPECT_TRUE(HasXEJCAudioSessionManagerConfiguration());
  const auto manager = InjectXEJCAudioSessionManager(TKVMapSessionIDMake());
  manager->beginPlayback(std::make_shared<Player>());
  EXPECT_THAT(log->lines, ElementsAre("a2dp volume:0.00 outputs:", "player"))
      << "logged before the session is first fetched";
  EXPECT_EQ(device.session().options, 19u);
  registry.install<TKVx_XEJCAudioSessionManagerConfiguration>(nullptr);
}

TEST_F(AudioSession, NoMapSessionGetsNoManagerAndIsReported) {
  EXPECT_EQ(InjectXEJCAudioSessionManager(nullptr), nullptr);
  EXPECT_THAT(platform.reportedErrors(),
              ElementsAre("InjectXEJCAudioSessionManager() was given no id<TKVMapSessionID>"));
}

TEST_F(AudioSession, NoVolumeSettingTakesAClipPastFullScale) {
  const auto clipPeaking = [&](double peak) {
    std::vector<int16_t> samples(1000);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(peak * 32767 * std::sin(i * 0.3));
    const std::filesystem::path file = folder / absl::StrCat("peak", peak, ".wav");
    foundation::WriteFileAtomically(file, EncodeWAV(samples, 1000));
    return TKVx_MediaRoutingAlert::alertForFileURL(file.string(), audio, defaults);
  };
  const auto heardPeak = [&] {
    const std::vector<float> samples = sink->last().clip->decodeMono();
    return sink->last().gain * std::ranges::max(samples, {}, [](float sample) { return std::abs(sample); });
  };
  // Setting, peak of the clip, peak heard.
  const std::tuple<int64_t, double, double> cases[] = {{1, 0.9, 0.63}, {2, 0.9, 1}, {3, 0.9, 1},
                                                       {3, 0.3, 0.84}, {3, 0.5, 1}, {2, 0.5, 0.7}};
  for (const auto& [setting, peak, heard] : cases) {
    defaults->setNavigationRelativeVolume(setting);
    const TKVx_RoutingAlert::Ptr alert = clipPeaking(peak);
    alert->playWithDoneCallback(nullptr);
    dispatch::RunFor(0.1);
    EXPECT_NEAR(std::abs(heardPeak()), heard, 0.01) << setting << " " << peak;
    alert->mute();
    alert->unmute();
    EXPECT_NEAR(std::abs(heardPeak()), heard, 0.01) << setting << " " << peak << " unmuted";
    dispatch::RunFor(2);
  }
}

TEST_F(AudioSession, StaysActiveUntilItsLastUserEnds) {
  const auto manager = std::make_shared<TKVx_XEJCDeviceAudioSessionManager>(
      defaults, TKVx_XEJCAudioSessionManagerConfiguration{.defaultsToForcingA2DP = true});
  const auto object = std::make_shared<TKVx_XEJCAudioObject>();
  manager->beginPlayback(object);
  manager->beginPlayback(object);
  manager->beginRecordingAudio(*object);
  manager->endPlayback(*object);
  EXPECT_EQ(device.session(), (AudioSessionState{true, kPlayAndRecord, 40}));
  manager->endRecordingAudio(*object);
  EXPECT_FALSE(device.session().isActive);
}

TEST_F(AudioSession, APlayerLetGoWithoutEndingKeepsTheSessionUntilItsPlaybackEnds) {
  const auto manager = std::make_shared<TKVx_XEJCDeviceAudioSessionManager>(defaults);
  auto object = std::make_shared<TKVx_XEJCAudioObject>();
  const std::weak_ptr<TKVx_XEJCAudioObject> held = object;
  const TKVx_XEJCAudioObject* const player = object.get();
  manager->beginPlayback(object);
  manager->beginPlayback(nullptr);
  object.reset();
  ASSERT_FALSE(held.expired());
  EXPECT_TRUE(device.session().isActive);
  manager->endPlayback(*player);
  EXPECT_TRUE(held.expired());
  EXPECT_FALSE(device.session().isActive);
}

TEST_F(AudioSession, TellsLosingTheCarFromLosingEarphones) {
  struct Listener : XEJCAudioSessionEventListener {
    void audioSessionManagerDidChangeRouteLostAutomotiveConnection(TKVx_XEJCAudioSessionManager&, bool lost) override {
      losses.push_back(lost);
    }
    std::vector<bool> losses;
  };
  const auto listener = std::make_shared<Listener>();
  audio->addAudioSessionEventObserver(listener);
  audio->audioSession();
  for (const char* name : {"Car stereo", "My AirPods"}) {
    device.setOutputs({{AudioPortType::kBluetoothA2DP, name}}, AudioRouteChangeReason::kNewDeviceAvailable);
    EXPECT_TRUE(audio->isAudioOutputBluetooth());
    device.setOutputs({AudioPort()}, AudioRouteChangeReason::kOldDeviceUnavailable);
  }
  dispatch::RunUntilIdle();
  EXPECT_THAT(listener->losses, ElementsAre(false, true, false, false));
}

TEST_F(AudioSession, AsksForTheMicrophoneOnce) {
  std::vector<std::string> events;
  const Observation observation = foundation::NotificationCenter::defaultCenter().observe(
      XEJCRecordPermissionRequestStatusChanged, [&](const foundation::Notification& note) {
        events.push_back(*note.find<bool>(XEJCRecordPermissionRequestStatusKey) ? "shown" : "gone");
      });
  device.setRecordPermissionPrompt([](const auto& answer) { answer(true); });
  for (int i = 0; i < 2; ++i) {
    audio->requestRecordPermission([&](bool granted) { events.push_back(granted ? "yes" : "no"); });
    dispatch::RunUntilIdle();
  }
  EXPECT_THAT(events, ElementsAre("shown", "gone", "yes", "yes"));
  EXPECT_EQ(defaults->microphonePermissionState(), 2);
}

}  // namespace
