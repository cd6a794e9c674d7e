#include "thread/pool/thread_pool.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "thread/diagnostics/watchdog.h"
#include "thread/threads/live_thread.h"
#include "thread/threads/thread_control.h"
#include "util/check.h"

const thread::Options& AbstractThreadPool::thread_options() const {
  VORBEL_LOG(kFatal) << "this implementation of AbstractThreadPool does not implement the thread_options method.";
}

ThreadPool::ThreadPool(const thread::Options& options, std::string_view name_prefix, int num_threads)
    : options_(options),
      name_prefix_(name_prefix),
      subcontainer_(thread::CpuSubContainer::Create(options, name_prefix)) {
  if (num_threads == 0) num_threads = 1;
  VORBEL_CHECK(num_threads > 0);
  SetQueueCapacity(thread::kUnboundedCapacity);
  options_.joinable = true;
  options_.stack_size = thread::python::MaybeAdjustStackSize(options_.stack_size, "ThreadPool");
  for (int i = 0; i < num_threads; ++i) {
    workers_.push_back(std::make_unique<ClosureThread>(options_, name_prefix_, [this] { Work(); }));
    workers_.back()->SetInitialCpuSubContainer(subcontainer_.get());
  }
}

ThreadPool::ThreadPool(std::string_view name_prefix, int num_threads)
    : ThreadPool({.stack_size = thread::kDefaultStackBytes}, name_prefix, num_threads) {}

ThreadPool::ThreadPool(int queue_capacity, int num_threads, int, int) : ThreadPool({}, "", num_threads) {
  SetQueueCapacity(queue_capacity);
}

ThreadPool::~ThreadPool() {
  if (!started_) return;
  delayed_.ShutdownAndRunPendingImmediately();
  for (size_t i = 0; i < workers_.size(); ++i) queue_->ForcePut(nullptr);
  for (const auto& worker : workers_) worker->Join();
}

void ThreadPool::SetQueueCapacity(int queue_capacity) {
  VORBEL_CHECK(!started_);
  VORBEL_CHECK(queue_capacity > 0);
  queue_ = std::make_unique<thread::ProducerConsumerQueue<thread::Task>>(queue_capacity);
}

void ThreadPool::SetStackSize(size_t bytes) {
  VORBEL_CHECK(!started_);
  options_.stack_size = bytes;
  for (const auto& worker : workers_) worker->SetStackSize(bytes);
}

void ThreadPool::SetFIFOScheduling() {
  VORBEL_CHECK(!started_);
  options_.scheduling_policy = thread::SchedulingPolicy::kFifo;
  for (const auto& worker : workers_) worker->SetFIFOScheduling();
}

void ThreadPool::SetNiceLevel(int level) {
  VORBEL_CHECK(!started_);
  options_.nice_level = level;
  for (const auto& worker : workers_) worker->set_nice_priority_level(level);
}

void ThreadPool::SetThreadNamePrefix(std::string_view prefix) {
  VORBEL_CHECK(!started_);
  name_prefix_ = prefix;
  for (const auto& worker : workers_) worker->SetNamePrefix(prefix);
}

void ThreadPool::SetWatchdogTimeout(int64_t seconds) {
  VORBEL_CHECK(!started_);
  watchdog_timeout_ = seconds;
}

void ThreadPool::SetWatchdogCallback(std::shared_ptr<Callback1<WatchDog*>> callback) {
  VORBEL_CHECK(!started_);
  VORBEL_CHECK(callback == nullptr || callback->IsRepeatable());
  watchdog_callback_ = std::move(callback);
}

void ThreadPool::SetWatchdogCallback(std::shared_ptr<TKVx_Closure> callback) {
  VORBEL_CHECK(callback == nullptr || callback->IsRepeatable());
  const auto run = [callback](WatchDog*) { callback->Run(); };
  SetWatchdogCallback(callback ? std::make_shared<RepeatableCallback1<WatchDog*>>(run) : nullptr);
}

void ThreadPool::StartWorkers() {
  VORBEL_CHECK(!started_);
  started_ = true;
  for (const auto& worker : workers_) worker->Start();
}

void ThreadPool::Schedule(thread::Task task) {
  if (task) queue_->Put(std::move(task));
}

bool ThreadPool::TrySchedule(thread::Task task) { return !task || queue_->TryPut(std::move(task)); }

bool ThreadPool::ScheduleIfReadyToRun(thread::Task task) { return !task || queue_->PutIfReadyToRun(std::move(task)); }

void ThreadPool::ScheduleAt(absl::Time when, thread::Task task) {
  // The timer takes only positive wall times.
  if (task) delayed_.ScheduleAddAfterAt(std::max(when, absl::FromUnixSeconds(1)), std::move(task));
}

void ThreadPool::ForcePut(thread::Task task) {
  if (task) queue_->ForcePut(std::move(task));
}

void ThreadPool::Work() {
  *CurrentExecutorPointerInternal() = this;
  std::optional<WatchDog> watchdog;
  if (watchdog_timeout_ > 0) {
    watchdog.emplace("ThreadPool worker " + Thread_GetMyLiveThread()->name(), absl::Seconds(watchdog_timeout_));
    watchdog->SetCallback(watchdog_callback_);
  }
  while (true) {
    if (watchdog) watchdog->SetIdle();
    thread::Task task = queue_->Get();
    if (!task) return;
    if (watchdog) watchdog->Alive();
    std::move(task)();
  }
}
