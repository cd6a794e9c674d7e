#include "thread/diagnostics/run_in_thread.h"

#include <algorithm>
#include <cerrno>

#include <absl/time/clock.h>
#include <execinfo.h>

#include "thread/threads/live_thread.h"
#include "util/check.h"

namespace {

std::atomic<RunInThread*> instance = nullptr;

int RequestSignal() { return SIGRTMIN + 4; }

struct sigaction CurrentAction() {
  struct sigaction action{};
  sigaction(RequestSignal(), nullptr, &action);
  return action;
}

}  // namespace

RunInThread::RunInThread() {
  VORBEL_CHECK(0 == sem_init(&delivered_, 0, 0));
  instance = this;
  if (CurrentAction().sa_handler != SIG_DFL) return;

  // The unwinder loads itself on first use, which a signal handler must not do.
  void* frame;
  backtrace(&frame, 1);

  struct sigaction action{};
  action.sa_sigaction = SignalHandler;
  action.sa_flags = SA_SIGINFO | SA_RESTART;
  sigfillset(&action.sa_mask);
  for (int signal : {SIGILL, SIGTRAP, SIGABRT, SIGFPE, SIGBUS, SIGSEGV, SIGTERM, SIGPROF})
    sigdelset(&action.sa_mask, signal);
  registered_ = sigaction(RequestSignal(), &action, nullptr) == 0;
}

RunInThread& RunInThread::Instance() {
  static auto* created = new RunInThread;
  return *created;
}

bool RunInThread::IsRegistered() { return CurrentAction().sa_sigaction == SignalHandler; }

bool RunInThread::Run(const LiveThread& target, Function function, int timeout_ms) {
  const std::lock_guard lock(mutex_);
  return RunLocked(target, function, timeout_ms);
}

bool RunInThread::TryRun(const LiveThread& target, Function function, int timeout_ms) {
  const std::unique_lock lock(mutex_, std::try_to_lock);
  return lock && RunLocked(target, function, timeout_ms);
}

bool RunInThread::RunLocked(const LiveThread& target, Function function, int timeout_ms) {
  if (!registered_) return false;
  function_ = &function;
  done_ = false;
  target_ = &target;
  NotifyThread(target, timeout_ms);
  if (target_.exchange(nullptr) != nullptr) return false;
  while (!done_) sem_wait(&delivered_);  // The target has begun, and uses the caller's stack until it is done.
  return true;
}

int RunInThread::NotifyThread(const LiveThread& target, int timeout_ms) {
  if (const int error = pthread_kill(target.pthread(), RequestSignal())) return error;
  while (!done_) {
    const timespec deadline = absl::ToTimespec(absl::Now() + absl::Milliseconds(std::max(timeout_ms, 0)));
    if (sem_timedwait(&delivered_, &deadline) != 0 && errno == ETIMEDOUT) return ETIMEDOUT;
  }
  return 0;
}

void RunInThread::SignalHandler(int, siginfo_t*, void* context) {
  const LiveThread* const self = Thread_GetMyLiveThread();
  if (self == nullptr) return;
  const int saved_errno = errno;
  RunInThread& request = *instance;
  if (const LiveThread* expected = self; request.target_.compare_exchange_strong(expected, nullptr)) {
    (*request.function_)(static_cast<const ucontext_t*>(context), *self);
    request.done_ = true;
  }
  sem_post(&request.delivered_);
  errno = saved_errno;
}
