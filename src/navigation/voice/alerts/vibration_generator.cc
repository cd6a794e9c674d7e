#include "navigation/voice/alerts/vibration_generator.h"

#include "navigation/directions/model/steps/step.h"
#include "platform/audio/audio_device.h"

void TKVx_VibrationRoutingAlert::playWithDoneCallback(DoneCallback done) {
  constexpr double kPulseIntervalSeconds = 0.5;
  const auto self = shared_from_this();
  nextPulse_.cancel();
  AudioDevice::shared().vibrate();
  if (++playedVibrationCount_ < vibrationCount_) {
    nextPulse_ = dispatch::MainQueue().after(kPulseIntervalSeconds, [self, done] { self->playWithDoneCallback(done); });
  } else if (done) {
    done(self, true);
  }
}

TKVx_RoutingAlert::Ptr TKVx_VibrationRoutingAlertGenerator::alertForSpeechMessage(
    const TKVx_SpeechMessage::Ptr& message) {
  if (!message || !message->step || !message->guidanceEvent ||
      message->guidanceEvent->eventType != TKVDGuidanceEventType::kAct)
    return nullptr;
  return alertForTurnSide(message->step->turnSide);
}

TKVx_RoutingAlert::Ptr TKVx_VibrationRoutingAlertGenerator::alertForTurnSide(TKVDSide side) {
  switch (side) {
    case TKVDSide::kLeft:
      return std::make_shared<TKVx_VibrationRoutingAlert>(3);
    case TKVDSide::kRight:
      return std::make_shared<TKVx_VibrationRoutingAlert>(2);
    case TKVDSide::kNeither:
      return std::make_shared<TKVx_VibrationRoutingAlert>(1);
    default:
      return nullptr;
  }
}
