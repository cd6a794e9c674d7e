#pragma once

#include <cstddef>
#include <list>
#include <utility>

#include <absl/container/flat_hash_map.h>

namespace util {

/// A map of bounded size that forgets the entry used longest ago. Not thread-safe.
template <typename Key, typename Value, typename Hash = absl::Hash<Key>>
class LruCache {
 public:
  explicit LruCache(size_t capacity) : capacity_(capacity) {}
  LruCache(LruCache&&) = default;
  LruCache& operator=(LruCache&&) = default;

  /// The value for `key`, now the most recently used, or null. The pointer is valid until that entry is removed.
  Value* Find(const Key& key) {
    const auto found = index_.find(key);
    if (found == index_.end()) return nullptr;
    entries_.splice(entries_.begin(), entries_, found->second);
    return &found->second->second;
  }

  /// Adds or replaces the value for `key` as the most recently used.
  void Insert(Key key, Value value) {
    Erase(key);
    entries_.emplace_front(key, std::move(value));
    index_.emplace(std::move(key), entries_.begin());
    TrimTo(capacity_);
  }

  bool Erase(const Key& key) {
    const auto node = index_.extract(key);
    if (node) entries_.erase(node.mapped());
    return !node.empty();
  }

  /// Forgets the oldest entries until at most `count` remain.
  void TrimTo(size_t count) {
    while (entries_.size() > count) {
      index_.erase(entries_.back().first);
      entries_.pop_back();
    }
  }

  void Clear() { TrimTo(0); }
  bool Contains(const Key& key) const { return index_.contains(key); }
  size_t size() const { return entries_.size(); }
  size_t capacity() const { return capacity_; }
  /// The keys and values, most recently used first.
  const auto& entries() const { return entries_; }

 private:
  using Entries = std::list<std::pair<Key, Value>>;

  size_t capacity_;
  Entries entries_;  // Most recently used first.
  absl::flat_hash_map<Key, typename Entries::iterator, Hash> index_;
};

}  // namespace util
