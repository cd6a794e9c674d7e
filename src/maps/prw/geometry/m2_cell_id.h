#pragma once

#include <compare>
#include <cstdint>
#include <utility>
#include <vector>

#include "maps/prw/geometry/world_units.h"

namespace maps_prw_geometry {

/// A square of the quadtree over the world plane, numbered like the S2 cells of face 0. Level 0 is the whole plane and
/// level 30 one world unit. Leaf coordinates (i, j) count from the plane's south-west corner.
class M2CellId {
 public:
  static constexpr int kMaxLevel = 30;

  /// An id that no cell has.
  constexpr M2CellId() = default;
  constexpr explicit M2CellId(uint64_t id) : id_(id) {}
  /// The leaf cell of a point, its x wrapped and its y clamped into the plane.
  static M2CellId FromPoint(const Point2<int>& p);
  static M2CellId FromIJ(int i, int j);

  /// The side of a cell in world units.
  static constexpr int SizeAtLevel(int level) { return kWorldSize >> level; }
  /// The finest level whose cells are at least `size` world units wide.
  static int LevelForSize(int64_t size);

  constexpr uint64_t id() const { return id_; }
  int level() const;
  /// The cell of that level which holds this one.
  M2CellId parent(int level) const;
  /// The finest cell that holds both this one and `other`.
  M2CellId CommonAncestor(M2CellId other) const;
  /// The first and last leaf cells inside this one.
  M2CellId range_min() const;
  M2CellId range_max() const;
  /// The world points inside the cell.
  geometry3d::Rectangle<int> GetBound() const;

  /// Appends the cells of `level`, at least as fine as this one's, that touch it. They wrap at the seam, stop at the
  /// plane's top and bottom, and may repeat.
  void AppendAllS2Neighbors(int level, std::vector<M2CellId>* out) const;

  friend constexpr auto operator<=>(M2CellId, M2CellId) = default;

  template <typename H>
  friend H AbslHashValue(H h, M2CellId cell) {
    return H::combine(std::move(h), cell.id_);
  }

 private:
  static void InsertNeighbour(int i, int j, int level, std::vector<M2CellId>* out);

  uint64_t id_ = 0;
};

}  // namespace maps_prw_geometry
