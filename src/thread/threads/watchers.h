#pragma once

#include <absl/time/time.h>

namespace thread::internal {

/// Starts, once each, the watcher threads that `thread::flags()` asks for: one kills a process whose exit hangs, the
/// other checks the watchdogs.
void StartWatchersOnce();

/// Replaces how the watcher threads wait, so that a test can run them on its own clock; null restores real sleeps.
void SetWatcherSleep(void (*sleep)(absl::Duration));

}  // namespace thread::internal
