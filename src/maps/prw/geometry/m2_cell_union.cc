#include "maps/prw/geometry/m2_cell_union.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include <s2/s2cell_union.h>
#include <s2/s2r2rect.h>
#include <s2/s2region_coverer.h>

#include "util/check.h"

namespace maps_prw_geometry {
namespace {

// How many cells a shape's longest extent may span when it is rasterised for an intersection test.
constexpr int kCellsAcrossLine = 8;
constexpr int kCellsAcrossBezier = 16;
constexpr size_t kExpectedLineCells = 20;
constexpr size_t kExpectedBezierCells = 36;

template <typename Cells>
std::vector<S2CellId> ToS2Ids(const Cells& cells) {
  std::vector<S2CellId> ids;
  ids.reserve(cells.size());
  for (const M2CellId cell : cells) ids.emplace_back(cell.id());
  return ids;
}

R2Point LeafCenter(int x, int y) { return S2CellId(M2CellId::FromPoint({x, y}).id()).GetCenterST(); }

int64_t Extent(const Point2<int>& p, const Point2<int>& q) {
  return std::max(std::abs(int64_t{q.x} - p.x), std::abs(int64_t{q.y} - p.y));
}

M2CellId Coarsened(M2CellId cell, int level) { return cell.level() > level ? cell.parent(level) : cell; }

/// The first of the sorted cells that does not end before `cell` begins.
auto FirstReaching(const std::vector<M2CellId>& cells, M2CellId cell) {
  return std::ranges::lower_bound(cells, cell.range_min(), {}, &M2CellId::range_max);
}

}  // namespace

struct M2CellUnion::S2Bridge {
  static S2CellUnion To(const M2CellUnion& region) { return S2CellUnion::FromNormalized(ToS2Ids(region.cells_)); }

  static M2CellUnion From(const S2CellUnion& cells) {
    M2CellUnion region;
    region.cells_.reserve(cells.size());
    for (const S2CellId id : cells) region.cells_.emplace_back(id.id());
    return region;
  }
};

M2CellUnion::M2CellUnion(const std::vector<M2CellId>& cells)
    : M2CellUnion(S2Bridge::From(S2CellUnion(ToS2Ids(cells)))) {}

M2CellUnion::M2CellUnion(const absl::flat_hash_set<M2CellId>& cells)
    : M2CellUnion(S2Bridge::From(S2CellUnion(ToS2Ids(cells)))) {}

M2CellUnion M2CellUnion::ForRectangle(const geometry3d::Rectangle<int>& rect, const M2CovererOptions& options) {
  if (rect.IsEmpty()) return {};
  S2RegionCoverer coverer;
  coverer.mutable_options()->set_max_cells(options.max_cells);
  coverer.mutable_options()->set_min_level(options.min_level);
  coverer.mutable_options()->set_max_level(options.max_level);
  coverer.mutable_options()->set_level_mod(options.level_mod);

  std::vector<S2CellId> ids;
  const auto cover = [&](int west, int east) {
    const S2CellUnion part = coverer.GetCovering(S2R2Rect(LeafCenter(west, rect.lo.y), LeafCenter(east, rect.hi.y)));
    ids.insert(ids.end(), part.begin(), part.end());
  };
  const int west = WrapX(rect.lo.x);
  const int east = WrapX(rect.hi.x);
  if (int64_t{rect.hi.x} - rect.lo.x >= kWorldSize) {
    cover(-kHalfWorldSize, kHalfWorldSize - 1);
  } else if (west > east) {
    cover(west, kHalfWorldSize - 1);
    cover(-kHalfWorldSize, east);
  } else {
    cover(west, east);
  }
  return S2Bridge::From(S2CellUnion(std::move(ids)));
}

bool M2CellUnion::Contains(M2CellId cell) const {
  const auto it = FirstReaching(cells_, cell);
  return it != cells_.end() && S2CellId(it->id()).contains(S2CellId(cell.id()));
}

bool M2CellUnion::Contains(const M2CellUnion& other) const {
  return std::ranges::all_of(other, [this](M2CellId cell) { return Contains(cell); });
}

bool M2CellUnion::Intersects(M2CellId cell) const {
  const auto it = FirstReaching(cells_, cell);
  return it != cells_.end() && it->range_min() <= cell.range_max();
}

bool M2CellUnion::Intersects(const M2CellUnion& other) const {
  return std::ranges::any_of(other, [this](M2CellId cell) { return Intersects(cell); });
}

bool M2CellUnion::MayIntersectLine(const Point2<int>& p, const Point2<int>& q) const {
  const M2CellId start = M2CellId::FromPoint(p);
  const M2CellId end = M2CellId::FromPoint(q);
  if (!Intersects(start.CommonAncestor(end))) return false;
  if (Intersects(start) || Intersects(end)) return true;
  const int level = M2CellId::LevelForSize(Extent(p, q) / kCellsAcrossLine);
  return Intersects(M2CellUnionBuilder(kExpectedLineCells).AddLineSegment(level, p, q).Build());
}

bool M2CellUnion::MayIntersectBezier(const Point2<int>& p0, const Point2<int>& p1, const Point2<int>& p2) const {
  const M2CellId start = M2CellId::FromPoint(p0);
  const M2CellId end = M2CellId::FromPoint(p2);
  if (!Intersects(start.CommonAncestor(M2CellId::FromPoint(p1)).CommonAncestor(end))) return false;
  if (Intersects(start) || Intersects(end)) return true;
  const int level =
      M2CellId::LevelForSize(std::max({Extent(p0, p2), Extent(p0, p1), Extent(p1, p2)}) / kCellsAcrossBezier);
  return Intersects(M2CellUnionBuilder(kExpectedBezierCells).AddBezier(level, p0, p1, p2).Build());
}

void M2CellUnion::ForEachCellAtLevel(int level, absl::FunctionRef<bool(M2CellId)> visit) const {
  VORBEL_CHECK(level >= 0);
  M2CellId previous;
  for (const M2CellId cell : cells_) {
    const S2CellId block(Coarsened(cell, level).id());
    for (S2CellId id = block.child_begin(level), end = block.child_end(level); id != end; id = id.next()) {
      const M2CellId current(id.id());
      if (std::exchange(previous, current) != current && !visit(current)) return;
    }
  }
}

void M2CellUnion::EnforceMaxCellLevel(int level) {
  for (M2CellId& cell : cells_) cell = Coarsened(cell, level);
  *this = M2CellUnion(cells_);
}

void M2CellUnion::Expand(int level) {
  EnforceMaxCellLevel(level);
  std::vector<M2CellId> grown = cells_;
  for (const M2CellId cell : cells_) cell.AppendAllS2Neighbors(level, &grown);
  *this = M2CellUnion(grown);
}

M2CellUnion M2CellUnion::Union(const M2CellUnion& other) const {
  return S2Bridge::From(S2Bridge::To(*this).Union(S2Bridge::To(other)));
}

M2CellUnion M2CellUnion::Intersection(const M2CellUnion& other) const {
  return S2Bridge::From(S2Bridge::To(*this).Intersection(S2Bridge::To(other)));
}

M2CellUnion M2CellUnion::Difference(const M2CellUnion& other) const {
  return S2Bridge::From(S2Bridge::To(*this).Difference(S2Bridge::To(other)));
}

}  // namespace maps_prw_geometry
