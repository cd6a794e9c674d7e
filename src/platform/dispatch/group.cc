#include "platform/dispatch/group.h"

#include <mutex>
#include <utility>
#include <vector>

#include "util/check.h"

namespace dispatch {

struct Group::State {
  std::mutex mutex;
  int members = 0;
  std::vector<std::pair<Queue, Task>> waiting;
};

Group::Group() : state_(std::make_shared<State>()) {}

void Group::enter() const {
  std::lock_guard lock(state_->mutex);
  ++state_->members;
}

void Group::leave() const {
  std::vector<std::pair<Queue, Task>> released;
  {
    std::lock_guard lock(state_->mutex);
    VORBEL_CHECK(state_->members > 0) << "Left a group more often than it was entered";
    if (--state_->members == 0) released.swap(state_->waiting);
  }
  for (auto& [queue, task] : released) queue.async(std::move(task));
}

void Group::async(const Queue& queue, Task task) const {
  enter();
  queue.async([group = *this, task = std::move(task)] {
    task();
    group.leave();
  });
}

void Group::notify(const Queue& queue, Task task) const {
  enter();
  {
    std::lock_guard lock(state_->mutex);
    state_->waiting.emplace_back(queue, std::move(task));
  }
  leave();
}

}  // namespace dispatch
