#include "thread/pool/thread_pool.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <latch>
#include <memory>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include <absl/cleanup/cleanup.h>
#include <absl/time/clock.h>
#include <gmock/gmock.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include "thread/threads/live_thread.h"
#include "thread/timers/add_after_helper.h"
#include "thread/timers/cancellable.h"
#include "thread/timers/timed_call.h"

// A command-line flag of the test framework that its public headers do not declare.
GTEST_DECLARE_bool_(death_test_use_fork);

namespace thread {
namespace {

using ::testing::ElementsAre;
using ::testing::ExitedWithCode;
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

TEST(ThreadPool, TakesWorkThatMustNotWaitOnlyWhileAWorkerIsIdle) {
  std::array<Gate, 2> gates;
  {
    ThreadPool pool(2);
    pool.StartWorkers();
    const absl::Cleanup open_gates = [&] {
      for (Gate& gate : gates) gate.open.count_down();
    };
    // Each is accepted once a worker waits for work; the workers may still be starting.
    for (Gate& gate : gates) {
      const absl::Time give_up = absl::Now() + absl::Seconds(10);
      bool accepted = false;
      while (!(accepted = pool.ScheduleIfReadyToRun(gate.task())) && absl::Now() < give_up)
        absl::SleepFor(absl::Milliseconds(1));
      ASSERT_TRUE(accepted);
    }
    for (Gate& gate : gates) gate.entered.wait();
    EXPECT_FALSE(pool.ScheduleIfReadyToRun([] {}));
    EXPECT_EQ(pool.num_pending_closures(), 0);
  }
}

TEST(ThreadPoolDeathTest, RefusesBadSettingsAndSettingsAfterTheStart) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The process that spawns each child has the threads of earlier tests. A plain clone would run the child on a tiny
  // stack, with the race detector's state copied in whatever shape those threads left it, until it starts afresh; a
  // fork is the call that the race detector prepares for.
  const bool used_fork = GTEST_FLAG_GET(death_test_use_fork);
  GTEST_FLAG_SET(death_test_use_fork, true);
  const absl::Cleanup restore = [used_fork] { GTEST_FLAG_SET(death_test_use_fork, used_fork); };
  struct OneShot final : TKVx_Closure {
    void Run() override { delete this; }
  };
  struct OneShotForDogs final : Callback1<WatchDog*> {
    void Run(WatchDog*) override {}
  };
  const auto started = [] {
    auto pool = std::make_unique<ThreadPool>(1);
    pool->StartWorkers();
    return pool;
  };
  const struct {
    std::function<void()> misuse;
    const char* check;
  } cases[] = {
      {[] { ThreadPool(-1); }, "num_threads > 0"},
      {[] { ThreadPool(1).SetQueueCapacity(0); }, "queue_capacity > 0"},
      {[] { ThreadPool(1).SetWatchdogCallback(std::make_shared<OneShot>()); }, "IsRepeatable"},
      {[] { ThreadPool(1).SetWatchdogCallback(std::make_shared<OneShotForDogs>()); }, "IsRepeatable"},
      {[] { ProducerConsumerQueue<Task> queue(0); }, "n > 0"},
      {[&] { started()->SetStackSize(1 << 20); }, "!started_"},
      {[&] { started()->SetFIFOScheduling(); }, "!started_"},
      {[&] { started()->SetNiceLevel(1); }, "!started_"},
      {[&] { started()->SetThreadNamePrefix("late"); }, "!started_"},
      {[&] { started()->SetQueueCapacity(5); }, "!started_"},
      {[&] { started()->SetWatchdogTimeout(1); }, "!started_"},
      {[&] { started()->SetWatchdogCallback(std::shared_ptr<Callback1<WatchDog*>>()); }, "!started_"},
      {[&] { started()->StartWorkers(); }, "!started_"},
  };
  for (const auto& [misuse, check] : cases) EXPECT_DEATH(misuse(), check) << check;

