#pragma once

#include <functional>
#include <memory>
#include <string>

#include "navigation/telemetry/audio/audio_stats_tracker.h"
#include "navigation/voice/speech/speech_message.h"

/// Something that can be played to the traveller. Main thread only.
///
/// No alert stores its done callback: the work under way holds it, along with the alert, so the callback may own the
/// alert's owner without forming a cycle.
class TKVx_RoutingAlert {
 public:
  using Ptr = std::shared_ptr<TKVx_RoutingAlert>;
  using DoneCallback = std::function<void(const Ptr& alert, bool played)>;

  virtual ~TKVx_RoutingAlert() = default;

  /// Calls `done` once, possibly before returning.
  virtual void playWithDoneCallback(DoneCallback done) = 0;
  /// Seconds; 0 without audio.
  virtual double duration() { return 0; }
  virtual void mute() {}
  virtual void unmute() {}
  virtual bool isMuted() const = 0;
  virtual bool requiresAudioFocus() const { return false; }
  /// Releases what playing holds.
  virtual void cleanup() {}
  /// Empty unless the alert is one file.
  virtual std::string fileURL() const { return {}; }
};

/// One way of voicing messages. Main thread only.
class TKVx_RoutingAlertGenerator {
 public:
  using Ptr = std::shared_ptr<TKVx_RoutingAlertGenerator>;
  /// The alert is null when none could be made.
  using Completion = std::function<void(const TKVx_SpeechMessage::Ptr& message, const TKVx_RoutingAlert::Ptr& alert)>;

  virtual ~TKVx_RoutingAlertGenerator() = default;

  /// An alert that is ready now, or null.
  virtual TKVx_RoutingAlert::Ptr alertForSpeechMessage(const TKVx_SpeechMessage::Ptr& message) = 0;
  /// Takes the time needed to make the alert. `completion`, if given, runs later on the main queue.
  virtual void generateAlertForSpeechMessage(const TKVx_SpeechMessage::Ptr& message, Completion completion);
  virtual void reset() {}
  virtual void setRequestLogger(std::shared_ptr<TKVx_AlertGenerationRequestLogger> /*logger*/) {}
};
