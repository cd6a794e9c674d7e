#pragma once

#include <absl/time/clock.h>
#include <absl/time/time.h>

namespace maps_prw_offline::routing {

/// Wall-clock time spent on one kind of work, over every time it was done. Stopped, its start is the infinite past.
struct WallTimer {
  absl::Time start = absl::InfinitePast();
  absl::Duration total;

  bool running() const { return start != absl::InfinitePast(); }
};

/// Runs a stopped timer for as long as it lives. A timer already running, or stopped before this ends, gains nothing.
class ScopedTime {
 public:
  explicit ScopedTime(WallTimer& timer) : timer_(timer.running() ? nullptr : &timer) {
    if (timer_ != nullptr) timer_->start = absl::Now();
  }
  ~ScopedTime() {
    if (timer_ == nullptr || !timer_->running()) return;
    timer_->total += absl::Now() - timer_->start;
    timer_->start = absl::InfinitePast();
  }
  ScopedTime(const ScopedTime&) = delete;
  ScopedTime& operator=(const ScopedTime&) = delete;

 private:
  WallTimer* const timer_;
};

}  // namespace maps_prw_offline::routing
