#include "thread/diagnostics/watchdog.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <mutex>

#include <absl/time/clock.h>
#include <unistd.h>

#include "thread/diagnostics/raw_printer.h"
#include "thread/diagnostics/stack_dump.h"
#include "thread/diagnostics/stack_trace.h"
#include "thread/threads/live_thread.h"
#include "util/check.h"

__attribute__((weak)) void TKVx_InitMigrationWatchdogAdjust() {}

namespace {

// Covers the age of the approximate clock, which only a check pass refreshes.
constexpr absl::Duration kGrace = absl::Seconds(4);
constexpr size_t kReportBytes = 456;
constexpr size_t kReportedFrames = 32;
constexpr int kStackTimeoutMs = 10000;

std::atomic<absl::Time (*)()> clock_source = absl::Now;
std::atomic<int64_t> cached_unix_nanos = 0;

absl::Time Now() { return clock_source.load()(); }

int64_t RefreshApproximateClock() { return cached_unix_nanos = absl::ToUnixNanos(Now()); }

int64_t ReadApproximateClock() {
  const int64_t cached = cached_unix_nanos;
  return cached != 0 ? cached : RefreshApproximateClock();
}

}  // namespace

struct WatchDog::Kennel {
  std::mutex mutex;  // Held throughout a check pass, so that a pause never overlaps one.
  std::condition_variable callback_ended;
  std::vector<WatchDog*> dogs;
  uint32_t generation_count = 0;
  int active_pauses = 0;
};

WatchDog::Kennel& WatchDog::kennel() {
  static auto* kennel = new Kennel;
  return *kennel;
}

WatchDog::WatchDog(std::string_view name, absl::Duration timeout)
    : name_(name),
      timeout_nanos_(absl::ToInt64Nanoseconds(timeout)),
      alive_nanos_(RefreshApproximateClock()),
      tid_(gettid()) {
  VORBEL_CHECK(timeout >= absl::Seconds(1));
  TKVx_InitMigrationWatchdogAdjust();
  const std::lock_guard lock(kennel().mutex);
  dogs_index_ = kennel().dogs.size();
  generation_ = kennel().generation_count++;
  kennel().dogs.push_back(this);
}

WatchDog::~WatchDog() {
  std::unique_lock lock(kennel().mutex);
  kennel().callback_ended.wait(lock, [&] { return in_callback_tid_ == 0 || in_callback_tid_ == gettid(); });
  std::vector<WatchDog*>& dogs = kennel().dogs;
  VORBEL_CHECK(dogs[dogs_index_] == this) << "Watchdog " << this << " not found";
  dogs.back()->dogs_index_ = dogs_index_;
  dogs[dogs_index_] = dogs.back();
  dogs.pop_back();
}

void WatchDog::SetCallback(std::shared_ptr<Callback> callback) {
  VORBEL_CHECK(callback == nullptr || callback->IsRepeatable()) << "callback should be NULL or repeatable";
  const std::lock_guard lock(kennel().mutex);
  callback_.swap(callback);
}

void WatchDog::Alive() {
  RefreshAliveTimestamp();
  if (!thread_known_.exchange(true)) {
    tid_ = gettid();
    pthread_ = pthread_self();
  }
  idle_ = false;
}

void WatchDog::RefreshAliveTimestamp() {
  int64_t seen = alive_nanos_;
  alive_nanos_.compare_exchange_strong(seen, ReadApproximateClock());  // A concurrent writer wins.
}

absl::Duration WatchDog::SetTimeoutDuration(absl::Duration timeout) {
  VORBEL_CHECK(timeout > absl::ZeroDuration());
  alive_nanos_ = RefreshApproximateClock();
  return absl::Nanoseconds(timeout_nanos_.exchange(absl::ToInt64Nanoseconds(timeout)));
}

void WatchDog::CheckAlive() { RunCallbacks(CheckTimeout()); }

std::vector<WatchDog::DogCall> WatchDog::CheckTimeout() {
  const std::lock_guard lock(kennel().mutex);
  if (kennel().generation_count == 0 || kennel().active_pauses > 0) return {};
  const absl::Time now = absl::FromUnixNanos(ReadApproximateClock());
  std::vector<DogCall> calls;
  for (WatchDog* dog : kennel().dogs) {
    if (dog->idle_ || dog->in_callback_tid_ != 0) continue;
    const WatchDogState state = dog->ReadCurrentState();
    if (state.alive_time + state.timeout + kGrace >= now) continue;
    if (dog->callback_ == nullptr) dog->TimedOutInternal(state);
    dog->in_callback_tid_ = gettid();
    calls.push_back({dog, dog->generation_, dog->callback_});
  }
  RefreshApproximateClock();
  return calls;
}

