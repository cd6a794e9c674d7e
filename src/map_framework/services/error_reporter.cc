#include "map_framework/services/error_reporter.h"

#include <algorithm>

#include "platform/foundation/notification_center.h"
#include "util/logging.h"

namespace {

constexpr char kMessageKey[] = "message";

std::string NotificationName(TKVDiagnosticKind kind) {
  return "TKVDiagnostic" + std::to_string(static_cast<int>(kind));
}

void Publish(TKVDiagnosticKind kind, std::string_view message) {
  foundation::NotificationCenter::defaultCenter().post(NotificationName(kind), nullptr,
                                                       {{kMessageKey, std::string(message)}});
}

}  // namespace

Observation TKVObserveDiagnostics(TKVDiagnosticKind kind, std::function<void(const std::string&)> observer) {
  return foundation::NotificationCenter::defaultCenter().observe(
      NotificationName(kind), [observer = std::move(observer)](const foundation::Notification& notification) {
        observer(*notification.find<std::string>(kMessageKey));
      });
}

void TKVLogInternal(std::string_view message) {
  VORBEL_LOG(kInfo) << message;
  Publish(TKVDiagnosticKind::kLog, message);
}

void TKVLogDeveloperMessageImpl(std::string_view message) {
  VORBEL_LOG(kWarning) << message;
  Publish(TKVDiagnosticKind::kDeveloperMessage, message);
}

void TKVReportErrorInternal(std::string_view message) {
  VORBEL_LOG(kError) << message;
  Publish(TKVDiagnosticKind::kInternalError, message);
}

std::string TKVClassErrorDomain(std::string_view className) { return "com.vorbel.Maps." + std::string(className); }

foundation::Error TKVMakeClassError(std::string_view className, int64_t code,
                                    std::map<std::string, std::string> userInfo) {
  return {TKVClassErrorDomain(className), code, std::move(userInfo)};
}

bool TKVIsOfflineError(const foundation::Error& error) {
  using enum foundation::URLError;
  constexpr foundation::URLError kOffline[] = {kNotConnectedToInternet, kNetworkConnectionLost, kCannotFindHost,
                                               kCannotConnectToHost, kTimedOut};
  return std::ranges::any_of(
      kOffline, [&](auto code) { return error.is(foundation::kURLErrorDomain, static_cast<int64_t>(code)); });
}
