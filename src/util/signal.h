#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "util/listener_set.h"

/// Keeps an observation going; destroying or resetting the token ends it. It may outlive what it observes.
class [[nodiscard]] Observation {
 public:
  Observation() = default;
  explicit Observation(std::function<void()> end) : end_(std::move(end)) {}
  Observation(Observation&& other) noexcept : end_(std::exchange(other.end_, nullptr)) {}
  Observation& operator=(Observation&& other) noexcept {
    if (this != &other) {
      reset();
      end_ = std::exchange(other.end_, nullptr);
    }
    return *this;
  }
  ~Observation() { reset(); }

  void reset() {
    if (auto end = std::exchange(end_, nullptr)) end();
  }
  explicit operator bool() const { return end_ != nullptr; }

 private:
  std::function<void()> end_;
};

/// Tells observers of a change, in the order they began to observe. An observer may end any observation or destroy the
/// signal; an ended observation is not called again, even in the round under way. Not thread-safe.
template <typename... Args>
class Signal {
 public:
  using Callback = std::function<void(Args...)>;

  Observation observe(Callback callback) const {
    auto slot = std::make_shared<Slot>(Slot{std::move(callback)});
    slots_.add(slot);
    return Observation([slot] { slot->active = false; });
  }

  void emit(Args... args) const {
    for (const auto& slot : slots_.snapshot()) {
      if (slot->active) slot->callback(args...);
    }
  }

  bool hasObservers() const { return !slots_.empty(); }

 private:
  struct Slot {
    Callback callback;
    bool active = true;
  };

  mutable ListenerSet<Slot> slots_;  // Observing does not change what is observed.
};
