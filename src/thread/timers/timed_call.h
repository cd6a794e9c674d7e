#pragma once

#include <cstdint>

#include <absl/time/time.h>

#include "thread/executor.h"

namespace base {

/// Wall time is seconds since the Unix epoch.
inline double TKVx_ToWallTime(absl::Time time) { return absl::ToDoubleSeconds(time - absl::UnixEpoch()); }
inline absl::Time TKVx_FromWallTime(double seconds) { return absl::UnixEpoch() + absl::Seconds(seconds); }

}  // namespace base

/// A function that runs at a wall-time deadline, on the one timer thread that all timed calls share. It can be set
/// again, also from its own function, which may even destroy it.
class TimedCall {
 public:
  // What `deadline()` answers while the call is not armed.
  static constexpr double kIdle = -2.0;
  static constexpr double kRan = -1.0;
  static constexpr double kRunning = 0.0;

  /// Whether to wait for the function when it is running on the timer thread.
  enum class Wait { kYes, kNo };

  TimedCall() = default;
  TimedCall(double deadline, thread::Task task) { Set(deadline, std::move(task)); }
  TimedCall(const TimedCall&) = delete;
  TimedCall& operator=(const TimedCall&) = delete;
  ~TimedCall();

  /// Withdraws the call and installs `task`; a positive deadline arms it.
  void Set(double deadline, thread::Task task, Wait wait = Wait::kYes);
  /// Withdraws the call if it is armed.
  void Remove(Wait wait = Wait::kYes);
  double deadline() const;
  /// Moves the function out.
  thread::Task f();
  /// Makes a call that is neither armed nor running idle.
  void Initialize();

  /// Runs `task` once. The deadline must be positive.
  static void RunAt(double deadline, thread::Task task);
  /// The armed call that is due first, or null.
  static TimedCall* Top();

 private:
  class Timer;

  // Guarded by the timer's mutex.
  double deadline_ = kIdle;
  thread::Task function_;
  int64_t heap_position_ = -1;
};
