#pragma once

#include <cstdint>
#include <vector>

#include "util/check.h"

namespace ctl {

/// A binary min-heap of pointers in which every element records its own position, so that any element can be withdrawn
/// in logarithmic time. `LinkAccess` gives a reference to an element's position, which is -1 outside the heap.
template <typename T, typename Compare, typename LinkAccess>
class IntrusiveHeap {
 public:
  bool empty() const { return items_.empty(); }

  T* top() const {
    VORBEL_CHECK(!empty());
    return items_.front();
  }

  bool Contains(T* t) const {
    const int64_t position = LinkAccess{}(t);
    return position >= 0 && position < std::ssize(items_) && items_[position] == t;
  }

  void Push(T* t) {
    items_.push_back(t);
    SiftUp(t, std::ssize(items_) - 1);
  }

  void Remove(T* t) {
    VORBEL_CHECK(Contains(t));
    T* last = items_.back();
    items_.pop_back();
    if (last != t) {
      Place(last, LinkAccess{}(t));
      Adjust(last);
    }
    LinkAccess{}(t) = -1;
  }

  /// Restores the order after the key of `t` has changed.
  void Adjust(T* t) {
    VORBEL_CHECK(Contains(t));
    SiftUp(t, LinkAccess{}(t));
    SiftDown(t, LinkAccess{}(t));
  }

 private:
  void Place(T* t, int64_t position) {
    items_[position] = t;
    LinkAccess{}(t) = position;
  }

  void SiftUp(T* t, int64_t position) {
    while (position > 0) {
      const int64_t parent = (position - 1) / 2;
      if (Compare{}(items_[parent], t)) break;
      Place(items_[parent], position);
      position = parent;
    }
    Place(t, position);
  }

  void SiftDown(T* t, int64_t position) {
    for (int64_t child = 2 * position + 1; child < std::ssize(items_); child = 2 * position + 1) {
      if (child + 1 < std::ssize(items_) && Compare{}(items_[child + 1], items_[child])) ++child;
      if (Compare{}(t, items_[child])) break;
      Place(items_[child], position);
      position = child;
    }
    Place(t, position);
  }

  std::vector<T*> items_;
};

}  // namespace ctl
