#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace thread {

/// Process-wide settings of the thread library. Change them before the first thread starts.
struct Flags {
  int default_thread_stack_size = 0;
  int default_thread_stack_guard = 0;
  bool watch_pthread_manager = false;  ///< Kill the process when its exit hangs.
  bool watch_thread_liveness = false;  ///< Check the watchdogs every three seconds.
  int exit_timeout_seconds = 30;       ///< 180 when VULM_TASK_HANDLE is set in the environment.
  bool symbolize_stacktrace = false;   ///< For the process's stack-dump hook, as is the next.
  bool skip_address_map = false;
};

Flags& flags();

inline constexpr size_t kDefaultStackBytes = 0x1E8000;
inline constexpr size_t kDefaultGuardBytes = 1 << 20;

/// How the system schedules a thread: time-shared, or first in first out at a real-time priority.
enum class SchedulingPolicy { kNormal = 1, kFifo = 3 };

/// How a new thread is set up. Sizes are in bytes.
struct Options {
  size_t stack_size = flags().default_thread_stack_size;   ///< 0 means kDefaultStackBytes.
  size_t guard_size = flags().default_thread_stack_guard;  ///< 0 means kDefaultGuardBytes.
  SchedulingPolicy scheduling_policy = SchedulingPolicy::kNormal;
  int fifo_priority = -1;  ///< Negative means one below the highest.
  int nice_level = 0;
  bool joinable = false;
};

/// Letters, digits, '-' and '_', not starting with a digit. The empty prefix is valid.
bool IsValidThreadNamePrefix(std::string_view prefix);

/// The guard area comes on top of the stack size.
constexpr bool StackShouldIncludeGuardSize() { return false; }

namespace internal {

/// How often the process has been moved to another machine: never, on the systems this library runs on.
constexpr int64_t GetProcessMigrationCount() { return 0; }

}  // namespace internal

/// A named share of the processors. The host system has none, so `Create` makes none.
class CpuSubContainer {
 public:
  explicit CpuSubContainer(std::string name) : name_(std::move(name)) {}
  static std::unique_ptr<CpuSubContainer> Create(const Options&, std::string_view) { return nullptr; }

  bool RegisterThread() { return true; }
  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

}  // namespace thread
