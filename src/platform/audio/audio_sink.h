#pragma once

#include <cstdint>
#include <optional>

#include "platform/audio/audio_clip.h"
#include "platform/foundation/error.h"

/// What the library uses the output for: playing only, or also listening through the microphone.
enum class AudioCategory { kPlayback, kPlayAndRecord };
/// `kVoicePrompt` marks spoken guidance, which a system may route and level as it does speech.
enum class AudioMode { kDefault, kVoicePrompt };

/// Flags that refine a category.
namespace audio_options {
inline constexpr uint32_t kMixWithOthers = 1;
inline constexpr uint32_t kDuckOthers = 2;
inline constexpr uint32_t kAllowBluetoothHFP = 4;
inline constexpr uint32_t kDefaultToSpeaker = 8;
inline constexpr uint32_t kInterruptSpokenAudioAndMixWithOthers = 17;
inline constexpr uint32_t kAllowBluetoothA2DP = 32;
}  // namespace audio_options

/// How the library wants to share the output with the rest of the system.
struct AudioSessionState {
  bool isActive = false;
  AudioCategory category = AudioCategory::kPlayback;
  uint32_t options = 0;
  AudioMode mode = AudioMode::kDefault;

  bool operator==(const AudioSessionState&) const = default;
};

/// The edge at which sound leaves the library. A host installs one with `AudioDevice::shared().setSink`.
///
/// Every call comes on the main thread and must not block. The process clock decides when a clip has ended, so a sink
/// need not report back, and guidance keeps the same pace with any sink or none.
class AudioSink {
 public:
  /// Names one playing clip, from `play` until it ends or is stopped.
  using PlaybackID = uint64_t;

  virtual ~AudioSink() = default;

  /// Starts a clip; several may overlap. `gain` is 0 for a muted one and can exceed 1, but never takes the clip's
  /// peak past full scale. False if it cannot be played.
  virtual bool play(PlaybackID id, const AudioClip::Ptr& clip, float gain) = 0;
  /// Changes the loudness of a clip that is playing.
  virtual void setGain(PlaybackID /*id*/, float /*gain*/) {}
  /// Cuts a clip short. Not called for one that runs to its end.
  virtual void stop(PlaybackID /*id*/) {}

  /// A short buzz, in place of or beside a sound.
  virtual void vibrate() {}
  /// The place to duck other audio or to choose an output. An error refuses the change.
  virtual std::optional<foundation::Error> changeSession(const AudioSessionState& /*state*/) { return std::nullopt; }
};