  struct Bare final : AbstractThreadPool {
    void Schedule(Task) override {}
    bool TrySchedule(Task) override { return false; }
    bool ScheduleIfReadyToRun(Task) override { return false; }
    void ScheduleAt(absl::Time, Task) override {}
    void StartWorkers() override {}
    int queue_count() const override { return 0; }
    int queue_capacity() const override { return 1; }
    std::string thread_name_prefix() const override { return ""; }
  };
  EXPECT_DEATH(Bare().thread_options(), "does not implement the thread_options method");
}

TEST(ThreadPool, ConstructorsSetTheQueueTheWorkersAndTheirOptions) {
  const ThreadPool named("named", 2);
  EXPECT_EQ(named.thread_options().stack_size, 1998848);
  EXPECT_TRUE(named.thread_options().joinable);
  EXPECT_EQ(named.thread_name_prefix(), "named");
  EXPECT_EQ(named.queue_capacity(), 2147483647);
  EXPECT_EQ(named.num_threads(), 2);
  const ThreadPool sized(2, 3, 0, 0);
  EXPECT_EQ(sized.queue_capacity(), 2);
  EXPECT_EQ(sized.num_threads(), 3);
  EXPECT_EQ(sized.thread_name_prefix(), "");
  EXPECT_EQ(ThreadPool(0).num_threads(), 1);
}

TEST(ThreadPoolDeathTest, HandsItsSettingsToEveryWorker) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A fresh process, so that no stack left by an ended thread is handed to a worker in place of a new one.
  const bool fifo = geteuid() == 0;  // Only the superuser may use real-time scheduling.
  EXPECT_EXIT(
      {
        ThreadPool pool("before", 2);
        pool.SetStackSize(3 << 20);
        pool.SetNiceLevel(3);
        pool.SetThreadNamePrefix("tuned");
        if (fifo) pool.SetFIFOScheduling();
        pool.StartWorkers();
        std::latch measured(2);
        for (int i = 0; i < 2; ++i) {
          pool.Schedule([&] {
            pthread_attr_t attributes;
            pthread_getattr_np(pthread_self(), &attributes);
            size_t stack = 0;
            pthread_attr_getstacksize(&attributes, &stack);
            pthread_attr_destroy(&attributes);
            int policy = 0;
            sched_param priority{};
            pthread_getschedparam(pthread_self(), &policy, &priority);
            std::fprintf(stderr, "%s stack %zu nice %d %s\n", LiveThread_NamePrefix(Thread_GetMyLiveThread()), stack,
                         getpriority(PRIO_PROCESS, gettid()), policy == SCHED_FIFO ? "fifo" : "normal");
            measured.count_down();
            measured.wait();  // Both at once, so that the second cannot reuse the first's thread.
          });
        }
        measured.wait();
        const Options& options = pool.thread_options();
        std::fprintf(stderr, "pool %s stack %zu nice %d %s\n", pool.thread_name_prefix().c_str(), options.stack_size,
                     options.nice_level, options.scheduling_policy == SchedulingPolicy::kFifo ? "fifo" : "normal");
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0),
      fifo ? "tuned stack 3145728 nice 3 fifo\ntuned stack 3145728 nice 3 fifo\npool tuned stack 3145728 nice 3 fifo"
           : "tuned stack 3145728 nice 3 normal\ntuned stack 3145728 nice 3 normal\npool tuned stack 3145728 nice 3 "
             "normal");
}

TEST(ThreadPool, TheWorkerThatWentIdleLastTakesTheNextTask) {
  ThreadPool pool(3);
  pool.StartWorkers();
  std::vector<std::thread::id> ran;
  for (int i = 0; i < 3; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // Every worker waits again.
    std::promise<std::thread::id> where;
    pool.Schedule([&] { where.set_value(std::this_thread::get_id()); });
    ran.push_back(where.get_future().get());
  }
  EXPECT_THAT(ran, ElementsAre(ran[0], ran[0], ran[0]));
}

