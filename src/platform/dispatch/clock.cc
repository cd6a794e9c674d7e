#include "platform/dispatch/clock.h"

#include "platform/dispatch/scheduler.h"

namespace dispatch {

using internal::Scheduler;

absl::Time Now() { return Scheduler::instance().wallTime(); }
int64_t WallMillis() { return absl::ToUnixMillis(Now()); }
int64_t MonotonicMillis() { return Scheduler::instance().monotonicNanos() / 1'000'000; }
double MonotonicSeconds() { return static_cast<double>(Scheduler::instance().monotonicNanos()) / 1e9; }

void UseSteppedTime(absl::Time start) { Scheduler::instance().useSteppedTime(start); }
void UseRealTime() { Scheduler::instance().useRealTime(); }
bool IsTimeStepped() { return Scheduler::instance().isStepped(); }
void SetSteppedWallTime(absl::Time time) { Scheduler::instance().setSteppedWallTime(time); }

}  // namespace dispatch
