#pragma once

#include <memory>

#include "navigation/telemetry/session/camera/camera_snapshot.h"

class TKVx_NavSessionEventLogger;

/// Logs each change of the camera's moment, but not its moves within one. Main thread only.
class TKVNCameraLogger : public TKVDCameraLogger {
 public:
  /// The event logger may be null.
  TKVNCameraLogger(std::shared_ptr<TKVx_NavSessionEventLogger> navSessionEventLogger,
                   bool enableCameraNavigationSessionEventLogging)
      : eventLogger_(std::move(navSessionEventLogger)), enabled_(enableCameraNavigationSessionEventLogging) {}

  void updateLegacyCameraSnapshot(const TKVDCameraSnapshot& snapshot, bool satellite) override;
  bool isLegacyCameraActive() const { return isLegacyCameraActive_; }

 private:
  const std::shared_ptr<TKVx_NavSessionEventLogger> eventLogger_;
  const bool enabled_;
  TKVDCameraSnapshot snapshot_;
  bool isLegacyCameraActive_ = false;
};
