// A speech clip from the speech server or a voice bundle, opened as the voice opens it and decoded as a sink does.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/audio/audio_clip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (const AudioClip::Ptr clip = AudioClip::fromBytes(std::string(reinterpret_cast<const char*>(data), size))) {
    clip->decodeMono();
  }
  return 0;
}
