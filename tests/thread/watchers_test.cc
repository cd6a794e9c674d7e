#include "thread/threads/watchers.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <latch>
#include <string>

#include <gmock/gmock.h>

#include "thread/diagnostics/watchdog.h"
#include "thread/threads/options.h"

namespace thread::internal {
namespace {

using ::testing::ExitedWithCode;
using ::testing::KilledBySignal;

// A watcher never ends, so each test runs it in a child process. Its sleeps move a clock of the test's own, and a
// sleep that the test holds up never returns.
constexpr absl::Time kStart = absl::FromUnixSeconds(1'000'000);
std::atomic<int64_t> slept_nanos = 0;
std::atomic<int64_t> held_up_sleep_nanos = 0;
std::latch held_up(1);

absl::Duration Slept() { return absl::Nanoseconds(slept_nanos.load()); }

[[noreturn]] void HoldUp() {
  held_up.count_down();
  std::latch never(1);
  never.wait();
  std::abort();
}

class WatcherTest : public ::testing::Test {
 protected:
  WatcherTest() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

void CheckTheWatchdogsUntil20Seconds() {
  WatchDog::SetClock([] { return kStart + Slept(); });
  SetWatcherSleep([](absl::Duration duration) {
    if (Slept() + duration > absl::Seconds(20)) HoldUp();
    slept_nanos += absl::ToInt64Nanoseconds(duration);
  });
  std::string fired;
  WatchDog dog("stuck", absl::Seconds(1));
  dog.SetCallback(std::make_shared<RepeatableCallback1<WatchDog*>>(
      [&](WatchDog*) { fired += " " + absl::FormatDuration(Slept()); }));

  flags().watch_thread_liveness = true;
  StartWatchersOnce();
  held_up.wait();
  std::fprintf(stderr, "fired after%s\n", fired.c_str());
  std::exit(0);
}

TEST_F(WatcherTest, LivenessWatcherChecksTheWatchdogsEveryThreeSeconds) {
  // Passes at 1, 4, 7, 10 … s judge by the clock of the pass before: a dog stuck since 0 s is late (beyond 1 + 4 s)
  // at the pass of 10 s, and again a full time-out after its callback.
  EXPECT_EXIT(CheckTheWatchdogsUntil20Seconds(), ExitedWithCode(0), "fired after 10s 19s\n");
}

// The exit hangs in a handler that runs after the watcher has been told that the process is dying; the watcher's
// sleep of the given length never returns.
void HangInExit(absl::Duration held_up_sleep) {
  held_up_sleep_nanos = absl::ToInt64Nanoseconds(held_up_sleep);
  SetWatcherSleep([](absl::Duration duration) {
    if (absl::ToInt64Nanoseconds(duration) == held_up_sleep_nanos) HoldUp();
  });
  std::atexit([] { HoldUp(); });
  flags().exit_timeout_seconds = 7;
  flags().watch_pthread_manager = true;
  StartWatchersOnce();
  std::exit(0);
}

TEST_F(WatcherTest, HangingExitIsTrappedAfterTheTimeOut) {
  // A process that survives the trap (the address sanitizer catches it) is ended after a grace.
  const auto trapped_or_ended = [](int status) { return KilledBySignal(SIGTRAP)(status) || ExitedWithCode(2)(status); };
  const absl::Duration backstop = absl::Seconds(7 + 15 + 5);
  EXPECT_EXIT(HangInExit(backstop), trapped_or_ended, "exit\\(\\) hanging: killing process with SIGTRAP\n");
}

TEST_F(WatcherTest, BackstopEndsTheProcessWhenTheWatcherIsStuckToo) {
  EXPECT_EXIT(HangInExit(absl::Seconds(7)), ExitedWithCode(2), "");
}

}  // namespace
}  // namespace thread::internal
