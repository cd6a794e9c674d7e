#include "thread/threads/live_thread.h"

#include <algorithm>
#include <condition_variable>
#include <limits>
#include <memory>

#include <absl/strings/str_cat.h>
#include <unistd.h>

#include "util/check.h"

namespace {

thread_local std::unique_ptr<LiveThread> my_live_thread_holder;
// Unlike the holder, this needs no initialisation on first use, so a signal handler may read it.
constinit thread_local LiveThread* my_live_thread = nullptr;
constinit thread_local std::string_view my_fiber_name;

}  // namespace

/// The registry. New threads wait on a lock-free stack, so that starting one never waits for a walk.
class LiveThreadList {
 public:
  static LiveThreadList& Get() {
    static auto* live_threads = new LiveThreadList;
    return *live_threads;
  }

  void Add(LiveThread& entry) {
    entry.next_pending_ = pending_.load();
    while (!pending_.compare_exchange_weak(entry.next_pending_, &entry)) {
    }
  }

  void Remove(LiveThread& entry) {
    std::unique_lock lock(mutex_);
    Drain();
    entry.generation_ = std::numeric_limits<int64_t>::max();
    visit_ended_.wait(lock, [&] { return entry.visitors_ == 0; });
    (entry.older_ ? entry.older_->newer_ : oldest_) = entry.newer_;
    (entry.newer_ ? entry.newer_->older_ : newest_) = entry.older_;
  }

  void Walk(absl::FunctionRef<void(const LiveThread&)> visit) {
    std::unique_lock lock(mutex_);
    Drain();
    const int64_t generation = generation_;
    for (LiveThread* entry = oldest_; entry != nullptr; entry = entry->newer_) {
      if (entry->generation_ > generation) continue;
      ++entry->visitors_;
      lock.unlock();
      visit(*entry);
      lock.lock();
      if (--entry->visitors_ == 0) visit_ended_.notify_all();
    }
  }

  bool TryWalk(absl::FunctionRef<void(const LiveThread&)> visit) {
    const std::unique_lock lock(mutex_, std::try_to_lock);
    if (!lock) return false;
    Drain();
    for (const LiveThread* entry = oldest_; entry != nullptr; entry = entry->newer_) visit(*entry);
    return true;
  }

 private:
  // The stack holds the newest first, so each entry goes in just before the one drained last.
  void Drain() {
    ++generation_;
    LiveThread* const older = newest_;
    LiveThread* newer = nullptr;
    for (LiveThread* entry = pending_.exchange(nullptr); entry != nullptr; entry = entry->next_pending_) {
      entry->generation_ = generation_;
      entry->older_ = older;
      entry->newer_ = newer;
      (older ? older->newer_ : oldest_) = entry;
      (newer ? newer->older_ : newest_) = entry;
      newer = entry;
    }
  }

  std::atomic<LiveThread*> pending_ = nullptr;
  std::mutex mutex_;
  std::condition_variable visit_ended_;
  LiveThread* oldest_ = nullptr;
  LiveThread* newest_ = nullptr;
  int64_t generation_ = 0;
};

[[maybe_unused]] static const LiveThread& main_thread = LiveThread::MakeLive("main");

LiveThread::LiveThread(std::string_view name_prefix, std::span<void* const> creator_stack)
    : os_tid_(gettid()),
      name_prefix_(name_prefix.empty() ? "unnamed" : name_prefix),
      name_(absl::StrCat(name_prefix_, "/", os_tid_)),
      creator_stack_(creator_stack.begin(), creator_stack.end()) {}

LiveThread& LiveThread::MakeLive(std::string_view name_prefix, std::span<void* const> creator_stack) {
  VORBEL_CHECK(my_live_thread == nullptr) << "A thread is made live once.";
  my_live_thread_holder.reset(
      new LiveThread(name_prefix, creator_stack.first(std::min(creator_stack.size(), kMaxCreatorFrames))));
  my_live_thread = my_live_thread_holder.get();
  LiveThreadList::Get().Add(*my_live_thread);
  return *my_live_thread;
}

LiveThread::~LiveThread() {
  LiveThreadList::Get().Remove(*this);
  my_live_thread = nullptr;
}

bool LiveThread::ForEachNote(absl::FunctionRef<void(std::string_view)> visit, bool wait) const {
  const auto lock = wait ? std::unique_lock(notes_mutex_) : std::unique_lock(notes_mutex_, std::try_to_lock);
  if (!lock) return false;
  for (const thread::Note* note : notes_) visit(note->text());
  return true;
}

LiveThread* Thread_GetMyLiveThread() { return my_live_thread; }

void Thread_RegisterExternalThread(std::string_view name_prefix) {
  if (my_live_thread == nullptr) LiveThread::MakeLive(name_prefix);
}

int LiveThread_CreatorStack(const LiveThread* entry, std::span<void*> frames) {
  const size_t count = std::min(frames.size(), entry->creator_stack().size());
  std::copy_n(entry->creator_stack().begin(), count, frames.begin());
  return static_cast<int>(count);
}

std::vector<std::string> LiveThread_GetNotes(const LiveThread* entry) {
  std::vector<std::string> notes;
  entry->ForEachNote([&](std::string_view text) { notes.emplace_back(text); }, /*wait=*/true);
  return notes;
}

namespace thread {

Note::Note(std::string_view text) : text_(text) {
  VORBEL_CHECK(my_live_thread != nullptr) << "Only a registered thread can hold notes.";
  const std::lock_guard lock(my_live_thread->notes_mutex_);
  my_live_thread->notes_.push_back(this);
  ++my_live_thread->notes_version_;
}

Note::~Note() {
  const std::lock_guard lock(my_live_thread->notes_mutex_);
  my_live_thread->notes_.pop_back();
  ++my_live_thread->notes_version_;
}

void ForEachLiveThread(absl::FunctionRef<void(const LiveThread&)> visit) { LiveThreadList::Get().Walk(visit); }

bool TryForEachLiveThread(absl::FunctionRef<void(const LiveThread&)> visit) {
  return LiveThreadList::Get().TryWalk(visit);
}

void InternalSetCurrentFiberName(std::string_view name) { my_fiber_name = name; }

std::string_view InternalGetCurrentFiberName() { return my_fiber_name; }

std::string DebugName() {
  if (my_live_thread == nullptr) return "undefined";
  if (my_fiber_name.empty()) return my_live_thread->name();
  return absl::StrCat(std::string(my_fiber_name), " (", my_live_thread->name(), ")");
}

}  // namespace thread
