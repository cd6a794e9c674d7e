#pragma once

#include <deque>
#include <memory>
#include <mutex>

#include "platform/dispatch/queue.h"

/// Runs tasks one at a time and in order: in the background, or sooner on a thread that flushes it. It must be owned by
/// a shared pointer.
class TKVUserEventLoggerWorkQueue : public std::enable_shared_from_this<TKVUserEventLoggerWorkQueue> {
 public:
  void dispatchTask(dispatch::Task task) {
    const std::lock_guard lock(taskLock_);
    tasks_.push_back(std::move(task));
    serialQueue_.async([self = shared_from_this()] { self->executeOneTask(); });
  }

  /// Returns whether there was one.
  bool executeOneTask() {
    const std::lock_guard running(runLock_);
    std::unique_lock lock(taskLock_);
    if (tasks_.empty()) return false;
    const dispatch::Task task = std::move(tasks_.front());
    tasks_.pop_front();
    lock.unlock();
    task();
    return true;
  }

  void flushPendingTasks() {
    while (executeOneTask()) {
    }
  }

 private:
  const dispatch::Queue serialQueue_ =
      dispatch::Queue::serial("com.vorbel.Maps.TKVUserEventLoggerWorkQueue", dispatch::QoS::kBackground);
  std::recursive_mutex runLock_;
  std::mutex taskLock_;
  std::deque<dispatch::Task> tasks_;
};
