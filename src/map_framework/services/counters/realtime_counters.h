#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "map_framework/services/client_parameters.h"
#include "map_framework/services/counters/counters.pb.h"

/// The request by which log events leave: a `TKVx_TQJTallyrunLogEvent`, answered by an empty message.
inline constexpr int kTKVRequestIDLogEvent = 300;

/// The counters the library keeps about its own launches; the server knows them by the names below.
enum class TKVRealtimeCounter : int32_t { kUncleanTermination = 0, kStartup = 1, kLaunchRecovery = 2 };

std::string TKVRealtimeTallyrunCounterName(TKVRealtimeCounter counter);

/// Reports events of the process as soon as they happen.
class TKVRealtimeLogger {
 public:
  virtual ~TKVRealtimeLogger() = default;

  /// `customDimensions` may be null.
  virtual void logIncrementForCounter(TKVRealtimeCounter counter,
                                      const TKVx_PrwTallyrunCountersDimensions* customDimensions) = 0;
};

/// Adds up counts by dimensions, name and bucket. Not thread-safe.
class TKVx_TQJTallyrunCounters {
 public:
  void incrementCounterWithName(const std::string& name, const TKVx_PrwTallyrunCountersDimensions& dimension,
                                int64_t bucket, int64_t amount);
  /// One message for each distinct set of dimensions.
  std::vector<TKVx_TQJTallyrunCountersProto> countersProtosAndReset(bool reset);

 private:
  using Amounts = std::map<std::pair<std::string, int64_t>, int64_t>;
  std::map<std::string, Amounts> amountsBySerializedDimensions_;
};

/// Added to the registry by a host that wants to edit or withhold log events.
class TQJTallyrunGlobalLogTransformer {
 public:
  virtual ~TQJTallyrunGlobalLogTransformer() = default;
  /// Returns whether the event may be sent.
  virtual bool transform(TKVx_TQJTallyrunLogEvent& event) = 0;
};

/// The source and service tier stamped on each event a logger sends.
struct TKVx_TQJTallyrunLoggerConfiguration {
  int32_t logSource = 0;
  int32_t qosTier = 0;
};

/// Hands events of one log source to the connection. One that fails to arrive is not sent again.
class TKVx_TQJTallyrunLogger {
 public:
  explicit TKVx_TQJTallyrunLogger(TKVx_TQJTallyrunLoggerConfiguration configuration) : configuration_(configuration) {}

  TKVx_TQJTallyrunLogEvent newEvent() const;
  void log(TKVx_TQJTallyrunLogEvent event) const;

 private:
  TKVx_TQJTallyrunLoggerConfiguration configuration_;
};

/// Knows the server configuration in force now, and the one in force when it was first asked for.
class TKVServerVersionMetadataTracking {
 public:
  TKVServerVersionMetadataTracking();

  /// Empty when the servers have named no version.
  std::optional<TKVx_LOGPRWServerVersionMetadata> serverVersionMetadataOnlyUsingInitialValue(bool initial) const;

 private:
  std::optional<TKVx_LOGPRWServerVersionMetadata> initial_;
};

inline std::shared_ptr<TKVServerVersionMetadataTracking> TKVx_InjectTKVServerVersionMetadataTracking(
    const TKVMapSessionID& session) {
  return TKVx_QNVRegistry::shared().serviceOrDefault<TKVServerVersionMetadataTracking>(session);
}
