#include "platform/views/layers/shape_layer.h"

#include "platform/views/layers/renderer.h"

void CAShapeLayer::paint(CGContext& context, const CALayerValues& shown) const {
  if (shown.path.isEmpty()) return;
  const ScopedGState saved(context);
  if (shown.fillColor) {
    context.setFillColor(shown.fillColor);
    context.fillPath(shown.path, fillRule_);
  }
  if (!shown.strokeColor || shown.lineWidth <= 0 || shown.strokeEnd <= shown.strokeStart) return;
  context.setStrokeColor(shown.strokeColor);
  context.setLineWidth(shown.lineWidth);
  context.setLineCap(lineCap_);
  context.setLineJoin(lineJoin_);
  context.setLineDash(0, dashPattern_);
  const bool whole = shown.strokeStart <= 0 && shown.strokeEnd >= 1;
  context.strokePath(whole ? shown.path : shown.path.trimmed(shown.strokeStart, shown.strokeEnd));
}

CGRect CAShapeLayer::paintedRect(const CALayerValues& shown) const {
  constexpr CGFloat kLongestMiterInLineWidths = 5;
  if (shown.path.isEmpty()) return CGRectNull;
  const CGFloat reach = shown.strokeColor ? std::max(shown.lineWidth, 0.0) * kLongestMiterInLineWidths : 0;
  return shown.path.controlPointBox().insetBy(-reach, -reach);
}

void CAGradientLayer::paint(CGContext& context, const CALayerValues& shown) const {
  if (colors_.empty()) return;
  const CGRect& box = shown.bounds;
  CGGradient gradient{
      .start = startPoint_, .end = endPoint_, .transform = {box.width(), 0, 0, box.height(), box.minX(), box.minY()}};
  const CGFloat spacing = 1.0 / std::max<size_t>(colors_.size() - 1, 1);
  for (size_t i = 0; i < colors_.size(); ++i) {
    gradient.stops.push_back({i < locations_.size() ? locations_[i] : i * spacing, colors_[i]});
  }
  context.fillPath(LayerOutline(box, shown.cornerRadius, maskedCorners()), gradient);
}
