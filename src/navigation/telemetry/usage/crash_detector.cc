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

void TKVNavigationCrashDetector::updateDirtyFileState() {
  const bool wanted = applicationActive_ && navSDKRunning_;
  if (wanted == dirtyFileCreated_) return;
  if (!wanted) return clearDirtyFile();
  // Only before this detector writes its marker: once written, the marker it would find is its own.
  if (!std::exchange(HasCrashDetectionRunYet(), true)) {
    checkForCrashes();
    return updateDirtyFileState();  // The delegate may have changed a flag.
  }
  writeDirtyFile();
}

void TKVNavigationCrashDetector::checkForCrashes() {
  std::optional<TKVNavigationCrash> crash;
  if (dirtyFileExists()) logCrash(crash.emplace());
  if (const auto delegate = delegate_.lock()) delegate->crashDetectorDidStartupWithCrash(*this, crash);
}

void TKVNavigationCrashDetector::logCrash(const TKVNavigationCrash& /*crash*/) {
  logger_->addAppUnknownCrashEventForDate(TKVNSDateFromTimeMs(clock_->currentTimeMillis()));
  loggerTransport_->sendPendingEvents();
}

void TKVNavigationCrashDetector::writeDirtyFile() {
  foundation::OpenFile(dirtyFilePath_, O_WRONLY | O_CREAT);
  dirtyFileCreated_ = true;
}

void TKVNavigationCrashDetector::clearDirtyFile() {
  foundation::RemovePath(dirtyFilePath_);
  dirtyFileCreated_ = false;
}

bool TKVNavigationCrashDetector::dirtyFileExists() const { return foundation::Exists(dirtyFilePath_); }
