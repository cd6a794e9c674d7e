#include <atomic>
#include <numeric>
#include <stdexcept>
#include <thread>

#include <gmock/gmock.h>

#include "platform/dispatch/clock.h"
#include "platform/dispatch/group.h"
#include "platform/dispatch/queue.h"
#include "platform/dispatch/run_loop.h"

namespace dispatch {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class SteppedTime : public testing::Test {
 protected:
  SteppedTime() {
    UseSteppedTime();
    start_ = MonotonicMillis();
  }
  ~SteppedTime() override {
    DiscardPendingWork();
    UseRealTime();
  }

  Task note(std::string name) {
    return [this, name] { log_.push_back(name + "@" + std::to_string(MonotonicMillis() - start_)); };
  }

  int64_t start_;
  std::vector<std::string> log_;
  const Queue serial_ = Queue::serial("test");
};

TEST_F(SteppedTime, TimersFireInOrderAcrossQueuesAndTheirWorkDrainsBeforeTimeMoves) {
  MainQueue().after(600, note("late"));
  serial_.after(1.3, [&] { GlobalQueue().async([&] { MainQueue().async(note("relayed")); }); });
  GlobalQueue().after(0.5, note("first"));
  MainQueue().after(0.5, note("tied"));
  FileQueue().async(note("now"));
  RunFor(599.999);
  EXPECT_THAT(log_, ElementsAre("now@0", "first@500", "tied@500", "relayed@1300"));
  RunFor(0.001);
  EXPECT_EQ(log_.back(), "late@600000");
  EXPECT_EQ(Now(), kSteppedTimeStart + absl::Minutes(10));
}

TEST_F(SteppedTime, CancellingStopsATimerEvenOnceItIsDueAndReleasesItsTask) {
  auto held = std::make_shared<int>();
  ScheduledTask victim;
  MainQueue().after(1, [&] { victim.cancel(); });
  victim = MainQueue().after(1, [held, run = note("victim")] { run(); });
  ScheduledTask ticker = MainQueue().every(2, [&] {
    note("tick")();
    if (log_.size() == 3) ticker.cancel();
  });
  RunFor(60);
  EXPECT_THAT(log_, ElementsAre("tick@2000", "tick@4000", "tick@6000"));
  EXPECT_EQ(held.use_count(), 1);
  EXPECT_FALSE(ticker.isPending());
}

TEST_F(SteppedTime, OddDelaysNeitherSpinNorOverflow) {
  int ticks = 0;
  MainQueue().every(0, [&] { ++ticks; });
  MainQueue().after(NAN, note("nan"));
  MainQueue().after(-5, note("past"));
  MainQueue().after(INFINITY, note("never"));
  RunFor(0.01);
  EXPECT_EQ(ticks, 10);
  EXPECT_THAT(log_, ElementsAre("nan@0", "past@0"));
}

TEST_F(SteppedTime, ATimerBeyondTheLongestDelayIsNeverDue) {
  MainQueue().after(INFINITY, note("never"));
  MainQueue().every(INFINITY, note("never again"));
  MainQueue().after(5e9, note("past what the clock counts"));
  MainQueue().every(1e8, note("tick"));
  RunFor(1e9);
  RunFor(1e9);
  EXPECT_EQ(log_.size(), 20u);
  EXPECT_THAT(log_, testing::Each(testing::StartsWith("tick@")));
}

TEST_F(SteppedTime, SyncRunsBehindQueuedWorkAndOffTheMainThread) {
  serial_.async(note("queued"));
  serial_.sync([&] {
    EXPECT_TRUE(serial_.isCurrent());
    EXPECT_FALSE(IsMainThread());
    serial_.sync(note("nested"));
  });
  EXPECT_THAT(log_, ElementsAre("queued@0", "nested@0"));
  EXPECT_TRUE(IsMainThread());
}

TEST_F(SteppedTime, AQueueSurvivesATaskThatThrows) {
  MainQueue().async([] { throw std::logic_error("misuse"); });
  MainQueue().async(note("next"));
  EXPECT_THROW(RunUntilIdle(), std::logic_error);
  RunUntilIdle();
  EXPECT_THAT(log_, ElementsAre("next@0"));
}

TEST_F(SteppedTime, RunUntilStopsWhenTheConditionHoldsAndRunPendingAfterOneTurn) {
  serial_.after(3, note("done"));
  EXPECT_FALSE(RunUntil([&] { return !log_.empty(); }, 2));
  EXPECT_TRUE(RunUntil([&] { return !log_.empty(); }, 100));
  EXPECT_EQ(MonotonicMillis() - start_, 3000);

  log_.clear();
  MainQueue().async([&] { MainQueue().async(note("next turn")); });
  RunPending();
  EXPECT_THAT(log_, IsEmpty());
}

TEST(RealTime, SerialQueuesKeepTheirOrderOnWorkerThreadsAndReportBackToMain) {
  constexpr int kTasks = 500;
  std::vector<std::vector<int>> seen(4);
  std::atomic<int> onMain = 0;
  const Group group;
  for (auto& order : seen) {
    const Queue queue = Queue::serial("worker");
    for (int i = 0; i < kTasks; ++i) {
      group.async(queue, [&, i, main = std::this_thread::get_id()] {
        order.push_back(i);
        onMain += std::this_thread::get_id() == main;
      });
    }
  }
  bool finished = false;
  group.notify(MainQueue(), [&] { finished = IsMainThread(); });
  RunUntilIdle();

  std::vector<int> expected(kTasks);
  std::iota(expected.begin(), expected.end(), 0);
  EXPECT_THAT(seen, testing::Each(expected));
  EXPECT_EQ(onMain, 0);
  EXPECT_TRUE(finished);
}

TEST(RealTime, ATimerOnAWorkerCanWaitForTheMainQueue) {
  bool reached = false;
  GlobalQueue().after(0.001, [&] { MainQueue().sync([&] { reached = IsMainThread(); }); });
  EXPECT_TRUE(RunUntil([&] { return reached; }, 60));
  RunUntilIdle();
}

}  // namespace
}  // namespace dispatch
