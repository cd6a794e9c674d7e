#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

/// Which routers a request goes to: the server, the offline router, or both.
enum class TKVHybridFetchMode : uint64_t {
  kOnlineOnly = 0,
  kOfflineOnly = 1,
  kOnlineOrOffline = 2,            ///< Both are asked, and the first usable answer wins.
  kOnlineOrBothOnlineOffline = 3,  ///< Both are asked, and the online answer may follow the offline one.
};

std::optional<std::string_view> TKVHybridFetchModeToString(TKVHybridFetchMode mode);

/// How an answer was obtained.
struct TKVHybridResponseStatus {
  static constexpr int64_t kUnknownLatency = std::numeric_limits<int64_t>::min();

  TKVHybridFetchMode fetchMode = TKVHybridFetchMode::kOnlineOnly;
  /// Milliseconds.
  int64_t responseLatency = kUnknownLatency;
  bool isOfflineResponse = false;
  bool validOfflineResponseReceived = false;

  std::string description() const;
  bool operator==(const TKVHybridResponseStatus&) const = default;

  template <typename Archive>
  void fields(Archive& archive) {
    archive("fetchMode", fetchMode);
    archive("responseLatency", responseLatency);
    archive("isOfflineResponse", isOfflineResponse);
    archive("validOfflineResponseReceived", validOfflineResponseReceived);
  }
};
