#pragma once

#include <vector>

#include "map_framework/map_view/base_map/base_map.h"
#include "map_framework/map_view/drawing/ground_canvas.h"

namespace map_drawing {

/// A place for a road's name: the longest straight stretch of it that can be seen.
struct RoadNameSite {
  const TKVBaseMapRoad* road = nullptr;
  Segment stretch;
};

/// Paints the ground, the roads of `baseMap`, which may be null, and the haze. Answers the sites of the roads that are
/// wide enough to be named, the most important first.
std::vector<RoadNameSite> PaintBaseMap(GroundCanvas& canvas, const TKVBaseMap* baseMap, bool night);

}  // namespace map_drawing
