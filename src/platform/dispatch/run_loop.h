#pragma once

#include <functional>

/// How the host pumps the main queue. Call these on the main thread, outside any task.
namespace dispatch {

/// Makes the calling thread the main thread. By default it is the one that loaded the library.
void AdoptMainThread();

/// Runs the tasks that are ready now and returns without waiting: one turn of a host's own event loop.
void RunPending();
/// Runs until no queue has work ready or running. Timers that are not yet due stay pending.
void RunUntilIdle();
/// Runs for `seconds`. Stepped time jumps from timer to timer, and every queue drains before each jump.
void RunFor(double seconds);
/// Like `RunFor`, but stops as soon as `done` holds. Returns whether it did.
bool RunUntil(const std::function<bool()>& done, double timeoutSeconds);

/// Waits for running tasks, then drops every queued task and timer without running it.
void DiscardPendingWork();

}  // namespace dispatch
