#include "navigation/telemetry/session/events/device_state_tracker.h"

#include "kits/style/environment/probes.h"
#include "navigation/voice/session/audio_session_manager.h"
#include "util/saturating_cast.h"

using Tracker = TKVx_NavSessionEventLoggerDeviceStateTracker;

Tracker::TKVx_NavSessionEventLoggerDeviceStateTracker(std::shared_ptr<TKVx_XEJCAudioSessionManager> audioSessionManager,
                                                      std::shared_ptr<TKVDUserDefaults> userDefaults)
    : audioSessionManager_(std::move(audioSessionManager)), userDefaults_(std::move(userDefaults)) {
  // Until the manager has fetched the audio session, it answers a volume of 0 and no outputs: the first sample would
  // report a silent device, and the next a change that never happened.
  audioSessionManager_->audioSession();
}

Tracker::State Tracker::sample() const {
  constexpr int64_t kHighestMuteState = 2;
  const int64_t muteState = userDefaults_->muteState();
  return {.isProjected = TKVx_XEJIsCarPlayConnected(),
          .volumePercent = util::SaturatingCast<int32_t>(audioSessionManager_->outputVolume() * 100.0),
          .bluetoothHeadset = audioSessionManager_->isAudioOutputBluetooth(),
          .wiredHeadset = audioSessionManager_->isWiredHeadset(),
          .muteLevel = muteState >= 0 && muteState <= kHighestMuteState ? static_cast<int32_t>(muteState) + 1 : 0};
}

std::optional<ClientNavigationEvent> Tracker::sampleAndReturnEventIfChanged() {
  const State now = sample();
  if (now == last_) return std::nullopt;
  const auto changed = [&](auto field) { return !last_ || (*last_).*field != now.*field; };

  ClientNavigationEvent event;
  auto& device = *event.mutable_device();
  if (changed(&State::isProjected)) device.set_is_projected(now.isProjected);
  if (changed(&State::volumePercent)) device.set_device_volume_percent(now.volumePercent);
  if (changed(&State::bluetoothHeadset)) device.set_bluetooth_headset_connected(now.bluetoothHeadset);
  if (changed(&State::wiredHeadset)) device.set_wired_headset_connected(now.wiredHeadset);
  if (changed(&State::muteLevel)) device.set_mute_level(now.muteLevel);
  last_ = now;
  return event;
}
