#pragma once

#include <cstdint>
#include <map>
#include <mutex>

#include "thread/closure.h"
#include "thread/executor.h"
#include "thread/timers/cancellable_closure.h"

namespace thread {

/// Gives delayed scheduling, with a clean shutdown, to an executor that has no timer of its own.
class AddAfterHelper {
 public:
  /// Tasks wait on `timer`, or on the process's timer thread when that is null, and then go to `forward`.
  AddAfterHelper(Executor* timer, absl::AnyInvocable<void(Task)> forward);
  ~AddAfterHelper() { ShutdownAndRunPendingImmediately(); }

  void ScheduleAddAfter(absl::Duration delay, TKVx_Closure* closure);
  void ScheduleAddAfterAt(absl::Time when, Task task);

  /// Forwards every waiting task now, on this thread, and drops all later ones.
  void ShutdownAndRunPendingImmediately();
  bool IsShuttingDown() const;

  using CancellableClosure = util::callback::CancellableClosure;

  /// Registers `task` and returns the closure that forwards it when run, once, or null when shutting down. Whoever
  /// receives it holds the runner's reference, which `Run` gives up.
  CancellableClosure* AddTaskForCompletion(Task task);
  /// Forwards `task` and forgets the registration `id`.
  void CompleteAndRemoveFromMap(int64_t id, Task task);

 private:
  Executor* const timer_;
  absl::AnyInvocable<void(Task)> forward_;
  mutable std::mutex mutex_;
  int64_t last_id_ = 0;
  bool shutting_down_ = false;
  std::map<int64_t, CancellableClosure*> pending_;  // Each holds the owner's reference.
};

}  // namespace thread
