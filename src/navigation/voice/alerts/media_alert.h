#pragma once

#include "navigation/voice/alerts/routing_alert.h"
#include "navigation/voice/session/audio_session_manager.h"

/// Plays one audio file at the volume that the user chose. It can be played again.
class TKVx_MediaRoutingAlert : public TKVx_RoutingAlert,
                               public TKVx_XEJCAudioObject,
                               public std::enable_shared_from_this<TKVx_MediaRoutingAlert> {
 public:
  /// `fileURL` is whatever `AudioClip::open` takes. The file is not read until it is needed. Without a session manager
  /// it plays in whatever session there is; without user defaults, at the normal volume.
  static Ptr alertForFileURL(std::string fileURL, TKVx_XEJCAudioSessionManager::Ptr audioSessionManager,
                             std::shared_ptr<TKVDUserDefaults> userDefaults);
  /// For a clip that was opened already, away from the main thread. `fileURL` says where it is kept, if anywhere.
  static Ptr alertForClip(AudioClip::Ptr clip, std::string fileURL,
                          TKVx_XEJCAudioSessionManager::Ptr audioSessionManager,
                          std::shared_ptr<TKVDUserDefaults> userDefaults);

  void playWithDoneCallback(DoneCallback done) override;
  double duration() override { return clip() ? clip()->duration() : 0; }
  void mute() override { setMuted(true); }
  void unmute() override { setMuted(false); }
  bool isMuted() const override { return muted_; }
  bool requiresAudioFocus() const override { return true; }
  std::string fileURL() const override { return fileURL_; }

  void playbackWasInterrupted() override { stop(); }
  bool wantsSessionPlaybackDevice() const override { return true; }
  bool shouldDuckOtherAudio() const override { return true; }
  std::string description() const override { return "media alert " + fileURL_; }

  /// The gain that the user's volume setting asks for. An unset setting is stored as the normal one.
  float relativeVolume();

 private:
  TKVx_MediaRoutingAlert() = default;

  const AudioClip::Ptr& clip();
  float gain() { return muted_ ? 0 : relativeVolume(); }
  void setMuted(bool muted);
  void start(const DoneCallback& done);
  void stop();

  std::string fileURL_;
  TKVx_XEJCAudioSessionManager::Ptr audioSessionManager_;
  std::shared_ptr<TKVDUserDefaults> userDefaults_;
  AudioClip::Ptr clip_;
  std::optional<AudioDevice::PlaybackID> playback_;
  bool muted_ = false;
};