TEST(ThreadPool, ScheduleWaitsWhileTheQueueIsFull) {
  Gate gate;
  std::atomic<bool> scheduled = false;
  std::latch ran(1);
  {
    ThreadPool pool(1);
    pool.SetQueueCapacity(1);
    pool.StartWorkers();
    pool.Schedule(gate.task());
    gate.entered.wait();
    pool.Schedule([] {});
    std::thread producer([&] {
      pool.Schedule([&] { ran.count_down(); });
      scheduled = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(scheduled);
    gate.open.count_down();
    producer.join();
    ran.wait();
  }
  EXPECT_TRUE(scheduled);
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

/// A timer that keeps its tasks until the test runs or drops them.
class HeldTimer final : public Executor {
 public:
  void Schedule(Task task) override { tasks.push_back(std::move(task)); }
  bool TrySchedule(Task task) override {
    Schedule(std::move(task));
    return true;
  }
  bool ScheduleIfReadyToRun(Task) override { return false; }
  void ScheduleAt(absl::Time when, Task task) override {
    times.push_back(when);
    Schedule(std::move(task));
  }
  int num_pending_closures() const override { return static_cast<int>(tasks.size()); }

  void RunAll() {
    for (Task& task : std::exchange(tasks, {})) std::move(task)();
  }

  std::vector<Task> tasks;
  std::vector<absl::Time> times;  // When each task was asked to run.
};

TEST(AddAfterHelper, ShutdownForwardsEveryWaitingTaskOnceAndThenRefusesWork) {
  HeldTimer timer;
  std::vector<int> ran;
  AddAfterHelper helper(&timer, [&](Task task) { std::move(task)(); });
  const absl::Time start = absl::Now();
  helper.ScheduleAddAfterAt(start, [&] { ran.push_back(3); });
  for (int i = 0; i < 3; ++i) helper.ScheduleAddAfter(absl::Hours(1), ToCallback([&ran, i] { ran.push_back(i); }));
  helper.AddTaskForCompletion([&] { ran.push_back(-1); })->Run();
  EXPECT_EQ(timer.times[0], start);
  EXPECT_GE(timer.times[1], start + absl::Hours(1));
  EXPECT_LE(timer.times[1], absl::Now() + absl::Hours(1));
  // The first to complete must leave the others waiting for the shutdown.
  Task due = std::move(timer.tasks.front());
  timer.tasks.erase(timer.tasks.begin());
  std::move(due)();
  timer.tasks.erase(timer.tasks.begin() + 1);  // A timer that drops a task leaves it to the shutdown.
  EXPECT_THAT(ran, ElementsAre(-1, 3));

  helper.ShutdownAndRunPendingImmediately();
  EXPECT_THAT(ran, ElementsAre(-1, 3, 0, 1, 2));
  timer.RunAll();
  EXPECT_THAT(ran, ElementsAre(-1, 3, 0, 1, 2));

  EXPECT_TRUE(helper.IsShuttingDown());
  EXPECT_EQ(helper.AddTaskForCompletion([&] { ran.push_back(5); }), nullptr);
  helper.ScheduleAddAfter(absl::Hours(1), ToCallback([&] { ran.push_back(4); }));  // Deleted unrun.
  EXPECT_TRUE(timer.tasks.empty());
  EXPECT_THAT(ran, ElementsAre(-1, 3, 0, 1, 2));
}

TEST(Cancel, NamesClosuresByShardAndKeyForAsLongAsTheyWait) {
  HeldTimer timer;
  int runs = 0;
  std::array<ExecutorHandle, 3> handles;
  for (ExecutorHandle& handle : handles) AddCancellable(&timer, absl::Hours(1), ToCallback([&] { ++runs; }), &handle);
  const auto shard = [](ExecutorHandle handle) { return static_cast<uint64_t>(handle) & 0xFF; };
  const auto key = [](ExecutorHandle handle) { return static_cast<uint64_t>(handle) >> 8; };
  EXPECT_GE(key(handles[0]), 1);
  EXPECT_EQ(shard(handles[1]), shard(handles[0]));
  EXPECT_EQ(key(handles[1]), key(handles[0]) + 1);
  EXPECT_TRUE(internal::IsActiveExecutorHandle(handles[0]));

  const auto held = std::make_shared<int>();
  ExecutorHandle dropped;
  AddCancellable(&timer, absl::Hours(1), ToCallback([held] {}), &dropped);
  timer.tasks.pop_back();  // Dropped unrun: the closure goes with it.
  EXPECT_FALSE(internal::IsActiveExecutorHandle(dropped));
  EXPECT_EQ(held.use_count(), 1);
  timer.tasks.pop_back();
  EXPECT_FALSE(internal::IsActiveExecutorHandle(handles[2]));
  timer.RunAll();
  EXPECT_EQ(runs, 2);
  TKVx_Closure* returned = nullptr;
  for (ExecutorHandle handle : {handles[0], ExecutorHandle{}}) {
    EXPECT_FALSE(internal::IsActiveExecutorHandle(handle));
    EXPECT_TRUE(Cancel(handle, absl::ZeroDuration(), &returned));
    EXPECT_EQ(returned, nullptr);
  }
}

// Each case runs in a fresh process, where the calling thread's shard has issued nothing yet.
TEST(CancelDeathTest, AFreshShardIssuesKeysFromOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto first_two_from_one = [] {
    HeldTimer timer;
    std::array<ExecutorHandle, 2> handles;
    for (ExecutorHandle& handle : handles) AddCancellable(&timer, absl::Hours(1), ToCallback([] {}), &handle);
    const uint64_t shard = static_cast<uint64_t>(handles[0]) & 0xFF;
    return static_cast<uint64_t>(handles[0]) == (1 << 8 | shard) &&
           static_cast<uint64_t>(handles[1]) == (2 << 8 | shard);
  };
  EXPECT_EXIT(std::_Exit(first_two_from_one() ? 0 : 1), ExitedWithCode(0), "");
}

TEST(Cancel, TellsTheClosuresOfManyThreadsApartByShard) {
  constexpr int kThreads = 8;
  constexpr int kEach = 1000;
  std::vector<std::vector<ExecutorHandle>> handles(kThreads, std::vector<ExecutorHandle>(kEach));
  std::atomic<int> runs = 0;
  ThreadPool pool(1);
  pool.StartWorkers();
  std::vector<std::thread> schedulers;
  // Threads that meet on a shard move on to others, so their handles must carry the shard.
  for (std::vector<ExecutorHandle>& mine : handles) {
    schedulers.emplace_back([&] {
      for (ExecutorHandle& handle : mine) AddCancellable(&pool, absl::Hours(1), ToCallback([&] { ++runs; }), &handle);
    });
  }
  for (std::thread& scheduler : schedulers) scheduler.join();
  std::set<uint64_t> distinct;
  for (const std::vector<ExecutorHandle>& mine : handles) {
    for (ExecutorHandle handle : mine) {
      distinct.insert(static_cast<uint64_t>(handle));
      TKVx_Closure* returned = nullptr;
      ASSERT_TRUE(Cancel(handle, absl::ZeroDuration(), &returned));
      ASSERT_NE(returned, nullptr);
      returned->Run();
    }
  }
  EXPECT_EQ(distinct.size(), size_t{kThreads * kEach});
  EXPECT_EQ(runs, kThreads * kEach);
}

TEST(Cancel, LeavesARepeatableClosureWithItsOwnerWhenItsTaskIsDropped) {
  struct Repeatable final : TKVx_Closure {
    explicit Repeatable(bool& destroyed) : destroyed(destroyed) {}
    ~Repeatable() override { destroyed = true; }
    bool IsRepeatable() const override { return true; }
    void Run() override { ++runs; }
    bool& destroyed;
    int runs = 0;
  };
  bool destroyed = false;
  auto closure = std::make_unique<Repeatable>(destroyed);
  HeldTimer timer;
  std::array<ExecutorHandle, 2> handles;
  for (ExecutorHandle& handle : handles) AddCancellable(&timer, absl::Hours(1), closure.get(), &handle);
  timer.tasks.pop_back();
  timer.RunAll();
  EXPECT_FALSE(destroyed);
  EXPECT_EQ(closure->runs, 1);
}

TEST(CancelDeathTest, RefusesAHandleThatWasNeverIssued) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  HeldTimer timer;
  TKVx_Closure* returned = nullptr;
  ExecutorHandle issued;
  AddCancellable(&timer, absl::Hours(1), ToCallback([&returned] { returned = nullptr; }), &issued);
  const auto next = ExecutorHandle{static_cast<uint64_t>(issued) + (1 << 8)};
  EXPECT_DEATH(Cancel(next, absl::ZeroDuration(), &returned), "shard_key < shard->next_key");
  timer.RunAll();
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

TEST(CancellableClosure, LivesUntilItsLastReferenceAndThenDropsAWrappedClosureThatNeverRan) {
  struct Tracked final : TKVx_Closure {
    Tracked(bool& destroyed, bool repeatable) : destroyed(destroyed), repeatable(repeatable) {}
    ~Tracked() override { destroyed = true; }
    bool IsRepeatable() const override { return repeatable; }
    void Run() override {}
    bool& destroyed;
    bool repeatable;
  };
  bool destroyed = false;
  auto* pending = CancellableClosure::New(new Tracked(destroyed, false));
  pending->Ref();
  pending->Unref();
  pending->Unref();
  EXPECT_FALSE(destroyed) << "one reference is left";
  pending->Unref();
  EXPECT_TRUE(destroyed);

  bool kept_destroyed = false;
  Tracked kept(kept_destroyed, true);  // A repeatable closure stays with whoever made it.
  auto* holding = CancellableClosure::New(&kept);
  holding->Unref();
  holding->Unref();
  EXPECT_FALSE(kept_destroyed);
}

TEST(CancellableClosure, AWaiterLearnsOfTheRunOrTheCancelAtOnce) {
  Gate gate;
  auto* closure = CancellableClosure::New(ToCallback(gate.task()));
  std::thread runner([&] { closure->Run(); });
  gate.entered.wait();
  std::thread opener([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    gate.open.count_down();
  });
  const auto asked = std::chrono::steady_clock::now();
  EXPECT_TRUE(closure->WaitUntil(absl::ToUnixMillis(absl::Now() + absl::Seconds(10)), 0));
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(5));
  runner.join();
  opener.join();
  closure->Unref();

  // A cancel completes it as well.
  auto* cancelled = CancellableClosure::New(ToCallback([] {}));
  std::thread canceller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    TKVx_Closure* returned = nullptr;
    cancelled->Cancel(&returned);
    delete returned;
  });
  const auto waited = std::chrono::steady_clock::now();
  EXPECT_TRUE(cancelled->WaitUntil(absl::ToUnixMillis(absl::Now() + absl::Seconds(10)), 0));
  EXPECT_LT(std::chrono::steady_clock::now() - waited, std::chrono::seconds(5));
  canceller.join();
  cancelled->Run();
  cancelled->Unref();
}

