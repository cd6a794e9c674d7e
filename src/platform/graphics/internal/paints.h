#pragma once

#include "platform/graphics/context.h"
#include "platform/graphics/internal/handles.h"

namespace graphics_internal {

/// The colour of every pixel. An empty paint stands for one that cannot be drawn.
struct Paint {
  PatternHandle pattern = {};
  /// Multiplies the pattern's own alpha.
  CGFloat alpha = 1;
  /// Keeps alive the pixels that the pattern reads.
  CGImage bitmap = {};

  explicit operator bool() const { return pattern != nullptr; }
};

Paint ColorPaint(const UIColor& color, const UITraitCollection& traits, const CGAffineTransform& toPixels,
                 CGFloat alpha);
Paint GradientPaint(const CGGradient& gradient, const UITraitCollection& traits, const CGAffineTransform& toPixels,
                    CGFloat alpha);
/// `toPixels` maps the bitmap's own pixels. Beyond its edges the outermost pixels continue.
Paint BitmapPaint(CGImage bitmap, const CGAffineTransform& toPixels, CGInterpolationQuality quality, CGFloat alpha);

inline cairo_matrix_t ToCairo(const CGAffineTransform& t) { return {t.a, t.b, t.c, t.d, t.tx, t.ty}; }

}  // namespace graphics_internal
