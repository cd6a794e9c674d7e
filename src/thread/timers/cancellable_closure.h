#pragma once

#include <condition_variable>
#include <cstdint>
#include <limits>
#include <mutex>

#include "thread/closure.h"

namespace util::callback {

/// Wraps a closure so that one party can run it while another cancels it or waits for it. It starts with two
/// references: `Run` drops the runner's and `Unref` the owner's.
class CancellableClosure final : public TKVx_Closure {
 public:
  static constexpr int64_t kForever = std::numeric_limits<int64_t>::max();
  static constexpr int kRunInCaller = 1;

  enum class CancelResult { kRunning = 0, kCancelled = 1, kAlreadyCancelled = 2, kAlreadyDone = 3 };

  static CancellableClosure* New(TKVx_Closure* closure) { return new CancellableClosure(closure); }

  void Ref();
  void Unref();
  void CheckIsRepeatable() const override;
  void Run() override;

  /// Waits until the closure has run or been cancelled; false when the deadline (Unix milliseconds) comes first. With
  /// `kRunInCaller`, a closure that has not started runs here and now.
  bool WaitUntil(int64_t deadline_ms, int flags);
  /// Hands a closure that has not started to the caller; otherwise `*closure` is null.
  CancelResult Cancel(TKVx_Closure** closure);

 private:
  using Lock = std::unique_lock<std::mutex>;
  enum class State { kPending, kCancelled, kRunning, kDone };

  explicit CancellableClosure(TKVx_Closure* closure) : closure_(closure) {}
  ~CancellableClosure() override;
  void RunInternal(Lock& lock);
  void UnrefAndUnlock(Lock lock);

  std::mutex mutex_;
  std::condition_variable completed_;
  int refcount_ = 2;
  State state_ = State::kPending;
  TKVx_Closure* closure_;
};

}  // namespace util::callback
