#pragma once

#include <functional>
#include <vector>

#include <cairo.h>

#include "platform/graphics/context.h"

namespace graphics_internal {

struct LineStyle {
  CGFloat width = 1;
  CGLineCap cap = CGLineCap::kButt;
  CGLineJoin join = CGLineJoin::kMiter;
  CGFloat miterLimit = 10;
  CGFloat dashPhase = 0;
  std::vector<CGFloat> dashLengths;
};

/// The pixels that a drawing covers. It borrows what it was made from.
struct Shape {
  /// In pixels; null when there is nothing to draw.
  CGRect bounds = CGRectNull;
  /// Covers the shape with the current source. Unset for a shape that covers everything.
  std::function<void(cairo_t*)> cover = {};
};

Shape FilledShape(const CGPath& path, FillRule rule, const CGAffineTransform& toPixels);
Shape StrokedShape(const CGPath& path, const LineStyle& style, const CGAffineTransform& toPixels);

/// Intersects the clip with a path. One that cannot be drawn leaves nothing.
void ClipToPath(cairo_t* cairo, const CGPath& path, FillRule rule, const CGAffineTransform& toPixels);

}  // namespace graphics_internal
