#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/dispatch/clock.h"

/// A silent sound file whose title says what it stands for.
inline std::string ClipSaying(const std::string& title, double seconds = 1) {
  constexpr int kRate = 1000;
  return EncodeWAV(std::vector<int16_t>(static_cast<size_t>(seconds * kRate)), kRate, title);
}

/// Notes what reaches the speaker.
class RecordingSink : public AudioSink {
 public:
  struct Sound {
    AudioClip::Ptr clip;
    float gain;  ///< The latest.
    AudioSessionState session;
    bool wasStopped = false;
  };

  static std::shared_ptr<RecordingSink> install() {
    auto sink = std::make_shared<RecordingSink>();
    AudioDevice::shared().setSink(sink);
    return sink;
  }

  /// The titles of the clips that were not muted, in order. One without a title is a "chime".
  std::vector<std::string> heard() const {
    std::vector<std::string> titles;
    for (const auto& [id, sound] : sounds) {
      if (sound.gain > 0) titles.push_back(sound.clip->title().empty() ? "chime" : sound.clip->title());
    }
    return titles;
  }
  const Sound& last() const { return sounds.at(lastID_); }

  bool play(PlaybackID id, const AudioClip::Ptr& clip, float gain) override {
    sounds[lastID_ = id] = {clip, gain, AudioDevice::shared().session()};
    return true;
  }
  void setGain(PlaybackID id, float gain) override { sounds.at(id).gain = gain; }
  void stop(PlaybackID id) override { sounds.at(id).wasStopped = true; }
  void vibrate() override { pulseMillis.push_back(dispatch::MonotonicMillis()); }
  std::optional<foundation::Error> changeSession(const AudioSessionState& state) override {
    activations += state.isActive && !AudioDevice::shared().session().isActive;
    return std::nullopt;
  }

  std::map<PlaybackID, Sound> sounds;
  std::vector<int64_t> pulseMillis;
  int activations = 0;

 private:
  PlaybackID lastID_ = 0;
};
