#include "navigation/directions/service/hybrid/response_status.h"

#include "platform/foundation/format.h"

std::optional<std::string_view> TKVHybridFetchModeToString(TKVHybridFetchMode mode) {
  switch (mode) {
    case TKVHybridFetchMode::kOnlineOnly:
      return "OnlineOnly";
    case TKVHybridFetchMode::kOfflineOnly:
      return "OfflineOnly";
    case TKVHybridFetchMode::kOnlineOrOffline:
      return "OnlineOrOffline";
    case TKVHybridFetchMode::kOnlineOrBothOnlineOffline:
      return "OnlineOrBothOnlineOffline";
  }
  return std::nullopt;
}

std::string TKVHybridResponseStatus::description() const {
  return foundation::Format(
      "<TKVHybridResponseStatus: %p; fetchMode = %@; responseLatency = %lld; isOfflineResponse = %d; "
      "validOfflineResponseReceived = %d>",
      this, TKVHybridFetchModeToString(fetchMode), responseLatency, isOfflineResponse, validOfflineResponseReceived);
}
