#include "kits/components/theming/elevation_overlay.h"

#include <cmath>

#include "map_framework/components/theming/contrast.h"
#include "map_framework/components/theming/schemes.h"

namespace {

/// The two branches meet at an elevation of 1.
CGFloat OverlayPercent(CGFloat elevation) {
  if (!(elevation > 0)) return 0;
  return elevation < 1 ? 5.11916 * elevation * elevation : 4.5 * std::log(elevation + 1) + 2;
}

}  // namespace

UIColor TKVx_hopn_resolvedColorWithElevation(const UIColor& color, CGFloat elevation) {
  if (!color || color.isPattern()) return color;
  const UIColor grey = TKVx_HOPNKVPalette::vorbelGreyPalette().tint200;
  return TKVx_flx_blendColor(grey.withAlphaComponent(OverlayPercent(elevation) * 0.01), color);
}

UIColor TKVx_hopn_resolvedColorWithTraitCollection(const UIColor& color, const UITraitCollection& traits,
                                                   CGFloat elevation) {
  const UIColor resolved = color.resolvedColor(traits);
  return traits.isDark() ? TKVx_hopn_resolvedColorWithElevation(resolved, elevation) : resolved;
}

UIColor TKVx_hopn_resolvedColorWithTraitCollection(const UIColor& color, const UITraitCollection& traits,
                                                   const UITraitCollection& previous, CGFloat elevation) {
  return TKVx_hopn_colorWithTraitCollection(color, traits, elevation, traits.hasDifferentColorAppearance(previous));
}

UIColor TKVx_hopn_colorWithTraitCollection(const UIColor& color, const UITraitCollection& traits, CGFloat elevation,
                                           bool lighten) {
  return lighten ? TKVx_hopn_resolvedColorWithTraitCollection(color, traits, elevation) : color;
}

UIColor TKVx_hopn_dynamicColorWithElevation(const UIColor& color, CGFloat elevation) {
  if (!color || color.isPattern()) return color;
  return UIColor::withDynamicProvider([color, elevation](const UITraitCollection& current) {
    UITraitCollection traits = current.isDark() ? UITraitCollection::dark() : UITraitCollection::light();
    if (current.isHighContrast()) traits.accessibilityContrast = UIAccessibilityContrast::kHigh;
    return TKVx_hopn_resolvedColorWithTraitCollection(color, traits, elevation);
  });
}
