#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include <absl/time/time.h>

#include "platform/dispatch/queue.h"

namespace dispatch::internal {

/// The mutable members of both records are guarded by the scheduler's mutex.
struct QueueState {
  enum class Kind { kMain, kSerial, kConcurrent };
  struct Entry {
    uint64_t sequence;
    Task task;
  };

  QueueState(Kind kind, std::string label, QoS qos) : kind(kind), label(std::move(label)), qos(qos) {}

  const Kind kind;
  const std::string label;
  const QoS qos;
  std::deque<Entry> entries;
  bool busy = false;  ///< Never set on a concurrent queue.
};

struct Timer {
  using Key = std::pair<int64_t, uint64_t>;  ///< Deadline in monotonic nanoseconds, then order of scheduling.

  std::shared_ptr<QueueState> queue;
  std::shared_ptr<const Task> task;  ///< Null once cancelled or spent.
  int64_t intervalNanos = 0;         ///< 0 for a one-shot timer.
  Key key;
};

/// Owns the clock, every queue's pending work and the worker threads. Never destroyed. Tasks are run and released with
/// no lock held.
class Scheduler {
 public:
  static Scheduler& instance();

  void enqueue(const std::shared_ptr<QueueState>& queue, Task task);
  void runSynchronously(const std::shared_ptr<QueueState>& queue, const Task& task);
  std::shared_ptr<Timer> schedule(std::shared_ptr<QueueState> queue, double seconds, bool repeats, Task task);
  void cancel(Timer& timer);
  bool isPending(const Timer& timer);

  static bool isRunningOn(const QueueState& queue);
  static bool isMainThread();
  static void adoptMainThread();

  void runPending();
  void runUntilIdle();
  bool runUntil(const std::function<bool()>& done, double timeoutSeconds);
  void discardPendingWork();

  absl::Time wallTime();
  int64_t monotonicNanos();
  bool isStepped();
  void useSteppedTime(absl::Time start);
  void useRealTime();
  void setSteppedWallTime(absl::Time time);

 private:
  using Lock = std::unique_lock<std::mutex>;

  // Everything below expects the mutex to be held, except the thread bodies and `fire`.
  int64_t now() const;
  void push(const std::shared_ptr<QueueState>& queue, Task task);
  void markReady(const std::shared_ptr<QueueState>& queue);
  std::shared_ptr<QueueState> nextForWorker() const;
  std::shared_ptr<QueueState> nextForPump();
  void runFront(Lock& lock, std::shared_ptr<QueueState> queue);
  void arm(const std::shared_ptr<Timer>& timer, int64_t deadline);
  void releaseDueTimers();
  void fire(const std::shared_ptr<Timer>& timer);
  void shiftTimers(int64_t nanos);
  void letTimePass(Lock& lock, int64_t deadline);
  void waitUntil(Lock& lock, int64_t deadline);
  void startThreadsAsNeeded();
  void workerMain();
  void timerMain();

  std::mutex mutex_;
  std::condition_variable changed_;
  uint64_t nextSequence_ = 0;
  std::map<uint64_t, std::shared_ptr<QueueState>> ready_;  ///< Queues that can start a task, by that task's sequence.
  std::map<Timer::Key, std::shared_ptr<Timer>> timers_;
  int runningTasks_ = 0;
  int workers_ = 0;
  int idleWorkers_ = 0;
  bool hasTimerThread_ = false;

  bool stepped_ = false;
  int64_t steppedNanos_ = 0;
  absl::Time steppedWallOrigin_;  ///< Wall time at monotonic 0.
};

}  // namespace dispatch::internal
