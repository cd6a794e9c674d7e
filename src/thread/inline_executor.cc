#include "thread/inline_executor.h"

#include <mutex>
#include <utility>

#include <absl/cleanup/cleanup.h>

namespace thread {
namespace {

class InlineExecutor final : public Executor {
 public:
  explicit InlineExecutor(bool synchronized) : synchronized_(synchronized) {}

  void Schedule(Task task) override {
    if (!task) return;
    Executor* const outer = std::exchange(*CurrentExecutorPointerInternal(), this);
    const absl::Cleanup restore = [outer] { *CurrentExecutorPointerInternal() = outer; };
    std::unique_lock lock(mutex_, std::defer_lock);
    if (synchronized_) lock.lock();
    std::move(task)();
  }

  bool TrySchedule(Task task) override {
    Schedule(std::move(task));
    return true;
  }

  bool ScheduleIfReadyToRun(Task task) override { return TrySchedule(std::move(task)); }
  void ScheduleAfterForMigration(absl::Duration delay, Task task) override {
    Delay(delay, ThroughSchedule(std::move(task)));
  }
  void ScheduleAt(absl::Time when, Task task) override { DelayUntil(when, ThroughSchedule(std::move(task))); }
  int num_pending_closures() const override { return 0; }

 private:
  Task ThroughSchedule(Task task) {
    return [this, task = std::move(task)]() mutable { Schedule(std::move(task)); };
  }

  std::mutex mutex_;
  const bool synchronized_;
};

}  // namespace

std::unique_ptr<Executor> NewInlineExecutor() { return std::make_unique<InlineExecutor>(/*synchronized=*/false); }

std::unique_ptr<Executor> NewSynchronizedInlineExecutor() {
  return std::make_unique<InlineExecutor>(/*synchronized=*/true);
}

Executor* SingletonInlineExecutor() {
  static Executor* const singleton = NewInlineExecutor().release();
  return singleton;
}

bool InlineExecutorInternal::IsInlineExecutor(const Executor* executor) {
  return dynamic_cast<const InlineExecutor*>(executor) != nullptr;
}

}  // namespace thread
