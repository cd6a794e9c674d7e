#include "thread/worker_pool.h"

#include <iterator>
#include <utility>

#include <absl/time/clock.h>

namespace thread {

WorkerPool::WorkerPool(int num_threads) {
  for (int i = 0; i < num_threads; ++i) workers_.emplace_back([this] { Work(); });
}

WorkerPool::~WorkerPool() {
  absl::MutexLock lock(&mutex_);
  stopping_ = true;
  changed_.SignalAll();
}

void WorkerPool::Schedule(Task task) { ScheduleAt(absl::InfinitePast(), std::move(task)); }

bool WorkerPool::TrySchedule(Task task) {
  Schedule(std::move(task));
  return true;
}

bool WorkerPool::ScheduleIfReadyToRun(Task task) {
  absl::MutexLock lock(&mutex_);
  if (std::distance(tasks_.begin(), tasks_.upper_bound(absl::Now())) >= idle_workers_) return false;
  if (task) tasks_.emplace(absl::InfinitePast(), std::move(task));
  changed_.SignalAll();
  return true;
}

void WorkerPool::ScheduleAt(absl::Time when, Task task) {
  if (!task) return;
  absl::MutexLock lock(&mutex_);
  tasks_.emplace(when, std::move(task));
  changed_.SignalAll();
}

int WorkerPool::num_pending_closures() const {
  absl::MutexLock lock(&mutex_);
  return static_cast<int>(tasks_.size());
}

void WorkerPool::Work() {
  *CurrentExecutorPointerInternal() = this;
  while (Task task = Take()) std::move(task)();
}

Task WorkerPool::Take() {
  absl::MutexLock lock(&mutex_);
  while (true) {
    const absl::Time due = tasks_.empty() ? absl::InfiniteFuture() : tasks_.begin()->first;
    if (due <= absl::Now()) return std::move(tasks_.extract(tasks_.begin()).mapped());
    if (stopping_) return nullptr;
    ++idle_workers_;
    changed_.WaitWithDeadline(&mutex_, due);
    --idle_workers_;
  }
}

}  // namespace thread
