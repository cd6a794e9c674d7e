#pragma once

#include <map>
#include <thread>
#include <vector>

#include <absl/synchronization/mutex.h>

#include "thread/executor.h"

namespace thread {

/// A fixed number of threads that run tasks in the order in which they fall due.
class WorkerPool final : public Executor {
 public:
  explicit WorkerPool(int num_threads);
  /// Runs the tasks that are due, drops those that are not, and joins the threads.
  ~WorkerPool() override;

  void Schedule(Task task) override;
  bool TrySchedule(Task task) override;
  bool ScheduleIfReadyToRun(Task task) override;
  void ScheduleAt(absl::Time when, Task task) override;
  int num_pending_closures() const override;

  int num_threads() const { return static_cast<int>(workers_.size()); }

 private:
  void Work();
  /// Waits for a task to fall due; empty when the pool is stopping.
  Task Take();

  mutable absl::Mutex mutex_;
  absl::CondVar changed_;
  std::multimap<absl::Time, Task> tasks_;
  int idle_workers_ = 0;
  bool stopping_ = false;
  std::vector<std::jthread> workers_;  // Last, so that they are joined before the rest is destroyed.
};

}  // namespace thread
