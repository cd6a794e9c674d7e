#pragma once

#include <memory>
#include <optional>

#include "navigation/settings/user_defaults.h"
#include "navigation/telemetry/session/events/session_parameters.h"

class TKVx_XEJCAudioSessionManager;

/// Notices changes in how the driver hears and sees guidance.
class TKVx_NavSessionEventLoggerDeviceStateTracker {
 public:
  TKVx_NavSessionEventLoggerDeviceStateTracker(std::shared_ptr<TKVx_XEJCAudioSessionManager> audioSessionManager,
                                               std::shared_ptr<TKVDUserDefaults> userDefaults);

  /// An event with the fields that differ from the last sample; the first has them all.
  std::optional<ClientNavigationEvent> sampleAndReturnEventIfChanged();

 private:
  struct State {
    bool isProjected;
    int32_t volumePercent;
    bool bluetoothHeadset;
    bool wiredHeadset;
    int32_t muteLevel;
    bool operator==(const State&) const = default;
  };

  State sample() const;

  const std::shared_ptr<TKVx_XEJCAudioSessionManager> audioSessionManager_;
  const std::shared_ptr<TKVDUserDefaults> userDefaults_;
  std::optional<State> last_;
};
