#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "map_framework/services/analytics.h"
#include "map_framework/services/client_parameters.h"
#include "map_framework/services/counters/realtime_counters.h"
#include "util/signal.h"

/// Counts events of the process, such as start-ups, and reports each at once. Main thread only.
class TKVNavigationTallyrunLogger final : public TKVRealtimeLogger {
 public:
  using Dimensions = TKVx_PrwTallyrunCountersDimensions;
  using MapsSDKLoggerProvider = std::function<std::shared_ptr<TKVMapsSDKLogger>()>;

  /// Counts into new counters and logs them to the navigation's realtime log source.
  TKVNavigationTallyrunLogger(TKVLoggingParameters loggingParameters, std::string sdkVersion,
                              MapsSDKLoggerProvider mapsSDKLoggerProvider);
  TKVNavigationTallyrunLogger(TKVLoggingParameters loggingParameters, std::string sdkVersion,
                              MapsSDKLoggerProvider mapsSDKLoggerProvider, TKVx_TQJTallyrunLogger realtimeLogger,
                              TKVx_TQJTallyrunCounters realtimeTallyrunCounters);

  /// After the first start-up, every return to the foreground counts as a warm one.
  void logStartupIsColdStart(bool isColdStart);
  /// Logs a warm start once the cold one has been logged; called on each return to the foreground.
  void appWillEnterForeground();
  void logIncrementForCounter(TKVRealtimeCounter counter, const Dimensions* customDimensions = nullptr) override;
  void incrementRealtimeCounter(TKVRealtimeCounter counter, int64_t bucket, int64_t amount,
                                const Dimensions* customDimensions);
  void flushAndResetRealtimeCounters();
  /// Each message as one event of `logger`, with the experiment ids given at creation.
  void logCountersProtos(const std::vector<TKVx_TQJTallyrunCountersProto>& protos,
                         const TKVx_TQJTallyrunLogger& logger) const;
  /// Adds nothing: each increment is flushed as it is made.
  void logCounters(const TKVx_TQJTallyrunCounters& /*counters*/) const {}

  const TKVx_TQJTallyrunLogger& realtimeLogger() const { return realtimeLogger_; }
  void setRealtimeLogger(TKVx_TQJTallyrunLogger logger) { realtimeLogger_ = std::move(logger); }

  const std::optional<Dimensions>& latestLoggedDimensions() const { return latestLoggedDimensions_; }
  /// Kept for whoever asks; the metadata and experiment ids of the counters stay those given at creation.
  const TKVLoggingParameters& loggingParams() const { return loggingParams_; }
  void setLoggingParams(TKVLoggingParameters parameters) { loggingParams_ = std::move(parameters); }
  /// Any thread may ask.
  std::shared_ptr<TKVMapsSDKLogger> mapsSDKLogger();

 private:
  Dimensions dimensionsFor(TKVRealtimeCounter counter, const Dimensions* customDimensions) const;

  const TKVLoggingParameters loggingParameters_;
  TKVLoggingParameters loggingParams_;
  const std::string sdkVersion_;
  TKVx_TQJTallyrunCounters counters_;
  TKVx_TQJTallyrunLogger realtimeLogger_;
  std::optional<Dimensions> latestLoggedDimensions_;
  bool firstStart_ = true;

  const MapsSDKLoggerProvider mapsSDKLoggerProvider_;
  std::mutex mutex_;
  std::shared_ptr<TKVMapsSDKLogger> mapsSDKLogger_;
  Observation foreground_;
};
