#pragma once

#include <string>

#include <absl/flags/declare.h>

#include "thread/executor.h"

ABSL_DECLARE_FLAG(std::string, default_executor);
ABSL_DECLARE_FLAG(int, default_executor_threads);

/// The candidates for `thread::Executor::DefaultExecutor`.
namespace thread_internal {

/// A pool of `--default_executor_threads` workers, built on first use and never destroyed.
thread::Executor* DefaultThreadPoolExecutor();
/// Null: there is no event manager here, so asking for one selects the pool.
thread::Executor* DefaultEventManager2Executor();

}  // namespace thread_internal
