#pragma once

#include <utility>

#include "thread/executor.h"

/// A heap-allocated callback. One that is not repeatable deletes itself at the end of `Run`; a repeatable one stays
/// owned by whoever made it.
class TKVx_Closure {
 public:
  virtual ~TKVx_Closure() = default;

  virtual bool IsRepeatable() const { return false; }
  /// Ends the process if the closure is known to run only once.
  virtual void CheckIsRepeatable() const {}
  virtual void Run() = 0;
};

namespace util::functional {

/// Turns a task into a closure that runs once: `TKVx_Closure* closure = ToCallback(std::move(task));`.
class ToCallback {
 public:
  explicit ToCallback(thread::Task task) : task_(std::move(task)) {}

  /// Null for an empty task. May be called only once.
  operator TKVx_Closure*();

 private:
  thread::Task task_;
  bool bound_ = false;
};

/// Turns a closure into a task, which owns it unless it is repeatable. Null gives an empty task.
thread::Task ToTask(TKVx_Closure* closure);

}  // namespace util::functional
