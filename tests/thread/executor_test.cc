#include "thread/executor.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include <absl/flags/flag.h>
#include <absl/synchronization/notification.h>
#include <gmock/gmock.h>

#include "thread/closure.h"
#include "thread/default_executor.h"
#include "thread/inline_executor.h"
#include "thread/pool/thread_pool.h"
#include "thread/timers/cancellable_closure.h"

namespace thread {
namespace {

using ::testing::ElementsAre;
using ::testing::ExitedWithCode;

TEST(InlineExecutor, RunsTasksInOrderAndIsCurrentOnlyMeanwhile) {
  const auto outer = NewSynchronizedInlineExecutor();
  Executor* const inner = SingletonInlineExecutor();
  std::vector<Executor*> seen;
  const auto record = [&] { seen.push_back(Executor::CurrentExecutor()); };
  const auto nested = [&] {
    EXPECT_TRUE(inner->ScheduleIfReadyToRun(record));
    record();  // The outer executor is current again.
  };
  std::array<Task, 4> tasks = {record, nested, nullptr, record};
  outer->ScheduleMany(tasks);
  record();
  EXPECT_THAT(seen, ElementsAre(outer.get(), inner, outer.get(), outer.get(), nullptr));
  EXPECT_EQ(outer->num_pending_closures(), 0);
  EXPECT_TRUE(InlineExecutorInternal::IsInlineExecutor(outer.get()));
  EXPECT_TRUE(InlineExecutorInternal::IsInlineExecutor(NewInlineExecutor().get()));
  EXPECT_TRUE(InlineExecutorInternal::IsInlineExecutor(inner));
  EXPECT_FALSE(InlineExecutorInternal::IsInlineExecutor(nullptr));
  EXPECT_FALSE(InlineExecutorInternal::IsInlineExecutor(std::make_unique<ThreadPool>(1).get()));
}

TEST(InlineExecutor, RunsManyInSpanOrderAndAllowsNestingOnTheUnsynchronizedOnes) {
  Executor* const singleton = SingletonInlineExecutor();
  std::vector<int> order;
  std::array<Task, 3> tasks = {[&] { order.push_back(1); },
                               [&] {
                                 singleton->Schedule([&] { order.push_back(2); });
                                 order.push_back(3);
                               },
                               [&] { order.push_back(4); }};
  singleton->ScheduleMany(tasks);
  EXPECT_THAT(order, ElementsAre(1, 2, 3, 4));
}

TEST(InlineExecutor, SynchronizedOneRunsOneTaskAtATime) {
  const auto executor = NewSynchronizedInlineExecutor();
  int count = 0;
  {
    ThreadPool pool(4);
    pool.StartWorkers();
    for (int i = 0; i < 1000; ++i) {
      pool.Schedule([&] {
        executor->Schedule([&] {
          const int before = count;
          std::this_thread::yield();
          count = before + 1;
        });
      });
    }
  }
  EXPECT_EQ(count, 1000);
}

TEST(InlineExecutor, RunsDelayedTasksOnTheTimerThread) {
  absl::Notification done;
  SingletonInlineExecutor()->ScheduleAfterForMigration(absl::Milliseconds(1), [&, caller = std::this_thread::get_id()] {
    EXPECT_NE(std::this_thread::get_id(), caller);
    EXPECT_EQ(Executor::CurrentExecutor(), SingletonInlineExecutor());
    done.Notify();
  });
  done.WaitForNotification();
  absl::Notification at;
  SingletonInlineExecutor()->ScheduleAt(absl::Now(), [&, caller = std::this_thread::get_id()] {
    EXPECT_NE(std::this_thread::get_id(), caller);
    EXPECT_EQ(Executor::CurrentExecutor(), SingletonInlineExecutor());
    at.Notify();
  });
  at.WaitForNotification();
}

// Each case runs in a fresh process, since the default is chosen only once.
TEST(DefaultExecutorDeathTest, FollowsTheFlagsUnlessOneWasSet) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto with_flag = [](const char* name) {
    absl::SetFlag(&FLAGS_default_executor, name);
    return Executor::DefaultExecutor();
  };
  EXPECT_EXIT(
      {
        absl::SetFlag(&FLAGS_default_executor_threads, 5);
        const auto& pool = dynamic_cast<ThreadPool&>(*with_flag("eventmanager2"));
        const bool named = pool.thread_name_prefix() == "DefaultExecutor";
        absl::Notification ran;  // Its workers are started.
        Executor::DefaultExecutor()->Schedule([&] { ran.Notify(); });
        const bool started = ran.WaitForNotificationWithTimeout(absl::Seconds(30));
        std::_Exit(absl::GetFlag(FLAGS_default_executor) == "threadpool" && named && started ? pool.num_threads() : 0);
      },
      ExitedWithCode(5), "");
  // One worker a flag of 1, otherwise one a processor up to 32.
  const int processors = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 32);
  for (const auto& [threads, workers] : {std::pair{1, 1}, {0, processors}, {-3, processors}}) {
    EXPECT_EXIT(
        {
          absl::SetFlag(&FLAGS_default_executor_threads, threads);
          std::_Exit(dynamic_cast<ThreadPool&>(*with_flag("threadpool")).num_threads());
        },
        ExitedWithCode(workers), "")
        << threads;
  }
  EXPECT_EXIT(
      {
        Executor::SetDefaultExecutor(SingletonInlineExecutor());
        std::_Exit(with_flag("fibers") != SingletonInlineExecutor());
      },
      ExitedWithCode(0), "");
  EXPECT_DEATH(with_flag("fibers"), "\"fibers\" is not a valid value for --default_executor");
}

TEST(ToCallbackDeathTest, ConvertsOnceIntoAClosureThatDisposesOfItself) {
  const auto runs = std::make_shared<int>(0);
  util::functional::ToCallback binder([runs] { ++*runs; });
  static_cast<TKVx_Closure*>(binder)->Run();
  EXPECT_EQ(*runs, 1);
  EXPECT_EQ(runs.use_count(), 1);
  EXPECT_DEATH(static_cast<TKVx_Closure*>(binder)->Run(), "already been converted");
  EXPECT_EQ(static_cast<TKVx_Closure*>(util::functional::ToCallback(nullptr)), nullptr);
  TKVx_Closure* once = util::functional::ToCallback([] {});
  EXPECT_DEATH(once->CheckIsRepeatable(), "Callbacks generated by ToCallback are not repeatable.");
  auto* cancellable = util::callback::CancellableClosure::New(once);
  EXPECT_DEATH(cancellable->CheckIsRepeatable(), "A CancellableClosure is not repeatable.");
  cancellable->Run();
  cancellable->Unref();
}

TEST(ToTask, LeavesARepeatableClosureWithItsOwnerAndMakesNothingOfNull) {
  EXPECT_FALSE(util::functional::ToTask(nullptr));
  struct Repeatable final : TKVx_Closure {
    bool IsRepeatable() const override { return true; }
    void Run() override { ++runs; }
    int runs = 0;
  };
  Repeatable kept;  // Destroyed by this test alone.
  {
    const thread::Task unrun = util::functional::ToTask(&kept);
  }
  for (int i = 0; i < 2; ++i) {
    thread::Task task = util::functional::ToTask(&kept);
    std::move(task)();
  }
  EXPECT_EQ(kept.runs, 2);
}

}  // namespace
}  // namespace thread
