#pragma once

#include "platform/graphics/image.h"

namespace graphics_internal {

/// Maps the unit square of a bitmap to the unit square in which it is shown.
CGAffineTransform OrientationTransform(UIImageOrientation orientation);

inline bool IsQuarterTurn(UIImageOrientation orientation) { return OrientationTransform(orientation).a == 0; }

/// The image's bitmap stretched between its cap insets, to be shown at `size` and `scale`.
CGImage StretchBetweenCaps(const UIImage& image, CGSize size, CGFloat scale);

}  // namespace graphics_internal
