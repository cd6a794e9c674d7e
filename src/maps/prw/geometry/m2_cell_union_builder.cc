#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <type_traits>
#include <utility>

#include "maps/prw/geometry/m2_cell_union.h"
#include "maps/prw/geometry/quadratic_bezier_core.h"
#include "util/saturating_cast.h"

namespace maps_prw_geometry {
namespace {

using quadratic_bezier::internal::Vec;

/// Adds the cells of `level` that the segment from `a` to `b` passes through, `a` being the western end, in at most
/// `max_steps` steps. Points are counted from the plane's corner, where cell boundaries are multiples of the cell size
/// at every level; a cell holds its western and southern edges.
template <typename T>
void AddCellsAlong(M2CellUnionBuilder& builder, int level, const Point2<T>& a, const Point2<T>& b, T max_steps) {
  const T size = M2CellId::SizeAtLevel(level);
  const auto align = [size](T v) {
    if constexpr (std::is_integral_v<T>) {
      return v & -size;
    } else {
      return std::floor(v / size) * size;
    }
  };
  const Vector2<T> d = b - a;
  const bool rising = d.y > 0;
  const Point2<T> last{align(b.x), align(b.y)};
  Point2<T> cell{align(a.x), align(a.y)};
  for (T steps_left = max_steps; steps_left >= 0; --steps_left) {
    builder.Add(M2CellId::FromPoint({WrapX(static_cast<int64_t>(cell.x) - kHalfWorldSize),
                                     util::SaturatingCast<int>(static_cast<double>(cell.y) - kHalfWorldSize)})
                    .parent(level));
    if (cell == last) break;
    // The side of the line on which the cell's leading corner lies tells which edge the line leaves by.
    const Point2<T> corner{cell.x + size, rising ? cell.y + size : cell.y};
    const T side = (corner.y - a.y) * d.x - (corner.x - a.x) * d.y;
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
}

/// Covers a curve by halving it until each piece is nearly flat, then adding the cells that the sides of its control
/// triangle pass through. A piece lies inside its triangle, and the triangle is too thin to hold a cell whole, so every
/// cell that the piece passes through is passed through by a side.
class BezierRasterizer {
 public:
  BezierRasterizer(M2CellUnionBuilder& builder, int level) : builder_(builder), level_(level) {}

  void Add(const Vec& p0, const Vec& p1, const Vec& p2) {
    const Vec middle = (p0 + 2 * p1 + p2) / 4;
    if (!IsFlat(p0, p1, p2, middle)) {
      Add(p0, (p0 + p1) / 2, middle);
      Add(middle, (p1 + p2) / 2, p2);
      return;
    }
    AddSide(p0, p2);
    AddSide(p0, p1);
    AddSide(p1, p2);
  }

 private:
  /// Within a quarter cell of its chord, and too short for a side to be taken the other way round the world.
  bool IsFlat(const Vec& p0, const Vec& p1, const Vec& p2, const Vec& middle) const {
    const double tolerance = M2CellId::SizeAtLevel(level_) / 4.0;
    const auto is_short = [](const Vec& a, const Vec& b) { return std::abs(a.x - b.x) < kHalfWorldSize; };
    return (middle - (p0 + p2) / 2).Norm2() < tolerance * tolerance && is_short(p0, p2) && is_short(p0, p1) &&
           is_short(p1, p2);
  }

  /// Adds the cells that a side passes through, walked where it lies. The ends of halves fall between whole units, and
  /// moved to whole units a side would shift by up to a unit: a whole cell at the finest level, past cells the curve
  /// crosses.
  void AddSide(const Vec& a, const Vec& b) {
    if (IsWhole(a) && IsWhole(b)) {
      builder_.AddLineSegment(level_, TruncateToWorldPoint(ToPoint(a)), TruncateToWorldPoint(ToPoint(b)));
      return;
    }
    Point2<double> start{a.x + kHalfWorldSize, a.y + kHalfWorldSize};
    Point2<double> end{b.x + kHalfWorldSize, b.y + kHalfWorldSize};
    if (end.x < start.x) std::swap(start, end);
    const double size = M2CellId::SizeAtLevel(level_);
    const auto cells = [size](double from, double to) {
      return std::abs(std::floor(to / size) - std::floor(from / size));
    };
    AddCellsAlong(builder_, level_, start, end, cells(start.x, end.x) + cells(start.y, end.y));
  }

  static bool IsWhole(const Vec& v) { return v.x == std::floor(v.x) && v.y == std::floor(v.y); }

  M2CellUnionBuilder& builder_;
  int level_;
};

}  // namespace

M2CellUnionBuilder& M2CellUnionBuilder::Add(M2CellId cell) {
  cells_.insert(cell);
  return *this;
}

M2CellUnionBuilder& M2CellUnionBuilder::AddLineSegment(int level, const Point2<int>& p, const Point2<int>& q) {
  Point2<int64_t> a{int64_t{p.x} + kHalfWorldSize, int64_t{p.y} + kHalfWorldSize};
  Point2<int64_t> b{a.x + WrappedDelta(p, q).x, int64_t{q.y} + kHalfWorldSize};
  if (b.x < a.x) std::swap(a, b);
  AddCellsAlong(*this, level, a, b, 2 * (b.x - a.x + std::abs(b.y - a.y)));
  return *this;
}

M2CellUnionBuilder& M2CellUnionBuilder::AddBezier(int level, const Point2<int>& p0, const Point2<int>& p1,
                                                  const Point2<int>& p2) {
  BezierRasterizer(*this, level).Add(p0.ToVector(), p1.ToVector(), p2.ToVector());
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
