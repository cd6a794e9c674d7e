#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include <ucontext.h>

class LiveThread;
struct StackTrace;

/// Where a dump goes.
class ThreadStackWriter {
 public:
  virtual ~ThreadStackWriter() = default;
  virtual void Write(std::string_view text) = 0;
};

/// Writes the stacks straight to standard error, with no buffer or lock, so it may be used from a signal handler.
class StderrThreadStackWriter final : public ThreadStackWriter {
 public:
  void Write(std::string_view text) override;
};

/// Stands for the log in dumps. Logging allocates and takes locks, which a dump must not, so the text is discarded.
class LogErrorThreadStackWriter final : public ThreadStackWriter {
 public:
  void Write(std::string_view) override {}
};

/// Prints one thread's header, status, notes and program counters. `trace` is null when it could not be fetched.
void StackTrace_Print(ThreadStackWriter& writer, const LiveThread& entry, const StackTrace* trace);

/// Dumps every registered thread, then the address map.
void Thread_ExtractStacks(ThreadStackWriter& writer);
void Thread_DumpStacks();

/// As above, but without allocating or waiting for a lock: writes nothing while another such dump is under way.
void Thread_SignalSafe_DumpStacksTo(ThreadStackWriter& writer);
void Thread_SignalSafe_DumpStacks();

/// The process's stack-dump hook: a signal-safe dump in which the calling thread's stack starts at `context`.
void ThreadStackDumper(const ucontext_t* context);

/// Lets a host that embeds a Python interpreter name the holder of its lock in dumps.
class PythonGilHolderLookup {
 public:
  /// `lookup` answers the holder's thread id, or -1.
  static void Register(int64_t (*lookup)());
};

namespace base {

/// Writes one line for each frame, with its function's name where that is known.
void TKVx_DumpPCAndStackTrace(std::span<void* const> frames, ThreadStackWriter& writer);

/// What a host's crash handler calls to dump the other threads, or null while they cannot be reached.
using StackDumpHook = void (*)(const ucontext_t*);
StackDumpHook GetStackDumpHook();

}  // namespace base

namespace thread::internal {

void InstallStackDumpHookOnce();
/// Writes the calling thread's stack, the address map and the holder of the interpreter lock.
void DumpCallingThread(ThreadStackWriter& writer);

}  // namespace thread::internal
