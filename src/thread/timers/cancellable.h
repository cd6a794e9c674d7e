#pragma once

#include <cstdint>

#include "thread/closure.h"
#include "thread/executor.h"

namespace thread {

/// Names a delayed closure. Any value below 256, such as the default, names none.
enum class ExecutorHandle : uint64_t {};

/// Schedule `closure` on `executor`. The handle is written before the closure can run.
void AddCancellable(Executor* executor, absl::Duration delay, TKVx_Closure* closure, ExecutorHandle* handle);
void AddCancellableAt(Executor* executor, absl::Time when, TKVx_Closure* closure, ExecutorHandle* handle);

/// Returns true when the closure will not run from now on. One that had not started is handed back through `closure`,
/// which is otherwise null; one that is running is waited for, up to `timeout`.
bool Cancel(ExecutorHandle handle, absl::Duration timeout, TKVx_Closure** closure);

namespace internal {

/// Whether the executor still holds the handle's task, cancelled or not.
bool IsActiveExecutorHandle(ExecutorHandle handle);

}  // namespace internal
}  // namespace thread
