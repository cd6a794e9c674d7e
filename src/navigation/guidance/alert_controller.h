#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "kits/style/travel/distance_unit.h"
#include "map_framework/geometry/coordinate.h"
#include "navigation/directions/model/steps/guidance_event.h"
#include "util/signal.h"

class TKVNPromptModel;
class TKVx_SpeechMessage;

/// How much the voice says: everything, only traffic alerts, or nothing.
enum class TKVNMuteState : int64_t { kUnmuted = 0, kTrafficAlertsOnly = 1, kMuted = 2 };

/// What guidance needs of the voice.
class GuidanceAlertController {
 public:
  /// The message is null when no speech could be made.
  using SpeechCompletion = std::function<void(std::shared_ptr<const TKVx_SpeechMessage>, double durationSeconds)>;

  virtual ~GuidanceAlertController() = default;

  static constexpr bool shouldPlayAlertForMuteState(TKVNMuteState state, bool isTrafficAlert) {
    return isTrafficAlert ? state < TKVNMuteState::kMuted : state == TKVNMuteState::kUnmuted;
  }
  virtual TKVNMuteState muteState() const = 0;
  virtual bool isAudioPlaying() const = 0;

  /// Speaks an event, now or when its turn comes. Returns whether there was anything to say.
  virtual bool triggerAlertForGuidanceEvent(const TKVDGuidanceEvent::Ptr& event, int32_t metersToStep,
                                            XEJDistanceUnit distanceUnits, bool isEyeFreeWalkingModeEnabled) = 0;
  /// Prepares the speech of an event that is about to become due.
  virtual void generateAlertForGuidanceEvent(const TKVDGuidanceEvent::Ptr& event, int32_t metersToStep,
                                             XEJDistanceUnit distanceUnits) = 0;
  /// Prepares the prompt's spoken text, and completes on the main thread.
  virtual void generateAlertForNavPrompt(const TKVNPromptModel& prompt, TKVCoordinate coordinate,
                                         SpeechCompletion completion) = 0;

  /// `currentStep` answers the step the driver is heading for, or null. When an announcement's turn to play comes and
  /// its step is one before that, the driver has passed it, and it is dropped unheard.
  virtual void setCurrentStepSource(std::function<std::shared_ptr<const TKVDStep>()> currentStep) = 0;

  virtual void resetAndMuteIfPlaying(bool mute, bool clearLastCompletedPlayJob) = 0;
  virtual void cleanupPendingAlerts() = 0;

  /// `callback` runs whenever an alert has been spoken to its end.
  virtual Observation observeFinishedSpeaking(std::function<void()> callback) = 0;
};