void WatchDog::RunCallbacks(const std::vector<DogCall>& calls) {
  const int64_t pass_nanos = ReadApproximateClock();
  // A callback may destroy any dog, so each is looked up again around its own.
  const auto still_exists = [](const DogCall& call) {
    return std::ranges::any_of(
        kennel().dogs, [&](const WatchDog* dog) { return dog == call.dog && dog->generation_ == call.generation; });
  };
  std::unique_lock lock(kennel().mutex);
  for (const DogCall& call : calls) {
    if (!still_exists(call)) continue;
    lock.unlock();
    call.callback->Run(call.dog);
    lock.lock();
    if (!still_exists(call)) continue;
    call.dog->alive_nanos_ = pass_nanos;
    call.dog->in_callback_tid_ = 0;
    kennel().callback_ended.notify_all();
  }
}

void WatchDog::PauseChecks() {
  const std::lock_guard lock(kennel().mutex);
  ++kennel().active_pauses;
}

void WatchDog::ResumeChecks() {
  const std::lock_guard lock(kennel().mutex);
  if (--kennel().active_pauses != 0) return;
  const int64_t now = RefreshApproximateClock();
  for (WatchDog* dog : kennel().dogs) dog->alive_nanos_ = now;
}

void WatchDog::SetClock(absl::Time (*now)()) {
  clock_source = now ? now : absl::Now;
  RefreshApproximateClock();
}

std::string WatchDog::StatusLine(const WatchDogState& state) const {
  const absl::Time now = Now();
  const absl::CivilSecond alive = absl::ToCivilSecond(state.alive_time, absl::LocalTimeZone());
  return absl::StrFormat(
      "Thread id %d last called Alive() %ds ago (%02d:%02d:%02d); timeout is %ds; cached_time_diff=%dms\n", tid_.load(),
      absl::ToInt64Seconds(now - state.alive_time), alive.hour(), alive.minute(), alive.second(),
      absl::ToInt64Seconds(state.timeout),
      absl::ToInt64Milliseconds(now - absl::FromUnixNanos(ReadApproximateClock())));
}

void WatchDog::PrintStatus(std::span<char> buffer) const {
  base::TKVx_RawPrinter(buffer).Printf("%s", StatusLine(ReadCurrentState()));
}

void WatchDog::PrintExpirationMessage(std::span<char> buffer, const WatchDogState& state) const {
  base::TKVx_RawPrinter(buffer).Printf("Watchdog: %s (pthread id: %x, tid: %u) expired; %s", name_, pthread_.load(),
                                       tid_.load(), StatusLine(state));
}

void WatchDog::PrintStackTraceTo(ThreadStackWriter& writer) const {
  const int tid = tid_;
  VORBEL_LOG(kError) << "Stack trace of thread " << tid << ":";
  bool found = false;
  const auto print = [&](const LiveThread&, const StackTrace* trace) {
    found = true;
    if (trace)
      base::TKVx_DumpPCAndStackTrace(trace->frames().first(std::min(trace->frames().size(), kReportedFrames)), writer);
  };
  const auto is_owner = [&](const LiveThread& entry) { return entry.os_tid() == tid; };
  const int missing =
      Thread_ProcessStackTraces({.process_stack = print, .filter = is_owner, .timeout_ms = kStackTimeoutMs});
  if (found) {
    VORBEL_LOG(kError) << "Stack dump of thread " << tid << " done.";
  } else {
    VORBEL_LOG(kError) << "Thread " << tid << " not found.";
  }
  if (missing > 0) writer.Write("Unable to extract user stack.\n");
  writer.Write("Kernel stack unavailable.\n");
}

void WatchDog::TimedOutInternal(const WatchDogState& state) {
  std::array<char, kReportBytes> report;
  PrintExpirationMessage(report, state);
  VORBEL_LOG(kError) << report.data();
  StderrThreadStackWriter standard_error;
  PrintStackTraceTo(standard_error);
  crash_reason_ = report.data();
  VORBEL_LOG(kFatal) << crash_reason_;
}
