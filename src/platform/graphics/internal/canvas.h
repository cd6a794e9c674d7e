#pragma once

#include <memory>
#include <vector>

#include "platform/graphics/context.h"
#include "platform/graphics/internal/handles.h"
#include "platform/graphics/internal/paints.h"
#include "platform/graphics/internal/shapes.h"

namespace graphics_internal {

/// What a context saves and restores, apart from the clip, which Cairo keeps.
struct DrawingState {
  UITraitCollection traits;
  CGAffineTransform toPixels;
  UIColor fillColor = UIColor::blackColor();
  UIColor strokeColor = UIColor::blackColor();
  LineStyle line;
  CGFloat alpha = 1;
  CGBlendMode blendMode = CGBlendMode::kNormal;
  Shadow shadow;
  bool antialias = true;
  CGInterpolationQuality interpolation = CGInterpolationQuality::kDefault;
  /// Coverage for every pixel of the canvas; null when no mask clips it.
  CGImage mask;
  /// Whether this state was pushed by the start of a transparency layer.
  bool beginsLayer = false;
};

/// Composites paints through shapes onto a bitmap, adding what Cairo lacks: shadows, masks as
/// clips, and blend modes that stay inside their shape. Cairo itself only ever sees pixels.
class Canvas {
 public:
  /// Without a bitmap, everything is clipped away.
  Canvas(std::shared_ptr<Bitmap> bitmap, CGSize size, CGFloat scale);

  const Bitmap* bitmap() const { return bitmap_.get(); }
  CGSize size() const { return size_; }
  CGFloat scale() const { return scale_; }
  DrawingState& state() { return states_.back(); }

  void save();
  void restore();
  void beginLayer();
  void endLayer();

  void clip(const CGPath& path, FillRule rule);
  /// In pixels; null when everything is clipped away.
  CGRect clipBounds() const;

  /// Draws with the state's shadow and blend mode.
  void draw(const Paint& paint, const Shape& shape);
  void drawShadow(const Paint& paint, const Shape& shape, const Shadow& shadow);

 private:
  void composite(const Paint& paint, const Shape& shape);
  void compositeThroughCoverage(const Paint& paint, const Shape& shape, cairo_operator_t blend);
  PatternHandle coverageOf(const Shape& shape);
  template <typename Draw>
  PatternHandle record(cairo_content_t content, Draw draw);

  std::shared_ptr<Bitmap> bitmap_;
  CGSize size_;
  CGFloat scale_;
  CairoHandle cairo_;
  std::vector<DrawingState> states_;
};

}  // namespace graphics_internal
