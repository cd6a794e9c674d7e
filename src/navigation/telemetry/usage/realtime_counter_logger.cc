#include "navigation/telemetry/usage/realtime_counter_logger.h"

#include "map_framework/services/storage.h"
#include "map_framework/services/timing_clock.h"
#include "platform/foundation/application.h"
#include "platform/foundation/exceptions.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/user_defaults.h"

namespace {

constexpr TKVx_TQJTallyrunLoggerConfiguration kRealtimeLog{.logSource = 1482, .qosTier = 2};
constexpr int32_t kNavigationClientSurface = 6;
constexpr int32_t kReleaseBuildType = 1;
constexpr int32_t kCounterMirrorEventType = 3010;
constexpr char kLoggedTimesKey[] = "kNavSDKRealtimeLoggingCounterToPreviousLoggedTimeMsMapKey";

std::optional<TKVx_LOGPRWServerVersionMetadata> ServerVersion(bool initial) {
  return TKVx_InjectTKVServerVersionMetadataTracking(TKVMapSessionIDMake())
      ->serverVersionMetadataOnlyUsingInitialValue(initial);
}

/// Stores now as the time the counter was last logged, and returns the time before that.
std::optional<int64_t> ExchangeLoggedTime(const std::string& counterName) {
  const auto defaults = TKVx_InjectSharedUserDefaults();
  auto times = defaults->dictionaryForKey(kLoggedTimesKey).value_or(foundation::Value::Dictionary());
  const auto previous = times.contains(counterName) ? std::optional(times[counterName].toInteger()) : std::nullopt;
  times[counterName] = TKVx_InjectTKVTimingClock()->currentTimeMillis();
  defaults->set(kLoggedTimesKey, std::move(times));
  return previous;
}

}  // namespace

TKVNavigationTallyrunLogger::TKVNavigationTallyrunLogger(TKVLoggingParameters loggingParameters, std::string sdkVersion,
                                                         MapsSDKLoggerProvider mapsSDKLoggerProvider)
    : TKVNavigationTallyrunLogger(std::move(loggingParameters), std::move(sdkVersion), std::move(mapsSDKLoggerProvider),
                                  TKVx_TQJTallyrunLogger(kRealtimeLog), TKVx_TQJTallyrunCounters()) {}

TKVNavigationTallyrunLogger::TKVNavigationTallyrunLogger(TKVLoggingParameters loggingParameters, std::string sdkVersion,
                                                         MapsSDKLoggerProvider mapsSDKLoggerProvider,
                                                         TKVx_TQJTallyrunLogger realtimeLogger,
                                                         TKVx_TQJTallyrunCounters realtimeTallyrunCounters)
    : loggingParameters_(std::move(loggingParameters)),
      loggingParams_(loggingParameters_),
      sdkVersion_(std::move(sdkVersion)),
      counters_(std::move(realtimeTallyrunCounters)),
      realtimeLogger_(std::move(realtimeLogger)),
      mapsSDKLoggerProvider_(std::move(mapsSDKLoggerProvider)),
      foreground_(foundation::NotificationCenter::defaultCenter().observe(
          UIApplicationWillEnterForegroundNotification,
          [this](const foundation::Notification&) { appWillEnterForeground(); })) {}

void TKVNavigationTallyrunLogger::appWillEnterForeground() {
  if (!firstStart_) logStartupIsColdStart(false);
}

void TKVNavigationTallyrunLogger::logStartupIsColdStart(bool isColdStart) {
  Dimensions dimensions;
  if (const auto version = ServerVersion(isColdStart)) *dimensions.mutable_server_version_metadata() = *version;
  dimensions.set_cold_start(isColdStart);
  logIncrementForCounter(TKVRealtimeCounter::kStartup, &dimensions);
  firstStart_ = false;
}

void TKVNavigationTallyrunLogger::logIncrementForCounter(TKVRealtimeCounter counter,
                                                         const Dimensions* customDimensions) {
  incrementRealtimeCounter(counter, /*bucket=*/0, /*amount=*/1, customDimensions);
  flushAndResetRealtimeCounters();
}

void TKVNavigationTallyrunLogger::incrementRealtimeCounter(TKVRealtimeCounter counter, int64_t bucket, int64_t amount,
                                                           const Dimensions* customDimensions) {
  TKVCheckMainThread();
  Dimensions& dimensions = latestLoggedDimensions_.emplace(dimensionsFor(counter, customDimensions));
  const std::string name = TKVRealtimeTallyrunCounterName(counter);
  if (const auto previous = ExchangeLoggedTime(name)) dimensions.set_previous_repeated_event_time_ms(*previous);
  counters_.incrementCounterWithName(name, dimensions, bucket, amount);
  if (const auto mirror = mapsSDKLogger())
    mirror->addEvent({.eventType = kCounterMirrorEventType, .status = static_cast<int32_t>(counter)});
}

TKVNavigationTallyrunLogger::Dimensions TKVNavigationTallyrunLogger::dimensionsFor(
    TKVRealtimeCounter counter, const Dimensions* customDimensions) const {
  Dimensions dimensions;
  dimensions.set_client_surface(kNavigationClientSurface);
  dimensions.set_logging_metadata(loggingParameters_.tallyrunLoggingMetadata);
  dimensions.set_sdk_version(sdkVersion_);
  if (customDimensions) dimensions.MergeFrom(*customDimensions);
  if (counter == TKVRealtimeCounter::kUncleanTermination) {
    // What the process started with is the best guess at what the one before it died with.
    dimensions.clear_server_version_metadata();
    if (const auto version = ServerVersion(/*initial=*/true)) *dimensions.mutable_server_version_metadata() = *version;
  }
  dimensions.set_client_build_type(kReleaseBuildType);
  return dimensions;
}

void TKVNavigationTallyrunLogger::flushAndResetRealtimeCounters() {
  logCountersProtos(counters_.countersProtosAndReset(true), realtimeLogger_);
}

void TKVNavigationTallyrunLogger::logCountersProtos(const std::vector<TKVx_TQJTallyrunCountersProto>& protos,
                                                    const TKVx_TQJTallyrunLogger& logger) const {
  for (const TKVx_TQJTallyrunCountersProto& counts : protos) {
    TKVx_TQJTallyrunLogEvent event = logger.newEvent();
    event.set_source_extension(counts.SerializeAsString());
    event.mutable_experiment_id()->Add(loggingParameters_.experimentIds.begin(),
                                       loggingParameters_.experimentIds.end());
    logger.log(std::move(event));
  }
}

std::shared_ptr<TKVMapsSDKLogger> TKVNavigationTallyrunLogger::mapsSDKLogger() {
  const std::lock_guard lock(mutex_);
  if (!mapsSDKLogger_ && mapsSDKLoggerProvider_) mapsSDKLogger_ = mapsSDKLoggerProvider_();
  return mapsSDKLogger_;
}
