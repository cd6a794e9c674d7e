#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <latch>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <absl/strings/match.h>
#include <absl/strings/str_cat.h>
#include <gmock/gmock.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include "thread/threads/live_thread.h"
#include "thread/threads/options.h"
#include "thread/threads/thread.h"
#include "util/logging.h"

namespace thread {
namespace {

using ::testing::ElementsAre;
using ::testing::ExitedWithCode;
using ::testing::IsEmpty;
using ::testing::StartsWith;

/// How the system set up the calling thread.
struct Layout {
  size_t stack = 0;
  size_t guard = 0;
  bool detached = false;
};

Layout CallingThreadLayout() {
  pthread_attr_t attributes;
  pthread_getattr_np(pthread_self(), &attributes);
  Layout layout;
  int detach_state = 0;
  pthread_attr_getstacksize(&attributes, &layout.stack);
  pthread_attr_getguardsize(&attributes, &layout.guard);
  pthread_attr_getdetachstate(&attributes, &detach_state);
  layout.detached = detach_state == PTHREAD_CREATE_DETACHED;
  pthread_attr_destroy(&attributes);
  return layout;
}

TEST(ThreadDeathTest, SizesItsStackAndGuardInWholePagesAndADetachedThreadIsNeverJoinable) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A fresh process, whose threads all live until they are measured: the system would hand a new thread a larger
  // stack that an ended one left behind.
  const size_t page = sysconf(_SC_PAGESIZE);
  const struct {
    Options options;
    size_t stack, guard;
  } cases[] = {
      {{}, 1998848, 1 << 20},
      {{.stack_size = 4096, .joinable = true}, PTHREAD_STACK_MIN, 1 << 20},
      {{.stack_size = 25 * page - 1, .guard_size = page + 1}, 25 * page, 2 * page},
  };
#ifdef __SANITIZE_THREAD__
  constexpr bool kSizesAsAsked = false;  // The race detector lays out thread stacks itself.
#else
  constexpr bool kSizesAsAsked = true;
#endif
  std::string expected;
  for (const auto& [options, stack, guard] : cases) {
    if (kSizesAsAsked) absl::StrAppend(&expected, "stack ", stack, " guard ", guard, " ");
    absl::StrAppend(&expected, "detached\n");
  }
  EXPECT_EXIT(
      {
        std::latch measured(1);
        std::vector<std::future<Layout>> layouts;
        for (const auto& [options, stack, guard] : cases) {
          auto layout = std::make_shared<std::promise<Layout>>();
          layouts.push_back(layout->get_future());
          StartDetachedThread(options, "layout", [layout, &measured] {
            layout->set_value(CallingThreadLayout());
            measured.wait();
          });
        }
        for (auto& layout : layouts) {
          const Layout seen = layout.get();
          if (kSizesAsAsked) std::fprintf(stderr, "stack %zu guard %zu ", seen.stack, seen.guard);
          std::fprintf(stderr, "%s\n", seen.detached ? "detached" : "joinable");
        }
        std::_Exit(0);
      },
      ExitedWithCode(0), expected);
  Layout joinable;
  ClosureThread worker({.joinable = true}, "layout", [&] { joinable = CallingThreadLayout(); });
  worker.Start();
  worker.Join();
  EXPECT_FALSE(joinable.detached);
}

TEST(Thread, RunsFirstInFirstOutOneBelowTheHighestPriorityUnlessGivenOne) {
  if (geteuid() != 0) GTEST_SKIP() << "Only the superuser may use real-time scheduling.";
  for (const int asked : {-1, 10}) {
    int policy = 0;
    sched_param priority{};
    ClosureThread worker({.scheduling_policy = SchedulingPolicy::kFifo, .fifo_priority = asked, .joinable = true},
                         "fifo", [&] { pthread_getschedparam(pthread_self(), &policy, &priority); });
    worker.Start();
    worker.Join();
    EXPECT_EQ(policy, SCHED_FIFO);
    EXPECT_EQ(priority.sched_priority, asked < 0 ? sched_get_priority_max(SCHED_FIFO) - 1 : asked);
  }
}

TEST(ThreadDeathTest, FallsBackToNormalSchedulingWithoutTheRightToRealTime) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        if (geteuid() == 0 && seteuid(65534) != 0) std::_Exit(3);
        int policy = -1;
        ClosureThread worker({.scheduling_policy = SchedulingPolicy::kFifo, .joinable = true}, "fifo", [&] {
          sched_param priority{};
          pthread_getschedparam(pthread_self(), &policy, &priority);
        });
        worker.Start();
        worker.Join();
        std::_Exit(policy == SCHED_OTHER ? 0 : 1);
      },
      ExitedWithCode(0), "");
}

