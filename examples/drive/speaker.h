#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <span>
#include <vector>

#include "platform/audio/audio_sink.h"

namespace drive {

/// Mixes clips into the desktop's sound. Where there is none it says so once, and plays in silence.
class Speaker final : public AudioSink {
 public:
  Speaker();
  ~Speaker() override;

  bool play(PlaybackID id, const AudioClip::Ptr& clip, float gain) override;
  void setGain(PlaybackID id, float gain) override;
  void stop(PlaybackID id) override;

 private:
  struct Playback {
    std::vector<float> samples;
    size_t position = 0;
    float gain = 1;
  };

  /// On the sound system's thread.
  void mix(std::span<float> output);

  std::mutex mutex_;
  std::map<PlaybackID, Playback> playbacks_;
  uint32_t device_ = 0;
};

}  // namespace drive
