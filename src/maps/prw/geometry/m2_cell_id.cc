#include "maps/prw/geometry/m2_cell_id.h"

#include <algorithm>
#include <bit>

#include <s2/s2cell_id.h>

namespace maps_prw_geometry {

M2CellId M2CellId::FromPoint(const Point2<int>& p) {
  return FromIJ(WrapX(p.x) + kHalfWorldSize, std::clamp(p.y, -kHalfWorldSize, kHalfWorldSize - 1) + kHalfWorldSize);
}

M2CellId M2CellId::FromIJ(int i, int j) { return M2CellId(S2CellId::FromFaceIJ(0, i, j).id()); }

int M2CellId::LevelForSize(int64_t size) {
  if (size <= 1) return kMaxLevel;
  return std::max(0, kMaxLevel - static_cast<int>(std::bit_width(static_cast<uint64_t>(size - 1))));
}

int M2CellId::level() const { return S2CellId(id_).level(); }

M2CellId M2CellId::parent(int level) const { return M2CellId(S2CellId(id_).parent(level).id()); }

M2CellId M2CellId::CommonAncestor(M2CellId other) const {
  return parent(S2CellId(id_).GetCommonAncestorLevel(S2CellId(other.id_)));
}

M2CellId M2CellId::range_min() const { return M2CellId(S2CellId(id_).range_min().id()); }

M2CellId M2CellId::range_max() const { return M2CellId(S2CellId(id_).range_max().id()); }

geometry3d::Rectangle<int> M2CellId::GetBound() const {
  int i = 0;
  int j = 0;
  S2CellId(id_).ToFaceIJOrientation(&i, &j, nullptr);
  const int size = SizeAtLevel(level());
  const Point2<int> lo{(i & -size) - kHalfWorldSize, (j & -size) - kHalfWorldSize};
  return {lo, lo + Vector2<int>{size - 1, size - 1}};
}

void M2CellId::AppendAllS2Neighbors(int level, std::vector<M2CellId>* out) const {
  const Point2<int> corner = GetBound().lo;
  const int i = corner.x + kHalfWorldSize;
  const int j = corner.y + kHalfWorldSize;
  const int size = SizeAtLevel(this->level());
  const int step = SizeAtLevel(level);
  const int left = i - step;
  const int right = i + size;
  const int below = j - step;
  const int above = j + size;
  for (int offset = 0; offset < size; offset += step) {
    InsertNeighbour(i + offset, below, level, out);
    InsertNeighbour(i + offset, above, level, out);
    InsertNeighbour(left, j + offset, level, out);
    InsertNeighbour(right, j + offset, level, out);
  }
  for (const int row : {below, above}) {
    InsertNeighbour(left, row, level, out);
    InsertNeighbour(right, row, level, out);
  }
}

void M2CellId::InsertNeighbour(int i, int j, int level, std::vector<M2CellId>* out) {
  if (j >= 0 && j < kWorldSize) out->push_back(FromIJ(i & (kWorldSize - 1), j).parent(level));
}

}  // namespace maps_prw_geometry
