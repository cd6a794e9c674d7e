#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// Put before the path of an embedded resource, it makes a URL that `AudioClip::open` understands.
inline constexpr std::string_view kAudioResourceScheme = "resource:";

/// An immutable sound from a WAV or MP3 file. Opening checks the file's structure and reads its header; nothing is
/// decoded unless a sink asks.
class AudioClip {
 public:
  using Ptr = std::shared_ptr<const AudioClip>;

  /// Takes a path, a "file://" URL or a resource URL. Null when there is no such file or it holds no audio.
  /// Also null for a clip whose chunks or frames run past its end.
  static Ptr open(std::string_view url);
  static Ptr fromBytes(std::string bytes);

  int sampleRate() const { return sampleRate_; }
  /// Seconds.
  double duration() const { return static_cast<double>(frames_) / sampleRate_; }
  /// The file's title tag. A speech server may put the spoken words there, which lets a sink show captions.
  const std::string& title() const { return title_; }

  /// One channel at `sampleRate()`, from -1 to 1.
  std::vector<float> decodeMono() const;
  /// The largest magnitude of a sample in any channel; full scale is 1. The clip is decoded the first time.
  float peak() const;

 private:
  AudioClip() = default;

  std::string bytes_;
  std::string title_;
  int64_t frames_ = 0;
  int sampleRate_ = 1;
  mutable std::once_flag peakOnce_;
  mutable float peak_ = 0;
};

/// The bytes of a one-channel WAV file.
std::string EncodeWAV(std::span<const int16_t> samples, int sampleRate, const std::string& title = {});
