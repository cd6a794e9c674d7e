#include "map_framework/services/counters/stability.h"

#include <utility>

#include "map_framework/services/counters/realtime_counters.h"
#include "map_framework/services/storage.h"
#include "platform/foundation/application.h"
#include "platform/foundation/notification_center.h"

namespace {

constexpr char kLaunchKey[] = "kTKVDefaultKeyLaunchInProgress";
constexpr char kInUseKeyPrefix[] = "kTKVDefaultKeyInUse";

bool HasMark(std::string_view key) { return TKVx_InjectSharedUserDefaults()->boolForKey(key); }

void SetMark(std::string_view key, bool marked) {
  if (HasMark(key) == marked) return;
  const auto defaults = TKVx_InjectSharedUserDefaults();
  defaults->set(key, marked ? foundation::Value(true) : foundation::Value());
  defaults->synchronize();  // A crash would not wait for the file queue.
}

int64_t Bit(TKVLaunchSegment segment) { return int64_t{1} << static_cast<int>(segment); }

}  // namespace

TKVLaunchStabilityController::TKVLaunchStabilityController() : previousLaunchFailed_(HasMark(kLaunchKey)) {}

void TKVLaunchStabilityController::enterLaunchSegment(TKVLaunchSegment segment) {
  openSegments_ |= Bit(segment);
  SetMark(kLaunchKey, true);
}

void TKVLaunchStabilityController::exitLaunchSegment(TKVLaunchSegment segment) {
  openSegments_ &= ~Bit(segment);
  SetMark(kLaunchKey, openSegments_ != 0);
}

void TKVRecoveryController::logRecoveryActionWithLogger(TKVRealtimeLogger* logger) {
  if (logger && std::exchange(unreported_, false)) {
    logger->logIncrementForCounter(TKVRealtimeCounter::kLaunchRecovery, nullptr);
  }
}

TKVUncleanTerminationDetector::TKVUncleanTerminationDetector(std::string_view sdkIdentifier,
                                                             std::shared_ptr<TKVRealtimeLogger> realtimeLogger)
    : key_(kInUseKeyPrefix + std::string(sdkIdentifier)), logger_(std::move(realtimeLogger)) {}

void TKVUncleanTerminationDetector::markSDKUsageStarted() {
  if (!observations_.empty()) return;
  if (logger_ && HasMark(key_)) logger_->logIncrementForCounter(TKVRealtimeCounter::kUncleanTermination, nullptr);
  SetMark(key_, foundation::Application::shared().state() != foundation::ApplicationState::kBackground);

  // The system may end a process in the background at any time, which is no crash.
  const std::pair<const char*, bool> marks[] = {{UIApplicationWillEnterForegroundNotification, true},
                                                {UIApplicationDidEnterBackgroundNotification, false},
                                                {UIApplicationWillTerminateNotification, false}};
  for (const auto& [name, marked] : marks) {
    observations_.push_back(foundation::NotificationCenter::defaultCenter().observe(
        name, [this, marked = marked](const foundation::Notification&) { SetMark(key_, marked); }));
  }
}

void TKVUncleanTerminationDetector::markSDKUsageEnded() {
  observations_.clear();
  SetMark(key_, false);
}
