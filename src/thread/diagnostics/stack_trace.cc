#include "thread/diagnostics/stack_trace.h"

#include <algorithm>
#include <atomic>

#include <execinfo.h>

#include "thread/threads/live_thread.h"

namespace {

constinit thread_local std::string_view current_status;
std::atomic<base::RequestInfo (*)()> request_info_hook = nullptr;

void* ProgramCounter([[maybe_unused]] const ucontext_t& context) {
#if defined(__x86_64__)
  return reinterpret_cast<void*>(context.uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
  return reinterpret_cast<void*>(context.uc_mcontext.pc);
#else
  return nullptr;
#endif
}

void CopyTerminated(std::string_view text, std::span<char> buffer) {
  buffer[text.copy(buffer.data(), buffer.size() - 1)] = '\0';
}

void GatherStackTrace(StackTrace& trace, const ucontext_t* context) {
  FillStackTrace(&trace, context, /*skip=*/1);
  FillCurrentRequestInfo(&trace);
}

bool FetchStackTrace(const LiveThread& entry, const Thread_ProcessStackTracesArg& request,
                     const ucontext_t* own_context, StackTrace& trace) {
  if (&entry == Thread_GetMyLiveThread()) {
    GatherStackTrace(trace, own_context);
    return true;
  }
  const auto gather = [&](const ucontext_t* interrupted, const LiveThread&) { GatherStackTrace(trace, interrupted); };
  RunInThread& runner = RunInThread::Instance();
  return request.signal_safe ? runner.TryRun(entry, gather, request.timeout_ms)
                             : runner.Run(entry, gather, request.timeout_ms);
}

}  // namespace

void base::SetCurrentThreadStatus(std::string_view status) { current_status = status; }

void base::SetRequestInfoHook(RequestInfo (*hook)()) { request_info_hook = hook; }

void FillStackTrace(StackTrace* trace, const ucontext_t* context, int skip) {
  trace->context = context ? *context : ucontext_t{};

  std::array<void*, 96> buffer;  // With room for the frames that are skipped.
  const std::span<void*> all(buffer.data(), backtrace(buffer.data(), buffer.size()));
  auto next = all.begin() + std::clamp<ptrdiff_t>(skip + 1, 0, std::ssize(all));
  trace->depth = 0;
  if (void* interrupted = ProgramCounter(trace->context)) {
    trace->pcs[trace->depth++] = interrupted;
    if (const auto found = std::ranges::find(all, interrupted); found != all.end()) next = found + 1;
  }
  while (next != all.end() && trace->depth < std::ssize(trace->pcs)) trace->pcs[trace->depth++] = *next++;

  trace->stack_size = trace->stack_usage = 0;
  CopyTerminated(current_status, trace->status);
  CopyTerminated(thread::InternalGetCurrentFiberName(), trace->fiber_name);
  const LiveThread* self = Thread_GetMyLiveThread();
  trace->notes_version = self ? self->notes_version() : 0;
}

void FillCurrentRequestInfo(StackTrace* trace) {
  const auto hook = request_info_hook.load();
  trace->request = hook ? hook() : base::RequestInfo{};
}

int StackTrace_GetPCs(const StackTrace* trace, std::span<void*> frames) {
  const size_t count = std::min(frames.size(), trace->frames().size());
  std::copy_n(trace->pcs.begin(), count, frames.begin());
  return static_cast<int>(count);
}

int Thread_ProcessStackTraces(const Thread_ProcessStackTracesArg& request, const ucontext_t* context) {
  int missing = 0;
  const auto visit = [&](const LiveThread& entry) {
    if (request.filter && !request.filter(entry)) return;
    if (!request.process_stack && !request.process_info) return;
    StackTrace storage;
    const StackTrace* trace = FetchStackTrace(entry, request, context, storage) ? &storage : nullptr;
    if (trace == nullptr) ++missing;
    if (request.process_stack) request.process_stack(entry, trace);
    if (request.process_info) {
      request.process_info({&entry, trace ? trace->fiber_name.data() : nullptr, trace ? trace->status.data() : nullptr,
                            trace, entry.creator_stack()});
    }
  };
  if (request.signal_safe) return thread::TryForEachLiveThread(visit) ? missing : -1;
  thread::ForEachLiveThread(visit);
  return missing;
}

int Thread_ForEach(const LiveThreadFilter& filter, RunInThread::Function function, int timeout_ms) {
  int failures = 0;
  thread::ForEachLiveThread([&](const LiveThread& entry) {
    if ((!filter || filter(entry)) && !RunInThread::Instance().Run(entry, function, timeout_ms)) ++failures;
  });
  return failures;
}
