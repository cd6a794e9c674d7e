#include "thread/future.h"

#include <memory>
#include <optional>
#include <thread>

#include <absl/synchronization/notification.h>
#include <gtest/gtest.h>

#include "thread/inline_executor.h"
#include "thread/pool/thread_pool.h"

namespace thread {
namespace {

TEST(Future, TimedGetGivesUpAndUntimedGetWaitsForAnotherThread) {
  auto [future, deliver] = concurrent::MakeFuturePair<std::unique_ptr<int>>();
  future.Get(absl::Milliseconds(1));
  EXPECT_FALSE(future.ready());
  const std::jthread producer(std::move(deliver), std::make_unique<int>(7));
  EXPECT_EQ(*future.Get(), 7);
  future.Get(absl::InfiniteDuration());
  future.Return(std::make_unique<int>(8));
  EXPECT_EQ(*future.Get(), 7);
}

TEST(Future, ProducerRunsOnceWhetherTheExecutorOrTheConsumerComesFirst) {
  int runs = 0;
  EXPECT_TRUE(ScheduleFuture(SingletonInlineExecutor(), [&] { return ++runs; }).ready());
  {
    absl::Notification release;
    ThreadPool busy(1);
    busy.StartWorkers();
    busy.Schedule([&] { release.WaitForNotification(); });
    const Future<int> future = ScheduleFuture(&busy, [&] { return ++runs; });
    future.Get(absl::ZeroDuration());
    EXPECT_FALSE(future.ready());
    EXPECT_FALSE(busy.ScheduleIfReadyToRun([] {}));
    EXPECT_EQ(future.Get(), 2);
    release.Notify();
  }
  EXPECT_EQ(runs, 2);
}

TEST(Future, OnDeleteRunsWithTheLastCopy) {
  int deletions = 0;
  std::optional original = concurrent::PastWithOnDelete(3, [&] { ++deletions; });
  std::optional copy = original;
  original.reset();
  EXPECT_EQ(deletions, 0);
  EXPECT_TRUE(copy->ready());
  copy.reset();
  EXPECT_EQ(deletions, 1);
}

}  // namespace
}  // namespace thread
