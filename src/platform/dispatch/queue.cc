#include "platform/dispatch/queue.h"

#include <map>

#include "platform/dispatch/scheduler.h"

namespace dispatch {

using internal::QueueState;
using internal::Scheduler;

void ScheduledTask::cancel() const {
  // The copy matters: the released task may own this handle.
  if (const auto timer = timer_) Scheduler::instance().cancel(*timer);
}

bool ScheduledTask::isPending() const { return timer_ && Scheduler::instance().isPending(*timer_); }

Queue Queue::serial(std::string label, QoS qos) {
  return Queue(std::make_shared<QueueState>(QueueState::Kind::kSerial, std::move(label), qos));
}

void Queue::async(Task task) const { Scheduler::instance().enqueue(state_, std::move(task)); }

void Queue::sync(const Task& task) const { Scheduler::instance().runSynchronously(std::shared_ptr(state_), task); }

ScheduledTask Queue::after(double seconds, Task task) const {
  return ScheduledTask(Scheduler::instance().schedule(state_, seconds, /*repeats=*/false, std::move(task)));
}

ScheduledTask Queue::every(double seconds, Task task) const {
  return ScheduledTask(Scheduler::instance().schedule(state_, seconds, /*repeats=*/true, std::move(task)));
}

bool Queue::isCurrent() const {
  return state_->kind == QueueState::Kind::kMain ? IsMainThread() : Scheduler::isRunningOn(*state_);
}

const std::string& Queue::label() const { return state_->label; }

Queue MainQueue() {
  static const auto* const queue =
      new Queue(std::make_shared<QueueState>(QueueState::Kind::kMain, "main", QoS::kUserInteractive));
  return *queue;
}

Queue GlobalQueue(QoS qos) {
  static const auto* const queues = [] {
    auto* all = new std::map<QoS, Queue>;
    for (QoS each : {QoS::kBackground, QoS::kUtility, QoS::kDefault, QoS::kUserInitiated, QoS::kUserInteractive}) {
      all->emplace(each, Queue(std::make_shared<QueueState>(QueueState::Kind::kConcurrent, "global", each)));
    }
    return all;
  }();
  return queues->at(qos);
}

Queue FileQueue() {
  static const auto* const queue = new Queue(Queue::serial("com.vorbel.Maps.FileIO", QoS::kUtility));
  return *queue;
}

bool IsMainThread() { return Scheduler::isMainThread(); }

void RunOnMainThread(Task task) {
  if (IsMainThread()) {
    task();
  } else {
    MainQueue().async(std::move(task));
  }
}

}  // namespace dispatch
