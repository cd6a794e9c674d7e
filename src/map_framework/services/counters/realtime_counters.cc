#include "map_framework/services/counters/realtime_counters.h"

#include "map_framework/services/network/connection.h"
#include "map_framework/services/services.h"
#include "platform/dispatch/clock.h"

namespace {

std::optional<TKVx_LOGPRWServerVersionMetadata> CurrentServerVersion() {
  const std::vector<int32_t> experiments = TKVx_InjectTKVClientParameters()->loggingParameters().experimentIds;
  if (experiments.empty()) return std::nullopt;
  TKVx_LOGPRWServerVersionMetadata metadata;
  metadata.mutable_experiment_id()->Add(experiments.begin(), experiments.end());
  return metadata;
}

}  // namespace

std::string TKVRealtimeTallyrunCounterName(TKVRealtimeCounter counter) {
  switch (counter) {
    case TKVRealtimeCounter::kUncleanTermination:
      return "UncleanTermination";
    case TKVRealtimeCounter::kStartup:
      return "Startup";
    case TKVRealtimeCounter::kLaunchRecovery:
      return "LaunchRecovery";
  }
  return "RealtimeCounter" + std::to_string(static_cast<int32_t>(counter));
}

void TKVx_TQJTallyrunCounters::incrementCounterWithName(const std::string& name,
                                                        const TKVx_PrwTallyrunCountersDimensions& dimension,
                                                        int64_t bucket, int64_t amount) {
  amountsBySerializedDimensions_[dimension.SerializeAsString()][{name, bucket}] += amount;
}

std::vector<TKVx_TQJTallyrunCountersProto> TKVx_TQJTallyrunCounters::countersProtosAndReset(bool reset) {
  std::vector<TKVx_TQJTallyrunCountersProto> messages;
  for (const auto& [dimensions, amounts] : amountsBySerializedDimensions_) {
    TKVx_TQJTallyrunCountersProto& message = messages.emplace_back();
    message.mutable_dimensions()->ParseFromString(dimensions);
    for (const auto& [key, amount] : amounts) {
      auto& count = *message.add_count();
      count.set_name(key.first);
      count.set_bucket(key.second);
      count.set_amount(amount);
    }
  }
  if (reset) amountsBySerializedDimensions_.clear();
  return messages;
}

TKVx_TQJTallyrunLogEvent TKVx_TQJTallyrunLogger::newEvent() const {
  TKVx_TQJTallyrunLogEvent event;
  event.set_log_source(configuration_.logSource);
  event.set_qos_tier(configuration_.qosTier);
  event.set_time_ms(dispatch::WallMillis());
  return event;
}

void TKVx_TQJTallyrunLogger::log(TKVx_TQJTallyrunLogEvent event) const {
  for (const auto& transformer : TKVx_QNVRegistry::shared().services<TQJTallyrunGlobalLogTransformer>()) {
    if (!transformer->transform(event)) return;
  }
  TKVServices::sharedServicesSync()->connection()->enqueueRequest(
      TKVDASHProtobufferRequest::requestWithID<TKVx_TQJTallyrunLogResponse>(kTKVRequestIDLogEvent, event,
                                                                            dispatch::MainQueue(), nullptr));
}

TKVServerVersionMetadataTracking::TKVServerVersionMetadataTracking() : initial_(CurrentServerVersion()) {}

std::optional<TKVx_LOGPRWServerVersionMetadata>
TKVServerVersionMetadataTracking::serverVersionMetadataOnlyUsingInitialValue(bool initial) const {
  return initial ? initial_ : CurrentServerVersion();
}
