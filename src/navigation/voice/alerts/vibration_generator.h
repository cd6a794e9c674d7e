#pragma once

#include "navigation/directions/model/route_types.h"
#include "navigation/voice/alerts/routing_alert.h"
#include "platform/dispatch/queue.h"

/// Pulses half a second apart. `cleanup` drops the remaining ones, and the done callback with them.
class TKVx_VibrationRoutingAlert : public TKVx_RoutingAlert,
                                   public std::enable_shared_from_this<TKVx_VibrationRoutingAlert> {
 public:
  explicit TKVx_VibrationRoutingAlert(int vibrationCount = 1) : vibrationCount_(vibrationCount) {}

  void playWithDoneCallback(DoneCallback done) override;
  bool isMuted() const override { return false; }
  void cleanup() override { nextPulse_.cancel(); }

 private:
  const int vibrationCount_;
  int playedVibrationCount_ = 0;
  dispatch::ScheduledTask nextPulse_;
};

/// Signals a maneuver that is due: three pulses for left, two for right, one for neither.
class TKVx_VibrationRoutingAlertGenerator : public TKVx_RoutingAlertGenerator {
 public:
  TKVx_RoutingAlert::Ptr alertForSpeechMessage(const TKVx_SpeechMessage::Ptr& message) override;
  static TKVx_RoutingAlert::Ptr alertForTurnSide(TKVDSide side);
};
