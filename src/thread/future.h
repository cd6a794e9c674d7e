#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

#include <absl/functional/any_invocable.h>
#include <absl/time/time.h>

#include "thread/executor.h"

namespace thread {

/// A value that may arrive later and from another thread. Copies share that one value.
template <typename T>
class Future {
 public:
  using Producer = absl::AnyInvocable<T() &&>;

  /// A future that waits for `Return`, or for someone to run its deferred `producer`. `on_delete` runs once the last
  /// copy is gone and the value is destroyed.
  explicit Future(Producer producer = nullptr, Task on_delete = nullptr)
      : state_(std::make_shared<State>(std::move(producer), std::move(on_delete))) {}

  bool ready() const {
    const std::lock_guard lock(state_->mutex);
    return state_->HasValue();
  }

  /// Waits at most `timeout` for the value, and never runs the producer. Test `ready` afterwards.
  void Get(absl::Duration timeout) const {
    using Clock = std::chrono::steady_clock;
    const auto has_value = [this] { return state_->HasValue(); };
    std::unique_lock lock(state_->mutex);
    const Clock::time_point now = Clock::now();
    const Clock::duration wait = absl::ToChronoNanoseconds(std::max(timeout, absl::ZeroDuration()));
    if (wait >= Clock::time_point::max() - now) {
      state_->delivered.wait(lock, has_value);
    } else {
      state_->delivered.wait_until(lock, now + wait, has_value);
    }
  }

  /// Runs the producer if nobody has yet, and waits for the value. It lives as long as any copy of the future, and a
  /// sole consumer may move from it.
  T& Get() const {
    RunProducer();
    std::unique_lock lock(state_->mutex);
    state_->delivered.wait(lock, [this] { return state_->HasValue(); });
    return *state_->value;
  }

  /// Delivers the value. Only the first delivery counts.
  void Return(T value) const {
    {
      const std::lock_guard lock(state_->mutex);
      if (state_->HasValue()) return;
      state_->value.emplace(std::move(value));
    }
    state_->delivered.notify_all();
  }

  /// Runs the deferred producer on the calling thread, unless it was already started or is no longer needed.
  void RunProducer() const {
    if (Producer producer = TakeProducer()) Return(std::move(producer)());
  }

 private:
  struct State {
    State(Producer deferred, Task cleanup) : producer(std::move(deferred)), on_delete(std::move(cleanup)) {}
    ~State() {
      value.reset();
      if (on_delete) std::move(on_delete)();
    }
    bool HasValue() const { return value.has_value(); }

    // Standard primitives rather than abseil's, so that the thread sanitizer sees the value handed over.
    std::mutex mutex;
    std::condition_variable delivered;
    std::optional<T> value;
    Producer producer;
    Task on_delete;
  };

  Producer TakeProducer() const {
    const std::lock_guard lock(state_->mutex);
    return state_->HasValue() ? nullptr : std::exchange(state_->producer, nullptr);
  }

  std::shared_ptr<State> state_;
};

/// The future result of running `producer` on `executor`. An untimed `Get` runs it itself if the executor has not yet.
template <typename Function, typename T = std::invoke_result_t<Function>>
Future<T> ScheduleFuture(Executor* executor, Function producer) {
  Future<T> future(std::move(producer));
  executor->Schedule([future] { future.RunProducer(); });
  return future;
}

}  // namespace thread

namespace concurrent {

/// A future that is ready at once and runs `on_delete` when its last copy is gone.
template <typename T>
thread::Future<T> PastWithOnDelete(T value, thread::Task on_delete) {
  thread::Future<T> future(nullptr, std::move(on_delete));
  future.Return(std::move(value));
  return future;
}

/// A future that is ready at once.
template <typename T>
thread::Future<T> Past(T value) {
  return PastWithOnDelete<T>(std::move(value), nullptr);
}

/// A pending future and the function that delivers its value.
template <typename T>
std::pair<thread::Future<T>, absl::AnyInvocable<void(T) &&>> MakeFuturePair() {
  thread::Future<T> future;
  return {future, [future](T value) { future.Return(std::move(value)); }};
}

}  // namespace concurrent
