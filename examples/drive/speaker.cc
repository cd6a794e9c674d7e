#include "speaker.h"

#include <algorithm>
#include <iostream>

#include <SDL.h>

namespace drive {
namespace {

constexpr int kSampleRate = 22050;

std::vector<float> Resampled(const AudioClip& clip) {
  const std::vector<float> original = clip.decodeMono();
  SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_F32SYS, 1, clip.sampleRate(), AUDIO_F32SYS, 1, kSampleRate);
  if (!stream) return {};
  SDL_AudioStreamPut(stream, original.data(), static_cast<int>(original.size() * sizeof(float)));
  SDL_AudioStreamFlush(stream);
  const int bytes = SDL_AudioStreamAvailable(stream);
  std::vector<float> samples(bytes / sizeof(float));
  SDL_AudioStreamGet(stream, samples.data(), bytes);
  SDL_FreeAudioStream(stream);
  return samples;
}

}  // namespace

Speaker::Speaker() {
  SDL_AudioSpec format{};
  format.freq = kSampleRate;
  format.format = AUDIO_F32SYS;
  format.channels = 1;
  format.samples = 1024;
  format.userdata = this;
  format.callback = [](void* self, Uint8* bytes, int count) {
    static_cast<Speaker*>(self)->mix({reinterpret_cast<float*>(bytes), count / sizeof(float)});
  };
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) device_ = SDL_OpenAudioDevice(nullptr, 0, &format, nullptr, 0);
  if (device_) {
    SDL_PauseAudioDevice(device_, 0);
  } else {
    std::cerr << "drive: no sound: " << SDL_GetError() << '\n';
  }
}

Speaker::~Speaker() {
  if (device_) SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool Speaker::play(PlaybackID id, const AudioClip::Ptr& clip, float gain) {
  if (!device_) return true;
  Playback playback{.samples = Resampled(*clip), .gain = gain};
  const std::lock_guard lock(mutex_);
  playbacks_.emplace(id, std::move(playback));
  return true;
}

void Speaker::setGain(PlaybackID id, float gain) {
  const std::lock_guard lock(mutex_);
  if (const auto found = playbacks_.find(id); found != playbacks_.end()) found->second.gain = gain;
}

void Speaker::stop(PlaybackID id) {
  const std::lock_guard lock(mutex_);
  playbacks_.erase(id);
}

void Speaker::mix(std::span<float> output) {
  std::ranges::fill(output, 0.0f);
  const std::lock_guard lock(mutex_);
  for (auto& [id, playback] : playbacks_) {
    const size_t count = std::min(output.size(), playback.samples.size() - playback.position);
    for (float& sample : output.first(count))
      sample = std::clamp(sample + playback.gain * playback.samples[playback.position++], -1.0f, 1.0f);
  }
  std::erase_if(playbacks_, [](const auto& entry) { return entry.second.position == entry.second.samples.size(); });
}

}  // namespace drive
