#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <utility>
#include <vector>

#include "util/check.h"

/// Where a pool's workers get their work.
template <typename T>
class ThreadWorkerQueue {
 public:
  virtual ~ThreadWorkerQueue() = default;

  /// Waits while the queue is full.
  virtual void Put(T item) = 0;
  /// Ignores the capacity.
  virtual void ForcePut(T item) = 0;
  /// False when the queue is full.
  virtual bool TryPut(T item) = 0;
  /// False unless a consumer is free to take the item at once.
  virtual bool PutIfReadyToRun(T item) = 0;
  /// Waits while the queue is empty.
  virtual T Get() = 0;
  virtual int count() const = 0;
  virtual int capacity() const = 0;
};

namespace thread {

inline constexpr int kUnboundedCapacity = std::numeric_limits<int>::max();

/// A bounded, blocking, first-in first-out queue. An item wakes the consumer that began to wait last, whose caches are
/// warmest.
template <typename T>
class ProducerConsumerQueue final : public ThreadWorkerQueue<T> {
 public:
  explicit ProducerConsumerQueue(int n) : capacity_(n) { VORBEL_CHECK(n > 0); }

  void Put(T item) override {
    std::unique_lock lock(mutex_);
    not_full_.wait(lock, [this] { return count_ < capacity_; });
    Append(std::move(item));
  }

  void ForcePut(T item) override {
    const std::lock_guard lock(mutex_);
    Append(std::move(item));
  }

  bool TryPut(T item) override {
    const std::lock_guard lock(mutex_);
    if (count_ >= capacity_) return false;
    Append(std::move(item));
    return true;
  }

  bool PutIfReadyToRun(T item) override {
    const std::lock_guard lock(mutex_);
    if (count_ >= capacity_ || count_ >= std::ssize(waiters_)) return false;
    Append(std::move(item));
    return true;
  }

  T Get() override {
    std::unique_lock lock(mutex_);
    if (items_.empty()) {
      std::condition_variable not_empty;
      waiters_.push_back(&not_empty);
      not_empty.wait(lock, [this] { return !items_.empty(); });
      std::erase(waiters_, &not_empty);
    }
    T item = std::move(items_.front());
    items_.pop_front();
    --count_;
    not_full_.notify_one();
    if (!items_.empty()) WakeNewestWaiter();
    return item;
  }

  int count() const override { return count_; }
  int capacity() const override { return capacity_; }

 private:
  void Append(T item) {
    items_.push_back(std::move(item));
    ++count_;
    WakeNewestWaiter();
  }

  void WakeNewestWaiter() {
    if (!waiters_.empty()) waiters_.back()->notify_one();
  }

  const int capacity_;
  std::mutex mutex_;
  std::condition_variable not_full_;
  std::vector<std::condition_variable*> waiters_;
  std::deque<T> items_;
  std::atomic<int> count_ = 0;  // Readable without the mutex.
};

}  // namespace thread
