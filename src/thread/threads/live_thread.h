#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <absl/functional/function_ref.h>
#include <pthread.h>

namespace thread {
class Note;
}

/// A thread's entry in the process-wide registry. It lives until its thread ends, and outside that thread it may only
/// be used during a walk of the registry.
class LiveThread {
 public:
  static constexpr size_t kMaxCreatorFrames = 64;

  /// Registers the calling thread, which must have no entry yet.
  static LiveThread& MakeLive(std::string_view name_prefix, std::span<void* const> creator_stack = {});
  ~LiveThread();

  pthread_t pthread() const { return pthread_; }
  std::thread::id identity() const { return identity_; }
  int os_tid() const { return os_tid_; }
  const std::string& name_prefix() const { return name_prefix_; }
  const std::string& name() const { return name_; }  ///< The prefix, a slash and the thread id.
  std::span<void* const> creator_stack() const { return creator_stack_; }
  int64_t notes_version() const { return notes_version_; }

  /// Visits the notes, oldest first. With `wait` false it gives up, returning false, when they are being changed.
  bool ForEachNote(absl::FunctionRef<void(std::string_view)> visit, bool wait) const;

 private:
  friend class LiveThreadList;
  friend class thread::Note;

  LiveThread(std::string_view name_prefix, std::span<void* const> creator_stack);

  const pthread_t pthread_ = pthread_self();
  const std::thread::id identity_ = std::this_thread::get_id();
  const int os_tid_;
  const std::string name_prefix_;
  const std::string name_;
  const std::vector<void*> creator_stack_;

  // Guarded by the registry's mutex once the entry has left the pending stack.
  LiveThread* older_ = nullptr;
  LiveThread* newer_ = nullptr;
  LiveThread* next_pending_ = nullptr;
  int64_t generation_ = 0;
  int64_t visitors_ = 0;

  mutable std::mutex notes_mutex_;
  std::vector<const thread::Note*> notes_;
  std::atomic<int64_t> notes_version_ = 0;
};

/// The calling thread's entry, or null. Safe in a signal handler.
LiveThread* Thread_GetMyLiveThread();
/// Registers the calling thread unless it has an entry.
void Thread_RegisterExternalThread(std::string_view name_prefix);

inline int LiveThread_OS_TID(const LiveThread* entry) { return entry->os_tid(); }
inline pthread_t LiveThread_Pthread_TID(const LiveThread* entry) { return entry->pthread(); }
inline const char* LiveThread_NamePrefix(const LiveThread* entry) { return entry->name_prefix().c_str(); }
inline const char* LiveThread_Name(const LiveThread* entry) { return entry->name().c_str(); }
inline std::thread::id LiveThread_Identity(const LiveThread* entry) { return entry->identity(); }
/// Copies as many frames as fit and returns their number.
int LiveThread_CreatorStack(const LiveThread* entry, std::span<void*> frames);
std::vector<std::string> LiveThread_GetNotes(const LiveThread* entry);
inline bool LiveThread_ForEachNoteAsyncSignalSafe(const LiveThread* entry,
                                                  absl::FunctionRef<void(std::string_view)> visit) {
  return entry->ForEachNote(visit, /*wait=*/false);
}

namespace thread {

/// Says in stack dumps what the calling thread, which must be registered, is doing. Notes nest like scopes.
class Note {
 public:
  explicit Note(std::string_view text);
  Note(const Note&) = delete;
  Note& operator=(const Note&) = delete;
  ~Note();

  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

/// Visits the threads that are registered when the walk begins, oldest first, with no lock held.
void ForEachLiveThread(absl::FunctionRef<void(const LiveThread&)> visit);
/// As above without waiting or allocating: holds the registry throughout, and returns false when it is taken.
bool TryForEachLiveThread(absl::FunctionRef<void(const LiveThread&)> visit);

/// The text is not copied.
void InternalSetCurrentFiberName(std::string_view name);
std::string_view InternalGetCurrentFiberName();

/// Names the calling thread: "pool/12", "fiber (pool/12)", or "undefined" when it is not registered.
std::string DebugName();

}  // namespace thread