TEST(Thread, NamesTheSystemThreadAfterItsEntryCutToTheSystemLimitAndAppliesItsNiceLevel) {
  std::string system_name, entry_name;
  int nice_level = 0;
  Options options{.nice_level = 5, .joinable = true};
  ClosureThread worker(options, "averylongthreadprefix", [&] {
    std::array<char, 64> name{};
    pthread_getname_np(pthread_self(), name.data(), name.size());
    system_name = name.data();
    entry_name = LiveThread_Name(Thread_GetMyLiveThread());
    nice_level = getpriority(PRIO_PROCESS, gettid());
  });
  worker.Start();
  worker.Join();
  EXPECT_EQ(system_name, entry_name.substr(0, 15));
  EXPECT_EQ(nice_level, 5);
}

TEST(Thread, CopiesNoMoreOfTheCreatorStackThanAsked) {
  int copied = -1;
  ClosureThread worker({.joinable = true}, "creator", [&] {
    std::array<void*, 2> frames{};
    copied = LiveThread_CreatorStack(Thread_GetMyLiveThread(), frames);
  });
  worker.Start();
  worker.Join();
  EXPECT_EQ(copied, 2);
}

TEST(Thread, RegistersAnOutsideThreadOnceAndNamesItOnlyThen) {
  std::thread outside([] {
    EXPECT_EQ(DebugName(), "undefined");
    Thread_RegisterExternalThread("outside");
    Thread_RegisterExternalThread("again");
    EXPECT_EQ(std::string(LiveThread_NamePrefix(Thread_GetMyLiveThread())), "outside");
    EXPECT_THAT(DebugName(), StartsWith("outside/"));
  });
  outside.join();
}

/// Collects the error messages logged while it lives, from any thread.
class ErrorLog {
 public:
  ErrorLog()
      : previous_(util::SetLogSink([this](const util::LogEntry& entry) {
          if (entry.severity < util::LogSeverity::kError) return;
          const std::lock_guard lock(mutex_);
          errors_.emplace_back(entry.text);
        })) {}
  ~ErrorLog() { util::SetLogSink(std::move(previous_)); }

  std::vector<std::string> errors() {
    const std::lock_guard lock(mutex_);
    return errors_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> errors_;
  util::LogSink previous_;
};

TEST(Thread, LogsABadPrefixItWasGivenAndAJoinableThreadThatWasNotJoined) {
  ErrorLog log;
  {
    ClosureThread unstarted({}, "a.b\"\n", [] {});
  }
  EXPECT_THAT(log.errors(),
              ElementsAre("Thread name prefix \"a.b\\\"\\n\" contains a disallowed character: names may contain only "
                          "A-Z, a-z, 0-9, - and _ and may not start with a digit."));

  ErrorLog joined_log;
  {
    ClosureThread joined({.joinable = true}, "joined", [] {});
    joined.Start();
    joined.Join();
  }
  EXPECT_THAT(joined_log.errors(), IsEmpty());

  ErrorLog unjoined_log;
  std::promise<pthread_t> handle;
  auto answer = handle.get_future();
  {
    ClosureThread unjoined({.joinable = true}, "unjoined", [&] { handle.set_value(pthread_self()); });
    unjoined.Start();
    answer.wait();
  }
  pthread_join(answer.get(), nullptr);  // What the thread's owner forgot.
  EXPECT_THAT(unjoined_log.errors(),
              ElementsAre("Joinable thread was not joined.  This will likely leak resources associated with the "
                          "thread."));
}

TEST(LiveThread, AWalkGoesOldestFirstAndSkipsAnEntryBeingRemovedWhoseRemovalWaitsForItsVisitor) {
  constexpr int kThreads = 3;
  std::array<std::latch, kThreads> registered{std::latch(1), std::latch(1), std::latch(1)};
  std::array<std::latch, kThreads> finish{std::latch(1), std::latch(1), std::latch(1)};
  std::vector<std::unique_ptr<ClosureThread>> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.push_back(std::make_unique<ClosureThread>(Options{.joinable = true}, "order-" + std::to_string(i), [&, i] {
      registered[i].count_down();
      finish[i].wait();
    }));
    threads.back()->Start();
    registered[i].wait();  // So that no two are equally old.
  }
  const auto ours = [] {
    std::vector<std::string> names;
    ForEachLiveThread([&](const LiveThread& entry) {
      if (entry.name_prefix().starts_with("order-")) names.push_back(entry.name_prefix());
    });
    return names;
  };
  EXPECT_THAT(ours(), ElementsAre("order-0", "order-1", "order-2"));

