#include "platform/graphics/internal/shapes.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "platform/graphics/internal/paints.h"
#include "platform/graphics/stroke_bounds.h"

namespace graphics_internal {
namespace {

/// Cairo keeps pixel coordinates in 24.8 fixed point, and its rasteriser needs some headroom.
constexpr CGFloat kMaxCoordinate = 1 << 19;
/// Finer dashes than this, in pixels, look like a solid line and would take for ever to draw.
constexpr CGFloat kMinDashPeriod = 0.05;

CGPoint ToPixels(CGPoint point, const CGAffineTransform& transform) {
  const CGPoint pixel = transform.apply(point);
  return {std::clamp(pixel.x, -kMaxCoordinate, kMaxCoordinate), std::clamp(pixel.y, -kMaxCoordinate, kMaxCoordinate)};
}

bool IsDrawable(const CGPath& path, const CGAffineTransform& toPixels) {
  const auto isFinite = [](const CGPath::Element& element) {
    return std::ranges::all_of(element.points, [](CGPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); });
  };
  return !path.isEmpty() && toPixels.inverted() && std::ranges::all_of(path.elements(), isFinite);
}

CGRect PixelBounds(const CGRect& box, const CGAffineTransform& toPixels) {
  constexpr CGRect kEverywhere(-kMaxCoordinate, -kMaxCoordinate, 2 * kMaxCoordinate, 2 * kMaxCoordinate);
  const CGRect pixels = toPixels.apply(box);
  return std::isfinite(pixels.width() + pixels.height()) ? pixels.intersection(kEverywhere) : kEverywhere;
}

void AppendPath(cairo_t* cairo, const CGPath& path, const CGAffineTransform& toPixels) {
  for (const CGPath::Element& element : path.elements()) {
    const CGPoint end = ToPixels(element.end(), toPixels);
    switch (element.verb) {
      case CGPath::Verb::kMove:
        cairo_move_to(cairo, end.x, end.y);
        break;
      case CGPath::Verb::kLine:
        cairo_line_to(cairo, end.x, end.y);
        break;
      case CGPath::Verb::kCurve: {
        const CGPoint first = ToPixels(element.points[0], toPixels);
        const CGPoint second = ToPixels(element.points[1], toPixels);
        cairo_curve_to(cairo, first.x, first.y, second.x, second.y, end.x, end.y);
        break;
      }
      case CGPath::Verb::kClose:
        cairo_close_path(cairo);
        break;
    }
  }
}

void SetFillRule(cairo_t* cairo, FillRule rule) {
  cairo_set_fill_rule(cairo, rule == FillRule::kEvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
}

void SetLineStyle(cairo_t* cairo, const LineStyle& style, CGFloat pixelsPerUnit) {
  constexpr cairo_line_cap_t kCaps[] = {CAIRO_LINE_CAP_BUTT, CAIRO_LINE_CAP_ROUND, CAIRO_LINE_CAP_SQUARE};
  constexpr cairo_line_join_t kJoins[] = {CAIRO_LINE_JOIN_MITER, CAIRO_LINE_JOIN_ROUND, CAIRO_LINE_JOIN_BEVEL};
  cairo_set_line_width(cairo, std::min(style.width, kMaxCoordinate / pixelsPerUnit));
  cairo_set_line_cap(cairo, kCaps[static_cast<int>(style.cap)]);
  cairo_set_line_join(cairo, kJoins[static_cast<int>(style.join)]);
  cairo_set_miter_limit(cairo, style.miterLimit);

  const std::vector<CGFloat>& lengths = style.dashLengths;
  const CGFloat period = std::accumulate(lengths.begin(), lengths.end(), 0.0);
  if (std::isfinite(period + style.dashPhase) && period * pixelsPerUnit >= kMinDashPeriod &&
      std::ranges::min(lengths) >= 0) {
    cairo_set_dash(cairo, lengths.data(), static_cast<int>(lengths.size()), style.dashPhase);
  }
}

}  // namespace

Shape FilledShape(const CGPath& path, FillRule rule, const CGAffineTransform& toPixels) {
  if (!IsDrawable(path, toPixels)) return {};
  return {PixelBounds(path.controlPointBox(), toPixels), [&path, rule, toPixels](cairo_t* cairo) {
            AppendPath(cairo, path, toPixels);
            SetFillRule(cairo, rule);
            cairo_fill(cairo);
          }};
}

Shape StrokedShape(const CGPath& path, const LineStyle& style, const CGAffineTransform& toPixels) {
  if (!(style.width > 0) || !IsDrawable(path, toPixels)) return {};
  const CGFloat reach = style.width * (style.join == CGLineJoin::kMiter ? std::max(1.0, style.miterLimit / 2) : 1);
  return {PixelBounds(path.controlPointBox().insetBy(-reach, -reach), toPixels),
          [&path, &style, toPixels](cairo_t* cairo) {
            AppendPath(cairo, path, toPixels);
            cairo_save(cairo);
            const cairo_matrix_t pen = ToCairo({toPixels.a, toPixels.b, toPixels.c, toPixels.d});
            cairo_transform(cairo, &pen);
            SetLineStyle(cairo, style, std::sqrt(std::abs(toPixels.a * toPixels.d - toPixels.b * toPixels.c)));
            cairo_stroke(cairo);
            cairo_restore(cairo);
          }};
}

void ClipToPath(cairo_t* cairo, const CGPath& path, FillRule rule, const CGAffineTransform& toPixels) {
  if (IsDrawable(path, toPixels)) AppendPath(cairo, path, toPixels);
  SetFillRule(cairo, rule);
  cairo_clip(cairo);
}

}  // namespace graphics_internal

CGRect CGPathGetBoundingBoxOfStroke(const CGPath& path, CGFloat lineWidth, CGLineCap cap, CGLineJoin join,
                                    CGFloat miterLimit, CGFloat dashPhase, std::vector<CGFloat> dashes) {
  using namespace graphics_internal;
  const CGAffineTransform identity;
  if (!(lineWidth > 0) || !IsDrawable(path, identity)) return CGRectNull;
  // The extents do not depend on the surface, so the smallest one serves.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cairo = cairo_create(surface);
  AppendPath(cairo, path, identity);
  SetLineStyle(cairo, {lineWidth, cap, join, miterLimit, dashPhase, std::move(dashes)}, /*pixelsPerUnit=*/1);
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  cairo_stroke_extents(cairo, &x1, &y1, &x2, &y2);
  cairo_destroy(cairo);
  cairo_surface_destroy(surface);
  return x2 > x1 && y2 > y1 ? CGRect(x1, y1, x2 - x1, y2 - y1) : CGRectNull;
}
