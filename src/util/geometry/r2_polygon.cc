#include "util/geometry/r2_polygon.h"

#include <algorithm>
#include <ostream>
#include <utility>

#include "util/geometry/r2_transformer.h"

namespace {

void DropClosingPoint(R2Polyline& loop) {
  if (loop.num_points() > 1 && loop.points().front() == loop.points().back()) loop.RemovePoint(loop.num_points() - 1);
}

/// Whether the loop, reaching the vertical line of `vertex` there, leaves it on the other side.
bool PassesThroughAt(const R2Polyline& loop, int vertex) {
  const int count = loop.num_points();
  const double x = loop.point(vertex).x;
  const double before = loop.point((vertex + count - 1) % count).x;
  if (before == x) return false;
  while (loop.point(vertex).x == x) vertex = (vertex + 1) % count;
  return (before < x) != (loop.point(vertex).x < x);
}

/// How often the loop crosses the ray that rises from `p`.
int CountCrossings(const R2Polyline& loop, const R2::Point& p) {
  int crossings = 0;
  for (int i = 0; i < loop.num_points(); ++i) {
    const R2::Point& a = loop.point(i);
    const R2::Point& b = loop.point((i + 1) % loop.num_points());
    if (std::min(a.x, b.x) < p.x && p.x < std::max(a.x, b.x)) {
      crossings += p.y < std::max(a.y, b.y) && p.y < a.y + (b.y - a.y) * (p.x - a.x) / (b.x - a.x);
    } else if (a.x == p.x && p.y < a.y) {
      crossings += PassesThroughAt(loop, i);
    }
  }
  return crossings;
}

bool Encloses(const R2Polyline& loop, const R2::Point& p) { return CountCrossings(loop, p) % 2 == 1; }

/// Sums over the triangles that each edge forms with the outer loop's first point, those of holes counting against.
struct Moments {
  explicit Moments(const std::vector<R2Polyline>& loops) : origin(loops.front().point(0)) {
    double sign = 1;
    for (const R2Polyline& loop : loops) {
      for (int i = 0; i < loop.num_points(); ++i) {
        const R2::Point a = loop.point(i) - origin;
        const R2::Point b = loop.point((i + 1) % loop.num_points()) - origin;
        const double weight = sign * a.CrossProd(b);
        twice_area += weight;
        weighted_corners += weight * (a + b);
      }
      sign = -1;
    }
  }

  R2::Point origin;
  double twice_area = 0;
  R2::Point weighted_corners;
};

}  // namespace

std::vector<R2Polygon> R2Polygon::DecomposeLoops(std::span<const R2Polyline> loops) {
  std::vector<R2Polygon> polygons(loops.begin(), loops.end());
  std::erase_if(polygons, [](const R2Polygon& polygon) { return polygon.empty(); });
  std::ranges::stable_sort(polygons, {}, [](const R2Polygon& polygon) { return polygon.bounding_box_.Area(); });
  for (auto index = std::ssize(polygons) - 2; index >= 0; --index) {
    const auto inner = polygons.begin() + index;
    const auto container = std::find_if(inner + 1, polygons.end(), [&](const R2Polygon& larger) {
      return larger.bounding_box_.Contains(inner->bounding_box_) && larger.Contains(*inner);
    });
    if (container == polygons.end()) continue;
    container->AddHole(inner->outer());
    polygons.erase(inner);
  }
  return polygons;
}

void R2Polygon::Reset(R2Polyline outer) {
  ClearLoops();
  if (outer.empty()) return;
  loops_.push_back(std::move(outer));
  Init();
}

void R2Polygon::Reset(const R2BoundingBox& box) {
  Reset(R2Polyline({box.lo, {box.hi.x, box.lo.y}, box.hi, {box.lo.x, box.hi.y}}));
}

void R2Polygon::DestructiveReset(R2Polyline* outer) { Reset(std::exchange(*outer, {})); }

void R2Polygon::Init() {
  DropClosingPoint(loops_.front());
  bounding_box_ = outer().GetBoundingBox();
}

void R2Polygon::AddHole(R2Polyline hole) {
  if (loops_.empty()) loops_.emplace_back();
  DropClosingPoint(hole);
  loops_.push_back(std::move(hole));
}

void R2Polygon::Transform(const R2Transformer& transformer) {
  for (R2Polyline& loop : loops_) transformer.TransformPolyline(&loop);
  if (HasOuter()) bounding_box_ = outer().GetBoundingBox();
}

double R2Polygon::SignedArea() const { return HasOuter() ? Moments(loops_).twice_area / 2 : 0; }

R2::Point R2Polygon::GetCentroid() const {
  if (!HasOuter()) return {};
  const Moments moments(loops_);
  return moments.weighted_corners / (3 * moments.twice_area) + moments.origin;
}

bool R2Polygon::Contains(const R2::Point& p) const {
  return HasOuter() &&
         std::ranges::count_if(loops_, [&](const R2Polyline& loop) { return Encloses(loop, p); }) % 2 == 1;
}

bool R2Polygon::Contains(const R2Polygon& other) const {
  if (!other.HasOuter()) return true;
  return ContainsChain(other.outer(), /*closed=*/true) && std::ranges::none_of(holes(), [&](const R2Polyline& hole) {
           return !hole.empty() && (other.Contains(hole.point(0)) || other.AnyLoopMeets(hole, /*closed=*/true));
         });
}

bool R2Polygon::Intersects(const R2Polygon& other) const {
  if (!HasOuter() || !other.HasOuter()) return false;
  return Contains(other.outer().point(0)) || other.Contains(outer().point(0)) ||
         std::ranges::any_of(other.loops_,
                             [this](const R2Polyline& loop) { return AnyLoopMeets(loop, /*closed=*/true); });
}

bool R2Polygon::Intersects(const R2Polyline& polyline) const {
  return !polyline.empty() && (Contains(polyline.point(0)) || AnyLoopMeets(polyline, /*closed=*/false));
}

bool R2Polygon::ContainsChain(const R2Polyline& chain, bool closed) const {
  if (chain.empty()) return true;
  const auto encloses_start = [&](const R2Polyline& loop) { return Encloses(loop, chain.point(0)); };
  return HasOuter() && encloses_start(outer()) && std::ranges::none_of(holes(), encloses_start) &&
         !AnyLoopMeets(chain, closed);
}

bool R2Polygon::AnyLoopMeets(const R2Polyline& chain, bool closed) const {
  return std::ranges::any_of(loops_, [&](const R2Polyline& loop) { return loop.Intersects(chain, true, closed); });
}

std::ostream& operator<<(std::ostream& out, const R2Polygon& polygon) {
  out << "[";
  const char* separator = "";
  for (const R2Polyline& loop : polygon.loops()) out << std::exchange(separator, ", ") << loop;
  return out << "]";
}
