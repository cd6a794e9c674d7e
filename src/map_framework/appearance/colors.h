#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/graphics/color.h"

/// An opaque colour from channels of 0 to 255.
UIColor TKVColorWithRGB(int red, int green, int blue);

/// From "rrggbb" or "aarrggbb", with or without a leading "#"; no colour for anything else.
UIColor TKVColorWithHexString(std::string_view hex);

inline UIColor TKVDynamicColor(const UIColor& light, const UIColor& dark) {
  return UIColor::withLightAndDark(light, dark);
}

inline UIColor TKVResolveColor(const UIColor& color, const UITraitCollection& traits) {
  return color.resolvedColor(traits);
}
inline UIColor TKVLightModeColor(const UIColor& color) { return color.resolvedColor(UITraitCollection::light()); }
inline UIColor TKVDarkModeColor(const UIColor& color) { return color.resolvedColor(UITraitCollection::dark()); }
inline UIColor TKVx_DRUXLightModeColor(const UIColor& color) { return TKVLightModeColor(color); }
inline UIColor TKVx_DRUXDarkModeColor(const UIColor& color) { return TKVDarkModeColor(color); }

inline bool TKVColorIsClearOrNil(const UIColor& color) { return color.alpha() == 0; }

/// Whether the colour differs between the light and the dark appearance.
bool TKVColorIsDynamic(const UIColor& color);

/// The channels under the current traits; none for no colour and for a pattern.
std::optional<ColorComponents> TKVGetColorComponents(const UIColor& color);

/// Identifies both appearances of a colour in the key of a cached image. Empty for no colour.
std::string TKVColorCacheKey(const UIColor& color);
