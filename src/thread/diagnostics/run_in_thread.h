#pragma once

#include <atomic>
#include <csignal>
#include <mutex>

#include <absl/functional/function_ref.h>
#include <semaphore.h>
#include <ucontext.h>

class LiveThread;

/// Runs a function inside another registered thread by sending it a signal. The function runs in a signal handler and
/// may do only what is safe there.
class RunInThread {
 public:
  using Function = absl::FunctionRef<void(const ucontext_t* interrupted, const LiveThread& self)>;

  /// Installs the signal handler on first use, unless the host handles that signal itself.
  static RunInThread& Instance();
  static bool IsRegistered();

  /// Returns whether the target ran the function. The entry must stay valid, as it does during a walk of the registry.
  bool Run(const LiveThread& target, Function function, int timeout_ms);
  /// As `Run`, but false at once while another request is under way.
  bool TryRun(const LiveThread& target, Function function, int timeout_ms);

 private:
  RunInThread();
  bool RunLocked(const LiveThread& target, Function function, int timeout_ms);
  int NotifyThread(const LiveThread& target, int timeout_ms);
  static void SignalHandler(int signal, siginfo_t* info, void* context);

  std::mutex mutex_;  // One request at a time.
  sem_t delivered_;
  bool registered_ = false;
  const Function* function_ = nullptr;
  // Whoever takes the target out owns the request: the handler to run it, or the requester to give it up.
  std::atomic<const LiveThread*> target_ = nullptr;
  std::atomic<bool> done_ = false;
};
