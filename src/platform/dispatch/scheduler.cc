#include "platform/dispatch/scheduler.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#include <absl/cleanup/cleanup.h>
#include <absl/time/clock.h>

#include "util/check.h"

namespace dispatch::internal {
namespace {

using Kind = QueueState::Kind;

constexpr int kMaxWorkers = 16;  // More than there are cores, as tasks block on files and sockets.
constexpr int64_t kMinimumIntervalNanos = 1'000'000;
constexpr int64_t kSteppedStartNanos = 1'000'000'000'000'000;  // Far enough from 0 for "long ago" to stay positive.
constexpr double kLongestDelaySeconds = 1e9;
/// The deadline of a timer set further off than the longest delay, at infinity say: it is never due, and neither the
/// stepped clock nor the timer thread moves towards it.
constexpr int64_t kNever = std::numeric_limits<int64_t>::max();

std::atomic<std::thread::id> gMainThread = std::this_thread::get_id();

/// The queues whose tasks this thread is inside, innermost first.
struct Frame {
  const QueueState* queue;
  const Frame* outer;
};
thread_local const Frame* tFrame = nullptr;

void RunInFrame(const QueueState& queue, const Task& task) {
  const Frame frame{&queue, tFrame};
  tFrame = &frame;
  absl::Cleanup leave = [&frame] { tFrame = frame.outer; };
  task();
}

bool IsOnMainSystemThread() { return std::this_thread::get_id() == gMainThread.load(); }

int64_t DelayNanos(double seconds) {
  return seconds > 0 ? std::llround(std::min(seconds, kLongestDelaySeconds) * 1e9) : 0;
}

int64_t TimerDelayNanos(double seconds) { return seconds >= kLongestDelaySeconds ? kNever : DelayNanos(seconds); }

/// `time` plus `nanos`, or never where that is past what the clock can count.
int64_t Later(int64_t time, int64_t nanos) {
  int64_t later;
  return time == kNever || __builtin_add_overflow(time, nanos, &later) ? kNever : later;
}

}  // namespace

Scheduler& Scheduler::instance() {
  static auto* const scheduler = new Scheduler;
  return *scheduler;
}

bool Scheduler::isRunningOn(const QueueState& queue) {
  for (const Frame* frame = tFrame; frame; frame = frame->outer) {
    if (frame->queue == &queue) return true;
  }
  return false;
}

bool Scheduler::isMainThread() { return IsOnMainSystemThread() && (!tFrame || tFrame->queue->kind == Kind::kMain); }

void Scheduler::adoptMainThread() { gMainThread = std::this_thread::get_id(); }

// Queues.

void Scheduler::enqueue(const std::shared_ptr<QueueState>& queue, Task task) {
  Lock lock(mutex_);
  push(queue, std::move(task));
}

void Scheduler::push(const std::shared_ptr<QueueState>& queue, Task task) {
  queue->entries.push_back({nextSequence_++, std::move(task)});
  markReady(queue);
}

void Scheduler::markReady(const std::shared_ptr<QueueState>& queue) {
  if (!queue->busy && !queue->entries.empty()) ready_.emplace(queue->entries.front().sequence, queue);
  startThreadsAsNeeded();
  changed_.notify_all();
}

void Scheduler::runFront(Lock& lock, std::shared_ptr<QueueState> queue) {
  ready_.erase(queue->entries.front().sequence);
  Task task = std::move(queue->entries.front().task);
  queue->entries.pop_front();
  queue->busy = queue->kind != Kind::kConcurrent;
  ++runningTasks_;
  if (!queue->busy) markReady(queue);

  lock.unlock();
  absl::Cleanup finish = [&] {
    task = nullptr;
    lock.lock();
    queue->busy = false;
    --runningTasks_;
    markReady(queue);
  };
  RunInFrame(*queue, task);
}

void Scheduler::runSynchronously(const std::shared_ptr<QueueState>& queue, const Task& task) {
  const bool isMain = queue->kind == Kind::kMain;
  if (queue->kind == Kind::kConcurrent || isRunningOn(*queue) || (isMain && IsOnMainSystemThread())) {
    return RunInFrame(*queue, task);
  }
  // Set when the queued task is released, so the wait also ends when it throws or is discarded.
  std::atomic<bool> finished = false;
  std::shared_ptr<const Task> ticket(&task, [&finished](const Task*) { finished = true; });
  Lock lock(mutex_);
  push(queue, [ticket = std::move(ticket)] { (*ticket)(); });
  // The caller works the queue off itself where it may, so that it never depends on a worker or on the pump.
  while (!finished) {
    if (!isMain && !queue->busy && !queue->entries.empty()) {
      runFront(lock, queue);
    } else {
      changed_.wait(lock);
    }
  }
}

// Timers.

std::shared_ptr<Timer> Scheduler::schedule(std::shared_ptr<QueueState> queue, double seconds, bool repeats, Task task) {
  auto timer = std::make_shared<Timer>();
  timer->queue = std::move(queue);
  timer->task = std::make_shared<const Task>(std::move(task));
  const int64_t delay = std::max(TimerDelayNanos(seconds), repeats ? kMinimumIntervalNanos : 0);
  if (repeats) timer->intervalNanos = delay;
  Lock lock(mutex_);
  arm(timer, Later(now(), delay));
  return timer;
}

void Scheduler::arm(const std::shared_ptr<Timer>& timer, int64_t deadline) {
  timer->key = {deadline, nextSequence_++};
  timers_.emplace(timer->key, timer);
  startThreadsAsNeeded();
  changed_.notify_all();
}

void Scheduler::cancel(Timer& timer) {
  std::shared_ptr<const Task> released;  // Outlives the lock.
  Lock lock(mutex_);
  released = std::move(timer.task);
  timers_.erase(timer.key);
}

bool Scheduler::isPending(const Timer& timer) {
  Lock lock(mutex_);
  return timer.task != nullptr;
}

void Scheduler::releaseDueTimers() {
  const int64_t time = now();
  while (!timers_.empty() && timers_.begin()->first.first <= time) {
    const std::shared_ptr<Timer> timer = std::move(timers_.extract(timers_.begin()).mapped());
    push(timer->queue, [this, timer] { fire(timer); });
  }
}

void Scheduler::fire(const std::shared_ptr<Timer>& timer) {
  Lock lock(mutex_);
  const std::shared_ptr<const Task> task = timer->task;
  if (!task) return;
  if (const int64_t interval = timer->intervalNanos; interval > 0) {
    const int64_t missed = std::max<int64_t>(0, now() - timer->key.first) / interval;  // Late ticks are not made up.
    int64_t skipped;
    arm(timer, __builtin_mul_overflow(missed + 1, interval, &skipped) ? kNever : Later(timer->key.first, skipped));
  } else {
    timer->task = nullptr;
  }
  lock.unlock();
  (*task)();
}

void Scheduler::shiftTimers(int64_t nanos) {
  for (auto& [key, timer] : std::exchange(timers_, {})) {
    if (timer->key.first != kNever) timer->key.first += nanos;
    timers_.emplace(timer->key, timer);
  }
}

// Threads, used in real time only.

void Scheduler::startThreadsAsNeeded() {
  if (stepped_) return;
  if (idleWorkers_ == 0 && workers_ < kMaxWorkers && nextForWorker()) {
    ++workers_;
    ++idleWorkers_;
    std::thread(&Scheduler::workerMain, this).detach();
  }
  if (!hasTimerThread_ && !timers_.empty()) {
    hasTimerThread_ = true;
    std::thread(&Scheduler::timerMain, this).detach();
  }
}

std::shared_ptr<QueueState> Scheduler::nextForWorker() const {
  if (stepped_) return nullptr;
  for (const auto& [sequence, queue] : ready_) {
    if (queue->kind != Kind::kMain) return queue;
  }
  return nullptr;
}

void Scheduler::workerMain() {
  Lock lock(mutex_);
  for (;;) {
    std::shared_ptr<QueueState> queue;
    changed_.wait(lock, [&] { return (queue = nextForWorker()) != nullptr; });
    --idleWorkers_;
    startThreadsAsNeeded();  // Keeps one worker in reserve for the next ready queue.
    runFront(lock, std::move(queue));
    ++idleWorkers_;
  }
}

void Scheduler::timerMain() {
  Lock lock(mutex_);
  for (;;) {
    if (!stepped_) releaseDueTimers();
    if (stepped_ || timers_.empty() || timers_.begin()->first.first == kNever) {
      changed_.wait(lock);
    } else {
      waitUntil(lock, timers_.begin()->first.first);
    }
  }
}

void Scheduler::waitUntil(Lock& lock, int64_t deadline) {
  changed_.wait_until(lock, std::chrono::steady_clock::time_point(std::chrono::nanoseconds(deadline)));
}

// The pump.

std::shared_ptr<QueueState> Scheduler::nextForPump() {
  VORBEL_CHECK(IsOnMainSystemThread()) << "Only the main thread pumps the main queue";
  releaseDueTimers();
  for (const auto& [sequence, queue] : ready_) {
    if (stepped_ || queue->kind == Kind::kMain) return queue;
  }
  return nullptr;
}

void Scheduler::runPending() {
  Lock lock(mutex_);
  releaseDueTimers();
  const uint64_t end = nextSequence_;
  while (auto queue = nextForPump()) {
    if (queue->entries.front().sequence >= end) break;
    runFront(lock, std::move(queue));
  }
}

void Scheduler::runUntilIdle() {
  VORBEL_CHECK(!tFrame) << "A task cannot wait for its own queue to be idle";
  Lock lock(mutex_);
  for (;;) {
    if (auto queue = nextForPump()) {
      runFront(lock, std::move(queue));
    } else if (ready_.empty() && runningTasks_ == 0) {
      return;
    } else {
      changed_.wait(lock);
    }
  }
}

bool Scheduler::runUntil(const std::function<bool()>& done, double timeoutSeconds) {
  const int64_t deadline = monotonicNanos() + DelayNanos(timeoutSeconds);
  while (!done()) {
    Lock lock(mutex_);
    if (!stepped_ && now() >= deadline) return false;
    if (auto queue = nextForPump()) {
      runFront(lock, std::move(queue));
    } else if (now() >= deadline) {
      return false;
    } else {
      letTimePass(lock, deadline);
    }
  }
  return true;
}

void Scheduler::letTimePass(Lock& lock, int64_t deadline) {
  if (stepped_) {
    steppedNanos_ = timers_.empty() ? deadline : std::min(deadline, timers_.begin()->first.first);
    return;
  }
  constexpr int64_t kPollNanos = 10'000'000;  // The caller's condition may change on a thread we know nothing of.
  waitUntil(lock, std::min(deadline, now() + kPollNanos));
}

void Scheduler::discardPendingWork() {
  VORBEL_CHECK(!tFrame) << "A task cannot discard pending work";
  // Releasing a task may queue another, so this repeats until nothing is left.
  for (;;) {
    std::deque<QueueState::Entry> entries;
    std::deque<std::shared_ptr<const Task>> timerTasks;
    Lock lock(mutex_);
    changed_.notify_all();
    changed_.wait(lock, [this] { return runningTasks_ == 0; });
    if (ready_.empty() && timers_.empty()) return;
    for (auto& [sequence, queue] : std::exchange(ready_, {})) {
      for (auto& entry : std::exchange(queue->entries, {})) entries.push_back(std::move(entry));
    }
    for (auto& [key, timer] : std::exchange(timers_, {})) timerTasks.push_back(std::move(timer->task));
  }
}

// The clock.

int64_t Scheduler::now() const {
  if (stepped_) return steppedNanos_;
  return std::chrono::nanoseconds(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int64_t Scheduler::monotonicNanos() {
  Lock lock(mutex_);
  return now();
}

absl::Time Scheduler::wallTime() {
  Lock lock(mutex_);
  return stepped_ ? steppedWallOrigin_ + absl::Nanoseconds(steppedNanos_) : absl::Now();
}

bool Scheduler::isStepped() {
  Lock lock(mutex_);
  return stepped_;
}

void Scheduler::useSteppedTime(absl::Time start) {
  Lock lock(mutex_);
  shiftTimers(kSteppedStartNanos - now());
  stepped_ = true;
  steppedNanos_ = kSteppedStartNanos;
  steppedWallOrigin_ = start - absl::Nanoseconds(steppedNanos_);
}

void Scheduler::useRealTime() {
  Lock lock(mutex_);
  if (!stepped_) return;
  stepped_ = false;
  shiftTimers(now() - steppedNanos_);
  startThreadsAsNeeded();
  changed_.notify_all();
}

void Scheduler::setSteppedWallTime(absl::Time time) {
  Lock lock(mutex_);
  VORBEL_CHECK(stepped_) << "Only stepped time can be set";
  steppedWallOrigin_ = time - absl::Nanoseconds(steppedNanos_);
}

}  // namespace dispatch::internal
