#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/audio_sink.h"
#include "platform/dispatch/queue.h"
#include "util/signal.h"

/// The kinds of output that sound can leave by.
enum class AudioPortType { kSpeaker, kHeadphones, kBluetoothA2DP, kBluetoothHFP, kBluetoothLE, kUSB, kCar };

/// One output that is connected now.
struct AudioPort {
  AudioPortType type = AudioPortType::kSpeaker;
  std::string name = "Speaker";

  bool operator==(const AudioPort&) const = default;
};

/// Why the outputs changed.
enum class AudioRouteChangeReason {
  kUnknown = 0,
  kNewDeviceAvailable = 1,
  kOldDeviceUnavailable = 2,
  kCategoryChange = 3,
  kOverride = 4,
  kWakeFromSleep = 6,
  kNoSuitableRoute = 7,
  kConfigurationChange = 8,
};

/// The values are stored in the settings.
enum class RecordPermission { kUndetermined = 0, kDenied = 1, kGranted = 2 };

/// The error of `setActive` while an interruption lasts.
inline constexpr char kAudioErrorDomain[] = "com.vorbel.Audio";
inline constexpr int64_t kAudioErrorInterrupted = 1;

/// The process's audio session and output. The host reports what happens to the hardware; the library configures the
/// session and plays. Main thread only.
class AudioDevice {
 public:
  /// Names one playback for `setGain` and `stop`; never reused while the process runs.
  using PlaybackID = AudioSink::PlaybackID;
  /// Takes whether the clip ran to its end.
  using FinishHandler = std::function<void(bool completed)>;
  /// Takes whether the microphone may be used.
  using PermissionHandler = std::function<void(bool granted)>;

  static AudioDevice& shared();

  // What the host sets.

  /// Without a sink, clips take their time in silence.
  void setSink(std::shared_ptr<AudioSink> sink) { sink_ = std::move(sink); }
  /// Reports the outputs that are connected now, and why they changed; `routeChanged` hears of it.
  void setOutputs(std::vector<AudioPort> outputs, AudioRouteChangeReason reason);
  /// The system's volume, from 0 to 1.
  void setOutputVolume(float volume);
  // Whether another application is playing, and whether there is a microphone.
  void setOtherAudioPlaying(bool playing) { hardware_.otherAudioPlaying = playing; }
  void setInputAvailable(bool available) { hardware_.inputAvailable = available; }
  /// While interrupted, as by a telephone call, nothing plays and the session cannot be activated.
  void setInterrupted(bool interrupted);
  /// What the user has answered about the microphone.
  void setRecordPermission(RecordPermission permission) { hardware_.recordPermission = permission; }
  /// Asks the user for the microphone and answers on the main thread. Without a prompt, requests are denied.
  void setRecordPermissionPrompt(std::function<void(PermissionHandler)> prompt) { prompt_ = std::move(prompt); }
  /// Forgets all of the above, and drops what is playing without reporting its end.
  void reset();

  // What the library uses.

  /// What the host last reported.
  const std::vector<AudioPort>& outputs() const { return hardware_.outputs; }
  float outputVolume() const { return hardware_.outputVolume; }
  bool isOtherAudioPlaying() const { return hardware_.otherAudioPlaying; }
  bool isInputAvailable() const { return hardware_.inputAvailable; }
  RecordPermission recordPermission() const { return hardware_.recordPermission; }
  /// Asks through the host's prompt, or is denied without one, and keeps the answer.
  void requestRecordPermission(PermissionHandler handler);

  /// How the library shares the output now. Each change goes to the sink, which may refuse it with an error.
  const AudioSessionState& session() const { return session_; }
  /// Fails while interrupted.
  std::optional<foundation::Error> setActive(bool active);
  std::optional<foundation::Error> setCategory(AudioCategory category, uint32_t options);
  std::optional<foundation::Error> setMode(AudioMode mode);

  /// `onFinish` is held until it is called, once. Nothing, and no call, when the clip cannot start. A gain above 1 is
  /// held to what takes the clip's peak to full scale, so that a loud setting never clips.
  std::optional<PlaybackID> play(const AudioClip::Ptr& clip, float gain, FinishHandler onFinish);
  // These two ignore a playback that has ended.
  void setGain(PlaybackID id, float gain);
  void stop(PlaybackID id) { finish(id, /*completed=*/false); }
  /// Passed on to the sink, if there is one.
  void vibrate();

  /// Takes whether the interruption began.
  Signal<bool> interruptionChanged;
  /// Takes the reason and the previous outputs.
  Signal<AudioRouteChangeReason, const std::vector<AudioPort>&> routeChanged;
  /// Takes the new volume.
  Signal<float> outputVolumeChanged;

 private:
  struct Hardware {
    std::vector<AudioPort> outputs{AudioPort()};
    float outputVolume = 1;
    bool otherAudioPlaying = false;
    bool inputAvailable = false;
    bool interrupted = false;
    RecordPermission recordPermission = RecordPermission::kUndetermined;
  };
  struct Playback {
    dispatch::ScheduledTask end;
    FinishHandler onFinish;
    float loudestGain;  ///< Which takes the clip's peak to full scale.
  };

  std::optional<foundation::Error> changeSession(const AudioSessionState& state);
  void finish(PlaybackID id, bool completed);

  Hardware hardware_;
  AudioSessionState session_;
  std::shared_ptr<AudioSink> sink_;
  std::function<void(PermissionHandler)> prompt_;
  std::map<PlaybackID, Playback> playbacks_;
  PlaybackID lastPlaybackID_ = 0;
};
