#include "platform/audio/audio_device.h"

#include <algorithm>
#include <limits>
#include <utility>

AudioDevice& AudioDevice::shared() {
  static auto* const device = new AudioDevice();
  return *device;
}

void AudioDevice::setOutputs(std::vector<AudioPort> outputs, AudioRouteChangeReason reason) {
  const std::vector<AudioPort> previous = std::exchange(hardware_.outputs, std::move(outputs));
  routeChanged.emit(reason, previous);
}

void AudioDevice::setOutputVolume(float volume) {
  if (std::exchange(hardware_.outputVolume, volume) != volume) outputVolumeChanged.emit(volume);
}

void AudioDevice::setInterrupted(bool interrupted) {
  if (std::exchange(hardware_.interrupted, interrupted) == interrupted) return;
  interruptionChanged.emit(interrupted);
  while (hardware_.interrupted && !playbacks_.empty()) stop(playbacks_.begin()->first);
}

void AudioDevice::reset() {
  for (const auto& [id, playback] : std::exchange(playbacks_, {})) {
    playback.end.cancel();
    if (sink_) sink_->stop(id);
  }
  hardware_ = {};
  session_ = {};
  sink_ = nullptr;
  prompt_ = nullptr;
}

void AudioDevice::requestRecordPermission(PermissionHandler handler) {
  auto answer = [this, handler = std::move(handler)](bool granted) {
    setRecordPermission(granted ? RecordPermission::kGranted : RecordPermission::kDenied);
    handler(granted);
  };
  prompt_ ? prompt_(std::move(answer)) : answer(false);
}

std::optional<foundation::Error> AudioDevice::setActive(bool active) {
  if (active && hardware_.interrupted) return foundation::Error{kAudioErrorDomain, kAudioErrorInterrupted};
  return changeSession({active, session_.category, session_.options, session_.mode});
}

std::optional<foundation::Error> AudioDevice::setCategory(AudioCategory category, uint32_t options) {
  return changeSession({session_.isActive, category, options, session_.mode});
}

std::optional<foundation::Error> AudioDevice::setMode(AudioMode mode) {
  return changeSession({session_.isActive, session_.category, session_.options, mode});
}

std::optional<foundation::Error> AudioDevice::changeSession(const AudioSessionState& state) {
  if (state == session_) return std::nullopt;
  auto error = sink_ ? sink_->changeSession(state) : std::nullopt;
  if (!error) session_ = state;
  return error;
}

std::optional<AudioDevice::PlaybackID> AudioDevice::play(const AudioClip::Ptr& clip, float gain,
                                                         FinishHandler onFinish) {
  const PlaybackID id = ++lastPlaybackID_;
  if (!clip || hardware_.interrupted) return std::nullopt;
  const float peak = clip->peak();
  const float loudest = peak > 0 ? 1 / peak : std::numeric_limits<float>::infinity();
  if (sink_ && !sink_->play(id, clip, std::min(gain, loudest))) return std::nullopt;
  playbacks_[id] = {dispatch::MainQueue().after(clip->duration(), [this, id] { finish(id, /*completed=*/true); }),
                    std::move(onFinish), loudest};
  return id;
}

void AudioDevice::setGain(PlaybackID id, float gain) {
  const auto playback = playbacks_.find(id);
  if (sink_ && playback != playbacks_.end()) sink_->setGain(id, std::min(gain, playback->second.loudestGain));
}

void AudioDevice::vibrate() {
  if (sink_) sink_->vibrate();
}

void AudioDevice::finish(PlaybackID id, bool completed) {
  const auto node = playbacks_.extract(id);
  if (!node) return;
  node.mapped().end.cancel();
  if (sink_ && !completed) sink_->stop(id);
  if (node.mapped().onFinish) node.mapped().onFinish(completed);
}
