#include "map_framework/appearance/palettes.h"

UIColor TKVx_DRUXPalette::color(uint32_t rgb, uint32_t darkRGB) const {
  const UIColor light = UIColor::fromRGB(rgb);
  return dynamic_ ? UIColor::withLightAndDark(light, UIColor::fromRGB(darkRGB)) : light;
}

const TKVx_DRUXNonDynamicPalette& TKVx_DRUXNonDynamicPalette::sharedInstance() {
  static constexpr TKVx_DRUXNonDynamicPalette kPalette;
  return kPalette;
}

const TKVx_DRUXDynamicPalette& TKVx_DRUXDynamicPalette::sharedInstance() {
  static constexpr TKVx_DRUXDynamicPalette kPalette;
  return kPalette;
}
