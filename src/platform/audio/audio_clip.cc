#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

#include <sndfile.h>

#include "platform/audio/clip_format.h"
#include "platform/foundation/files.h"
#include "platform/foundation/url.h"
#include "util/embedded_resources.h"

namespace {

/// A sound file in memory. Given a const string it can only be read.
template <typename Bytes>
class MemorySoundFile {
 public:
  MemorySoundFile(Bytes& bytes, int mode, SF_INFO& info) : bytes_(bytes) {
    SF_VIRTUAL_IO io{length, seek, read, write, tell};
    file_ = sf_open_virtual(&io, mode, &info, this);
  }
  MemorySoundFile(const MemorySoundFile&) = delete;
  MemorySoundFile& operator=(const MemorySoundFile&) = delete;
  ~MemorySoundFile() {
    if (file_) sf_close(file_);
  }

  /// Null when it could not be opened.
  SNDFILE* get() const { return file_; }

 private:
  static MemorySoundFile& self(void* data) { return *static_cast<MemorySoundFile*>(data); }
  static sf_count_t length(void* data) { return std::ssize(self(data).bytes_); }
  static sf_count_t tell(void* data) { return self(data).position_; }

  static sf_count_t seek(sf_count_t offset, int whence, void* data) {
    const sf_count_t origin = whence == SEEK_CUR ? tell(data) : whence == SEEK_END ? length(data) : 0;
    return origin + offset < 0 ? -1 : self(data).position_ = origin + offset;
  }

  static sf_count_t read(void* buffer, sf_count_t count, void* data) {
    count = std::min(count, length(data) - tell(data));
    if (count <= 0) return 0;
    self(data).bytes_.copy(static_cast<char*>(buffer), count, tell(data));
    self(data).position_ += count;
    return count;
  }

  static sf_count_t write([[maybe_unused]] const void* buffer, [[maybe_unused]] sf_count_t count,
                          [[maybe_unused]] void* data) {
    if constexpr (std::is_const_v<Bytes>) {
      return 0;
    } else {
      self(data).bytes_.resize(std::max(length(data), tell(data) + count));
      std::copy_n(static_cast<const char*>(buffer), count, self(data).bytes_.begin() + tell(data));
      self(data).position_ += count;
      return count;
    }
  }

  Bytes& bytes_;
  sf_count_t position_ = 0;
  SNDFILE* file_ = nullptr;
};

std::optional<std::string> BytesAt(std::string_view url) {
  // Spoken clips take a few kilobytes, and a minute of speech at the highest rate 2.4 MB. A file larger than this is
  // refused unread: the smallest frames decode to some 32 times their size in samples.
  constexpr uint64_t kLargestClipFile = uint64_t{4} << 20;
  constexpr std::string_view kFileScheme = "file://";
  if (url.starts_with(kAudioResourceScheme)) {
    return std::optional<std::string>(util::FindResource(url.substr(kAudioResourceScheme.size())));
  }
  if (url.starts_with(kFileScheme))
    return foundation::ReadFile(foundation::PercentDecode(url.substr(kFileScheme.size())), kLargestClipFile);
  return foundation::ReadFile(url, kLargestClipFile);
}

}  // namespace

AudioClip::Ptr AudioClip::open(std::string_view url) {
  std::optional<std::string> bytes = BytesAt(url);
  return bytes ? fromBytes(*std::move(bytes)) : nullptr;
}

AudioClip::Ptr AudioClip::fromBytes(std::string bytes) {
  std::optional<std::string> wellFormed = audio_format::WellFormedClip(bytes);
  if (!wellFormed) return nullptr;
  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->bytes_ = *std::move(wellFormed);
  SF_INFO info{};
  const MemorySoundFile file(std::as_const(clip->bytes_), SFM_READ, info);
  if (!file.get() || info.samplerate <= 0 || info.frames < 0 || info.frames == SF_COUNT_MAX) return nullptr;
  clip->frames_ = info.frames;
  clip->sampleRate_ = info.samplerate;
  if (const char* title = sf_get_string(file.get(), SF_STR_TITLE)) clip->title_ = title;
  return clip;
}

std::vector<float> AudioClip::decodeMono() const {
  constexpr sf_count_t kChunkFrames = 4096;
  SF_INFO info{};
  const MemorySoundFile file(bytes_, SFM_READ, info);
  std::vector<float> mono;
  std::vector<float> chunk(kChunkFrames * info.channels);
  for (sf_count_t frames; (frames = sf_readf_float(file.get(), chunk.data(), kChunkFrames)) > 0;) {
    for (auto frame = chunk.begin(); frames-- > 0; frame += info.channels) {
      mono.push_back(std::accumulate(frame, frame + info.channels, 0.0f) / static_cast<float>(info.channels));
    }
  }
  return mono;
}

float AudioClip::peak() const {
  std::call_once(peakOnce_, [this] {
    constexpr sf_count_t kChunkFrames = 4096;
    SF_INFO info{};
    const MemorySoundFile file(bytes_, SFM_READ, info);
    std::vector<float> chunk(kChunkFrames * info.channels);
    for (sf_count_t frames; (frames = sf_readf_float(file.get(), chunk.data(), kChunkFrames)) > 0;) {
      for (const float sample : std::span(chunk).first(frames * info.channels))
        peak_ = std::max(peak_, std::abs(sample));
    }
  });
  return peak_;
}

std::string EncodeWAV(std::span<const int16_t> samples, int sampleRate, const std::string& title) {
  std::string bytes;
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  if (const MemorySoundFile file(bytes, SFM_WRITE, info); file.get()) {
    if (!title.empty()) sf_set_string(file.get(), SF_STR_TITLE, title.c_str());
    sf_write_short(file.get(), samples.data(), std::ssize(samples));
  }
  return bytes;
}
