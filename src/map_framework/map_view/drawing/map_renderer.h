#pragma once

#include <memory>

#include "map_framework/map_view/base_map/base_map.h"
#include "map_framework/map_view/drawing/map_text.h"
#include "map_framework/map_view/entities/entity_provider.h"
#include "map_framework/map_view/scene.h"

/// Draws scenes, in software.
class MapRenderer {
 public:
  TKVRendererResources& resources() { return resources_; }
  /// `baseMap` may be null.
  void draw(CGContext& context, const TKVMapScene& scene, const TKVBaseMap* baseMap);

 private:
  void drawLabel(CGContext& context, const TKVSceneLabel& label, bool night);

  TKVRendererResources resources_;
  map_drawing::MapText text_;
  std::shared_ptr<Bitmap> ground_;
};
