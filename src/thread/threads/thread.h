#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <pthread.h>

#include "thread/executor.h"
#include "thread/threads/options.h"

/// A POSIX thread that is listed in the live-thread registry. Configure it, start it once and, if it is joinable, join
/// it once. Misuse, and a system that cannot make the thread, end the process.
class Thread {
 public:
  Thread() = default;
  /// An invalid prefix is logged and kept.
  Thread(const thread::Options& options, std::string_view name_prefix);
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;
  virtual ~Thread();

  void SetJoinable(bool joinable);
  void SetStackSize(size_t bytes) { options_.stack_size = bytes; }
  void SetFIFOScheduling() { options_.scheduling_policy = thread::SchedulingPolicy::kFifo; }
  void set_nice_priority_level(int level) { options_.nice_level = level; }
  void SetNamePrefix(std::string_view name_prefix);
  void SetInitialCpuSubContainer(thread::CpuSubContainer* subcontainer) { subcontainer_ = subcontainer; }

  void Start();
  void Join();

  /// Adds a function that runs whenever a thread is cancelled or exits from inside `Run`.
  static void RegisterExitHandler(std::function<void()> handler);

 protected:
  virtual void Run() = 0;

 private:
  static void* Body(void* self);
  static void ThreadExitHandler(void*);
  void ConfigureAttributes(pthread_attr_t& attributes) const;
  pthread_t CreatePthread(pthread_attr_t& attributes);

  pthread_t pthread_{};
  std::mutex starting_;  // Held until the handle is stored: the new thread may delete this object.
  bool created_ = false;
  bool must_join_ = false;
  std::string name_prefix_;
  thread::Options options_;
  thread::CpuSubContainer* subcontainer_ = nullptr;
  std::vector<void*> creator_stack_;
};

/// A thread that runs one task.
class ClosureThread : public Thread {
 public:
  ClosureThread(const thread::Options& options, std::string_view name_prefix, thread::Task task)
      : Thread(options, name_prefix), task_(std::move(task)) {}

 protected:
  void Run() override { std::move(task_)(); }

 private:
  thread::Task task_;
};

/// Runs `task` on a new thread that cleans up after itself.
void StartDetachedThread(thread::Options options, std::string_view name_prefix, thread::Task task);
inline void StartDetachedThread(std::string_view name_prefix, thread::Task task) {
  StartDetachedThread({}, name_prefix, std::move(task));
}
