#pragma once

#include <memory>

#include "platform/dispatch/queue.h"

namespace dispatch {

/// Counts outstanding pieces of work and reports when the last has finished. Copies share the count. Thread-safe.
class Group {
 public:
  Group();

  void enter() const;
  void leave() const;
  /// Runs `task` on `queue` as a member of the group.
  void async(const Queue& queue, Task task) const;
  /// Queues `task` on `queue` once the group is empty, which may be now.
  void notify(const Queue& queue, Task task) const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace dispatch
