#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "map_framework/services/timing_clock.h"

class TKVNavigationCrashDetector;
class TKVUserEvent3Transport;
class TKVUserEvent3Logger;

/// Present when the process before this one ended in a crash.
struct TKVNavigationCrash {};

/// Hears, at start-up, whether the last process crashed.
class TKVNavigationCrashDetectorDelegate {
 public:
  virtual ~TKVNavigationCrashDetectorDelegate() = default;
  /// Called once in a process, whether the one before it crashed or not.
  virtual void crashDetectorDidStartupWithCrash(TKVNavigationCrashDetector& detector,
                                                std::optional<TKVNavigationCrash> crash) = 0;
};

/// Keeps a marker file for as long as the library runs with the application active. One that is found at the next start
/// is logged as a crash. Main thread only.
class TKVNavigationCrashDetector {
 public:
  TKVNavigationCrashDetector(std::shared_ptr<TKVUserEvent3Logger> logger,
                             std::shared_ptr<TKVUserEvent3Transport> loggerTransport,
                             std::shared_ptr<TKVTimingClock> clock);

  /// Makes the next start check again, as a new process would.
  static void resetHasCrashDetectionRunYet();

  void setDelegate(std::weak_ptr<TKVNavigationCrashDetectorDelegate> delegate) { delegate_ = std::move(delegate); }
  bool navSDKRunning() const { return navSDKRunning_; }
  void setNavSDKRunning(bool running);
  bool applicationActive() const { return applicationActive_; }
  void setApplicationActive(bool active);

  // The steps that the two flags drive. File errors are ignored: at worst a crash goes unnoticed.
  /// Writes or removes the marker as the flags now ask, looking for the last process's marker before the first write.
  void updateDirtyFileState();
  /// Logs a crash if the marker is there, and tells the delegate either way.
  void checkForCrashes();
  /// An unknown crash at the present time, sent at once.
  void logCrash(const TKVNavigationCrash& crash);
  /// The marker counts as written even if it could not be.
  void writeDirtyFile();
  void clearDirtyFile();
  bool dirtyFileExists() const;

 private:
  const std::shared_ptr<TKVUserEvent3Logger> logger_;
  const std::shared_ptr<TKVUserEvent3Transport> loggerTransport_;
  const std::shared_ptr<TKVTimingClock> clock_;
  const std::filesystem::path dirtyFilePath_;
  std::weak_ptr<TKVNavigationCrashDetectorDelegate> delegate_;
  bool dirtyFileCreated_ = false;
  bool navSDKRunning_ = false;
  bool applicationActive_ = false;
};
