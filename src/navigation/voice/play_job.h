#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "map_framework/services/timing_clock.h"
#include "navigation/guidance/alert_controller.h"
#include "navigation/voice/alerts/routing_alert.h"

class TKVx_AlertController;

/// One entry of the play queue: a message or a sound effect, from choosing its alert to reporting its end. Network
/// speech is preferred, then recorded clips, then a chime. Main thread only.
class TKVx_AlertPlayJob : public std::enable_shared_from_this<TKVx_AlertPlayJob> {
 public:
  using Ptr = std::shared_ptr<TKVx_AlertPlayJob>;

  static Ptr playJobForSpeechMessage(TKVx_SpeechMessage::Ptr message,
                                     std::weak_ptr<TKVx_AlertController> owningController,
                                     std::shared_ptr<TKVTimingClock> timingClock);
  static Ptr playJobForSoundEffect(std::string url, std::weak_ptr<TKVx_AlertController> owningController,
                                   std::shared_ptr<TKVTimingClock> timingClock);
  ~TKVx_AlertPlayJob();

  /// Plays now, or after waiting up to two seconds for network speech.
  void playOrDefer();
  /// False when this would repeat what `other` said about the same maneuver.
  bool canPlayAfter(const TKVx_AlertPlayJob* other) const;
  /// True a second after its expected end, and for a job that has not begun to play.
  bool shouldHaveFinished() const;

  /// Keeps the job from starting. One that is playing runs on to its end, in silence if `mute` is set.
  void cancelAndMute(bool mute);
  /// Silences the job, or lets it sound, as the state allows; one cancelled into silence stays silent.
  void muteAccordingToMuteState(TKVNMuteState state);
  /// Silences the alert, now or when it is made, until `unmuteAlert`.
  void muteAlert() { setMuted(true); }
  void unmuteAlert() { setMuted(false); }

  /// Null for a sound effect.
  const TKVx_SpeechMessage::Ptr& speechMessage() const { return speechMessage_; }
  TKVDGuidanceEvent::Ptr guidanceEvent() const { return speechMessage_ ? speechMessage_->guidanceEvent : nullptr; }
  const std::string& soundEffectURL() const { return soundEffectURL_; }
  /// Null until it has been chosen, and when nothing can voice the job.
  const TKVx_RoutingAlert::Ptr& alert() const { return alert_; }
  bool isGenerating() const { return static_cast<bool>(timeout_); }
  bool isMuted() const { return muted_; }
  bool cancelled() const { return cancelled_; }
  bool hasPlayed() const { return hasPlayed_; }

 private:
  enum class Source { kNone, kNetwork, kCanned, kChime, kSoundEffect };

  TKVx_AlertPlayJob(std::weak_ptr<TKVx_AlertController> controller, std::shared_ptr<TKVTimingClock> clock)
      : controller_(std::move(controller)), clock_(std::move(clock)) {}

  /// False when the job must wait for network speech, which it never does on its `final` attempt.
  bool createAlert(TKVx_AlertController& controller, bool final);
  bool shouldTryNetworkSpeech(const TKVx_AlertController& controller) const;
  bool adopt(TKVx_RoutingAlert::Ptr alert, Source source);
  void createOfflineAlert(TKVx_AlertController& controller);
  /// Ends the wait for network speech, with the clip or without.
  void finishGenerating(const TKVx_RoutingAlert::Ptr& networkAlert);
  void cancelTimeout();
  /// The driver has passed the step that the job announces: it is dropped when its turn to play comes.
  bool isOvertaken(const TKVx_AlertController& controller) const;
  void playAlert(const std::shared_ptr<TKVx_AlertController>& controller);
  void addVibration(const TKVx_AlertController& controller);
  void countPlay(TKVNAudioStatsTracker& tracker) const;
  void setMuted(bool muted);

  const std::weak_ptr<TKVx_AlertController> controller_;
  const std::shared_ptr<TKVTimingClock> clock_;
  TKVx_SpeechMessage::Ptr speechMessage_;
  std::string soundEffectURL_;
  TKVx_RoutingAlert::Ptr alert_;
  Source source_ = Source::kNone;
  dispatch::ScheduledTask timeout_;
  int64_t expectedEndMs_ = 0;
  bool cancelled_ = false;
  bool muted_ = false;
  bool hasPlayed_ = false;
};
