#include "maps/prw/snapping/hypotheses/allocation_pool.h"

#include <numeric>

namespace maps_prw_snapping {

AllocationPool::AllocationPool(size_t alignment, size_t object_size, uint16_t num_objects)
    : pool_memory_(
          static_cast<std::byte*>(::operator new(num_objects* object_size, std::align_val_t{alignment}, std::nothrow))),
      num_objects_(pool_memory_ == nullptr ? 0 : num_objects),
      alignment_(alignment),
      object_size_(object_size) {
  free_list_.resize(num_objects_);
  std::iota(free_list_.begin(), free_list_.end(), uint16_t{0});
}

AllocationPool::~AllocationPool() { ::operator delete(pool_memory_, std::align_val_t{alignment_}); }

void* AllocationPool::Allocate() {
  if (free_list_.empty()) return nullptr;
  const size_t object_index = free_list_.back();
  free_list_.pop_back();
  ++allocation_count_;
  return pool_memory_ + object_index * object_size_;
}

void AllocationPool::Free(void* slot) {
  const auto* ptr = static_cast<const std::byte*>(slot);
  VORBEL_CHECK(ptr >= pool_memory_);
  VORBEL_CHECK(ptr < pool_memory_ + num_objects_ * object_size_);
  const auto byte_offset = static_cast<size_t>(ptr - pool_memory_);
  const size_t object_index = byte_offset / object_size_;
  VORBEL_CHECK(object_index * object_size_ == byte_offset);
  free_list_.push_back(static_cast<uint16_t>(object_index));
}

}  // namespace maps_prw_snapping
