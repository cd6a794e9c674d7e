#pragma once

#include <memory>
#include <mutex>
#include <utility>

namespace maps_prw_snapping {

/// A value shared between threads as an immutable snapshot, which may be null and is only ever replaced whole.
template <typename T>
class RcuView {
 public:
  explicit RcuView(std::unique_ptr<T> initial = nullptr) : current_(std::move(initial)) {}

  std::shared_ptr<const T> Get() const {
    const std::lock_guard lock(mutex_);
    return current_;
  }

  void Update(std::unique_ptr<T> replacement) { Exchange(std::move(replacement)); }

  /// Publishes `replacement` and hands out the snapshot that it replaces.
  std::shared_ptr<const T> Exchange(std::unique_ptr<T> replacement) {
    const std::lock_guard lock(mutex_);
    return std::exchange(current_, std::move(replacement));
  }

  /// Publishes `replacement` only if `expected` is still the current snapshot.
  bool TryUpdate(const std::shared_ptr<const T>& expected, std::unique_ptr<T> replacement) {
    const std::lock_guard lock(mutex_);
    if (current_ != expected) return false;
    current_ = std::move(replacement);
    return true;
  }

  /// Publishes `derive(snapshot)`, starting over if another thread got there first; so `derive` must have no effects.
  template <typename Derive>
  void UpdateLoop(Derive derive) {
    std::shared_ptr<const T> snapshot;
    do {
      snapshot = Get();
    } while (!TryUpdate(snapshot, derive(snapshot)));
  }

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<const T> current_;
};

}  // namespace maps_prw_snapping
