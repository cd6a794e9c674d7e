#include "platform/graphics/context.h"

#include <cmath>

#include "platform/graphics/internal/canvas.h"
#include "platform/graphics/internal/image_drawing.h"
#include "util/saturating_cast.h"

namespace {

using graphics_internal::Canvas;
using graphics_internal::DrawingState;
using graphics_internal::FilledShape;
using graphics_internal::Paint;
using graphics_internal::StrokedShape;

/// Rounds up, but not for the error left by turning pixels into points and back.
int PixelCount(CGFloat points, CGFloat scale) { return util::SaturatingCast<int>(std::ceil(points * scale - 1e-6)); }

Paint PaintFor(const UIColor& color, const DrawingState& state) {
  return graphics_internal::ColorPaint(color, state.traits, state.toPixels, state.alpha);
}

Paint PaintFor(const CGGradient& gradient, const DrawingState& state) {
  return graphics_internal::GradientPaint(gradient, state.traits, state.toPixels, state.alpha);
}

/// Maps the pixels of `bitmap`, shown the way `image` is, onto `rect`.
CGAffineTransform Placement(const Bitmap& bitmap, const UIImage& image, const CGRect& rect, bool rightToLeft) {
  using graphics_internal::OrientationTransform;
  const bool mirrored = rightToLeft && image.flipsForRightToLeftLayoutDirection();
  return CGAffineTransform::scale(1.0 / bitmap.width(), 1.0 / bitmap.height())
      .concatenating(OrientationTransform(image.imageOrientation()))
      .concatenating(OrientationTransform(mirrored ? UIImageOrientation::kUpMirrored : UIImageOrientation::kUp))
      .concatenating({rect.width(), 0, 0, rect.height(), rect.minX(), rect.minY()});
}

}  // namespace

CGContext::CGContext(CGSize size, CGFloat scale, Bitmap::Format format) {
  if (!(scale > 0)) scale = MainScreenScale();
  canvas_ = std::make_unique<Canvas>(
      Bitmap::create(PixelCount(size.width, scale), PixelCount(size.height, scale), format), size, scale);
}

CGContext::~CGContext() = default;

CGSize CGContext::size() const { return canvas_->size(); }
CGFloat CGContext::scale() const { return canvas_->scale(); }
const Bitmap* CGContext::bitmap() const { return canvas_->bitmap(); }
CGImage CGContext::makeCGImage() const { return bitmap() ? std::make_shared<const Bitmap>(*bitmap()) : nullptr; }

void CGContext::saveGState() { canvas_->save(); }
void CGContext::restoreGState() { canvas_->restore(); }
void CGContext::beginTransparencyLayer() { canvas_->beginLayer(); }
void CGContext::endTransparencyLayer() { canvas_->endLayer(); }

const UITraitCollection& CGContext::traits() const { return canvas_->state().traits; }
void CGContext::setTraits(const UITraitCollection& traits) { canvas_->state().traits = traits; }
CGAffineTransform CGContext::ctm() const { return canvas_->state().toPixels; }
void CGContext::concatCTM(const CGAffineTransform& transform) {
  canvas_->state().toPixels = transform.concatenating(ctm());
}

void CGContext::setFillColor(const UIColor& color) { canvas_->state().fillColor = color; }
void CGContext::setStrokeColor(const UIColor& color) { canvas_->state().strokeColor = color; }
void CGContext::setLineWidth(CGFloat width) { canvas_->state().line.width = width; }
void CGContext::setLineCap(CGLineCap cap) { canvas_->state().line.cap = cap; }
void CGContext::setLineJoin(CGLineJoin join) { canvas_->state().line.join = join; }
void CGContext::setMiterLimit(CGFloat limit) { canvas_->state().line.miterLimit = limit; }
CGFloat CGContext::alpha() const { return canvas_->state().alpha; }
void CGContext::setAlpha(CGFloat alpha) { canvas_->state().alpha = alpha > 0 ? std::min(alpha, 1.0) : 0; }
void CGContext::setBlendMode(CGBlendMode mode) { canvas_->state().blendMode = mode; }
void CGContext::setShadow(const Shadow& shadow) { canvas_->state().shadow = shadow; }
void CGContext::setShouldAntialias(bool antialias) { canvas_->state().antialias = antialias; }
void CGContext::setInterpolationQuality(CGInterpolationQuality quality) { canvas_->state().interpolation = quality; }

