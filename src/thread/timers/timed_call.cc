#include "thread/timers/timed_call.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include <absl/time/clock.h>

#include "thread/threads/thread.h"
#include "util/check.h"
#include "util/intrusive_heap.h"

/// The armed calls and the thread that runs them. It lives until the process ends.
class TimedCall::Timer {
 public:
  using Lock = std::unique_lock<std::mutex>;

  static Timer& Get() {
    static auto* timer = new Timer;
    return *timer;
  }

  Lock Acquire() { return Lock(mutex_); }
  TimedCall* Top() const { return heap_.empty() ? nullptr : heap_.top(); }

  void StartOnce() {
    if (!std::exchange(started_, true))
      StartDetachedThread({.stack_size = kStackBytes}, "timedcall", [this] { Loop(); });
  }

  void Arm(TimedCall& call, double deadline) {
    call.deadline_ = deadline;
    heap_.Push(&call);
    if (heap_.top() == &call) inserted_.notify_one();
  }

  void Withdraw(TimedCall& call, Wait wait, Lock& lock) {
    if (wait == Wait::kYes && std::this_thread::get_id() != thread_id_) {
      call_ended_.wait(lock, [&] { return running_ != &call; });
    }
    if (call.deadline_ > 0) {
      heap_.Remove(&call);
      call.deadline_ = kIdle;
    }
  }

  void Forget(const TimedCall& call) {
    if (running_ == &call) running_ = nullptr;
  }

 private:
  static constexpr size_t kStackBytes = 65536;
  static constexpr absl::Duration kLongestWait = absl::Seconds(10);

  struct TimedCallCompare {
    bool operator()(const TimedCall* a, const TimedCall* b) const { return a->deadline_ < b->deadline_; }
  };
  struct TimedCallLinkAccess {
    int64_t& operator()(TimedCall* call) const { return call->heap_position_; }
  };

  void Loop() {
    Lock lock = Acquire();
    thread_id_ = std::this_thread::get_id();
    while (true) {
      const absl::Time now = absl::Now();
      const absl::Time due = heap_.empty() ? absl::InfiniteFuture() : base::TKVx_FromWallTime(heap_.top()->deadline_);
      if (due <= now) {
        Run(*heap_.top(), lock);
      } else {
        inserted_.wait_until(lock, absl::ToChronoTime(std::min(due, now + kLongestWait)));
      }
    }
  }

  void Run(TimedCall& call, Lock& lock) {
    heap_.Remove(&call);
    running_ = &call;
    call.deadline_ = kRunning;
    thread::Task function = std::exchange(call.function_, nullptr);
    lock.unlock();
    if (function) std::move(function)();
    function = nullptr;
    lock.lock();
    if (running_ != nullptr && running_->deadline_ == kRunning) running_->deadline_ = kRan;
    running_ = nullptr;
    call_ended_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable inserted_;
  std::condition_variable call_ended_;
  ctl::IntrusiveHeap<TimedCall, TimedCallCompare, TimedCallLinkAccess> heap_;
  bool started_ = false;
  std::thread::id thread_id_;
  TimedCall* running_ = nullptr;
};

TimedCall::~TimedCall() {
  auto lock = Timer::Get().Acquire();
  Timer::Get().Withdraw(*this, Wait::kYes, lock);
  Timer::Get().Forget(*this);
}

void TimedCall::Set(double deadline, thread::Task task, Wait wait) {
  Timer& timer = Timer::Get();
  auto lock = timer.Acquire();
  timer.StartOnce();
  timer.Withdraw(*this, wait, lock);
  function_.swap(task);  // The previous function is destroyed once the lock is released.
  if (deadline > 0) timer.Arm(*this, deadline);
}

void TimedCall::Remove(Wait wait) {
  auto lock = Timer::Get().Acquire();
  Timer::Get().Withdraw(*this, wait, lock);
}

double TimedCall::deadline() const {
  const auto lock = Timer::Get().Acquire();
  return deadline_;
}

thread::Task TimedCall::f() {
  const auto lock = Timer::Get().Acquire();
  return std::exchange(function_, nullptr);
}

void TimedCall::Initialize() {
  deadline_ = kIdle;
  function_ = nullptr;
}

void TimedCall::RunAt(double deadline, thread::Task task) {
  VORBEL_CHECK(deadline > 0);
  auto owned = std::make_unique<TimedCall>();
  TimedCall& call = *owned;
  call.Set(deadline, [owned = std::move(owned), task = std::move(task)]() mutable {
    if (task) std::move(task)();
  });
}

TimedCall* TimedCall::Top() {
  const auto lock = Timer::Get().Acquire();
  return Timer::Get().Top();
}
