#pragma once

#include <memory>

#include "navigation/telemetry/session/camera/camera_snapshot.h"

class TKVx_NavSessionEventLogger;
class TKVTimingClock;

/// Logs each change of the camera's moment, but not its moves within one. Main thread only.
class TKVNCameraLogger : public TKVDCameraLogger {
 public:
  /// The event logger may be null.
  TKVNCameraLogger(std::shared_ptr<TKVx_NavSessionEventLogger> navSessionEventLogger,
                   std::shared_ptr<const TKVTimingClock> timingClock, bool enableCameraNavigationSessionEventLogging)
      : eventLogger_(std::move(navSessionEventLogger)),
        timingClock_(std::move(timingClock)),
        enabled_(enableCameraNavigationSessionEventLogging) {}

  void updateLegacyCameraSnapshot(const TKVDCameraSnapshot& snapshot, bool satellite) override;

  const std::shared_ptr<TKVx_NavSessionEventLogger>& navSessionEventLogger() const { return eventLogger_; }
  const std::shared_ptr<const TKVTimingClock>& timingClock() const { return timingClock_; }
  bool enableCameraNavigationSessionEventLogging() const { return enabled_; }
  bool isLegacyCameraActive() const { return isLegacyCameraActive_; }
  bool isSharedCameraActive() const { return isSharedCameraActive_; }

 private:
  const std::shared_ptr<TKVx_NavSessionEventLogger> eventLogger_;
  const std::shared_ptr<const TKVTimingClock> timingClock_;
  const bool enabled_;
  TKVDCameraSnapshot snapshot_;
  bool isLegacyCameraActive_ = false;
  bool isSharedCameraActive_ = false;
};
