#include <cmath>

#include <absl/strings/str_cat.h>
#include <gmock/gmock.h>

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
