#pragma once

#include <memory>

#include "thread/executor.h"

/// An inline executor runs each task to its end, on the calling thread, before `Schedule` returns. Delayed tasks run on
/// the timer thread, and the executor must outlive them.
namespace thread {

std::unique_ptr<Executor> NewInlineExecutor();
/// Runs one task at a time across threads, so its tasks must not schedule onto it.
std::unique_ptr<Executor> NewSynchronizedInlineExecutor();
/// Not synchronized, and never destroyed.
Executor* SingletonInlineExecutor();

/// Tells whether an executor runs its work at once on the caller's thread.
struct InlineExecutorInternal {
  /// False for null.
  static bool IsInlineExecutor(const Executor* executor);
};

}  // namespace thread
