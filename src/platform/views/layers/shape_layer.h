#pragma once

#include <vector>

#include "platform/graphics/context.h"
#include "platform/views/layers/layer.h"

/// A layer that fills and strokes a path. The fill starts as black.
class CAShapeLayer : public CALayer {
 public:
  const CGPath& path() const { return model().path; }
  void setPath(const CGPath& path) { setValueForKey("path", path); }
  const UIColor& fillColor() const { return model().fillColor; }
  void setFillColor(const UIColor& color) { setValueForKey("fillColor", color); }
  FillRule fillRule() const { return fillRule_; }
  void setFillRule(FillRule rule) { update(fillRule_, rule); }

  const UIColor& strokeColor() const { return model().strokeColor; }
  void setStrokeColor(const UIColor& color) { setValueForKey("strokeColor", color); }
  CGFloat lineWidth() const { return model().lineWidth; }
  void setLineWidth(CGFloat width) { setValueForKey("lineWidth", width); }
  /// The stroked part, as fractions of the path's length.
  CGFloat strokeStart() const { return model().strokeStart; }
  void setStrokeStart(CGFloat fraction) { setValueForKey("strokeStart", fraction); }
  CGFloat strokeEnd() const { return model().strokeEnd; }
  void setStrokeEnd(CGFloat fraction) { setValueForKey("strokeEnd", fraction); }
  CGLineCap lineCap() const { return lineCap_; }
  void setLineCap(CGLineCap cap) { update(lineCap_, cap); }
  void setLineJoin(CGLineJoin join) { update(lineJoin_, join); }
  void setLineDashPattern(const std::vector<CGFloat>& lengths) { update(dashPattern_, lengths); }

 protected:
  void paint(CGContext& context, const CALayerValues& shown) const override;
  CGRect paintedRect(const CALayerValues& shown) const override;

 private:
  FillRule fillRule_ = FillRule::kNonZero;
  CGLineCap lineCap_ = CGLineCap::kButt;
  CGLineJoin lineJoin_ = CGLineJoin::kMiter;
  std::vector<CGFloat> dashPattern_;
};

/// A layer filled with colours that run along a line, at first from top to bottom.
class CAGradientLayer : public CALayer {
 public:
  const std::vector<UIColor>& colors() const { return colors_; }
  void setColors(const std::vector<UIColor>& colors) { update(colors_, colors); }
  /// For each colour, a fraction of the line; evenly spaced when empty.
  const std::vector<CGFloat>& locations() const { return locations_; }
  void setLocations(const std::vector<CGFloat>& locations) { update(locations_, locations); }
  /// The ends of the line, as fractions of the bounds.
  CGPoint startPoint() const { return startPoint_; }
  void setStartPoint(CGPoint point) { update(startPoint_, point); }
  CGPoint endPoint() const { return endPoint_; }
  void setEndPoint(CGPoint point) { update(endPoint_, point); }

 protected:
  void paint(CGContext& context, const CALayerValues& shown) const override;

 private:
  std::vector<UIColor> colors_;
  std::vector<CGFloat> locations_;
  CGPoint startPoint_ = {0.5, 0};
  CGPoint endPoint_ = {0.5, 1};
};
