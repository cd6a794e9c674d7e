#include "map_framework/map_view/base_map/base_map.h"

#include <algorithm>

using tkvcore::model::Rectangle2D;

namespace {

constexpr size_t kFanOut = 8;

/// Spreads 32 bits over the even positions of 64.
uint64_t Spread(uint64_t bits) {
  bits = (bits | bits << 16) & 0x0000ffff0000ffff;
  bits = (bits | bits << 8) & 0x00ff00ff00ff00ff;
  bits = (bits | bits << 4) & 0x0f0f0f0f0f0f0f0f;
  bits = (bits | bits << 2) & 0x3333333333333333;
  return (bits | bits << 1) & 0x5555555555555555;
}

uint64_t ZOrder(const TKVBaseMapRoad& road) {
  const TKVPoint2D point = road.vertices.front();
  return Spread(static_cast<uint32_t>(point.x)) << 1 | Spread(static_cast<uint32_t>(point.y));
}

}  // namespace

TKVBaseMap::TKVBaseMap(std::vector<TKVBaseMapRoad> roads) {
  for (TKVBaseMapRoad& road : roads) {
    if (road.vertices.size() < 2 || !std::ranges::all_of(road.vertices, &TKVPoint2D::IsValid)) continue;
    trees_.at(static_cast<size_t>(road.roadClass)).roads.push_back(std::move(road));
  }
  for (Tree& tree : trees_) tree.build();
}

void TKVBaseMap::Tree::build() {
  std::ranges::stable_sort(roads, {}, ZOrder);
  levels.emplace_back(roads.size());
  for (size_t i = 0; i < roads.size(); ++i) {
    for (const TKVPoint2D vertex : roads[i].vertices) levels[0][i].UnionWithPoint(vertex);
  }
  while (levels.back().size() > kFanOut) {
    const std::vector<Rectangle2D>& below = levels.back();
    std::vector<Rectangle2D> level((below.size() + kFanOut - 1) / kFanOut);
    for (size_t i = 0; i < below.size(); ++i) level[i / kFanOut].UnionWithRectangle(below[i]);
    levels.push_back(std::move(level));
  }
}

void TKVBaseMap::Tree::collect(size_t level, size_t first, const Rectangle2D& region,
                               std::vector<const TKVBaseMapRoad*>& found) const {
  for (size_t i = first; i < std::min(first + kFanOut, levels[level].size()); ++i) {
    if (!levels[level][i].Intersects(region)) continue;
    if (level == 0) {
      found.push_back(&roads[i]);
    } else {
      collect(level - 1, i * kFanOut, region, found);
    }
  }
}

std::vector<const TKVBaseMapRoad*> TKVBaseMap::roadsIn(const Rectangle2D& region, TKVRoadClass roadClass) const {
  const Tree& tree = trees_.at(static_cast<size_t>(roadClass));
  std::vector<const TKVBaseMapRoad*> found;
  tree.collect(tree.levels.size() - 1, 0, region, found);
  return found;
}
