#include "navigation/telemetry/usage/crash_detector.h"

#include <utility>

#include <fcntl.h>

#include "map_framework/services/registry.h"
#include "map_framework/services/storage.h"
#include "navigation/telemetry/usage/user_event3_logger.h"
#include "platform/foundation/exceptions.h"

namespace {

/// Whether this process has looked for the marker of the one before it. It lives as long as the process's registry.
struct CrashDetectionState {
  bool hasRunYet = false;
};

bool& HasCrashDetectionRunYet() {
  return TKVx_QNVRegistry::shared().serviceOrDefault<CrashDetectionState>()->hasRunYet;
}

}  // namespace

TKVNavigationCrashDetector::TKVNavigationCrashDetector(std::shared_ptr<TKVUserEvent3Logger> logger,
                                                       std::shared_ptr<TKVUserEvent3Transport> loggerTransport,
                                                       std::shared_ptr<TKVTimingClock> clock)
    : logger_(std::move(logger)),
      loggerTransport_(std::move(loggerTransport)),
      clock_(std::move(clock)),
      dirtyFilePath_(TKVDirectoryURL(foundation::Directory::kDocuments) / "TKVNavSDKSessionData") {}

void TKVNavigationCrashDetector::resetHasCrashDetectionRunYet() { HasCrashDetectionRunYet() = false; }

void TKVNavigationCrashDetector::setNavSDKRunning(bool running) {
  TKVCheckMainThread();
  navSDKRunning_ = running;
  updateDirtyFileState();
}

void TKVNavigationCrashDetector::setApplicationActive(bool active) {
  TKVCheckMainThread();
  applicationActive_ = active;
  updateDirtyFileState();
}

// File errors are ignored: at worst a crash goes unnoticed.
void TKVNavigationCrashDetector::updateDirtyFileState() {
  const auto wanted = [this] { return applicationActive_ && navSDKRunning_; };
  if (wanted() == dirtyFileCreated_) return;
  // Only before this detector writes its marker: once written, the marker it would find is its own.
  if (wanted() && !std::exchange(HasCrashDetectionRunYet(), true)) {
    checkForCrashes();
    if (wanted() == dirtyFileCreated_) return;  // The delegate may have changed a flag.
  }
  dirtyFileCreated_ = wanted();
  if (dirtyFileCreated_) {
    foundation::OpenFile(dirtyFilePath_, O_WRONLY | O_CREAT);
  } else {
    foundation::RemovePath(dirtyFilePath_);
  }
}

void TKVNavigationCrashDetector::checkForCrashes() {
  std::optional<TKVNavigationCrash> crash;
  if (foundation::Exists(dirtyFilePath_)) {
    crash.emplace();
    logger_->addAppUnknownCrashEventForDate(TKVNSDateFromTimeMs(clock_->currentTimeMillis()));
    loggerTransport_->sendPendingEvents();
  }
  if (const auto delegate = delegate_.lock()) delegate->crashDetectorDidStartupWithCrash(*this, crash);
}
