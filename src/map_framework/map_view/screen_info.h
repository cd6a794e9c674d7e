#pragma once

#include "platform/graphics/traits.h"

/// The density of the screen that a map is shown on.
struct TKVScreenInfo {
  /// Pixels in a point.
  CGFloat scale = MainScreenScale();
  /// How much larger than on a phone the map's contents are drawn.
  CGFloat cameraPixelScale = 1;
};

/// Text follows the user's preferred size only on a map of the usual density.
constexpr bool TKVShouldEnableDynamicText(float cameraPixelSize) { return cameraPixelSize == 1; }
