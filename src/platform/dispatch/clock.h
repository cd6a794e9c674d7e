#pragma once

#include <cstdint>

#include <absl/time/time.h>

/// The one clock of the process. It is real until `UseSteppedTime` is called.
namespace dispatch {

/// Wall time.
absl::Time Now();
/// Wall time in milliseconds since 1970.
int64_t WallMillis();
/// Time that never jumps, counted from an arbitrary start above 0.
int64_t MonotonicMillis();
double MonotonicSeconds();

/// Where stepped wall time starts unless told otherwise: Wednesday 12 June 2024, 12:00 UTC.
inline constexpr absl::Time kSteppedTimeStart = absl::FromUnixSeconds(1'718'193'600);

/// Stops the clock at `start`; from now on it moves only in `RunFor` and `RunUntil` (run_loop.h).
///
/// In stepped time the pumping thread runs the tasks of every queue, in the order they were queued, so a run repeats
/// exactly. A task may therefore wait for another queue only through `Queue::sync`, never on a lock or semaphore.
void UseSteppedTime(absl::Time start = kSteppedTimeStart);
/// Returns to the system clock and worker threads. Pending timers keep their remaining delay.
void UseRealTime();
bool IsTimeStepped();
/// Makes stepped wall time jump, as when the user sets the clock. Monotonic time and timers are not affected.
void SetSteppedWallTime(absl::Time time);

}  // namespace dispatch
