#include "navigation/api/navigator/service_level_log.h"

#include <algorithm>

#include "map_framework/services/analytics.h"
#include "map_framework/services/services.h"

namespace {

enum Event : int32_t { kReroute = 3004, kTripUpdate = 3005, kStepAnnouncement = 3006, kProgressHeartbeat = 3008 };
enum Status : int32_t { kFailure = 0, kSuccess = 1, kInterrupted = 2 };

void Log(Event event, int64_t value, Status status) {
  if (const auto services = TKVServices::sharedServicesIfActive()) {
    services->logger()->addSLIEvent(event, static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)),
                                    status);
  }
}

}  // namespace

void ServiceLevelLog::rerouteDidFinish() const {
  const int64_t elapsedMs = now() - rerouteStartMs_;
  Log(kReroute, elapsedMs, cameToForegroundWithin(elapsedMs) ? kInterrupted : kSuccess);
}

void ServiceLevelLog::tripUpdateDidEnd(int64_t elapsedMs, bool succeeded) const {
  if (!succeeded) return Log(kTripUpdate, elapsedMs, kFailure);
  Log(kTripUpdate, elapsedMs, cameToForegroundWithin(elapsedMs) ? kInterrupted : kSuccess);
}

void ServiceLevelLog::stepDidChange() {
  Log(kStepAnnouncement, announcedMetersToStep_.value_or(0), announcedMetersToStep_ ? kSuccess : kFailure);
  announcedMetersToStep_.reset();
}

void ServiceLevelLog::logHeartbeat() {
  Log(kProgressHeartbeat, (now() - heartbeatStartMs_) / std::max<int64_t>(progressCount_, 1),
      progressCount_ > 0 ? kSuccess : kFailure);
  progressCount_ = 0;
  heartbeatStartMs_ = now();
}
