#pragma once

#include "platform/graphics/bitmap.h"

namespace graphics_internal {

/// How many pixels a blur of standard deviation `sigma` spreads a shape.
int BlurReach(double sigma);

/// Blurs an alpha bitmap in place, taking what lies outside it as transparent.
void BlurAlpha(Bitmap& bitmap, double sigma);

}  // namespace graphics_internal
