#pragma once

#include <optional>
#include <string>

#include "navigation/voice/alerts/routing_alert.h"
#include "navigation/voice/session/audio_session_manager.h"

// Each is empty when the sound is missing from the resources.
std::optional<std::string> TKVNPrepareGuidanceEventChimeURL();
std::optional<std::string> TKVNActGuidanceEventChimeURL();
std::optional<std::string> TKVNErrorGuidanceEventChimeURL();

/// A short sound in place of words, for when none can be spoken.
class TKVx_ChimeRoutingAlertGenerator : public TKVx_RoutingAlertGenerator {
 public:
  TKVx_ChimeRoutingAlertGenerator(TKVx_XEJCAudioSessionManager::Ptr audioSessionManager,
                                  std::shared_ptr<TKVDUserDefaults> userDefaults)
      : audioSessionManager_(std::move(audioSessionManager)), userDefaults_(std::move(userDefaults)) {}

  TKVx_RoutingAlert::Ptr alertForSpeechMessage(const TKVx_SpeechMessage::Ptr& message) override;

 private:
  const TKVx_XEJCAudioSessionManager::Ptr audioSessionManager_;
  const std::shared_ptr<TKVDUserDefaults> userDefaults_;
};
