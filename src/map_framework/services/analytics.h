#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "map_framework/services/registry.h"

/// The name under which the counter with this number is kept.
std::string TKVTallyrunCounterName(int32_t counter);

/// Histograms of the library's own behaviour. They stay in the process, for the host to read. Thread-safe.
class TKVAnalyticsLogging {
 public:
  /// Amounts by bucket.
  using Histogram = std::map<int64_t, int64_t>;

  void incrementBucket(int64_t bucket, int32_t counter) { incrementBucket(bucket, 1, counter); }
  void incrementBucket(int64_t bucket, int64_t amount, int32_t counter);
  /// Counts one occurrence in the bucket of that many milliseconds.
  void logElapsedTime(int64_t millis, const std::string& counterName);

  Histogram histogram(int32_t counter) const;
  /// Returns every histogram by name and starts afresh.
  std::map<std::string, Histogram> takeHistograms();

 private:
  void add(const std::string& counterName, int64_t bucket, int64_t amount);

  mutable std::mutex mutex_;
  std::map<std::string, Histogram> histograms_;
};

/// All sessions share one set of histograms.
std::shared_ptr<TKVAnalyticsLogging> TKVx_InjectTKVAnalyticsLogging(const TKVMapSessionID& session = nullptr);

/// Measures how long something takes, into a counter.
class TKVAnalyticsTimer {
 public:
  explicit TKVAnalyticsTimer(int32_t counter) : counter_(counter) {}

  void start();
  bool isTimerRunning() const { return startMillis_.has_value(); }
  /// Does nothing unless the timer is running.
  void stopAndLogTime();

 private:
  int32_t counter_;
  std::optional<int64_t> startMillis_;
};

/// One use of the public interface, or one measurement of how well it served.
struct TKVMXLogEvent {
  static constexpr int32_t kUsageLogType = 1;
  static constexpr int32_t kServiceLevelLogType = 2;

  int32_t eventType = 0;
  int32_t latencyMs = 0;
  int32_t status = 0;
  int32_t logType = kUsageLogType;
  std::string extraInfo = {};

  bool operator==(const TKVMXLogEvent&) const = default;
};

/// Keeps the latest events for the host to read. Thread-safe.
class TKVMapsSDKLogger {
 public:
  void addEvent(TKVMXLogEvent event);
  void addSLIEvent(int32_t eventType, int32_t latencyMs, int32_t status) {
    addEvent({eventType, latencyMs, status, TKVMXLogEvent::kServiceLevelLogType});
  }

  /// Returns the kept events, oldest first, and forgets them.
  std::vector<TKVMXLogEvent> takeEvents();

 private:
  std::mutex mutex_;
  std::vector<TKVMXLogEvent> events_;
};
