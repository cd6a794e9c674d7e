#include "map_framework/services/analytics.h"

#include <utility>

#include "platform/dispatch/clock.h"

std::string TKVTallyrunCounterName(int32_t counter) { return "Counter" + std::to_string(counter); }

void TKVAnalyticsLogging::incrementBucket(int64_t bucket, int64_t amount, int32_t counter) {
  add(TKVTallyrunCounterName(counter), bucket, amount);
}

void TKVAnalyticsLogging::logElapsedTime(int64_t millis, const std::string& counterName) {
  add(counterName, millis, 1);
}

void TKVAnalyticsLogging::add(const std::string& counterName, int64_t bucket, int64_t amount) {
  std::lock_guard lock(mutex_);
  histograms_[counterName][bucket] += amount;
}

TKVAnalyticsLogging::Histogram TKVAnalyticsLogging::histogram(int32_t counter) const {
  std::lock_guard lock(mutex_);
  const auto entry = histograms_.find(TKVTallyrunCounterName(counter));
  return entry == histograms_.end() ? Histogram() : entry->second;
}

std::map<std::string, TKVAnalyticsLogging::Histogram> TKVAnalyticsLogging::takeHistograms() {
  std::lock_guard lock(mutex_);
  return std::exchange(histograms_, {});
}

std::shared_ptr<TKVAnalyticsLogging> TKVx_InjectTKVAnalyticsLogging(const TKVMapSessionID& session) {
  return TKVx_QNVRegistry::shared().serviceOrDefault<TKVAnalyticsLogging>(session);
}

void TKVAnalyticsTimer::start() { startMillis_ = dispatch::MonotonicMillis(); }

void TKVAnalyticsTimer::stopAndLogTime() {
  if (const auto start = std::exchange(startMillis_, std::nullopt)) {
    TKVx_InjectTKVAnalyticsLogging()->logElapsedTime(dispatch::MonotonicMillis() - *start,
                                                     TKVTallyrunCounterName(counter_));
  }
}

void TKVMapsSDKLogger::addEvent(TKVMXLogEvent event) {
  constexpr size_t kMostEvents = 256;
  std::lock_guard lock(mutex_);
  if (events_.size() == kMostEvents) events_.erase(events_.begin());
  events_.push_back(std::move(event));
}

std::vector<TKVMXLogEvent> TKVMapsSDKLogger::takeEvents() {
  std::lock_guard lock(mutex_);
  return std::exchange(events_, {});
}