  // A walk holds the middle entry while its thread ends.
  std::latch visiting(1), release(1);
  std::thread walker([&] {
    ForEachLiveThread([&](const LiveThread& entry) {
      if (entry.name_prefix() != "order-1") return;
      visiting.count_down();
      release.wait();
      EXPECT_EQ(entry.name_prefix(), "order-1");  // Still there to be read.
    });
  });
  visiting.wait();
  std::atomic<bool> joined = false;
  std::thread joiner([&] {
    threads[1]->Join();
    joined = true;
  });
  finish[1].count_down();
  // Once its removal has begun, walks that start leave the entry out.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (ours().size() == kThreads && std::chrono::steady_clock::now() < give_up) std::this_thread::yield();
  EXPECT_THAT(ours(), ElementsAre("order-0", "order-2"));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(joined);  // The removal waits for the walk.
  release.count_down();
  walker.join();
  joiner.join();
  EXPECT_TRUE(joined);
  for (const int i : {0, 2}) {
    finish[i].count_down();
    threads[i]->Join();
  }
}

TEST(LiveThread, KeepsNoMoreThan64CreatorFrames) {
  std::array<void*, 100> frames{};
  int copied = 0;
  std::thread outside([&] {
    LiveThread::MakeLive("outside", frames);
    copied = LiveThread_CreatorStack(Thread_GetMyLiveThread(), frames);
  });
  outside.join();
  EXPECT_EQ(copied, 64);
}

TEST(ThreadDeathTest, AThreadIsMadeLiveOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(LiveThread::MakeLive("again"), "A thread is made live once.");
}

TEST(Note, NestedNotesAreListedOldestFirstAndEachChangeMovesTheVersion) {
  const LiveThread* self = Thread_GetMyLiveThread();
  const int64_t before = self->notes_version();
  std::vector<std::string> while_inner, after_inner;
  {
    const Note outer("outer");
    {
      const Note inner("inner");
      while_inner = LiveThread_GetNotes(self);
      EXPECT_EQ(self->notes_version(), before + 2);
    }
    after_inner = LiveThread_GetNotes(self);
    EXPECT_EQ(self->notes_version(), before + 3);
  }
  EXPECT_EQ(self->notes_version(), before + 4);
  EXPECT_THAT(while_inner, ElementsAre("outer", "inner"));
  EXPECT_THAT(after_inner, ElementsAre("outer"));
  EXPECT_THAT(LiveThread_GetNotes(self), IsEmpty());
}

TEST(Note, ASignalSafeListingGivesUpWhileTheNotesAreBusy) {
  const LiveThread* self = Thread_GetMyLiveThread();
  const Note note("busy");
  std::future<bool> listed;
  self->ForEachNote(
      [&](std::string_view) {
        listed = std::async(std::launch::async,
                            [self] { return LiveThread_ForEachNoteAsyncSignalSafe(self, [](std::string_view) {}); });
        ASSERT_EQ(listed.wait_for(std::chrono::seconds(10)), std::future_status::ready);
      },
      /*wait=*/true);
  EXPECT_FALSE(listed.get());
  std::vector<std::string> seen;
  EXPECT_TRUE(LiveThread_ForEachNoteAsyncSignalSafe(self, [&](std::string_view text) { seen.emplace_back(text); }));
  EXPECT_THAT(seen, ElementsAre("busy"));
}

TEST(ThreadDeathTest, WaitsLongerForExitUnderATaskManager) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  setenv("VULM_TASK_HANDLE", "1", 1);
  EXPECT_EXIT(std::_Exit(flags().exit_timeout_seconds), ExitedWithCode(180), "");
  unsetenv("VULM_TASK_HANDLE");
}

}  // namespace
}  // namespace thread
