#include "thread/timers/cancellable.h"

#include <array>
#include <condition_variable>
#include <mutex>
#include <utility>

#include <absl/container/flat_hash_map.h>
#include <absl/time/clock.h>

#include "util/check.h"

namespace thread {
namespace {

constexpr int kShardBits = 8;
constexpr uint64_t kShardCount = 1 << kShardBits;

class CancelWrapper;

// Many shards keep unrelated schedulers off each other's locks.
struct Shard {
  std::mutex mutex;
  std::condition_variable wrapper_gone;
  absl::flat_hash_map<uint64_t, CancelWrapper*> wrappers;
  uint64_t next_key = 1;
};

uint64_t KeyOf(ExecutorHandle handle) { return static_cast<uint64_t>(handle) >> kShardBits; }

Shard& ShardAt(uint64_t index) {
  static auto* shards = new std::array<Shard, kShardCount>;
  return (*shards)[index];
}

Shard& ShardOf(ExecutorHandle handle) { return ShardAt(static_cast<uint64_t>(handle) % kShardCount); }

// Locks a shard and returns its index. A thread stays on its shard until it meets contention, then jumps at random.
uint64_t LockAnyShard() {
  thread_local uint64_t index = 0;
  thread_local uint64_t random = reinterpret_cast<uintptr_t>(&index);
  if (!ShardAt(index).mutex.try_lock()) {
    random = random * 0x5DEECE66D + 0xB;
    index = (random >> 32) % kShardCount;
    ShardAt(index).mutex.lock();
  }
  return index;
}

/// Listed in its shard for as long as it exists. The shard's mutex guards its state.
class CancelWrapper final : public TKVx_Closure {
 public:
  CancelWrapper(TKVx_Closure* closure, ExecutorHandle* handle) : closure_(closure) {
    const uint64_t index = LockAnyShard();
    Shard& shard = ShardAt(index);
    const std::lock_guard lock(shard.mutex, std::adopt_lock);
    *handle = handle_ = ExecutorHandle{shard.next_key++ << kShardBits | index};
    shard.wrappers[KeyOf(handle_)] = this;
  }

  ~CancelWrapper() override {
    Shard& shard = ShardOf(handle_);
    {
      const std::lock_guard lock(shard.mutex);
      shard.wrappers.erase(KeyOf(handle_));
    }
    shard.wrapper_gone.notify_all();
    if (closure_ != nullptr && !closure_->IsRepeatable()) delete closure_;
  }

  void Run() override {
    const std::unique_ptr<CancelWrapper> self(this);
    std::unique_lock lock(ShardOf(handle_).mutex);
    TKVx_Closure* const closure = TakeClosure();
    running_ = closure != nullptr;
    lock.unlock();
    if (closure != nullptr) closure->Run();
  }

  bool running() const { return running_; }
  TKVx_Closure* TakeClosure() { return std::exchange(closure_, nullptr); }

 private:
  TKVx_Closure* closure_;
  ExecutorHandle handle_;
  bool running_ = false;
};

}  // namespace

void AddCancellable(Executor* executor, absl::Duration delay, TKVx_Closure* closure, ExecutorHandle* handle) {
  executor->ScheduleAfterForMigration(delay, util::functional::ToTask(new CancelWrapper(closure, handle)));
}

void AddCancellableAt(Executor* executor, absl::Time when, TKVx_Closure* closure, ExecutorHandle* handle) {
  executor->ScheduleAt(when, util::functional::ToTask(new CancelWrapper(closure, handle)));
}

bool Cancel(ExecutorHandle handle, absl::Duration timeout, TKVx_Closure** closure) {
  *closure = nullptr;
  const uint64_t shard_key = KeyOf(handle);
  if (shard_key == 0) return true;
  Shard* const shard = &ShardOf(handle);
  std::unique_lock lock(shard->mutex);
  VORBEL_CHECK(shard_key < shard->next_key);

  const auto found = shard->wrappers.find(shard_key);
  if (found == shard->wrappers.end()) return true;
  if (!found->second->running()) {
    *closure = found->second->TakeClosure();
    return true;
  }
  const auto is_gone = [&] { return !shard->wrappers.contains(shard_key); };
  return timeout > absl::ZeroDuration() &&
         shard->wrapper_gone.wait_until(lock, absl::ToChronoTime(absl::Now() + timeout), is_gone);
}

bool internal::IsActiveExecutorHandle(ExecutorHandle handle) {
  Shard& shard = ShardOf(handle);
  const std::lock_guard lock(shard.mutex);
  return shard.wrappers.contains(KeyOf(handle));
}

}  // namespace thread
