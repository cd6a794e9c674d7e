#pragma once

#include "map_framework/map_view/drawing/ground_canvas.h"
#include "map_framework/map_view/entities/entity_provider.h"
#include "map_framework/map_view/scene.h"

namespace map_drawing {

/// Paints a scene's lines: routes, rows of dots and arrows.
void PaintMarkup(GroundCanvas& canvas, const TKVMapScene& scene, const TKVRendererResources& resources);

}  // namespace map_drawing