TEST(Delay, CountsANegativeDelayAsNone) {
  std::latch done(1);
  Executor::Delay(-absl::InfiniteDuration(), [&] { done.count_down(); });
  done.wait();
}

TEST(TimedCallDeathTest, RunsOnlyAtAPositiveWallTime) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(TimedCall::RunAt(0, [] {}), "deadline > 0");
  EXPECT_DEATH(Executor::DelayUntil(absl::UnixEpoch() - absl::Seconds(1), [] {}), "deadline > 0");
}

TEST(TimedCallDeathTest, RunsOnAThreadOfItsOwnNameWithA64KiBStack) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // In a fresh process, where the timer thread is new and no ended thread has left it a larger stack.
#ifdef __SANITIZE_THREAD__
  constexpr bool kStackAsAsked = false;  // The race detector lays out thread stacks itself.
#else
  constexpr bool kStackAsAsked = true;
#endif
  const auto timer_thread_fits = [] {
    std::promise<bool> fits;
    TimedCall::RunAt(1, [&] {
      pthread_attr_t attributes;
      pthread_getattr_np(pthread_self(), &attributes);
      size_t stack = 0;
      pthread_attr_getstacksize(&attributes, &stack);
      pthread_attr_destroy(&attributes);
      fits.set_value((!kStackAsAsked || stack == 65536) && DebugName().starts_with("timedcall/"));
    });
    return fits.get_future().get();
  };
  EXPECT_EXIT(std::_Exit(timer_thread_fits() ? 0 : 1), ExitedWithCode(0), "");
}

