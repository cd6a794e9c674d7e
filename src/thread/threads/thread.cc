#include "thread/threads/thread.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include <absl/strings/escaping.h>
#include <absl/time/clock.h>
#include <execinfo.h>
#include <sys/resource.h>
#include <unistd.h>

#include "thread/diagnostics/stack_dump.h"
#include "thread/threads/live_thread.h"
#include "thread/threads/watchers.h"
#include "util/check.h"

namespace {

constexpr int kCreatorFrames = 32;
constexpr size_t kMinStackBytes = 8192;
constexpr size_t kMaxSystemNameLength = 15;
constexpr int kCreateRetries = 20;

struct ExitHandlers {
  std::mutex mutex;
  std::vector<std::function<void()>> handlers;
};

ExitHandlers& GetExitHandlers() {
  static auto* exit_handlers = new ExitHandlers;
  return *exit_handlers;
}

size_t RoundUpToPages(size_t bytes) {
  const size_t page = sysconf(_SC_PAGESIZE);
  return (bytes + page - 1) / page * page;
}

class DetachedThread final : public ClosureThread {
 public:
  using ClosureThread::ClosureThread;

 private:
  void Run() override {
    const std::unique_ptr<DetachedThread> self(this);
    ClosureThread::Run();
  }
};

}  // namespace

Thread::Thread(const thread::Options& options, std::string_view name_prefix)
    : name_prefix_(name_prefix), options_(options) {
  if (!thread::IsValidThreadNamePrefix(name_prefix)) {
    VORBEL_LOG(kError) << "Thread name prefix \"" << absl::CEscape(name_prefix_)
                       << "\" contains a disallowed character: names may contain only A-Z, a-z, 0-9, - and _ and may "
                          "not start with a digit.";
  }
}

Thread::~Thread() {
  if (must_join_) {
    VORBEL_LOG(kError)
        << "Joinable thread was not joined.  This will likely leak resources associated with the thread.";
  }
}

void Thread::SetJoinable(bool joinable) {
  VORBEL_CHECK(!created_) << "Only call SetJoinable() *before* Start!";
  options_.joinable = joinable;
}

void Thread::SetNamePrefix(std::string_view name_prefix) {
  VORBEL_CHECK(!created_) << "Only call SetNamePrefix() *before* Start!";
  name_prefix_ = name_prefix;
  VORBEL_CHECK(thread::IsValidThreadNamePrefix(name_prefix))
      << "Thread name prefix \"" << absl::CEscape(name_prefix_) << "\" contains a disallowed character.";
}

void Thread::Start() {
  VORBEL_CHECK(!created_) << "Thread is not restartable! Do not call Start() more than once.";
  created_ = true;
  must_join_ = options_.joinable;
  thread::internal::InstallStackDumpHookOnce();
  thread::internal::StartWatchersOnce();

  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  ConfigureAttributes(attributes);
  creator_stack_.resize(kCreatorFrames);
  creator_stack_.resize(backtrace(creator_stack_.data(), kCreatorFrames));
  {
    const std::lock_guard lock(starting_);
    pthread_ = CreatePthread(attributes);
  }
  if (pthread_attr_destroy(&attributes) != 0) VORBEL_LOG(kFatal) << "pthread_attr_destroy failed";
}