void CGContext::setLineDash(CGFloat phase, std::vector<CGFloat> lengths) {
  canvas_->state().line.dashPhase = phase;
  canvas_->state().line.dashLengths = std::move(lengths);
}

void CGContext::clipToPath(const CGPath& path, FillRule rule) { canvas_->clip(path, rule); }

void CGContext::clipToMask(const CGRect& rect, const UIImage& mask) {
  if (!*this) return;
  DrawingState& state = canvas_->state();
  CGContext coverage({CGFloat(bitmap()->width()), CGFloat(bitmap()->height())}, 1, Bitmap::Format::kAlpha);
  coverage.canvas_->state().mask = state.mask;
  coverage.setTraits(state.traits);
  coverage.concatCTM(state.toPixels);
  coverage.drawImage(mask, rect);
  state.mask = coverage.makeCGImage();
}

CGRect CGContext::clipBoundingBox() const {
  const std::optional<CGAffineTransform> fromPixels = ctm().inverted();
  return fromPixels ? fromPixels->apply(canvas_->clipBounds()) : CGRectNull;
}

void CGContext::fillPath(const CGPath& path, FillRule rule) {
  const DrawingState& state = canvas_->state();
  canvas_->draw(PaintFor(state.fillColor, state), FilledShape(path, rule, state.toPixels));
}

void CGContext::fillPath(const CGPath& path, const CGGradient& gradient, FillRule rule) {
  const DrawingState& state = canvas_->state();
  canvas_->draw(PaintFor(gradient, state), FilledShape(path, rule, state.toPixels));
}

void CGContext::strokePath(const CGPath& path) {
  const DrawingState& state = canvas_->state();
  canvas_->draw(PaintFor(state.strokeColor, state), StrokedShape(path, state.line, state.toPixels));
}

void CGContext::strokePath(const CGPath& path, const CGGradient& gradient) {
  const DrawingState& state = canvas_->state();
  canvas_->draw(PaintFor(gradient, state), StrokedShape(path, state.line, state.toPixels));
}

void CGContext::clearRect(const CGRect& rect) {
  const ScopedGState saved(*this);
  setShadow({});
  setFillColor(UIColor::blackColor());
  setBlendMode(CGBlendMode::kClear);
  fillRect(rect);
}

void CGContext::drawShadow(const CGPath& path, const Shadow& shadow) {
  canvas_->drawShadow(PaintFor(UIColor::blackColor(), canvas_->state()), FilledShape(path, FillRule::kNonZero, ctm()),
                      shadow);
}

void CGContext::drawImage(const UIImage& image, const CGRect& rect) {
  const DrawingState& state = canvas_->state();
  const UIImage shown = image.resolvedImage(state.traits);
  if (!shown || rect.isEmpty()) return;
  const bool stretches = shown.capInsets() != UIEdgeInsetsZero && rect.size != shown.size();
  const CGFloat pixelsPerPoint = std::hypot(state.toPixels.a, state.toPixels.b);
  const CGImage bitmap = stretches
                             ? graphics_internal::StretchBetweenCaps(shown, rect.standardized().size, pixelsPerPoint)
                             : shown.bitmap();
  if (!bitmap) return;
  const CGAffineTransform toPixels =
      Placement(*bitmap, shown, rect, state.traits.isRightToLeft()).concatenating(state.toPixels);
  const CGPath outline = CGPath::withRect(rect);
  canvas_->draw(graphics_internal::BitmapPaint(bitmap, toPixels, state.interpolation, state.alpha),
                FilledShape(outline, FillRule::kNonZero, state.toPixels));
}

void CGContext::drawImage(const UIImage& image, const CGRect& rect, CGBlendMode mode, CGFloat alpha) {
  const ScopedGState saved(*this);
  setBlendMode(mode);
  setAlpha(canvas_->state().alpha * alpha);
  drawImage(image, rect);
}

UIImage RenderImage(CGSize size, CGFloat scale, const std::function<void(CGContext&)>& draw) {
  CGContext context(size, scale);
  if (context) draw(context);
  return context.makeImage();
}
