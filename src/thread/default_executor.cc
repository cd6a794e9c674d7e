#include "thread/default_executor.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include <absl/flags/flag.h>

#include "thread/pool/thread_pool.h"
#include "util/check.h"

ABSL_FLAG(std::string, default_executor, "threadpool", "");
ABSL_FLAG(int, default_executor_threads, 0,
          "Workers of the default thread pool; 0 means one per processor, at most 32");

namespace thread_internal {
namespace {

constexpr int kMaxAutomaticThreads = 32;

int DefaultThreadCount() {
  const int requested = absl::GetFlag(FLAGS_default_executor_threads);
  if (requested >= 1) return requested;
  return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMaxAutomaticThreads);
}

}  // namespace

thread::Executor* DefaultThreadPoolExecutor() {
  static thread::Executor* const pool = [] {
    auto* created = new ThreadPool("DefaultExecutor", DefaultThreadCount());
    created->StartWorkers();
    return created;
  }();
  return pool;
}

thread::Executor* DefaultEventManager2Executor() { return nullptr; }

}  // namespace thread_internal

namespace thread {
namespace {

constinit std::mutex set_lock;
constinit std::atomic<Executor*> default_executor = nullptr;

Executor* ExecutorNamedByFlag() {
  if (absl::GetFlag(FLAGS_default_executor) == "eventmanager2") {
    if (Executor* executor = thread_internal::DefaultEventManager2Executor()) return executor;
    absl::SetFlag(&FLAGS_default_executor, "threadpool");
  }
  const std::string name = absl::GetFlag(FLAGS_default_executor);
  if (name != "threadpool") VORBEL_LOG(kFatal) << '"' << name << "\" is not a valid value for --default_executor";
  return thread_internal::DefaultThreadPoolExecutor();
}

void InitModule() {
  const std::lock_guard lock(set_lock);
  if (default_executor == nullptr) default_executor = ExecutorNamedByFlag();
}

}  // namespace

Executor* Executor::DefaultExecutor() {
  static std::once_flag module_init;
  std::call_once(module_init, InitModule);
  return default_executor;
}

void Executor::SetDefaultExecutor(Executor* executor) {
  const std::lock_guard lock(set_lock);
  default_executor = executor;
}

}  // namespace thread
