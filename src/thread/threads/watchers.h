#pragma once

namespace thread::internal {

/// Starts, once each, the watcher threads that `thread::flags()` asks for: one kills a process whose exit hangs, the
/// other checks the watchdogs.
void StartWatchersOnce();

}  // namespace thread::internal
