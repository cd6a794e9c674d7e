#include "thread/timers/add_after_helper.h"

#include <memory>
#include <utility>

#include <absl/time/clock.h>

#include "thread/timers/timed_call.h"

namespace thread {
namespace {

using util::callback::CancellableClosure;

/// Runs everything on the timer thread.
class TimedCallExecutor final : public Executor {
 public:
  static Executor* Get() {
    static auto* executor = new TimedCallExecutor;
    return executor;
  }

  void Schedule(Task task) override { ScheduleAt(absl::Now(), std::move(task)); }
  bool TrySchedule(Task task) override {
    Schedule(std::move(task));
    return true;
  }
  bool ScheduleIfReadyToRun(Task) override { return false; }
  void ScheduleAt(absl::Time when, Task task) override {
    TimedCall::RunAt(base::TKVx_ToWallTime(when), std::move(task));
  }
  int num_pending_closures() const override { return 0; }
};

// A task that is dropped unrun gives up the runner's reference, and the work then waits for the shutdown.
Task RunnerOf(CancellableClosure* closure) {
  using Reference = std::unique_ptr<CancellableClosure, decltype([](CancellableClosure* held) { held->Unref(); })>;
  return [reference = Reference(closure)]() mutable { reference.release()->Run(); };
}

}  // namespace

AddAfterHelper::AddAfterHelper(Executor* timer, absl::AnyInvocable<void(Task)> forward)
    : timer_(timer ? timer : TimedCallExecutor::Get()), forward_(std::move(forward)) {}

void AddAfterHelper::ScheduleAddAfter(absl::Duration delay, TKVx_Closure* closure) {
  if (auto* cancellable = AddTaskForCompletion(util::functional::ToTask(closure))) {
    timer_->ScheduleAfterForMigration(delay, RunnerOf(cancellable));
  }
}

void AddAfterHelper::ScheduleAddAfterAt(absl::Time when, Task task) {
  if (auto* cancellable = AddTaskForCompletion(std::move(task))) timer_->ScheduleAt(when, RunnerOf(cancellable));
}

CancellableClosure* AddAfterHelper::AddTaskForCompletion(Task task) {
  const std::lock_guard lock(mutex_);
  if (shutting_down_) return nullptr;
  const int64_t id = ++last_id_;
  return pending_[id] = CancellableClosure::New(util::functional::ToCallback(
             [this, id, task = std::move(task)]() mutable { CompleteAndRemoveFromMap(id, std::move(task)); }));
}

void AddAfterHelper::CompleteAndRemoveFromMap(int64_t id, Task task) {
  forward_(std::move(task));
  std::unique_lock lock(mutex_);
  const auto entry = pending_.extract(id);
  lock.unlock();
  if (entry) entry.mapped()->Unref();
}

void AddAfterHelper::ShutdownAndRunPendingImmediately() {
  std::unique_lock lock(mutex_);
  shutting_down_ = true;
  const auto pending = std::exchange(pending_, {});
  lock.unlock();
  for (const auto& [id, closure] : pending) {
    closure->WaitUntil(CancellableClosure::kForever, CancellableClosure::kRunInCaller);
    closure->Unref();
  }
}

bool AddAfterHelper::IsShuttingDown() const {
  const std::lock_guard lock(mutex_);
  return shutting_down_;
}

}  // namespace thread
