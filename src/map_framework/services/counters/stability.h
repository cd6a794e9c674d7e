#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "util/signal.h"

class TKVRealtimeLogger;

// These classes leave a mark in the settings while something risky is under way. A mark that is still there at the next
// launch tells of a crash. Main thread only.

inline constexpr char TKVSDKIdentifierNav[] = "Navigation";

/// The risky stretches of a launch; several may be open at once.
enum class TKVLaunchSegment { kNavigationServices = 2 };

/// Marks the launch segments that are open, and remembers whether the last process died inside one.
class TKVLaunchStabilityController {
 public:
  TKVLaunchStabilityController();

  void enterLaunchSegment(TKVLaunchSegment segment);
  void exitLaunchSegment(TKVLaunchSegment segment);
  /// Whether the previous process ended inside a launch segment.
  bool previousLaunchFailed() const { return previousLaunchFailed_; }

 private:
  bool previousLaunchFailed_;
  int64_t openSegments_ = 0;  ///< A bit for each.
};

/// Reports a launch that follows a crash in a launch segment, once.
class TKVRecoveryController {
 public:
  explicit TKVRecoveryController(const TKVLaunchStabilityController& launch)
      : unreported_(launch.previousLaunchFailed()) {}

  /// Counts, once, that this launch follows a failed one. Without a logger that waits for the next call.
  void logRecoveryActionWithLogger(TKVRealtimeLogger* logger);

 private:
  bool unreported_;
};

/// Counts processes that died in the foreground while a library was in use.
class TKVUncleanTerminationDetector {
 public:
  TKVUncleanTerminationDetector(std::string_view sdkIdentifier, std::shared_ptr<TKVRealtimeLogger> realtimeLogger);
  TKVUncleanTerminationDetector(const TKVUncleanTerminationDetector&) = delete;
  TKVUncleanTerminationDetector& operator=(const TKVUncleanTerminationDetector&) = delete;

  void markSDKUsageStarted();
  void markSDKUsageEnded();

 private:
  std::string key_;
  std::shared_ptr<TKVRealtimeLogger> logger_;
  std::vector<Observation> observations_;
};
