#pragma once

#include <cstdint>
#include <vector>

#include "platform/graphics/context.h"

// Colours are 0xRRGGBB.
namespace map_drawing {

inline void FillDisc(CGContext& context, CGPoint center, CGFloat radius, uint32_t color, CGFloat alpha = 1) {
  context.setFillColor(UIColor::fromRGB(color, alpha));
  context.fillEllipse(CGRect::centeredAt(center, {2 * radius, 2 * radius}));
}

inline void FillPolygon(CGContext& context, const std::vector<CGPoint>& corners, uint32_t color) {
  CGPath path;
  path.addLines(corners);
  context.setFillColor(UIColor::fromRGB(color));
  context.fillPath(path);
}

}  // namespace map_drawing
