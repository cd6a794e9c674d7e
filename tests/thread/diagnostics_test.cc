#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <absl/cleanup/cleanup.h>
#include <absl/flags/flag.h>
#include <absl/flags/reflection.h>
#include <absl/strings/match.h>
#include <absl/strings/str_split.h>
#include <gmock/gmock.h>
#include <unistd.h>

#include "thread/default_executor.h"
#include "thread/diagnostics/raw_printer.h"
#include "thread/diagnostics/run_in_thread.h"
#include "thread/diagnostics/stack_dump.h"
#include "thread/diagnostics/stack_trace.h"
#include "thread/diagnostics/watchdog.h"
#include "thread/pool/thread_pool.h"
#include "thread/threads/live_thread.h"
#include "thread/threads/thread.h"
#include "thread/threads/thread_control.h"

namespace thread {
namespace {

using ::testing::AllOf;
using ::testing::ContainsRegex;
using ::testing::HasSubstr;
using ::testing::Not;

struct StringWriter : ThreadStackWriter {
  void Write(std::string_view piece) override { text += piece; }
  std::string text;
};

TEST(Thread, ChecksItsNamePrefix) {
  for (const char* valid : {"", "worker-1", "_x"}) EXPECT_TRUE(IsValidThreadNamePrefix(valid)) << valid;
  for (const char* invalid : {"1worker", "a.b"}) EXPECT_FALSE(IsValidThreadNamePrefix(invalid)) << invalid;

  std::promise<std::string> name;
  auto answer = name.get_future();
  StartDetachedThread("", [name = std::move(name)]() mutable {
    InternalSetCurrentFiberName("F");
    name.set_value(DebugName());
  });
  EXPECT_THAT(answer.get(), ContainsRegex("^F \\(unnamed/[0-9]+\\)$"));

  std::string kept;  // An invalid prefix given at construction is only logged.
  ClosureThread dotted({.joinable = true}, "a.b", [&] { kept = DebugName(); });
  dotted.Start();
  dotted.Join();
  EXPECT_THAT(kept, ContainsRegex("^a\\.b/[0-9]+$"));
}

TEST(ThreadDeathTest, MisuseEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto started = [](bool joinable) {
    auto thread = std::make_unique<ClosureThread>(Options{.joinable = joinable}, "misused", [] {});
    thread->Start();
    return thread;
  };
  const struct {
    std::function<void()> misuse;
    const char* message;
  } cases[] = {
      {[] { ClosureThread({}, "", [] {}).SetNamePrefix("a.b"); },
       "Thread name prefix \"a.b\" contains a disallowed character."},
      {[&] { started(true)->Start(); }, "Thread is not restartable!"},
      {[&] { started(true)->SetNamePrefix("later"); }, "Only call SetNamePrefix\\(\\) \\*before\\* Start!"},
      {[&] { started(true)->SetJoinable(false); }, "Only call SetJoinable\\(\\) \\*before\\* Start!"},
      {[&] { started(false)->Join(); }, "options_.joinable"},
      {[] { ClosureThread({.joinable = true}, "", [] {}).Join(); }, "Thread was not started before attempting to join"},
  };
  for (const auto& [misuse, message] : cases) EXPECT_DEATH(misuse(), message) << message;
}

TEST(Thread, ExitInsideRunUnwindsTheThreadAndRunsTheExitHandlers) {
  static std::atomic<int> handled = 0;
  [[maybe_unused]] static const bool registered = (Thread::RegisterExitHandler([] { ++handled; }), true);
  const int handled_before = handled;
  bool unwound = false;
  ClosureThread worker({.joinable = true}, "exiting", [&] {
    const absl::Cleanup on_unwind = [&] { unwound = true; };
    pthread_exit(nullptr);
  });
  ::testing::internal::CaptureStderr();
  worker.Start();
  worker.Join();
  const std::string written = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(unwound);
  EXPECT_EQ(handled, handled_before + 1);
  // The thread's stack, then the address map.
  EXPECT_THAT(written, ContainsRegex("^    @ 0x[0-9a-f]+ .*\n--- Memory map: ---\n"));
}

TEST(RunInThread, BlocksEverySignalButTheFatalOnesWhileItRuns) {
  RunInThread::Instance();
  ASSERT_TRUE(RunInThread::IsRegistered());
  struct sigaction action{};
  sigaction(SIGRTMIN + 4, nullptr, &action);
  for (const int kept : {SIGILL, SIGTRAP, SIGABRT, SIGFPE, SIGBUS, SIGSEGV, SIGTERM, SIGPROF})
    EXPECT_FALSE(sigismember(&action.sa_mask, kept)) << kept;
  for (const int blocked : {SIGINT, SIGUSR1, SIGCHLD, SIGALRM})
    EXPECT_TRUE(sigismember(&action.sa_mask, blocked)) << blocked;
  EXPECT_EQ(action.sa_flags & (SA_SIGINFO | SA_RESTART), SA_SIGINFO | SA_RESTART);
}

TEST(RunInThread, ARequesterWokenByAnotherThreadsHandlerWaitsOnForItsTarget) {
  std::latch ready(2), finish(1);
  ClosureThread late({.joinable = true}, "late", [&] {
    sigset_t request;
    sigemptyset(&request);
    sigaddset(&request, SIGRTMIN + 4);
    pthread_sigmask(SIG_BLOCK, &request, nullptr);
    ready.count_down();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    pthread_sigmask(SIG_UNBLOCK, &request, nullptr);  // The waiting request is delivered now.
    finish.wait();
  });
  pthread_t other_handle{};
  ClosureThread other({.joinable = true}, "other", [&] {
    other_handle = pthread_self();
    ready.count_down();
    finish.wait();
  });
  late.Start();
  other.Start();
  ready.wait();
  std::thread stray([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    pthread_kill(other_handle, SIGRTMIN + 4);  // Its handler finds no request for it, but wakes the requester.
  });
  std::atomic<const LiveThread*> ran_in = nullptr;
  const LiveThread* target = nullptr;
  ForEachLiveThread([&](const LiveThread& entry) {
    if (entry.name_prefix() == "late") target = &entry;
  });
  ASSERT_NE(target, nullptr);
  const auto asked = std::chrono::steady_clock::now();
  EXPECT_TRUE(
      RunInThread::Instance().Run(*target, [&](const ucontext_t*, const LiveThread& self) { ran_in = &self; }, 5000));
  EXPECT_EQ(ran_in, target);
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(4)) << "The target's handler wakes it.";
  stray.join();
  finish.count_down();
  late.Join();
  other.Join();
}

TEST(RunInThreadDeathTest, LeavesAHostsOwnHandlerAloneAndThenRunsNothing) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        static std::atomic<int> host_calls = 0;
        struct sigaction host{};
        host.sa_handler = [](int) { ++host_calls; };
        sigaction(SIGRTMIN + 4, &host, nullptr);
        bool ran = false;
        const bool answered = RunInThread::Instance().Run(
            *Thread_GetMyLiveThread(), [&](const ucontext_t*, const LiveThread&) { ran = true; }, 100);
        std::_Exit(RunInThread::IsRegistered() || answered || ran || host_calls != 0 ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(ThreadControlDeathTest, BackgroundThreadsCanBeAvoidedOnlyBeforeAnybodyAsked) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        DeprecatedThreadControl::AvoidBackgroundThreads();
        std::exit(DeprecatedThreadControl::BackgroundThreadsAllowed() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_DEATH(
      {
        DeprecatedThreadControl::BackgroundThreadsAllowed();
        DeprecatedThreadControl::AvoidBackgroundThreads();
      },
      "Attempt to make single threaded after threads started");
}

TEST(ThreadControl, SetsAFlagOnlyWhileItHasItsDefault) {
  const absl::FlagSaver restore;
  SetFlagIfDefault("default_executor_threads", "3");
  SetFlagIfDefault("default_executor_threads", "5");
  SetFlagIfDefault("no_such_flag", "1");
  SetFlagIfDefault(nullptr, nullptr);
  EXPECT_EQ(absl::GetFlag(FLAGS_default_executor_threads), 3);
  EXPECT_EQ(python::MaybeAdjustStackSize(65536, "pool"), 65536);
}

TEST(StackDump, ShowsAnotherThreadUntilItEnds) {
  std::latch working(1), finish(1);
  ClosureThread worker({.joinable = true}, "loader", [&] {
    const Note outer("loading tiles"), inner("tile 7");
    base::SetCurrentThreadStatus("busy");
    working.count_down();
    while (!finish.try_wait()) std::this_thread::yield();
  });
  worker.Start();
  working.wait();

  StringWriter during;
  const auto print = [&](const LiveThread& entry, const StackTrace* trace) { StackTrace_Print(during, entry, trace); };
  const auto is_loader = [](const LiveThread& entry) { return entry.name_prefix() == "loader"; };
  EXPECT_EQ(Thread_ProcessStackTraces({.process_stack = print, .filter = is_loader, .timeout_ms = 60000}), 0);
  EXPECT_THAT(during.text, ContainsRegex("^--- Thread [0-9a-f]+ \\(name: loader/[0-9]+\\) stack: ---\n"
                                         "status: busy\nnote: loading tiles\nnote: tile 7\n"
                                         "(     ( 0x[0-9a-f]+){1,7}\n)+      creator:( 0x[0-9a-f]+)+\n$"));
  for (absl::string_view line : absl::StrSplit(during.text, '\n')) {
    if (absl::StartsWith(line, "      0x")) {
      EXPECT_LT(line.size(), 80) << line;
    }
  }
  finish.count_down();
  worker.Join();

  StringWriter after;
  Thread_SignalSafe_DumpStacksTo(after);
  EXPECT_THAT(after.text, AllOf(HasSubstr("(name: main/"), Not(HasSubstr("loader")), HasSubstr("Memory map")));
}

TEST(StackDump, CountsAThreadThatDoesNotAnswerAndReachesItsOwn) {
  std::latch deaf(1), finish(1);
  ClosureThread worker({.joinable = true}, "deaf", [&] {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
    deaf.count_down();
    finish.wait();
  });
  worker.Start();
  deaf.wait();

  std::latch listening(1), stop_listening(1);
  ClosureThread bystander({.joinable = true}, "bystander", [&] {
    listening.count_down();
    stop_listening.wait();
  });
  bystander.Start();
  listening.wait();

  std::atomic<const LiveThread*> ran_in = nullptr;
  std::atomic<int> runs = 0;
  const auto record = [&](const ucontext_t*, const LiveThread& self) { ran_in = &self, ++runs; };
  const auto deaf_or_me = [](const LiveThread& entry) {
    return entry.name_prefix() == "deaf" || &entry == Thread_GetMyLiveThread();
  };
  EXPECT_EQ(Thread_ForEach(deaf_or_me, record, /*timeout_ms=*/10), 1);
  EXPECT_EQ(ran_in, Thread_GetMyLiveThread());
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(Thread_ProcessStackTraces({.filter = deaf_or_me}), 0) << "nothing to hand the stacks to";

  // While another request waits for the deaf thread, a signal-safe traversal does not wait its turn.
  const auto is = [](const char* prefix) {
    return [prefix](const LiveThread& entry) { return entry.name_prefix() == prefix; };
  };
  std::thread requester([&] { Thread_ForEach(is("deaf"), record, /*timeout_ms=*/2000); });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(Thread_ProcessStackTraces({.process_stack = [](const LiveThread&, const StackTrace*) {},
                                       .filter = is("bystander"),
                                       .signal_safe = true}),
            1);
  requester.join();
  stop_listening.count_down();
  bystander.Join();

  StringWriter dump;
  Thread_ExtractStacks(dump);
  EXPECT_THAT(dump.text,
              AllOf(ContainsRegex("\\(name: deaf/[0-9]+\\) stack: ---\nstatus: could not fetch stack trace\n"),
                    ContainsRegex("\n---- no stack trace for [1-9][0-9]* threads ----\n")));
  finish.count_down();
  worker.Join();
}

TEST(StackDump, ASignalSafeDumpWritesNothingWhileAnotherIsUnderWay) {
  // Holds the dump that writes to it up once it has let go of the registry, at the address map.
  struct HoldingWriter : ThreadStackWriter {
    void Write(std::string_view piece) override {
      if (piece.starts_with("--- Memory map") && !std::exchange(written, true)) {
        writing.count_down();
        release.wait();
      }
    }
    bool written = false;
    std::latch writing{1}, release{1};
  };
  HoldingWriter holding;
  ClosureThread dumper({.joinable = true}, "dumper", [&] { Thread_SignalSafe_DumpStacksTo(holding); });
  dumper.Start();
  holding.writing.wait();
  StringWriter second;
  Thread_SignalSafe_DumpStacksTo(second);
  holding.release.count_down();
  dumper.Join();
  EXPECT_EQ(second.text, "");
}

TEST(StackDump, SaysWhenATraceIsMissingOrOlderThanTheNotes) {
  StackTrace trace;
  FillStackTrace(&trace, nullptr, 0);
  const Note note("later");
  StringWriter writer;
  StackTrace_Print(writer, *Thread_GetMyLiveThread(), &trace);
  StackTrace_Print(writer, *Thread_GetMyLiveThread(), nullptr);
  EXPECT_THAT(writer.text, AllOf(HasSubstr("(WARNING: Thread notes may be out of date"), HasSubstr("note: later\n"),
                                 HasSubstr("status: could not fetch stack trace\n")));
}

TEST(StackTrace, TakesTheInterruptedPointTheCallersFiberAndRequestAndCopiesOnlyWhatFits) {
  StackTrace here, above;
  FillStackTrace(&here, nullptr, 0);
  FillStackTrace(&above, nullptr, 1);
  // One frame fewer; the callers of this test are the same in both.
  ASSERT_GE(here.depth, 3);
  EXPECT_EQ(above.depth, here.depth - 1);
  EXPECT_EQ(above.pcs[1], here.pcs[2]);

#if defined(__x86_64__)
  ucontext_t interrupted{};
  interrupted.uc_mcontext.gregs[REG_RIP] = 0x1234;
  StackTrace from_signal;
  FillStackTrace(&from_signal, &interrupted, 0);
  EXPECT_EQ(from_signal.pcs[0], reinterpret_cast<void*>(0x1234));
  EXPECT_EQ(StackTrace_GetUContext(&from_signal)->uc_mcontext.gregs[REG_RIP], 0x1234);
#endif

  InternalSetCurrentFiberName("fiber");
  StackTrace in_fiber;
  FillStackTrace(&in_fiber, nullptr, 0);
  InternalSetCurrentFiberName("");
  EXPECT_STREQ(in_fiber.fiber_name.data(), "fiber");

  static int root;
  base::SetRequestInfoHook([] { return base::RequestInfo{&root, 5, 7}; });
  FillCurrentRequestInfo(&in_fiber);
  base::SetRequestInfoHook(nullptr);
  EXPECT_EQ(StackTrace_GetQuilletRootId(&in_fiber), &root);
  EXPECT_EQ(StackTrace_GetRequestStartTime(&in_fiber), absl::FromUnixNanos(5));
  EXPECT_EQ(in_fiber.request.word, 7);

  std::array<void*, 4> frames{};
  EXPECT_EQ(StackTrace_GetPCs(&here, std::span(frames).first(2)), 2);
  EXPECT_EQ(frames[0], here.pcs[0]);
  EXPECT_EQ(frames[2], nullptr);
}

TEST(StackDump, HandsEachThreadsStateToTheCallbacksAndStartsItsOwnStackWhereItWasInterrupted) {
  std::string status;
  size_t creator_frames = 0;
  ClosureThread worker({.joinable = true}, "reporter", [&] {
    base::SetCurrentThreadStatus("reporting");
    const auto me = [](const LiveThread& entry) { return &entry == Thread_GetMyLiveThread(); };
    Thread_ProcessStackTraces({.process_info =
                                   [&](const ThreadInfo& info) {
                                     status = info.status;
                                     creator_frames = info.creator_stack.size();
                                   },
                               .filter = me});
    base::SetCurrentThreadStatus("");
  });
  worker.Start();
  worker.Join();
  EXPECT_EQ(status, "reporting");
  EXPECT_GT(creator_frames, 0);

#if defined(__x86_64__)
  ucontext_t interrupted{};
  interrupted.uc_mcontext.gregs[REG_RIP] = 0x1234;
  void* first = nullptr;
  Thread_ProcessStackTraces(
      {.process_stack = [&](const LiveThread&, const StackTrace* trace) { first = trace->pcs[0]; },
       .filter = [](const LiveThread& entry) { return &entry == Thread_GetMyLiveThread(); }},
      &interrupted);
  EXPECT_EQ(first, reinterpret_cast<void*>(0x1234));
#endif
}

TEST(StackDump, ASignalSafeTraversalGivesUpWhileTheRegistryIsTaken) {
  int answer = 0;
  bool asked = false;
  TryForEachLiveThread([&](const LiveThread&) {
    if (std::exchange(asked, true)) return;
    answer = std::async(std::launch::async, [] {
               return Thread_ProcessStackTraces(
                   {.process_stack = [](const LiveThread&, const StackTrace*) {}, .signal_safe = true});
             }).get();
  });
  EXPECT_EQ(answer, -1);
}

TEST(StackDump, NamesTheHolderOfTheInterpreterLockWhenAHostCanTell) {
  PythonGilHolderLookup::Register([] { return int64_t{0x2a}; });
  StringWriter held;
  Thread_ExtractStacks(held);
  PythonGilHolderLookup::Register([] { return int64_t{-1}; });
  StringWriter free;
  Thread_ExtractStacks(free);
  EXPECT_THAT(held.text, ::testing::EndsWith("--- Python GIL held by thread 2a ---\n"));
  EXPECT_THAT(held.text, HasSubstr("\n--- Memory map: ---\n"));
  EXPECT_THAT(free.text, Not(HasSubstr("GIL")));
}

TEST(StackDump, PrintsTheStackUseWhereItWasMeasured) {
  const struct {
    int64_t size, usage;
    const char* line;
  } cases[] = {{64 * 1024, 8 * 1024, "stack used: 8 KiB of 64 KiB\n"},
               {64 * 1024 + 1023, 1023, "stack used: ? of 64 KiB\n"},
               {1023, 0, nullptr}};
  for (const auto& [size, usage, line] : cases) {
    StackTrace trace;
    trace.stack_size = size;
    trace.stack_usage = usage;
    trace.notes_version = Thread_GetMyLiveThread()->notes_version();
    StringWriter writer;
    StackTrace_Print(writer, *Thread_GetMyLiveThread(), &trace);
    if (line) {
      EXPECT_THAT(writer.text, HasSubstr(std::string(") stack: ---\n") + line)) << size;
    } else {
      EXPECT_THAT(writer.text, Not(HasSubstr("stack used"))) << size;
    }
    EXPECT_THAT(writer.text, Not(HasSubstr("status:"))) << "a trace without a status";
  }
}

TEST(StackDump, IsTheProcesssHookOnceAThreadHasStarted) {
  ClosureThread started({.joinable = true}, "started", [] {});
  started.Start();
  started.Join();
  EXPECT_EQ(base::GetStackDumpHook(), &ThreadStackDumper);
}

TEST(RawPrinter, FillsTheBufferWithAPieceThatDoesNotFitAndDropsTheRest) {
  std::array<char, 8> buffer;
  base::TKVx_RawPrinter printer(buffer);
  printer.Printf("%s", "abc");
  printer.Printf("%s", "defghij");
  printer.Printf("%s", "k");
  EXPECT_EQ(printer.text(), "abcdefg");
  EXPECT_EQ(buffer.back(), '\0');

  std::array<char, 8> dirty;
  dirty.fill('z');
  const base::TKVx_RawPrinter fresh(dirty);
  EXPECT_STREQ(dirty.data(), "") << "an empty C string from the start";
  EXPECT_EQ(dirty.back(), '\0');
}

class WatchDogTest : public ::testing::Test {
 protected:
  WatchDogTest() {
    WatchDog::SetClock([] { return now; });
  }
  ~WatchDogTest() override { WatchDog::SetClock(nullptr); }

  /// A pass judges by the time of the pass before it, so this makes two.
  static void CheckAfter(absl::Duration elapsed) {
    now += elapsed;
    WatchDog::CheckAlive();
    WatchDog::CheckAlive();
  }

  static inline absl::Time now = absl::FromUnixSeconds(1'000'000);
};

TEST_F(WatchDogTest, FiresOnceForEachExpiryUnlessIdleOrPaused) {
  int fired = 0;
  WatchDog dog("dog", absl::Seconds(1));
  dog.SetCallback(std::make_shared<RepeatableCallback1<WatchDog*>>([&](WatchDog*) {
    ++fired;
    CheckAfter(absl::Milliseconds(1));  // Passes the dog over while its callback runs.
  }));
  CheckAfter(absl::Seconds(5));
  EXPECT_EQ(fired, 0);
  CheckAfter(absl::Milliseconds(1));
  EXPECT_EQ(fired, 1);
  CheckAfter(absl::Seconds(4));
  EXPECT_EQ(fired, 1);
  CheckAfter(absl::Seconds(2));
  EXPECT_EQ(fired, 2);

  dog.SetIdle();
  CheckAfter(absl::Hours(1));
  dog.Alive();
  WatchDog::PauseChecks();
  CheckAfter(absl::Hours(1));
  WatchDog::ResumeChecks();
  CheckAfter(absl::Seconds(5));
  EXPECT_EQ(fired, 2);
}

TEST_F(WatchDogTest, ACallbackMayDestroyItsDogAndOthersThatAreDue) {
  std::vector<std::unique_ptr<WatchDog>> dogs;
  int fired = 0;
  for (int i = 0; i < 2; ++i) {
    dogs.push_back(std::make_unique<WatchDog>("dog", absl::Seconds(1)));
    dogs.back()->SetCallback(
        std::make_shared<RepeatableCallback1<WatchDog*>>([&](WatchDog*) { ++fired, dogs.clear(); }));
  }
  CheckAfter(absl::Seconds(6));
  EXPECT_EQ(fired, 1);
}

TEST_F(WatchDogTest, AliveRestartsTheTimeAndNamesTheThreadThatReportedFirst) {
  int fired = 0;
  WatchDog dog("dog", absl::Seconds(1));
  dog.SetCallback(std::make_shared<RepeatableCallback1<WatchDog*>>([&](WatchDog*) { ++fired; }));
  int reporter = 0;
  std::thread([&] {
    reporter = gettid();
    dog.Alive();
  }).join();
  CheckAfter(absl::Seconds(4));
  dog.Alive();  // Here the main thread's report only moves the time.
  CheckAfter(absl::Seconds(4));
  EXPECT_EQ(fired, 0);
  std::array<char, 200> line{};
  dog.PrintStatus(line);
  EXPECT_THAT(line.data(), ::testing::StartsWith("Thread id " + std::to_string(reporter) + " last called"));
}

TEST_F(WatchDogTest, ANewTimeOutRestartsTheDogsTime) {
  int fired = 0;
  WatchDog dog("dog", absl::Seconds(1));
  dog.SetCallback(std::make_shared<RepeatableCallback1<WatchDog*>>([&](WatchDog*) { ++fired; }));
  CheckAfter(absl::Seconds(4));
  EXPECT_EQ(dog.SetTimeoutDuration(absl::Seconds(2)), absl::Seconds(1));
  EXPECT_EQ(dog.timeout_duration(), absl::Seconds(2));
  CheckAfter(absl::Seconds(5));
  EXPECT_EQ(fired, 0);
  CheckAfter(absl::Seconds(2));
  EXPECT_EQ(fired, 1);
}

TEST_F(WatchDogTest, PausesNest) {
  int fired = 0;
  WatchDog dog("dog", absl::Seconds(1));
  dog.SetCallback(std::make_shared<RepeatableCallback1<WatchDog*>>([&](WatchDog*) { ++fired; }));
  WatchDog::PauseChecks();
  WatchDog::PauseChecks();
  WatchDog::ResumeChecks();
  CheckAfter(absl::Seconds(10));
  EXPECT_EQ(fired, 0);
  WatchDog::ResumeChecks();
  CheckAfter(absl::Seconds(6));
  EXPECT_EQ(fired, 1);
}

TEST_F(WatchDogTest, PrintsAtMost32FramesOfItsOwnThreadOnly) {
  std::unique_ptr<WatchDog> unregistered;
  std::thread([&] { unregistered = std::make_unique<WatchDog>("outside", absl::Seconds(1)); }).join();
  StringWriter nothing;
  unregistered->PrintStackTraceTo(nothing);
  EXPECT_EQ(nothing.text, "Kernel stack unavailable.\n") << "no registered thread has its id";

  std::latch guarding(1), finish(1);
  std::unique_ptr<WatchDog> deep;
  const std::function<void(int)> descend = [&](int depth) {
    if (depth > 0) return descend(depth - 1), void(std::atomic_signal_fence(std::memory_order_seq_cst));
    deep = std::make_unique<WatchDog>("deep", absl::Seconds(1));
    guarding.count_down();
    while (!finish.try_wait()) std::this_thread::yield();  // Awake, so that a race detector passes the signal on.
  };
  ClosureThread worker({.joinable = true}, "deep", [&] { descend(60); });
  worker.Start();
  guarding.wait();
  StringWriter frames;
  deep->PrintStackTraceTo(frames);
  finish.count_down();
  worker.Join();
  EXPECT_EQ(std::ranges::count(frames.text, '@'), 32);
}

TEST_F(WatchDogTest, SaysWhenTheStuckThreadsStackCannotBeFetched) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        // A host that keeps the request signal for itself leaves no way into another thread.
        struct sigaction host{};
        host.sa_handler = [](int) {};
        sigaction(SIGRTMIN + 4, &host, nullptr);
        std::latch guarding(1);
        std::latch finish(1);
        std::unique_ptr<WatchDog> dog;
        ClosureThread worker({.joinable = true}, "stuck", [&] {
          dog = std::make_unique<WatchDog>("stuck", absl::Seconds(1));
          guarding.count_down();
          finish.wait();
        });
        worker.Start();
        guarding.wait();
        StringWriter text;
        dog->PrintStackTraceTo(text);
        finish.count_down();
        worker.Join();
        std::fputs(text.text.c_str(), stderr);
        std::_Exit(text.text == "Unable to extract user stack.\nKernel stack unavailable.\n" ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "Unable to extract user stack");
}

TEST_F(WatchDogTest, DogsLeaveTheListInAnyOrder) {
  std::vector<std::unique_ptr<WatchDog>> dogs;
  for (int i = 0; i < 3; ++i) dogs.push_back(std::make_unique<WatchDog>("dog", absl::Seconds(1)));
  dogs[0].reset();
  dogs.push_back(std::make_unique<WatchDog>("late", absl::Seconds(1)));
  for (const int i : {2, 1, 3}) dogs[i].reset();
  CheckAfter(absl::Seconds(1));
}

TEST_F(WatchDogTest, ADefaultDogIsNamedQuestionMarkAndWaitsFiveMinutes) {
  const WatchDog dog;
  EXPECT_EQ(dog.timeout_duration(), absl::Seconds(300));
  std::array<char, 456> report{};
  dog.PrintExpirationMessage(report, dog.ReadCurrentState());
  EXPECT_THAT(report.data(), ::testing::StartsWith("Watchdog: ? (pthread id: "));
}

TEST_F(WatchDogTest, WantsASecondAtLeastAndTellsWhenItsThreadWasLastAlive) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(WatchDog("hasty", absl::Milliseconds(999)), "timeout >= absl::Seconds\\(1\\)");
  struct OnlyOnce final : Callback1<WatchDog*> {
    void Run(WatchDog*) override {}
  };
  EXPECT_DEATH(WatchDog("picky", absl::Seconds(1)).SetCallback(std::make_shared<OnlyOnce>()),
               "callback should be NULL or repeatable");
  EXPECT_DEATH(WatchDog("reset", absl::Seconds(1)).SetTimeoutDuration(absl::ZeroDuration()),
               "timeout > absl::ZeroDuration\\(\\)");
  WatchDog dog("steady", absl::Seconds(7));
  now += absl::Seconds(3);
  dog.Alive();  // Reports the time of the last check pass, not the clock's.
  std::array<char, 200> line{};
  dog.PrintStatus(line);
  EXPECT_THAT(line.data(), ::testing::MatchesRegex("Thread id [0-9]+ last called Alive\\(\\) 3s ago "
                                                   "\\([0-9][0-9]:[0-9][0-9]:[0-9][0-9]\\); timeout is 7s; "
                                                   "cached_time_diff=3000ms\n"));
}

