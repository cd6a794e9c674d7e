#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "maps/prw/geometry/m2_cell_union.h"
#include "maps/prw/geometry/quadratic_bezier_core.h"
#include "util/saturating_cast.h"

namespace maps_prw_geometry {
namespace {

using quadratic_bezier::internal::Curve;
using quadratic_bezier::internal::Vec;

/// Covers a curve by halving it until each piece is nearly flat, then adding the sides of its control triangle.
class BezierRasterizer {
 public:
  BezierRasterizer(M2CellUnionBuilder& builder, int level, bool turns_left)
      : builder_(builder), level_(level), turns_left_(turns_left) {}

  void Add(const Vec& p0, const Vec& p1, const Vec& p2) {
    const Vec middle = (p0 + 2 * p1 + p2) / 4;
    if (!IsFlat(p0, p1, p2, middle)) {
      Add(p0, (p0 + p1) / 2, middle);
      Add(middle, (p1 + p2) / 2, p2);
      return;
    }
    AddRounded(p0, p2, turns_left_);
    AddRounded(p0, p1, !turns_left_);
    AddRounded(p1, p2, !turns_left_);
  }

 private:
  /// Within a quarter cell of its chord, and too short for a side to be taken the other way round the world.
  bool IsFlat(const Vec& p0, const Vec& p1, const Vec& p2, const Vec& middle) const {
    const double tolerance = M2CellId::SizeAtLevel(level_) / 4.0;
    const auto is_short = [](const Vec& a, const Vec& b) { return std::abs(a.x - b.x) < kHalfWorldSize; };
    return (middle - (p0 + p2) / 2).Norm2() < tolerance * tolerance && is_short(p0, p2) && is_short(p0, p1) &&
           is_short(p1, p2);
  }

  /// Adds a segment with its ends rounded towards one side, so that rounding only ever enlarges the triangle.
  void AddRounded(const Vec& a, const Vec& b, bool leftwards) {
    const bool y_up = (b.x - a.x <= 0) != leftwards;
    const bool x_down = (b.y - a.y <= 0) != leftwards;
    const auto round = [&](const Vec& v) {
      return TruncateToWorldPoint({x_down ? std::floor(v.x) : std::ceil(v.x), y_up ? std::ceil(v.y) : std::floor(v.y)});
    };
    builder_.AddLineSegment(level_, round(a), round(b));
  }

  M2CellUnionBuilder& builder_;
  int level_;
  bool turns_left_;
};

}  // namespace

M2CellUnionBuilder& M2CellUnionBuilder::Add(M2CellId cell) {
  cells_.insert(cell);
  return *this;
}

M2CellUnionBuilder& M2CellUnionBuilder::AddLineSegment(int level, const Point2<int>& p, const Point2<int>& q) {
  // Counted from the plane's corner, cell boundaries are multiples of the cell size at every level.
  using GridPoint = Point2<int64_t>;
  GridPoint a{int64_t{p.x} + kHalfWorldSize, int64_t{p.y} + kHalfWorldSize};
  GridPoint b{a.x + WrappedDelta(p, q).x, int64_t{q.y} + kHalfWorldSize};
  if (b.x < a.x) std::swap(a, b);

  const int64_t size = M2CellId::SizeAtLevel(level);
  const Vector2<int64_t> d = b - a;
  const bool rising = d.y > 0;
  const GridPoint last{b.x & -size, b.y & -size};
  GridPoint cell{a.x & -size, a.y & -size};
  for (int64_t steps_left = 2 * (d.x + std::abs(d.y)); steps_left >= 0; --steps_left) {
    Add(M2CellId::FromPoint(
            {WrapX(cell.x - kHalfWorldSize), util::SaturatingCast<int>(static_cast<double>(cell.y - kHalfWorldSize))})
            .parent(level));
    if (cell == last) break;
    // The side of the line on which the cell's leading corner lies tells which edge the line leaves by.
    const GridPoint corner{cell.x + size, rising ? cell.y + size : cell.y};
    const int64_t side = (corner.y - a.y) * d.x - (corner.x - a.x) * d.y;
    if (side == 0) {
      cell = corner;
    } else if (side > 0 && d.y < 0) {
      cell.y -= size;
    } else if (side < 0 && rising) {
      cell.y += size;
    } else {
      cell.x += size;
    }
  }
  return *this;
}

M2CellUnionBuilder& M2CellUnionBuilder::AddBezier(int level, const Point2<int>& p0, const Point2<int>& p1,
                                                  const Point2<int>& p2) {
  const Curve curve(p0, p1, p2);
  BezierRasterizer(*this, level, curve.Turn() >= 0).Add(curve.p0, curve.p1, curve.p2);
  return *this;
}

M2CellUnionBuilder& M2CellUnionBuilder::ExpandAroundPointMeters(const Point2<int>& center, double radius_meters) {
  const int radius = util::SaturatingCast<int>(WorldUnitsPerMeterAtY(center.y) * radius_meters);
  M2CellUnion block(M2CellId::FromPoint(center));
  block.Expand(M2CellId::LevelForSize(radius));
  cells_.insert(block.begin(), block.end());
  return *this;
}

}  // namespace maps_prw_geometry
