#pragma once

#include <vector>

#include "navigation/voice/alerts/routing_alert.h"
#include "navigation/voice/session/audio_session_manager.h"

/// Plays alerts one after the other, holding the audio session between them. It can be played once.
class TKVx_CompositeRoutingAlert : public TKVx_RoutingAlert,
                                   public TKVx_XEJCAudioObject,
                                   public std::enable_shared_from_this<TKVx_CompositeRoutingAlert> {
 public:
  /// Null parts are left out. Without a session manager it plays in whatever session there is.
  TKVx_CompositeRoutingAlert(TKVx_XEJCAudioSessionManager::Ptr audioSessionManager, std::vector<Ptr> alerts)
      : audioSessionManager_(std::move(audioSessionManager)), subalerts_(std::move(alerts)) {
    std::erase(subalerts_, nullptr);
  }

  /// It has played if any of its parts has.
  void playWithDoneCallback(DoneCallback done) override;
  double duration() override;
  void mute() override;
  void unmute() override;
  bool isMuted() const override;
  bool requiresAudioFocus() const override;
  void cleanup() override;

  void playbackWasInterrupted() override;
  bool wantsSessionPlaybackDevice() const override { return true; }
  bool shouldDuckOtherAudio() const override { return true; }
  std::string description() const override { return "composite alert"; }

 private:
  void playFrom(size_t index, bool anyPlayed, const DoneCallback& done);
  void endPlayback();

  const TKVx_XEJCAudioSessionManager::Ptr audioSessionManager_;
  std::vector<Ptr> subalerts_;
};

/// Stands for an utterance that is better left unsaid than said in part. It counts as played.
class TKVx_SuppressedRoutingAlert : public TKVx_RoutingAlert,
                                    public std::enable_shared_from_this<TKVx_SuppressedRoutingAlert> {
 public:
  void playWithDoneCallback(DoneCallback done) override {
    if (done) done(shared_from_this(), true);
  }
  bool isMuted() const override { return true; }
};
