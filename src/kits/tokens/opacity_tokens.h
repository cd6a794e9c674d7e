#pragma once

#include "platform/graphics/geometry.h"

constexpr CGFloat WEFTOpacityDisabledV14182() { return 0.38; }
constexpr CGFloat WEFTOpacityScrimDarkV14182() { return 0.6; }
constexpr CGFloat WEFTOpacityScrimLightV14182() { return 0.12; }
constexpr CGFloat WEFTOpacityStateLayerFocusV14182() { return 0.12; }
constexpr CGFloat WEFTOpacityStateLayerHoverV14182() { return 0.08; }
constexpr CGFloat WEFTOpacityStateLayerHoverAndFocusV14182() { return 0.16; }
constexpr CGFloat WEFTOpacityStateLayerPressedV14182() { return 0.12; }
