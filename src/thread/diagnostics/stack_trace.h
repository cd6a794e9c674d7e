#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include <absl/time/time.h>
#include <ucontext.h>

#include "thread/diagnostics/run_in_thread.h"

class LiveThread;

namespace base {

/// What the calling thread shows as its status in stack dumps. The text is not copied.
void SetCurrentThreadStatus(std::string_view status);

/// The request that a thread is serving.
struct RequestInfo {
  const void* root_id = nullptr;
  int64_t start_unix_nanos = 0;
  int64_t word = 0;
};

/// Installs the function that tells the calling thread's request. It is called in signal handlers.
void SetRequestInfoHook(RequestInfo (*hook)());

}  // namespace base

/// One thread's captured state. It has a fixed size, so that a signal handler can fill it.
struct StackTrace {
  std::array<void*, 64> pcs{};  ///< Innermost first.
  int depth = 0;
  int64_t stack_size = 0;  ///< Bytes, or 0 when not measured, as is the next.
  int64_t stack_usage = 0;
  ucontext_t context{};
  std::array<char, 1000> status{};
  std::array<char, 64> fiber_name{};
  int64_t notes_version = 0;
  base::RequestInfo request;

  std::span<void* const> frames() const { return std::span(pcs).first(depth); }
};

/// Fills `trace` from the calling thread: from the point that `context` interrupted, or else `skip` frames above the
/// caller.
void FillStackTrace(StackTrace* trace, const ucontext_t* context, int skip);
void FillCurrentRequestInfo(StackTrace* trace);

/// Copies as many frames as fit and returns their number.
int StackTrace_GetPCs(const StackTrace* trace, std::span<void*> frames);
inline const ucontext_t* StackTrace_GetUContext(const StackTrace* trace) { return &trace->context; }
inline const void* StackTrace_GetQuilletRootId(const StackTrace* trace) { return trace->request.root_id; }
inline int64_t StackTrace_GetStackSize(const StackTrace* trace) { return trace->stack_size; }
inline int64_t StackTrace_GetStackUsage(const StackTrace* trace) { return trace->stack_usage; }
inline absl::Time StackTrace_GetRequestStartTime(const StackTrace* trace) {
  return absl::FromUnixNanos(trace->request.start_unix_nanos);
}

/// What a traversal knows of one thread. The pointers but `thread` are null when its stack could not be fetched.
struct ThreadInfo {
  const LiveThread* thread;
  const char* fiber_name;
  const char* status;
  const StackTrace* trace;
  std::span<void* const> creator_stack;
};

/// Picks the threads whose stacks are wanted.
using LiveThreadFilter = std::function<bool(const LiveThread&)>;

/// What to do with each thread's stack, which threads to visit, and how long to wait for each, in milliseconds.
struct Thread_ProcessStackTracesArg {
  std::function<void(const LiveThread&, const StackTrace*)> process_stack;  ///< The trace may be null.
  std::function<void(const ThreadInfo&)> process_info;
  LiveThreadFilter filter;
  int timeout_ms = 10;
  bool signal_safe = false;  ///< Never wait for a lock.
};

/// Hands the stack of every registered thread to the callbacks. Returns the number of threads whose stack could not be
/// fetched, or -1 when a signal-safe traversal finds the registry taken. The calling thread's own stack starts at
/// `context` where one is given.
int Thread_ProcessStackTraces(const Thread_ProcessStackTracesArg& request, const ucontext_t* context = nullptr);

/// Runs `function` inside every registered thread that passes `filter`; returns the number of threads where it failed.
int Thread_ForEach(const LiveThreadFilter& filter, RunInThread::Function function, int timeout_ms);
