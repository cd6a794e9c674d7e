#include "thread/pool/thread_pool.h"

#include <atomic>
#include <future>
#include <latch>
#include <thread>

#include <absl/time/clock.h>
#include <gmock/gmock.h>

#include "thread/timers/cancellable.h"
#include "thread/timers/timed_call.h"

namespace thread {
namespace {

using ::testing::ElementsAre;
using util::callback::CancellableClosure;
using util::functional::ToCallback;

/// Holds a task up half-way, until the test lets it go.
struct Gate {
  Task task() {
    return [this] {
      entered.count_down();
      open.wait();
    };
  }

  std::latch entered{1};
  std::latch open{1};
};

TEST(ThreadPool, RefusesWorkBeyondItsCapacityAndRunsTheRestInOrder) {
  Gate gate;
  std::vector<int> order;
  {
    ThreadPool pool("pool", 0);
    pool.SetQueueCapacity(2);
    pool.StartWorkers();
    pool.Schedule(nullptr);  // Must not stop the only worker.
    pool.Schedule(gate.task());
    gate.entered.wait();
    EXPECT_FALSE(pool.ScheduleIfReadyToRun([&] { order.push_back(-1); }));
    EXPECT_TRUE(pool.TrySchedule([&] { order.push_back(1); }));
    EXPECT_TRUE(pool.TrySchedule([&] { order.push_back(Executor::CurrentExecutor() == &pool ? 2 : -2); }));
    EXPECT_FALSE(pool.TrySchedule([&] { order.push_back(-3); }));
    pool.ForcePut([&] { order.push_back(3); });
    EXPECT_EQ(pool.num_pending_closures(), 3);
    gate.open.count_down();
  }
  EXPECT_THAT(order, ElementsAre(1, 2, 3));
}

TEST(ThreadPool, RunsDelayedTasksWhenDueOrWhenDestroyed) {
  std::atomic<int> runs = 0;
  std::latch overdue(1);
  {
    ThreadPool pool(1);
    pool.StartWorkers();
    for (int i = 0; i < 3; ++i) pool.ScheduleAfterForMigration(absl::Hours(1), [&] { ++runs; });
    pool.ScheduleAt(absl::InfinitePast(), nullptr);  // Must not stop the only worker.
    pool.ScheduleAt(absl::InfinitePast(), [&] { overdue.count_down(); });
    overdue.wait();
    EXPECT_EQ(runs, 0);
  }
  EXPECT_EQ(runs, 3);
}

TEST(Cancel, HandsBackAClosureThatHasNotStartedButNotOneThatRuns) {
  Gate gate;
  ExecutorHandle waiting, running;
  TKVx_Closure* returned = nullptr;
  int runs = 0;
  {
    ThreadPool pool(1);
    pool.StartWorkers();
    AddCancellable(&pool, absl::Hours(1), ToCallback([&] { ++runs; }), &waiting);
    AddCancellableAt(&pool, absl::Now(), ToCallback(gate.task()), &running);

    gate.entered.wait();
    EXPECT_FALSE(Cancel(running, absl::ZeroDuration(), &returned));
    gate.open.count_down();
    EXPECT_TRUE(Cancel(running, absl::InfiniteDuration(), &returned));
    EXPECT_EQ(returned, nullptr);

    ASSERT_TRUE(Cancel(waiting, absl::ZeroDuration(), &returned));
    EXPECT_TRUE(internal::IsActiveExecutorHandle(waiting));
  }
  EXPECT_FALSE(internal::IsActiveExecutorHandle(waiting));
  EXPECT_EQ(runs, 0);
  ASSERT_NE(returned, nullptr);
  returned->Run();
  EXPECT_EQ(runs, 1);
}

TEST(CancellableClosure, RunsAtMostOnceWhoeverComesFirst) {
  using Result = CancellableClosure::CancelResult;
  int runs = 0;
  TKVx_Closure* returned = nullptr;

  auto* awaited = CancellableClosure::New(ToCallback([&] { ++runs; }));
  EXPECT_FALSE(awaited->WaitUntil(/*deadline_ms=*/1, 0));
  EXPECT_TRUE(awaited->WaitUntil(CancellableClosure::kForever, CancellableClosure::kRunInCaller));
  awaited->Run();
  awaited->Unref();

  // A runner that comes while a waiter runs the closure leaves it running.
  Gate gate;
  auto* shared = CancellableClosure::New(ToCallback(gate.task()));
  std::thread waiter([&] { shared->WaitUntil(CancellableClosure::kForever, CancellableClosure::kRunInCaller); });
  gate.entered.wait();
  shared->Run();
  EXPECT_FALSE(shared->WaitUntil(/*deadline_ms=*/1, 0));
  EXPECT_EQ(shared->Cancel(&returned), Result::kRunning);
  gate.open.count_down();
  waiter.join();
  EXPECT_EQ(shared->Cancel(&returned), Result::kAlreadyDone);
  shared->Unref();

  auto* cancelled = CancellableClosure::New(ToCallback([&] { ++runs; }));
  EXPECT_EQ(cancelled->Cancel(&returned), Result::kCancelled);
  delete returned;
  EXPECT_EQ(cancelled->Cancel(&returned), Result::kAlreadyCancelled);
  cancelled->Run();
  EXPECT_EQ(cancelled->Cancel(&returned), Result::kAlreadyDone);
  cancelled->Unref();
  EXPECT_EQ(runs, 1);
}

TEST(TimedCall, RunsInDeadlineOrderAndCanBeWithdrawnOrRearmed) {
  Gate gate;
  TimedCall::RunAt(1, gate.task());
  gate.entered.wait();

  std::vector<int> order;
  std::latch done(1);
  std::array<TimedCall, 7> calls;
  for (int deadline : {5, 2, 6, 1, 4, 3}) calls[deadline].Set(deadline, [&, deadline] { order.push_back(deadline); });
  calls[2].Remove();
  calls[5].Set(0, nullptr);
  calls[0].Set(3.5, [&] { calls[0].Set(7, [&] { done.count_down(); }); });
  EXPECT_EQ(TimedCall::Top(), &calls[1]);

  gate.open.count_down();
  done.wait();
  calls[0].Remove();  // Waits for the function to return.
  EXPECT_THAT(order, ElementsAre(1, 3, 4, 6));
  EXPECT_EQ(calls[0].deadline(), TimedCall::kRan);
  EXPECT_EQ(calls[5].deadline(), TimedCall::kIdle);
}

}  // namespace
}  // namespace thread
