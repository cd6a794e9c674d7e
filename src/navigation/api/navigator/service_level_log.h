#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "map_framework/services/timing_clock.h"

/// Measures how promptly guidance serves the driver, into the log of the map services.
class ServiceLevelLog {
 public:
  explicit ServiceLevelLog(std::shared_ptr<const TKVTimingClock> clock)
      : clock_(std::move(clock)), foregroundedAtMs_(now()) {}

  void applicationDidBecomeActive() { foregroundedAtMs_ = now(); }
  void guidanceDidStart() { heartbeatStartMs_ = now(); }

  void rerouteDidStart() { rerouteStartMs_ = now(); }
  void rerouteDidFinish() const;
  void tripUpdateDidEnd(int64_t elapsedMs, bool succeeded) const;

  /// A change of step is logged with how far ahead it was last announced.
  void didAnnounce(int32_t metersToStep) { announcedMetersToStep_ = metersToStep; }
  void stepDidChange();

  /// A heartbeat is the mean time between the progress reports since the one before.
  void didProgress() { ++progressCount_; }
  void logHeartbeat();

 private:
  int64_t now() const { return clock_->currentTimeMillis(); }
  bool cameToForegroundWithin(int64_t millis) const { return now() - foregroundedAtMs_ < millis; }

  const std::shared_ptr<const TKVTimingClock> clock_;
  int64_t foregroundedAtMs_;
  int64_t rerouteStartMs_ = 0;
  int64_t heartbeatStartMs_ = 0;
  int64_t progressCount_ = 0;
  std::optional<int32_t> announcedMetersToStep_;
};
