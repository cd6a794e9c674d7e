#include "thread/timers/cancellable_closure.h"

#include <utility>

#include <absl/time/time.h>

#include "util/check.h"

namespace util::callback {

CancellableClosure::~CancellableClosure() {
  if (closure_ != nullptr && !closure_->IsRepeatable()) delete closure_;
}

void CancellableClosure::Ref() {
  const Lock lock(mutex_);
  ++refcount_;
}

void CancellableClosure::Unref() { UnrefAndUnlock(Lock(mutex_)); }

void CancellableClosure::UnrefAndUnlock(Lock lock) {
  const bool last = --refcount_ == 0;
  VORBEL_CHECK(this->refcount_ >= 0);
  lock.unlock();
  if (last) delete this;
}

void CancellableClosure::CheckIsRepeatable() const { VORBEL_LOG(kFatal) << "A CancellableClosure is not repeatable."; }

void CancellableClosure::Run() {
  Lock lock(mutex_);
  RunInternal(lock);
  UnrefAndUnlock(std::move(lock));
}

void CancellableClosure::RunInternal(Lock& lock) {
  if (state_ == State::kRunning) return;  // A waiter is running it, and will say when it is done.
  if (state_ == State::kPending) {
    TKVx_Closure* const closure = std::exchange(closure_, nullptr);
    state_ = State::kRunning;
    lock.unlock();
    closure->Run();
    lock.lock();
  }
  state_ = State::kDone;
  completed_.notify_all();
}

bool CancellableClosure::WaitUntil(int64_t deadline_ms, int flags) {
  Lock lock(mutex_);
  VORBEL_CHECK(this->refcount_ > 0) << "Call to CancellableClosure::WaitUntil with reference count==0";
  if ((flags & kRunInCaller) != 0 && state_ == State::kPending) RunInternal(lock);
  const auto is_complete = [this] { return state_ == State::kCancelled || state_ == State::kDone; };
  if (deadline_ms != kForever)
    return completed_.wait_until(lock, absl::ToChronoTime(absl::FromUnixMillis(deadline_ms)), is_complete);
  completed_.wait(lock, is_complete);
  return true;
}

CancellableClosure::CancelResult CancellableClosure::Cancel(TKVx_Closure** closure) {
  const Lock lock(mutex_);
  *closure = std::exchange(closure_, nullptr);
  switch (state_) {
    case State::kRunning:
      return CancelResult::kRunning;
    case State::kCancelled:
      return CancelResult::kAlreadyCancelled;
    case State::kDone:
      return CancelResult::kAlreadyDone;
    case State::kPending:
      break;
  }
  state_ = State::kCancelled;
  completed_.notify_all();
  return CancelResult::kCancelled;
}

}  // namespace util::callback
