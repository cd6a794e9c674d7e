#pragma once

#include <memory>

#include "platform/graphics/bitmap.h"

namespace graphics_internal {

/// How many pixels a blur of standard deviation `sigma` spreads a shape.
int BlurReach(double sigma);

/// Blurs an alpha bitmap, in place unless it was blurred alike lately: a shadow that follows what a layer draws is cast
/// again at every change, which mostly leaves its silhouette as it was. What lies outside the bitmap counts as
/// transparent.
/// The caller leaves the silhouette alone afterwards.
std::shared_ptr<const Bitmap> BlurredAlpha(std::shared_ptr<Bitmap> silhouette, double sigma);

}  // namespace graphics_internal
