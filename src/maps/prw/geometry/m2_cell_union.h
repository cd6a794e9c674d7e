#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include <absl/container/flat_hash_set.h>
#include <absl/functional/function_ref.h>

#include "maps/prw/geometry/m2_cell_id.h"

namespace maps_prw_geometry {

/// Limits on the cells with which a region is covered.
struct M2CovererOptions {
  int max_cells = 8;
  int min_level = 0;
  int max_level = M2CellId::kMaxLevel;
  int level_mod = 1;
};

/// A region of the world plane. Its cells are always normalised: sorted, disjoint, and with four siblings replaced by
/// their parent, so equal regions compare and hash equal.
class M2CellUnion {
 public:
  M2CellUnion() = default;
  explicit M2CellUnion(M2CellId cell) : cells_{cell} {}
  explicit M2CellUnion(const std::vector<M2CellId>& cells);
  explicit M2CellUnion(const absl::flat_hash_set<M2CellId>& cells);

  /// Covers a rectangle, which may reach across the seam.
  static M2CellUnion ForRectangle(const geometry3d::Rectangle<int>& rect, const M2CovererOptions& options = {});

  const std::vector<M2CellId>& cell_ids() const { return cells_; }
  auto begin() const { return cells_.begin(); }
  auto end() const { return cells_.end(); }
  size_t size() const { return cells_.size(); }
  bool empty() const { return cells_.empty(); }

  bool Contains(M2CellId cell) const;
  bool Contains(const M2CellUnion& other) const;
  bool Intersects(M2CellId cell) const;
  bool Intersects(const M2CellUnion& other) const;

  /// False only when the segment or curve certainly misses the region.
  bool MayIntersectLine(const Point2<int>& p, const Point2<int>& q) const;
  bool MayIntersectBezier(const Point2<int>& p0, const Point2<int>& p1, const Point2<int>& p2) const;

  /// Visits, in id order, each cell of `level` that meets the region, until `visit` returns false.
  void ForEachCellAtLevel(int level, absl::FunctionRef<bool(M2CellId)> visit) const;

  /// Replaces every cell finer than `level` by its ancestor at that level.
  void EnforceMaxCellLevel(int level);
  /// Coarsens to `level` and grows by one ring of cells of that level.
  void Expand(int level);
  /// Releases spare storage.
  void Pack() { cells_.shrink_to_fit(); }

  M2CellUnion Union(const M2CellUnion& other) const;
  M2CellUnion Intersection(const M2CellUnion& other) const;
  M2CellUnion Difference(const M2CellUnion& other) const;
  M2CellUnion& operator|=(M2CellId cell) { return *this |= M2CellUnion(cell); }
  M2CellUnion& operator|=(const M2CellUnion& other) { return *this = Union(other); }
  M2CellUnion& operator&=(const M2CellUnion& other) { return *this = Intersection(other); }
  M2CellUnion& operator-=(const M2CellUnion& other) { return *this = Difference(other); }

  friend bool operator==(const M2CellUnion&, const M2CellUnion&) = default;

  template <typename H>
  friend H AbslHashValue(H h, const M2CellUnion& region) {
    return H::combine(std::move(h), region.cells_);
  }

 private:
  /// Converts to and from the S2 types, which this much-included header keeps out of sight.
  struct S2Bridge;

  std::vector<M2CellId> cells_;
};

/// Collects the cells of points, segments and curves for a union.
class M2CellUnionBuilder {
 public:
  explicit M2CellUnionBuilder(size_t expected_cells = 0) { cells_.reserve(expected_cells); }

  M2CellUnionBuilder& Add(M2CellId cell);
  /// Adds the cells of `level` that the segment crosses, taking the shorter way round the world.
  M2CellUnionBuilder& AddLineSegment(int level, const Point2<int>& p, const Point2<int>& q);
  /// Adds cells of `level` that together cover the curve.
  M2CellUnionBuilder& AddBezier(int level, const Point2<int>& p0, const Point2<int>& p1, const Point2<int>& p2);
  /// Adds a block of three by three cells that covers the disc.
  M2CellUnionBuilder& ExpandAroundPointMeters(const Point2<int>& center, double radius_meters);

  bool empty() const { return cells_.empty(); }
  /// The cells as added, in no particular order.
  const absl::flat_hash_set<M2CellId>& cells() const { return cells_; }
  M2CellUnion Build() const { return M2CellUnion(cells_); }

 private:
  absl::flat_hash_set<M2CellId> cells_;
};

}  // namespace maps_prw_geometry
