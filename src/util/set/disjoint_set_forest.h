#pragma once

#include <utility>

#include <absl/container/node_hash_map.h>

namespace util {

/// Union-find over hashable values, with union by rank and path compression.
template <typename T>
class DisjointSetForest {
 public:
  DisjointSetForest() = default;
  DisjointSetForest(const DisjointSetForest&) = delete;
  DisjointSetForest& operator=(const DisjointSetForest&) = delete;

  /// Adds `x` as a set of its own, unless it is a member already.
  void MakeSet(const T& x) { Add(x); }

  /// Joins the sets of `x` and `y`, adding either if it is new. On equal ranks the root of `x` stays the root.
  void Union(const T& x, const T& y) {
    Node* root = Root(Add(x));
    Node* other = Root(Add(y));
    if (root == other) return;
    if (root->rank < other->rank) std::swap(root, other);
    if (root->rank == other->rank) ++root->rank;
    other->parent = root;
    --num_sets_;
  }

  /// The member that stands for the set of `x`; a default-constructed value when `x` is not a member.
  const T& FindSet(const T& x) {
    const auto found = objects_.find(x);
    return found == objects_.end() ? empty_ : *Root(&found->second)->value;
  }

  int num_sets() const { return num_sets_; }

 private:
  struct Node {
    const T* value = nullptr;
    Node* parent = nullptr;  ///< Null at a root.
    int rank = 0;
  };

  Node* Add(const T& x) {
    const auto [entry, added] = objects_.try_emplace(x);
    if (added) {
      entry->second.value = &entry->first;
      ++num_sets_;
    }
    return &entry->second;
  }

  static Node* Root(Node* node) { return node->parent == nullptr ? node : node->parent = Root(node->parent); }

  absl::node_hash_map<T, Node> objects_;
  int num_sets_ = 0;
  T empty_{};
};

}  // namespace util
