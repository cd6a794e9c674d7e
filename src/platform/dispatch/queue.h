#pragma once

#include <functional>
#include <memory>
#include <string>

namespace dispatch {

/// Work that a queue runs.
using Task = std::function<void()>;

/// How urgent a queue's work is. Each class has its own global queue.
enum class QoS { kBackground = 9, kUtility = 17, kDefault = 21, kUserInitiated = 25, kUserInteractive = 33 };

namespace internal {
struct QueueState;
struct Timer;
}  // namespace internal

/// A handle on delayed or repeating work. Dropping the handle does not cancel the work.
class ScheduledTask {
 public:
  ScheduledTask() = default;

  /// Stops every run that has not begun and releases the task. Does nothing on an empty handle.
  void cancel() const;
  /// Whether the task will still run.
  bool isPending() const;

  explicit operator bool() const { return timer_ != nullptr; }
  bool operator==(const ScheduledTask&) const = default;

 private:
  friend class Queue;
  explicit ScheduledTask(std::shared_ptr<internal::Timer> timer) : timer_(std::move(timer)) {}

  std::shared_ptr<internal::Timer> timer_;
};

/// A cheap, copyable, never-null handle on a work queue. Queued work keeps the queue alive. Thread-safe.
class Queue {
 public:
  /// A new queue that runs its tasks one at a time, in order, off the main thread.
  static Queue serial(std::string label, QoS qos = QoS::kDefault);

  void async(Task task) const;
  /// Runs `task` after the work already queued and waits for it. Runs it at once when called from this queue.
  void sync(const Task& task) const;
  /// Runs `task` once, `seconds` from now on the process clock. A delay of 1e9 seconds or more, infinity among them,
  /// is never due; a negative or NaN one is due at once.
  ScheduledTask after(double seconds, Task task) const;
  /// Runs `task` every `seconds` (at least a millisecond), first after one interval, until cancelled.
  ScheduledTask every(double seconds, Task task) const;

  /// Whether the caller is running on this queue.
  bool isCurrent() const;
  const std::string& label() const;

  bool operator==(const Queue&) const = default;

 private:
  friend Queue MainQueue();
  friend Queue GlobalQueue(QoS qos);
  explicit Queue(std::shared_ptr<internal::QueueState> state) : state_(std::move(state)) {}

  std::shared_ptr<internal::QueueState> state_;
};

/// The serial queue of the main thread. Its tasks run while the host pumps it (run_loop.h).
Queue MainQueue();
/// A shared queue whose tasks may run concurrently.
Queue GlobalQueue(QoS qos = QoS::kDefault);
/// The shared serial queue for file input and output.
Queue FileQueue();

/// True on the main thread, unless it is running a task of another queue (as it does in stepped time).
bool IsMainThread();
/// Runs `task` at once on the main thread, and queues it on the main queue from anywhere else.
void RunOnMainThread(Task task);

}  // namespace dispatch
