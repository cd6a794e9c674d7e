#include <array>
#include <cstdlib>
#include <string>
#include <thread>

#include <absl/strings/match.h>
#include <gmock/gmock.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include "thread/threads/live_thread.h"
#include "thread/threads/options.h"
#include "thread/threads/thread.h"

namespace thread {
namespace {

using ::testing::ExitedWithCode;
using ::testing::StartsWith;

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

TEST(ThreadDeathTest, WaitsLongerForExitUnderATaskManager) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  setenv("VULM_TASK_HANDLE", "1", 1);
  EXPECT_EXIT(std::_Exit(flags().exit_timeout_seconds), ExitedWithCode(180), "");
  unsetenv("VULM_TASK_HANDLE");
}

}  // namespace
}  // namespace thread
