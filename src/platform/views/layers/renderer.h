#pragma once

#include "platform/views/layers/layer.h"

/// A rectangle with those of its corners rounded that are in `corners`, a set of `CACornerMask`.
CGPath LayerOutline(const CGRect& rect, CGFloat radius, unsigned corners);
/// Where contents of `size` go in `bounds`.
CGRect ContentRect(CGSize size, const CGRect& bounds, UIViewContentMode mode);

/// Draws a layer tree as it is shown at one moment. Blurred shadows are kept with their layers between frames.
class LayerRenderer {
 public:
  /// The custom value that holds how much is left of a layer's earlier look.
  static constexpr char kDissolveKey[] = "dissolve";

  LayerRenderer(CGContext& context, double time) : context_(context), time_(time) {}

  /// Leaves out the layer's own position, transform and opacity.
  void renderRoot(const CALayer& layer);

 private:
  class Shown;

  void render(const CALayer& layer, const CALayerValues& shown);
  void renderDissolving(const CALayer& layer, const CALayerValues& shown);
  void renderMasked(const CALayer& layer, const CALayerValues& shown);
  void drawBody(const CALayer& layer, const CALayerValues& shown);
  void drawSublayers(const CALayer& layer);
  void drawShadow(const CALayer& layer, const CALayerValues& shown);
  void blurShadow(const CALayer& layer, const CALayerValues& shown, CALayer::ShadowCache& cache) const;
  void drawImage(const UIImage& image, CGRect rect);
  /// Composites what `draw` paints with the renderer it is given as one, in a buffer no larger than `extent`. For a
  /// rasterised layer the buffer is that layer's picture.
  template <typename Draw>
  void group(const CGRect& extent, CGFloat alpha, Draw draw, const CALayer* rasterized = nullptr);
  /// The picture of a rasterised layer over `extent`, remade only when the layer has changed; empty when none can be
  /// made at the layer's scale.
  template <typename Draw>
  const UIImage& rasterize(const CALayer& layer, const CGRect& extent, Draw draw);

  /// Boxes around what a layer and its sublayers paint, without and with its own shadow.
  CGRect bodyExtent(const CALayer& layer, const CALayerValues& shown) const;
  CGRect extent(const CALayer& layer, const CALayerValues& shown) const;

  CGContext& context_;
  double time_;
};
