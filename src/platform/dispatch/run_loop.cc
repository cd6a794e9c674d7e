#include "platform/dispatch/run_loop.h"

#include "platform/dispatch/scheduler.h"

namespace dispatch {

using internal::Scheduler;

void AdoptMainThread() { Scheduler::adoptMainThread(); }
void RunPending() { Scheduler::instance().runPending(); }
void RunUntilIdle() { Scheduler::instance().runUntilIdle(); }

void RunFor(double seconds) {
  RunUntil([] { return false; }, seconds);
}

bool RunUntil(const std::function<bool()>& done, double timeoutSeconds) {
  return Scheduler::instance().runUntil(done, timeoutSeconds);
}

void DiscardPendingWork() { Scheduler::instance().discardPendingWork(); }

}  // namespace dispatch
