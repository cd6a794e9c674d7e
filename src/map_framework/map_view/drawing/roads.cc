#include "map_framework/map_view/drawing/roads.h"

#include <algorithm>
#include <cmath>
#include <ranges>

namespace map_drawing {
namespace {

struct RoadColors {
  uint32_t fill;
  uint32_t casing;
};

struct RoadLook {
  float minZoom;
  float nameZoom;
  /// Points at `kReferenceZoom`, and at the least.
  float width;
  float leastWidth;
  bool cased;
  RoadColors day;
  RoadColors night;
};

/// By road class.
constexpr RoadLook kLooks[kTKVRoadClassCount] = {
    {0, 13, 17, 1.6, true, {0xfbd27a, 0xd9a441}, {0x7c6f52, 0x14181f}},
    {6, 13, 16, 1.4, true, {0xfde3a0, 0xdcb764}, {0x6c6653, 0x14181f}},
    {9, 13.5, 15, 1.2, true, {0xfff3c9, 0xd8c48c}, {0x566175, 0x14181f}},
    {10.5, 14, 14, 1.1, true, {0xffffff, 0xbfc4cb}, {0x4c586c, 0x14181f}},
    {11.5, 14.5, 12.5, 1, true, {0xffffff, 0xc5c9cf}, {0x455165, 0x14181f}},
    {12.5, 15, 10, 0.8, true, {0xffffff, 0xced2d6}, {0x394456, 0x161b23}},
    {15, 17.5, 5, 0.8, true, {0xfbfbfa, 0xd8dbdd}, {0x2f3948, 0x181d26}},
    {15, 17.5, 2.5, 0.8, false, {0xd3cbb9, 0}, {0x353a3f, 0}},
    {16, 18, 1.6, 0.8, false, {0xc3d2c2, 0}, {0x2c3d3c, 0}},
    {9, 13, 2, 1, false, {0x9cc0e4, 0}, {0x2f4d70, 0}},
};

constexpr uint32_t kDayGround = 0xeceeea, kNightGround = 0x1d2430;
constexpr uint32_t kDayHaze = 0xdde8f2, kNightHaze = 0x111722;

constexpr float kReferenceZoom = 17;
/// Roads grow more slowly than the ground: they are symbols, not to scale.
constexpr double kWidthDoublingsPerZoom = 0.58;
constexpr float kWidestZoom = 20;
constexpr double kCasingWidth = 1.1;
constexpr double kNarrowestCasedRoad = 2.2;
/// A class fades in over this many zoom levels.
constexpr double kFadeInZooms = 0.5;
constexpr double kShortestNameSite = 28;

struct RoadLayer {
  const RoadLook* look;
  double width;
  double opacity;
  Segments segments = {};
};

void AddNameSite(const TKVBaseMapRoad& road, std::span<const Segment> segments, std::vector<RoadNameSite>& sites) {
  if (road.name.empty() || segments.empty()) return;
  double length = 0;
  for (const Segment& segment : segments) length += segment.length();
  const Segment chord{segments.front().a, segments.back().b};
  const Segment stretch = chord.length() > 0.99 * length ? chord : std::ranges::max(segments, {}, &Segment::length);
  if (stretch.length() >= kShortestNameSite) sites.push_back({&road, stretch});
}

/// The most important class first.
std::vector<RoadLayer> ProjectRoads(const Projector& projector, const TKVBaseMap& baseMap,
                                    std::vector<RoadNameSite>& sites) {
  const float zoom = projector.camera().GetCameraPosition().zoom();
  const double growth = std::exp2((std::min(zoom, kWidestZoom) - kReferenceZoom) * kWidthDoublingsPerZoom);
  std::vector<RoadLayer> layers;
  for (int roadClass = 0; roadClass < kTKVRoadClassCount; ++roadClass) {
    const RoadLook& look = kLooks[roadClass];
    if (zoom <= look.minZoom) continue;
    RoadLayer layer{&look, std::max<double>(look.width * growth, look.leastWidth),
                    std::min(1.0, (zoom - look.minZoom) / kFadeInZooms)};
    for (const TKVBaseMapRoad* road : baseMap.roadsIn(projector.groundBounds(), static_cast<TKVRoadClass>(roadClass))) {
      const size_t first = layer.segments.size();
      projector.project(road->vertices, layer.segments);
      if (zoom >= look.nameZoom) AddNameSite(*road, std::span(layer.segments).subspan(first), sites);
    }
    layers.push_back(std::move(layer));
  }
  return layers;
}

}  // namespace

std::vector<RoadNameSite> PaintBaseMap(GroundCanvas& canvas, const TKVBaseMap* baseMap, bool night) {
  canvas.clear(night ? kNightGround : kDayGround);
  std::vector<RoadNameSite> sites;
  const auto layers = baseMap ? ProjectRoads(canvas.projector(), *baseMap, sites) : std::vector<RoadLayer>();

  // Every casing goes under every fill, so that roads open into each other.
  for (const RoadLayer& layer : std::views::reverse(layers)) {
    const RoadColors& colors = night ? layer.look->night : layer.look->day;
    if (!layer.look->cased) {
      canvas.stroke(layer.segments, layer.width, colors.fill, layer.opacity);
    } else if (layer.width >= kNarrowestCasedRoad) {
      canvas.stroke(layer.segments, layer.width + 2 * kCasingWidth, colors.casing, layer.opacity);
    }
  }
  for (const RoadLayer& layer : std::views::reverse(layers)) {
    if (!layer.look->cased) continue;
    // By day, a road too narrow for a casing would be lost in the ground in its own colour.
    const RoadColors& day = layer.look->day;
    const uint32_t color = night ? layer.look->night.fill : layer.width < kNarrowestCasedRoad ? day.casing : day.fill;
    canvas.stroke(layer.segments, layer.width, color, layer.opacity);
  }
  canvas.haze(night ? kNightHaze : kDayHaze);
  return sites;
}

}  // namespace map_drawing