void Thread::ConfigureAttributes(pthread_attr_t& attributes) const {
  pthread_attr_setscope(&attributes, PTHREAD_SCOPE_SYSTEM);
  pthread_attr_setdetachstate(&attributes, options_.joinable ? PTHREAD_CREATE_JOINABLE : PTHREAD_CREATE_DETACHED);

  const size_t minimum = std::max<size_t>(kMinStackBytes, PTHREAD_STACK_MIN);
  const size_t stack =
      RoundUpToPages(std::max(options_.stack_size ? options_.stack_size : thread::kDefaultStackBytes, minimum));
  if (const int error = pthread_attr_setstacksize(&attributes, stack)) {
    VORBEL_LOG(kFatal) << "pthread_attr_setstacksize: (" << std::strerror(error) << ") required_stack = " << stack
                       << ", PTHREAD_STACK_MIN= " << minimum;
  }
  const size_t guard = options_.guard_size ? RoundUpToPages(options_.guard_size) : thread::kDefaultGuardBytes;
  if (const int error = pthread_attr_setguardsize(&attributes, guard)) {
    VORBEL_LOG(kFatal) << "pthread_attr_setguardsize: (" << std::strerror(error) << ")";
  }

  if (options_.scheduling_policy == thread::SchedulingPolicy::kFifo) {
    VORBEL_CHECK(subcontainer_ == nullptr);
    const sched_param priority{options_.fifo_priority < 0 ? sched_get_priority_max(SCHED_FIFO) - 1
                                                          : options_.fifo_priority};
    pthread_attr_setinheritsched(&attributes, PTHREAD_EXPLICIT_SCHED);
    pthread_attr_setschedpolicy(&attributes, SCHED_FIFO);
    pthread_attr_setschedparam(&attributes, &priority);
  }
}

pthread_t Thread::CreatePthread(pthread_attr_t& attributes) {
  pthread_t handle{};
  const auto create = [&] { return pthread_create(&handle, &attributes, Body, this); };
  int error = create();
  if (error == EPERM && options_.scheduling_policy == thread::SchedulingPolicy::kFifo && geteuid() != 0) {
    VORBEL_LOG(kInfo) << "###### Warning: not running as root -- can't use high-priority threads";
    pthread_attr_setinheritsched(&attributes, PTHREAD_INHERIT_SCHED);
    error = create();
  }
  for (int retry = 0; error == EAGAIN && retry < kCreateRetries; ++retry) {
    error = create();
    if (error != EAGAIN) break;
    VORBEL_LOG(kInfo) << "pthread_create returned EAGAIN, trying again.";
    absl::SleepFor(absl::Milliseconds(100) + absl::Seconds(retry));
  }
  if (error == EAGAIN) {
    VORBEL_LOG(kFatal) << "pthread_create failed due to being unable to allocate resources (e.g. memory, tid) to "
                          "construct the thread. This generally indicates that you are trying to create too many "
                          "threads; either by implementation error (leaking threads, unbounded thread creation) or "
                          "configuration error (memory or address space limits).";
  }
  if (error != 0) VORBEL_LOG(kFatal) << "pthread_create: " << std::strerror(error);
  return handle;
}

void* Thread::Body(void* argument) {
  auto* self = static_cast<Thread*>(argument);
  pthread_cleanup_push(ThreadExitHandler, nullptr);
  {
    const std::lock_guard handle_is_stored(self->starting_);
  }
  const LiveThread& entry = LiveThread::MakeLive(self->name_prefix_, self->creator_stack_);
  pthread_setname_np(pthread_self(), entry.name().substr(0, kMaxSystemNameLength).c_str());
  if (self->options_.nice_level != 0) setpriority(PRIO_PROCESS, entry.os_tid(), self->options_.nice_level);
  self->Run();
  pthread_cleanup_pop(/*execute=*/0);
  return nullptr;
}

void Thread::Join() {
  VORBEL_CHECK(options_.joinable);
  VORBEL_CHECK(created_) << "Thread was not started before attempting to join";
  const int result = pthread_join(pthread_, nullptr);
  VORBEL_CHECK(0 == result) << ": Error code returned was " << result << ". "
                            << (result == EDEADLK ? "(Maybe thread tries to join itself?) " : "")
                            << "See the pthread_join man page for error codes.";
  must_join_ = false;
}

void Thread::RegisterExitHandler(std::function<void()> handler) {
  const std::lock_guard lock(GetExitHandlers().mutex);
  GetExitHandlers().handlers.push_back(std::move(handler));
}

void Thread::ThreadExitHandler(void*) {
  StderrThreadStackWriter standard_error;
  thread::internal::DumpCallingThread(standard_error);
  const std::lock_guard lock(GetExitHandlers().mutex);
  for (const auto& handler : GetExitHandlers().handlers) handler();
}

void StartDetachedThread(thread::Options options, std::string_view name_prefix, thread::Task task) {
  options.joinable = false;
  (new DetachedThread(options, name_prefix, std::move(task)))->Start();
}
