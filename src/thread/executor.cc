#include "thread/executor.h"

#include <algorithm>
#include <utility>

#include <absl/time/clock.h>

#include "thread/timers/timed_call.h"

namespace thread {
namespace {

thread_local Executor* cur_executor = nullptr;

}  // namespace

void Executor::ScheduleMany(std::span<Task> tasks) {
  for (Task& task : tasks) Schedule(std::move(task));
}

void Executor::ScheduleAfterForMigration(absl::Duration delay, Task task) {
  ScheduleAt(absl::Now() + delay, std::move(task));
}

Executor* Executor::CurrentExecutor() { return cur_executor; }

Executor** Executor::CurrentExecutorPointerInternal() { return &cur_executor; }

void Executor::Delay(absl::Duration delay, Task task) {
  DelayUntil(absl::Now() + std::max(delay, absl::ZeroDuration()), std::move(task));
}

void Executor::DelayUntil(absl::Time when, Task task) {
  TimedCall::RunAt(base::TKVx_ToWallTime(when), std::move(task));
}

}  // namespace thread