TEST(TimedCall, RunsInDeadlineOrderAndCanBeWithdrawnOrRearmed) {
  Gate gate;
  TimedCall::RunAt(1, gate.task());
  gate.entered.wait();

  std::vector<int> order;
  std::latch done(1);
  std::array<TimedCall, 8> calls;
  for (int deadline : {5, 2, 6, 1, 4, 3}) calls[deadline].Set(deadline, [&, deadline] { order.push_back(deadline); });
  calls[2].Remove();
  calls[5].Set(0, nullptr);
  calls[0].Set(3.5, [&] { calls[0].Set(7, [&] { done.count_down(); }); });
  const double later = base::TKVx_ToWallTime(absl::Now() + absl::Hours(1));
  calls[7].Set(3.7, [&] { calls[7].Set(later, [&] { order.push_back(7); }); });
  {
    TimedCall destroyed(0.5, [&] { order.push_back(-1); });  // Withdrawn with it.
    EXPECT_EQ(TimedCall::Top(), &destroyed);
  }
  EXPECT_EQ(TimedCall::Top(), &calls[1]);

  gate.open.count_down();
  done.wait();
  calls[0].Remove();  // Waits for the function to return.
  EXPECT_THAT(order, ElementsAre(1, 3, 4, 6));
  EXPECT_EQ(calls[0].deadline(), TimedCall::kRan);
  EXPECT_EQ(calls[5].deadline(), TimedCall::kIdle);
  EXPECT_EQ(calls[7].deadline(), later);  // Re-armed by its own function.
  calls[0].Initialize();
  EXPECT_EQ(calls[0].deadline(), TimedCall::kIdle);
  EXPECT_EQ(calls[5].f(), nullptr) << "replaced by the empty function";
  calls[2].Initialize();
  EXPECT_EQ(calls[2].f(), nullptr) << "destroyed by the reset";
  EXPECT_FALSE(calls[7].f() == nullptr);
  EXPECT_EQ(calls[7].f(), nullptr);
}

