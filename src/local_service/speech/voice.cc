#include "local_service/speech/voice.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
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
  const int sampleRate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
  if (sampleRate <= 0 || espeak_SetVoiceByName("en-us") != EE_OK) return 0;
  espeak_SetSynthCallback(Collect);
  espeak_SetParameter(espeakRATE, kWordsPerMinute, 0);
  return sampleRate;
}

/// Scales speech to one peak level. Guidance plays clips with a gain of up to 2.8 (the "louder" setting), so the
/// peak leaves 9.5 dB of headroom: 2.8 times it stays just under full scale.
void Normalise(Samples& samples) {
  constexpr double kPeak = 0.335 * 32767;
  int peak = 0;
  for (const int16_t sample : samples) peak = std::max(peak, std::abs(static_cast<int>(sample)));
  if (peak == 0) return;
  const double scale = kPeak / peak;
  for (int16_t& sample : samples) sample = static_cast<int16_t>(std::lround(sample * scale));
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
  Normalise(samples);
  return EncodeWAV(samples, sampleRate, text);
}

}  // namespace

std::optional<std::string> Say(const std::string& text, Voice voice) {
  return voice == Voice::kSpoken ? Speech(text) : Silence(text);
}

}  // namespace local_service
