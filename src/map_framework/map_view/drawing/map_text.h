#pragma once

#include <string>
#include <vector>

#include "map_framework/map_view/drawing/roads.h"
#include "map_framework/map_view/scene.h"
#include "platform/graphics/context.h"
#include "util/lru_cache.h"

namespace map_drawing {

/// Writes on the map, with a halo. It keeps the pictures of recent texts.
class MapText {
 public:
  UIImage image(const std::string& text, bool night, CGFloat scale);

  /// Names as many roads as there is room for, each once, clear of what matters more in the scene.
  void drawRoadNames(CGContext& context, const std::vector<RoadNameSite>& sites, const TKVMapScene& scene,
                     const Projector& projector);

 private:
  util::LruCache<std::string, UIImage> images_{256};
};

}  // namespace map_drawing
