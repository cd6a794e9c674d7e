#pragma once

#include <cstdint>
#include <memory>

#include <absl/time/time.h>

#include "platform/dispatch/clock.h"
#include "platform/dispatch/queue.h"

/// Time and timers for the object layer. It follows the process clock, real or stepped (platform/dispatch/clock.h).
class TKVTimingClock {
 public:
  /// Wall time since 1970.
  int64_t currentTimeMillis() const { return dispatch::WallMillis(); }
  /// Monotonic time, always above 0.
  int64_t relativeTimeMillis() const { return dispatch::MonotonicMillis(); }

  /// Scheduled tasks run on the main queue.
  dispatch::ScheduledTask scheduleTaskAfterTimeInterval(double seconds, dispatch::Task block) const {
    return dispatch::MainQueue().after(seconds, std::move(block));
  }
  /// The tolerance is how late a tick may be; ticks here are never delayed on purpose.
  dispatch::ScheduledTask scheduleRepeatingTaskWithTimeInterval(double seconds, double /*toleranceSeconds*/,
                                                                dispatch::Task block) const {
    return dispatch::MainQueue().every(seconds, std::move(block));
  }
  void cancelTask(const dispatch::ScheduledTask& task) const { task.cancel(); }

  void dispatchAfter(int64_t millis, const dispatch::Queue& queue, dispatch::Task block) const {
    queue.after(static_cast<double>(millis) / 1000, std::move(block));
  }
};

std::shared_ptr<TKVTimingClock> TKVx_InjectTKVTimingClock();

constexpr int64_t TKVTimeMsToSecs(int64_t millis) { return millis / 1000; }
constexpr double TKVTimeMsToTimeInterval(int64_t millis) { return static_cast<double>(millis) / 1000; }
// These two saturate.
inline int64_t TKVTimeMsToTimeMicros(int64_t millis) { return absl::ToInt64Microseconds(absl::Milliseconds(millis)); }
inline int64_t TKVTimeSecsToMs(int64_t seconds) { return absl::ToInt64Milliseconds(absl::Seconds(seconds)); }

inline absl::Time TKVNSDateFromTimeMs(int64_t millis) { return absl::FromUnixMillis(millis); }
/// Rounds to the nearest millisecond.
inline int64_t TKVTimeMsFromNSDate(absl::Time date) { return absl::ToUnixMillis(date + absl::Microseconds(500)); }
/// A date of the device in the clock's time base. Both follow the process clock, so no skew separates them.
inline int64_t TKVTimeMsFromNSDateAddingSkew(absl::Time date, const TKVTimingClock&) {
  return TKVTimeMsFromNSDate(date);
}

inline absl::Time TKVDateWithTimeIntervalSinceNow(const TKVTimingClock& clock, double seconds) {
  return TKVNSDateFromTimeMs(clock.currentTimeMillis()) + absl::Seconds(seconds);
}
/// In seconds; negative for a date in the past.
inline double TKVTimeIntervalSinceNow(absl::Time date, const TKVTimingClock& clock) {
  return absl::ToDoubleSeconds(date - TKVNSDateFromTimeMs(clock.currentTimeMillis()));
}
/// Wall time in seconds since 1970.
inline double TKVWallAbsoluteTimeCurrent() { return absl::ToDoubleSeconds(dispatch::Now() - absl::UnixEpoch()); }
