#include "thread/threads/watchers.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <absl/time/clock.h>
#include <pthread.h>
#include <unistd.h>

#include "thread/diagnostics/stack_dump.h"
#include "thread/diagnostics/watchdog.h"
#include "thread/threads/live_thread.h"
#include "thread/threads/options.h"
#include "util/check.h"

namespace thread::internal {
namespace {

constexpr size_t kWatcherStackBytes = 28 * 1024;
constexpr absl::Duration kTrapGrace = absl::Seconds(15);
constexpr absl::Duration kBackstopGrace = absl::Seconds(5);
constexpr int kTicksPerWatchdogCheck = 3;
constexpr int kHungExitStatus = 2;

std::atomic<bool> process_is_dying = false;
std::atomic<void (*)(absl::Duration)> sleep_source = absl::SleepFor;

void Sleep(absl::Duration duration) { sleep_source.load()(duration); }

// Raw threads, since they must work while the rest of the process is wedged or being torn down.
int TryStartRawThread(void* (*body)(void*)) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_t handle;
  int error = pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  // The minimum covers only what the C library itself keeps on a stack.
  if (error == 0) error = pthread_attr_setstacksize(&attributes, kWatcherStackBytes + PTHREAD_STACK_MIN);
  if (error == 0) error = pthread_create(&handle, &attributes, body, nullptr);
  pthread_attr_destroy(&attributes);
  return error;
}

void StartHelperThread(void* (*body)(void*)) {
  const int err = TryStartRawThread(body);
  VORBEL_CHECK(err == 0) << ": can't start helper thread: " << std::strerror(err);
}

absl::Duration ExitTimeout() { return absl::Seconds(flags().exit_timeout_seconds); }

// Ends the process even if the watcher gets stuck writing to standard error.
void* ExitBackstop(void*) {
  Sleep(ExitTimeout() + kTrapGrace + kBackstopGrace);
  _exit(kHungExitStatus);
}

void* WatchExit(void*) {
  Thread_RegisterExternalThread("ExitTimeoutWatcher");
  while (!process_is_dying) Sleep(absl::Seconds(1));
  if (TryStartRawThread(ExitBackstop) != 0) _exit(kHungExitStatus);

  StderrThreadStackWriter standard_error;
  Sleep(ExitTimeout());
  standard_error.Write("exit() hanging: killing process with SIGTRAP\n");
  kill(getpid(), SIGTRAP);
  Sleep(kTrapGrace);
  standard_error.Write("exit() hanging: exiting process with _exit()\n");
  _exit(kHungExitStatus);
}

void* WatchLiveness(void*) {
  Thread_RegisterExternalThread("ThreadLivenessWatcher");
  Sleep(absl::Seconds(1));
  while (true) {
    WatchDog::CheckAlive();
    Sleep(absl::Seconds(kTicksPerWatchdogCheck));
  }
  return nullptr;
}

}  // namespace

void SetWatcherSleep(void (*sleep)(absl::Duration)) { sleep_source = sleep ? sleep : absl::SleepFor; }

void StartWatchersOnce() {
  static std::once_flag exit_watcher, liveness_watcher;
  if (flags().watch_pthread_manager) {
    std::call_once(exit_watcher, [] {
      StartHelperThread(WatchExit);
      std::atexit([] { process_is_dying = true; });
    });
  }
  if (flags().watch_thread_liveness) std::call_once(liveness_watcher, StartHelperThread, WatchLiveness);
}

}  // namespace thread::internal
