#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "util/check.h"

namespace maps_prw_snapping {

/// A fixed number of equally sized slots in one block, so that hypotheses come and go without heap traffic.
/// The pool never destroys an object by itself: pass each one to `Destroy`, or it keeps its map tile alive.
class AllocationPool {
 public:
  AllocationPool(size_t alignment, size_t object_size, uint16_t num_objects);
  ~AllocationPool();
  AllocationPool(const AllocationPool&) = delete;
  AllocationPool& operator=(const AllocationPool&) = delete;

  /// A pool whose slots fit `T`.
  template <typename T>
  static AllocationPool For(uint16_t num_objects) {
    return AllocationPool(alignof(T), sizeof(T), num_objects);
  }

  /// Constructs `T(id, args...)` in a free slot, the id being the new allocation count. Null when the pool is full.
  template <typename T, typename... Args>
  T* Create(Args&&... args) {
    VORBEL_CHECK(sizeof(T) <= object_size_ && alignof(T) <= alignment_);
    void* slot = Allocate();
    return slot == nullptr ? nullptr : new (slot) T(AllocationCount(), std::forward<Args>(args)...);
  }

  /// Destroys an object made by `Create` and frees its slot.
  template <typename T>
  void Destroy(T* object) {
    void* slot = object;
    if constexpr (std::is_polymorphic_v<T>) slot = dynamic_cast<void*>(object);
    object->~T();
    Free(slot);
  }

  /// The slot freed last, or else the highest unused one; null when there is none.
  void* Allocate();
  void Free(void* slot);

  bool HasFreeSlot() const { return !free_list_.empty(); }
  size_t ObjectSize() const { return object_size_; }
  /// How many slots have ever been handed out.
  int AllocationCount() const { return static_cast<int>(allocation_count_); }

 private:
  std::vector<uint16_t> free_list_;
  std::byte* pool_memory_;
  size_t num_objects_;
  size_t alignment_;
  size_t object_size_;
  uint32_t allocation_count_ = 0;
};

}  // namespace maps_prw_snapping
