#include "local_service/speech/voice.h"

#include <mutex>
#include <vector>

#include <espeak-ng/speak_lib.h>

#include "platform/audio/audio_clip.h"

namespace local_service {
namespace {

using Samples = std::vector<int16_t>;

std::string Silence(const std::string& text) {
  constexpr int kSampleRate = 1000;
  constexpr size_t kSamplesPerCharacter = 60;
  return EncodeWAV(Samples(text.size() * kSamplesPerCharacter), kSampleRate, text);
}

int Collect(short* samples, int count, espeak_EVENT* events) {
  auto& collected = *static_cast<Samples*>(events->user_data);
  if (samples) collected.insert(collected.end(), samples, samples + count);
  return 0;
}

/// Gives the sample rate, or 0.
int StartSynthesiser() {
  constexpr int kWordsPerMinute = 165;
  constexpr int kVolumePercent = 60;  // Guidance is played with a gain above 1.
  const int sampleRate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
  if (sampleRate <= 0 || espeak_SetVoiceByName("en-us") != EE_OK) return 0;
  espeak_SetSynthCallback(Collect);
  espeak_SetParameter(espeakRATE, kWordsPerMinute, 0);
  espeak_SetParameter(espeakVOLUME, kVolumePercent, 0);
  return sampleRate;
}

std::optional<std::string> Speech(const std::string& text) {
  static std::mutex mutex;  // The synthesiser's state is global.
  const std::lock_guard lock(mutex);
  static const int sampleRate = StartSynthesiser();
  Samples samples;
  if (sampleRate == 0 ||
      espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &samples) != EE_OK) {
    return std::nullopt;
  }
  return EncodeWAV(samples, sampleRate, text);
}

}  // namespace

std::optional<std::string> Say(const std::string& text, Voice voice) {
  return voice == Voice::kSpoken ? Speech(text) : Silence(text);
}

}  // namespace local_service
