#include "platform/graphics/internal/paints.h"

#include <cmath>

namespace graphics_internal {
namespace {

/// Cairo samples patterns in 16.16 fixed point, and a matrix beyond that breaks a context for good.
constexpr CGFloat kMaxPatternScale = 16384;

Paint Placed(Paint paint, const CGAffineTransform& toPixels) {
  const std::optional<CGAffineTransform> inverse = toPixels.inverted();
  if (!inverse || !inverse->inverted()) return {};
  if (std::max({std::abs(inverse->a), std::abs(inverse->b), std::abs(inverse->c), std::abs(inverse->d)}) >
      kMaxPatternScale)
    return {};
  const cairo_matrix_t matrix = ToCairo(*inverse);
  cairo_pattern_set_matrix(paint.pattern.get(), &matrix);
  cairo_pattern_set_extend(paint.pattern.get(), CAIRO_EXTEND_PAD);
  return paint;
}

cairo_filter_t FilterFor(CGInterpolationQuality quality) {
  if (quality == CGInterpolationQuality::kNone) return CAIRO_FILTER_NEAREST;
  return quality == CGInterpolationQuality::kLow ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_GOOD;
}

Paint TiledPaint(const UIImage& tile, const CGAffineTransform& toPixels, CGFloat alpha) {
  Paint paint = BitmapPaint(tile.bitmap(), toPixels.scaledBy(1 / tile.scale(), 1 / tile.scale()),
                            CGInterpolationQuality::kDefault, alpha);
  if (paint) cairo_pattern_set_extend(paint.pattern.get(), CAIRO_EXTEND_REPEAT);
  return paint;
}

}  // namespace

Paint ColorPaint(const UIColor& color, const UITraitCollection& traits, const CGAffineTransform& toPixels,
                 CGFloat alpha) {
  const UIColor resolved = color.resolvedColor(traits);
  if (!resolved) return {};
  const ColorComponents c = resolved.components();
  if (resolved.isPattern()) return TiledPaint(resolved.patternImage().resolvedImage(traits), toPixels, c.alpha * alpha);
  return {.pattern = PatternHandle(cairo_pattern_create_rgba(c.red, c.green, c.blue, c.alpha * alpha))};
}

Paint GradientPaint(const CGGradient& gradient, const UITraitCollection& traits, const CGAffineTransform& toPixels,
                    CGFloat alpha) {
  const auto& [x0, y0] = gradient.start;
  const auto& [x1, y1] = gradient.end;
  if (!std::isfinite(x0 + y0 + x1 + y1 + gradient.startRadius + gradient.endRadius)) return {};
  PatternHandle pattern(gradient.shape == CGGradient::Shape::kLinear
                            ? cairo_pattern_create_linear(x0, y0, x1, y1)
                            : cairo_pattern_create_radial(x0, y0, gradient.startRadius, x1, y1, gradient.endRadius));
  for (const CGGradient::Stop& stop : gradient.stops) {
    const ColorComponents c = stop.color.components(traits);
    cairo_pattern_add_color_stop_rgba(pattern.get(), stop.location, c.red, c.green, c.blue, c.alpha * alpha);
  }
  return Placed({.pattern = std::move(pattern)}, gradient.transform.concatenating(toPixels));
}

Paint BitmapPaint(CGImage bitmap, const CGAffineTransform& toPixels, CGInterpolationQuality quality, CGFloat alpha) {
  PatternHandle pattern(cairo_pattern_create_for_surface(SurfaceOver(*bitmap).get()));
  cairo_pattern_set_filter(pattern.get(), FilterFor(quality));
  return Placed({std::move(pattern), alpha, std::move(bitmap)}, toPixels);
}

}  // namespace graphics_internal