TEST_F(WatchDogTest, ADogLetGoWhileItsCallbackRunsElsewhereWaitsForTheCallback) {
  struct Dog : WatchDog {
    using WatchDog::WatchDog;
    ~Dog() { goingAway.set_value(); }
    std::promise<void> goingAway;
  };
  auto dog = std::make_unique<Dog>("dog", absl::Seconds(1));
  std::future<void> goingAway = dog->goingAway.get_future();
  std::promise<void> running;
  std::atomic<bool> finished = false;
  dog->SetCallback(std::make_shared<RepeatableCallback1<WatchDog*>>([&](WatchDog*) {
    running.set_value();
    goingAway.wait();
    finished = true;
  }));
  std::thread checker([] { CheckAfter(absl::Seconds(6)); });
  running.get_future().wait();
  dog.reset();
  EXPECT_TRUE(finished);
  checker.join();
}

TEST_F(WatchDogTest, APoolGuardsEachOfItsWorkers) {
  constexpr int kWorkers = 2;
  std::latch entered(kWorkers), open(1);
  std::vector<std::string> reports;
  {
    ThreadPool pool("guarded", kWorkers);
    pool.SetWatchdogTimeout(1);
    pool.SetWatchdogCallback(std::make_shared<RepeatableCallback1<WatchDog*>>([&](WatchDog* dog) {
      std::array<char, 456> report{};
      dog->PrintExpirationMessage(report, dog->ReadCurrentState());
      reports.emplace_back(report.data());
    }));
    pool.StartWorkers();
    for (int i = 0; i < kWorkers; ++i) {
      pool.Schedule([&] {
        entered.count_down();
        open.wait();
      });
    }
    entered.wait();  // Both workers are past the setting up of their dogs.
    CheckAfter(absl::Seconds(6));
    open.count_down();
  }
  ASSERT_EQ(reports.size(), kWorkers);
  for (const std::string& report : reports)
    EXPECT_THAT(report, ContainsRegex("^Watchdog: ThreadPool worker guarded/[0-9]+ \\(pthread id"));

  // Workers that wait for work are not stuck.
  int fired = 0;
  {
    ThreadPool idle("idle", kWorkers);
    idle.SetWatchdogTimeout(1);
    idle.SetWatchdogCallback(std::make_shared<RepeatableCallback1<WatchDog*>>([&](WatchDog*) { ++fired; }));
    idle.StartWorkers();
    std::latch ran(1);
    idle.Schedule([&] { ran.count_down(); });  // Once it has run, both workers have been idle at least once.
    ran.wait();
    absl::SleepFor(absl::Milliseconds(50));
    CheckAfter(absl::Seconds(6));
  }
  EXPECT_EQ(fired, 0);
}

TEST_F(WatchDogTest, APoolWhoseClosureCallbackWasTakenAwayEndsTheProcessWhenAWorkerIsStuck) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Repeatable final : TKVx_Closure {
    bool IsRepeatable() const override { return true; }
    void Run() override {}
  };
  EXPECT_DEATH(
      {
        ThreadPool pool("stuck", 1);
        pool.SetWatchdogTimeout(1);
        pool.SetWatchdogCallback(std::make_shared<Repeatable>());
        pool.SetWatchdogCallback(std::shared_ptr<TKVx_Closure>());
        pool.StartWorkers();
        std::latch entered(1);
        std::latch never(1);
        pool.Schedule([&] {
          entered.count_down();
          never.wait();
        });
        entered.wait();
        CheckAfter(absl::Seconds(6));
      },
      "Watchdog: ThreadPool worker stuck/[0-9]+ .* expired");
}

TEST_F(WatchDogTest, WithoutACallbackAnExpiryEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const WatchDog dog("stuck", absl::Seconds(1));
  EXPECT_DEATH(CheckAfter(absl::Seconds(6)), "Watchdog: stuck .* expired; .* 6s ago.*Kernel stack unavailable");
}

}  // namespace
}  // namespace thread
