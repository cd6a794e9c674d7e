#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "thread/callback.h"
#include "thread/closure.h"
#include "thread/executor.h"
#include "thread/pool/producer_consumer_queue.h"
#include "thread/threads/thread.h"
#include "thread/timers/add_after_helper.h"

class WatchDog;

/// An executor with worker threads. It is configured first and then started.
class AbstractThreadPool : public thread::Executor {
 public:
  int num_pending_closures() const override { return queue_count(); }

  virtual void StartWorkers() = 0;
  virtual int queue_count() const = 0;
  virtual int queue_capacity() const = 0;
  virtual std::string thread_name_prefix() const = 0;
  virtual const thread::Options& thread_options() const;

  virtual void SetStackSize(size_t /*bytes*/) {}
  virtual void SetFIFOScheduling() {}
  virtual void SetNiceLevel(int /*level*/) {}
  virtual void SetThreadNamePrefix(std::string_view /*prefix*/) {}

  /// Guards each worker with a watchdog; 0 means none.
  virtual void SetWatchdogTimeout(int64_t /*seconds*/) {}
  virtual int64_t watchdog_timeout() const { return 0; }
  /// What runs when a worker's watchdog expires. It must be repeatable, or null.
  virtual void SetWatchdogCallback(std::shared_ptr<Callback1<WatchDog*>> /*callback*/) {}
  virtual void SetWatchdogCallback(std::shared_ptr<TKVx_Closure> /*callback*/) {}
};

/// A fixed number of workers that take tasks from one queue, in order. Empty tasks are ignored.
class ThreadPool final : public AbstractThreadPool {
 public:
  /// A count of 0 means one worker.
  ThreadPool(const thread::Options& options, std::string_view name_prefix, int num_threads);
  ThreadPool(std::string_view name_prefix, int num_threads);
  explicit ThreadPool(int num_threads) : ThreadPool("", num_threads) {}
  ThreadPool(int queue_capacity, int num_threads, int /*unused*/, int /*unused*/);
  /// If the pool was started, first runs all its tasks, the delayed ones at once. Must not race with scheduling.
  ~ThreadPool() override;

  void SetQueueCapacity(int queue_capacity);
  void SetStackSize(size_t bytes) override;
  void SetFIFOScheduling() override;
  void SetNiceLevel(int level) override;
  void SetThreadNamePrefix(std::string_view prefix) override;
  void SetWatchdogTimeout(int64_t seconds) override;
  void SetWatchdogCallback(std::shared_ptr<Callback1<WatchDog*>> callback) override;
  void SetWatchdogCallback(std::shared_ptr<TKVx_Closure> callback) override;
  void StartWorkers() override;

  /// Waits while the queue is full.
  void Schedule(thread::Task task) override;
  bool TrySchedule(thread::Task task) override;
  bool ScheduleIfReadyToRun(thread::Task task) override;
  void ScheduleAt(absl::Time when, thread::Task task) override;
  /// Queues the task even when the queue is full.
  void ForcePut(thread::Task task);

  int64_t watchdog_timeout() const override { return watchdog_timeout_; }
  const thread::Options& thread_options() const override { return options_; }
  int queue_count() const override { return queue_->count(); }
  int queue_capacity() const override { return queue_->capacity(); }
  std::string thread_name_prefix() const override { return name_prefix_; }
  int num_threads() const { return static_cast<int>(workers_.size()); }
  Thread* thread(int index) const { return workers_[index].get(); }

 private:
  void Work();

  thread::Options options_;
  std::string name_prefix_;
  std::unique_ptr<thread::CpuSubContainer> subcontainer_;
  std::unique_ptr<ThreadWorkerQueue<thread::Task>> queue_;  // An empty task in it stops the worker that takes it.
  std::vector<std::unique_ptr<Thread>> workers_;
  bool started_ = false;
  int64_t watchdog_timeout_ = 0;
  std::shared_ptr<Callback1<WatchDog*>> watchdog_callback_;
  thread::AddAfterHelper delayed_{nullptr, [this](thread::Task task) { ForcePut(std::move(task)); }};
};
