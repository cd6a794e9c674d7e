#include "map_framework/components/shadows/shadow_layer.h"

#include <cmath>

#include "map_framework/appearance/palettes.h"
#include "platform/views/layers/renderer.h"

TKVx_FLXShadowMetrics TKVx_FLXShadowMetrics::metricsWithElevation(CGFloat elevation) {
  if (!(elevation > 0)) return {};
  return {.topShadowOffset = {0, 0.4 * elevation},
          .topShadowRadius = 0.75 + 0.5 * elevation,
          .topShadowOpacity = 0.3 * std::min(elevation, 1.0),
          .bottomShadowOffset = {},
          .bottomShadowRadius = std::sqrt(elevation),
          .bottomShadowOpacity = 0.1 * std::min(elevation, 1.0)};
}

void TKVx_FLXShadowLayer::setElevation(CGFloat elevation) {
  const auto metrics = TKVx_FLXShadowMetrics::metricsWithElevation(elevation);
  setValueForKey(kElevationKey, elevation);
  setShadowOffset(metrics.topShadowOffset);
  setShadowRadius(metrics.topShadowRadius);
  setShadowOpacity(metrics.topShadowOpacity);
}

void TKVx_FLXShadowLayer::drux_applyBrand() {
  setShadowColor(UIColor::withLightAndDark(TKVx_NIRQNonDynamicColorPaletteGrey800V052(), UIColor::blackColor()));
}

void TKVx_FLXConfigureShadowForView(UIView& view, const TKVx_FLXShadow& shadow) {
  CALayer& layer = view.layer();
  const CGRect shape = view.bounds().inset(UIEdgeInsets::all(-shadow.spread));
  layer.setShadowPath(LayerOutline(shape, layer.cornerRadius() + shadow.spread, layer.maskedCorners()));
  layer.setShadowColor(shadow.color);
  layer.setShadowOpacity(shadow.opacity);
  layer.setShadowRadius(shadow.radius);
  layer.setShadowOffset(shadow.offset);
}
