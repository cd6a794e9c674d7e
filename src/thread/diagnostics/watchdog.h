#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <absl/time/time.h>
#include <pthread.h>

#include "thread/callback.h"

class ThreadStackWriter;

/// A weak hook that every watchdog's constructor calls. It does nothing unless the host overrides it.
void TKVx_InitMigrationWatchdogAdjust();

/// Detects a thread that has stopped making progress. When its owner has not called `Alive` for the time-out plus four
/// seconds, `CheckAlive` runs the dog's callback or, without one, ends the process with the stuck thread's stack.
class WatchDog {
 public:
  using Callback = Callback1<WatchDog*>;

  struct WatchDogState {
    absl::Time alive_time;
    absl::Duration timeout;
  };

  WatchDog() : WatchDog("?", absl::Seconds(300)) {}
  /// The time-out must be at least one second.
  WatchDog(std::string_view name, absl::Duration timeout);
  WatchDog(const WatchDog&) = delete;
  WatchDog& operator=(const WatchDog&) = delete;
  /// Waits for the callback if another thread is running it.
  ~WatchDog();

  /// The callback must be repeatable, or null. It runs on the checking thread and may destroy the dog.
  void SetCallback(std::shared_ptr<Callback> callback);

  /// Reports progress. Takes no lock and reads no system clock.
  void Alive();
  /// Exempts the dog from checks until the next `Alive`.
  void SetIdle() { idle_ = true; }
  void RefreshAliveTimestamp();

  /// Restarts the dog's time and returns the previous time-out.
  absl::Duration SetTimeoutDuration(absl::Duration timeout);
  absl::Duration timeout_duration() const { return absl::Nanoseconds(timeout_nanos_.load()); }
  WatchDogState ReadCurrentState() const { return {absl::FromUnixNanos(alive_nanos_), timeout_duration()}; }

  void PrintStatus(std::span<char> buffer) const;
  void PrintExpirationMessage(std::span<char> buffer, const WatchDogState& state) const;
  void PrintStackTraceTo(ThreadStackWriter& writer) const;
  /// The kernel's stack of a thread is not open to an ordinary process.
  static bool GetKernelStack(int /*tid*/, std::string* /*stack*/) { return false; }
  /// The checking thread sets the crash reason, so the stuck one has nothing to add.
  void SetCrashReasonFromStuckThread() {}

  /// Ends the process as if the dog had expired without a callback.
  [[noreturn]] void TimedOut() { TimedOutInternal(ReadCurrentState()); }

  /// One pass over all dogs.
  static void CheckAlive();
  /// Pauses nest. Resuming the last one restarts every dog's time.
  static void PauseChecks();
  static void ResumeChecks();

  /// Replaces the source of the current time; null restores the system clock.
  static void SetClock(absl::Time (*now)());

 private:
  struct Kennel;
  struct DogCall {
    WatchDog* dog;
    uint32_t generation;
    std::shared_ptr<Callback> callback;
  };

  static Kennel& kennel();
  static std::vector<DogCall> CheckTimeout();
  static void RunCallbacks(const std::vector<DogCall>& calls);
  std::string StatusLine(const WatchDogState& state) const;
  [[noreturn]] void TimedOutInternal(const WatchDogState& state);

  const std::string name_;
  std::atomic<int64_t> timeout_nanos_;
  std::atomic<int64_t> alive_nanos_;
  std::atomic<bool> idle_ = false;
  std::atomic<bool> thread_known_ = false;
  std::atomic<int> tid_;
  std::atomic<pthread_t> pthread_ = pthread_self();

  // Guarded by the kennel's mutex.
  std::shared_ptr<Callback> callback_;
  int in_callback_tid_ = 0;
  uint32_t generation_ = 0;  // Tells this dog from a later one at the same address.
  size_t dogs_index_ = 0;

  std::string crash_reason_;  // For whoever reads the core dump.
};
