#pragma once

#include <span>

#include <absl/functional/any_invocable.h>
#include <absl/time/time.h>

namespace thread {

/// Work to be run once. It may be empty.
using Task = absl::AnyInvocable<void() &&>;

/// Runs tasks now or later, on a thread of its choosing. A task that it refuses is destroyed without being run.
class Executor {
 public:
  virtual ~Executor() = default;

  virtual void Schedule(Task task) = 0;
  /// Moves each task, first to last, into `Schedule`.
  virtual void ScheduleMany(std::span<Task> tasks);
  /// Returns whether the task was accepted.
  virtual bool TrySchedule(Task task) = 0;
  /// Accepts the task only if it can start without waiting behind others.
  virtual bool ScheduleIfReadyToRun(Task task) = 0;
  virtual void ScheduleAfterForMigration(absl::Duration delay, Task task);
  virtual void ScheduleAt(absl::Time when, Task task) = 0;
  /// The number of accepted tasks that have not started.
  virtual int num_pending_closures() const = 0;

  /// The process-wide executor. Unless one was set, the first call builds the one that `--default_executor` names.
  static Executor* DefaultExecutor();
  /// The executor is not owned, and the one it replaces is not destroyed.
  static void SetDefaultExecutor(Executor* executor);

  /// The executor whose task the calling thread is running, if any.
  static Executor* CurrentExecutor();
  /// The calling thread's slot behind `CurrentExecutor`, for executors to set.
  static Executor** CurrentExecutorPointerInternal();

  /// Run a task on the process-wide timer thread.
  static void Delay(absl::Duration delay, Task task);
  static void DelayUntil(absl::Time when, Task task);
};

}  // namespace thread
