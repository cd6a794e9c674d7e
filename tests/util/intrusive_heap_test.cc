#include "util/intrusive_heap.h"

#include <array>
#include <random>
#include <set>

#include <gmock/gmock.h>

namespace ctl {
namespace {

struct Item {
  int key = 0;
  int64_t position = -1;
};

struct KeyLess {
  bool operator()(const Item* a, const Item* b) const { return a->key < b->key; }
};

struct PositionOf {
  int64_t& operator()(Item* item) const { return item->position; }
};

// Random pushes, withdrawals from anywhere and key changes, against an ordered set of the same keys.
TEST(IntrusiveHeap, KeepsTheSmallestOnTopWhateverIsWithdrawnOrChanged) {
  std::array<Item, 200> items;
  IntrusiveHeap<Item, KeyLess, PositionOf> heap;
  std::multiset<int> keys;
  std::mt19937 random(7);
  for (int step = 0; step < 5000; ++step) {
    Item& item = items[random() % items.size()];
    const int key = static_cast<int>(random() % 50);  // Many equal keys.
    if (!heap.Contains(&item)) {
      item.key = key;
      heap.Push(&item);
      keys.insert(key);
    } else if (random() % 2 == 0) {
      heap.Remove(&item);
      keys.erase(keys.find(item.key));
      EXPECT_EQ(item.position, -1);
    } else {
      keys.erase(keys.find(item.key));
      item.key = key;
      heap.Adjust(&item);
      keys.insert(key);
    }
    ASSERT_EQ(heap.empty(), keys.empty());
    if (!keys.empty()) {
      ASSERT_EQ(heap.top()->key, *keys.begin()) << "step " << step;
    }
  }
}

}  // namespace
}  // namespace ctl