/// Whether `act`, done from another thread while the call's function runs, returns only once the function has.
bool WaitsForTheRunningFunction(const std::function<void(std::unique_ptr<TimedCall>&)>& act) {
  Gate gate;
  std::atomic<bool> returned = false;
  auto call = std::make_unique<TimedCall>(1, [&] {
    gate.task()();
    returned = true;
  });
  gate.entered.wait();
  std::latch acting(1);
  bool returned_first = false;
  std::thread actor([&] {
    acting.count_down();
    act(call);
    returned_first = returned;
  });
  acting.wait();
  gate.open.count_down();
  actor.join();
  return returned_first;
}

TEST(TimedCall, IsWithdrawnSetOrDestroyedFromAnotherThreadOnlyOnceItsFunctionHasReturned) {
  Gate gate;
  TimedCall call(1, gate.task());
  gate.entered.wait();
  std::latch removing(1);
  double seen = 0;
  std::thread remover([&] {
    removing.count_down();
    call.Remove();
    seen = call.deadline();
  });
  removing.wait();
  EXPECT_EQ(call.deadline(), TimedCall::kRunning);
  gate.open.count_down();
  remover.join();
  EXPECT_EQ(seen, TimedCall::kRan);

  EXPECT_TRUE(WaitsForTheRunningFunction([](std::unique_ptr<TimedCall>& call) { call->Set(0, nullptr); }));
  EXPECT_TRUE(WaitsForTheRunningFunction([](std::unique_ptr<TimedCall>& call) { call.reset(); }));
}

}  // namespace
}  // namespace thread
