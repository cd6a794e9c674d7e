#pragma once

#include <deque>
#include <mutex>
#include <utility>

#include "thread/executor.h"

namespace maps_prw_snapping {

/// A first-in, first-out queue that any thread may use.
template <typename T>
class SyncQueue {
 public:
  void push(T element) {
    const std::lock_guard lock(mutex_);
    elements_.push_back(std::move(element));
  }

  /// False when the queue is empty.
  bool Pop(T* out) {
    const std::lock_guard lock(mutex_);
    if (elements_.empty()) return false;
    *out = std::move(elements_.front());
    elements_.pop_front();
    return true;
  }

  size_t size() const {
    const std::lock_guard lock(mutex_);
    return elements_.size();
  }

 private:
  mutable std::mutex mutex_;
  std::deque<T> elements_;
};

/// Parks tasks until its owner runs them, so that tiles load on the snapping queue between snapping steps.
/// Tasks still parked at destruction are dropped.
class BackgroundExecutor final : public thread::Executor {
 public:
  void Schedule(thread::Task task) override { queue_.push(std::move(task)); }
  bool TrySchedule(thread::Task task) override {
    Schedule(std::move(task));
    return true;
  }
  bool ScheduleIfReadyToRun(thread::Task task) override { return TrySchedule(std::move(task)); }
  /// The task runs at the next drain, whatever the time.
  void ScheduleAt(absl::Time, thread::Task task) override { Schedule(std::move(task)); }
  int num_pending_closures() const override { return static_cast<int>(queue_.size()); }

  /// Runs all tasks, including those that they schedule, and returns how many there were.
  int ExecuteQueue() {
    for (int count = 0;; ++count) {
      thread::Task task;
      if (!queue_.Pop(&task)) return count;
      if (task) std::move(task)();
    }
  }

 private:
  SyncQueue<thread::Task> queue_;
};

}  // namespace maps_prw_snapping
