#include "platform/graphics/internal/canvas.h"

#include <algorithm>

#include "platform/graphics/internal/blur.h"
#include "util/saturating_cast.h"

namespace graphics_internal {
namespace {

cairo_operator_t OperatorFor(CGBlendMode mode) {
  static constexpr cairo_operator_t kOperators[] = {CAIRO_OPERATOR_OVER,        CAIRO_OPERATOR_MULTIPLY,
                                                    CAIRO_OPERATOR_SCREEN,      CAIRO_OPERATOR_OVERLAY,
                                                    CAIRO_OPERATOR_DARKEN,      CAIRO_OPERATOR_LIGHTEN,
                                                    CAIRO_OPERATOR_COLOR_DODGE, CAIRO_OPERATOR_COLOR_BURN,
                                                    CAIRO_OPERATOR_SOFT_LIGHT,  CAIRO_OPERATOR_HARD_LIGHT,
                                                    CAIRO_OPERATOR_DIFFERENCE,  CAIRO_OPERATOR_EXCLUSION,
                                                    CAIRO_OPERATOR_HSL_HUE,     CAIRO_OPERATOR_HSL_SATURATION,
                                                    CAIRO_OPERATOR_HSL_COLOR,   CAIRO_OPERATOR_HSL_LUMINOSITY,
                                                    CAIRO_OPERATOR_CLEAR,       CAIRO_OPERATOR_SOURCE,
                                                    CAIRO_OPERATOR_IN,          CAIRO_OPERATOR_OUT,
                                                    CAIRO_OPERATOR_ATOP,        CAIRO_OPERATOR_DEST_OVER,
                                                    CAIRO_OPERATOR_DEST_IN,     CAIRO_OPERATOR_DEST_OUT,
                                                    CAIRO_OPERATOR_DEST_ATOP,   CAIRO_OPERATOR_XOR};
  const auto index = static_cast<size_t>(mode);
  return index < std::size(kOperators) ? kOperators[index] : CAIRO_OPERATOR_OVER;
}

/// With these operators Cairo erases whatever lies outside the shape.
bool IsUnbounded(cairo_operator_t blend) {
  return blend == CAIRO_OPERATOR_IN || blend == CAIRO_OPERATOR_OUT || blend == CAIRO_OPERATOR_DEST_IN ||
         blend == CAIRO_OPERATOR_DEST_ATOP;
}

void Cover(cairo_t* cairo, const Shape& shape) { shape.cover ? shape.cover(cairo) : cairo_paint(cairo); }

void SetAntialias(cairo_t* cairo, bool antialias) {
  cairo_set_antialias(cairo, antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

}  // namespace

Canvas::Canvas(std::shared_ptr<Bitmap> bitmap, CGSize size, CGFloat scale)
    : bitmap_(std::move(bitmap)), size_(size), scale_(scale), states_(1) {
  const SurfaceHandle surface =
      bitmap_ ? SurfaceOver(*bitmap_) : SurfaceHandle(cairo_image_surface_create(CAIRO_FORMAT_A8, 0, 0));
  cairo_.reset(cairo_create(surface.get()));
  state().traits = UITraitCollection::current();
  state().toPixels = CGAffineTransform::scale(scale, scale);
}

void Canvas::save() {
  cairo_save(cairo_.get());
  states_.push_back(state());
  state().beginsLayer = false;
}

void Canvas::restore() {
  if (states_.size() == 1 || state().beginsLayer) return;
  cairo_restore(cairo_.get());
  states_.pop_back();
}

void Canvas::beginLayer() {
  cairo_push_group(cairo_.get());
  states_.push_back(state());
  DrawingState& inner = state();
  inner.beginsLayer = true;
  inner.alpha = 1;
  inner.blendMode = CGBlendMode::kNormal;
  inner.shadow = {};
  inner.mask = nullptr;
}

void Canvas::endLayer() {
  if (std::ranges::none_of(states_, &DrawingState::beginsLayer)) return;
  while (!state().beginsLayer) restore();
  states_.pop_back();
  draw({.pattern = PatternHandle(cairo_pop_group(cairo_.get())), .alpha = state().alpha}, {.bounds = clipBounds()});
}

void Canvas::clip(const CGPath& path, FillRule rule) {
  SetAntialias(cairo_.get(), state().antialias);
  ClipToPath(cairo_.get(), path, rule, state().toPixels);
}

CGRect Canvas::clipBounds() const {
  double left, top, right, bottom;
  cairo_clip_extents(cairo_.get(), &left, &top, &right, &bottom);
  return left < right && top < bottom ? CGRect(left, top, right - left, bottom - top) : CGRectNull;
}

void Canvas::draw(const Paint& paint, const Shape& shape) {
  if (state().shadow.color) drawShadow(paint, shape, state().shadow);
  composite(paint, shape);
}

void Canvas::drawShadow(const Paint& paint, const Shape& shape, const Shadow& shadow) {
  const CGFloat sigma = shadow.blur * scale_ / 2;
  const int reach = BlurReach(sigma) + 1;
  const CGPoint offset{shadow.offset.width * scale_, shadow.offset.height * scale_};
  const CGRect area = shape.bounds.offsetBy(offset.x, offset.y)
                          .intersection(clipBounds().insetBy(-reach, -reach))
                          .insetBy(-reach, -reach)
                          .integral();
  const std::shared_ptr<Bitmap> silhouette = Bitmap::create(
      util::SaturatingCast<int>(area.width()), util::SaturatingCast<int>(area.height()), Bitmap::Format::kAlpha);
  if (!paint || !silhouette) return;
  {
    const CairoHandle cairo(cairo_create(SurfaceOver(*silhouette).get()));
    cairo_translate(cairo.get(), offset.x - area.minX(), offset.y - area.minY());
    cairo_set_source(cairo.get(), paint.pattern.get());
    Cover(cairo.get(), shape);
  }
  const std::shared_ptr<const Bitmap> blurred = BlurredAlpha(silhouette, sigma);
  const auto cover = [&](cairo_t* cairo) {
    cairo_mask_surface(cairo, SurfaceOver(*blurred).get(), area.minX(), area.minY());
  };
  composite(ColorPaint(shadow.color, state().traits, state().toPixels, paint.alpha), {area, cover});
}

void Canvas::composite(const Paint& paint, const Shape& shape) {
  if (!paint || !shape.bounds.intersects(clipBounds())) return;
  cairo_t* cairo = cairo_.get();
  const cairo_operator_t blend = OperatorFor(state().blendMode);
  cairo_save(cairo);
  SetAntialias(cairo, state().antialias);
  if (state().mask || IsUnbounded(blend) || (paint.alpha < 1 && shape.cover)) {
    compositeThroughCoverage(paint, shape, blend);
  } else {
    cairo_set_operator(cairo, blend);
    cairo_set_source(cairo, paint.pattern.get());
    shape.cover ? shape.cover(cairo) : cairo_paint_with_alpha(cairo, paint.alpha);
  }
  cairo_restore(cairo);
}

template <typename Draw>
PatternHandle Canvas::record(cairo_content_t content, Draw draw) {
  cairo_push_group_with_content(cairo_.get(), content);
  cairo_reset_clip(cairo_.get());  // Its soft edges count once, when the recording is drawn.
  draw(cairo_.get());
  return PatternHandle(cairo_pop_group(cairo_.get()));
}

PatternHandle Canvas::coverageOf(const Shape& shape) {
  return record(CAIRO_CONTENT_ALPHA, [&](cairo_t* cairo) {
    if (state().mask) cairo_set_source_surface(cairo, SurfaceOver(*state().mask).get(), 0, 0);
    Cover(cairo, shape);
  });
}

// Blends the paint into a copy of what is there, then takes the copy as far as the shape covers.
void Canvas::compositeThroughCoverage(const Paint& paint, const Shape& shape, cairo_operator_t blend) {
  cairo_t* cairo = cairo_.get();
  const CGRect area = shape.bounds.intersection(clipBounds()).integral();
  cairo_rectangle(cairo, area.minX(), area.minY(), area.width(), area.height());
  cairo_clip(cairo);

  cairo_surface_t* backdrop = cairo_get_group_target(cairo);
  const PatternHandle blended = record(CAIRO_CONTENT_COLOR_ALPHA, [&](cairo_t* copy) {
    cairo_set_source_surface(copy, backdrop, 0, 0);
    cairo_paint(copy);
    if (paint.alpha < 1) {
      const PatternHandle faded = record(CAIRO_CONTENT_COLOR_ALPHA, [&](cairo_t* layer) {
        cairo_set_source(layer, paint.pattern.get());
        cairo_paint_with_alpha(layer, paint.alpha);
      });
      cairo_set_source(copy, faded.get());
    } else {
      cairo_set_source(copy, paint.pattern.get());
    }
    cairo_set_operator(copy, blend);
    cairo_paint(copy);
  });
  const PatternHandle coverage = coverageOf(shape);
  cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
  cairo_set_source(cairo, blended.get());
  cairo_mask(cairo, coverage.get());
}

}  // namespace graphics_internal
