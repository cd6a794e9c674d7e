#pragma once

#include "platform/views/view.h"

/// The two shadows of an elevation: a wide one that falls downwards (top) and a faint, even one (bottom).
struct TKVx_FLXShadowMetrics {
  static TKVx_FLXShadowMetrics metricsWithElevation(CGFloat elevation);

  CGSize topShadowOffset;
  CGFloat topShadowRadius = 0;
  CGFloat topShadowOpacity = 0;
  CGSize bottomShadowOffset;
  CGFloat bottomShadowRadius = 0;
  CGFloat bottomShadowOpacity = 0;
};

/// A layer whose shadow path or rounded bounds cast the shadow of an elevation.
class TKVx_FLXShadowLayer : public CALayer {
 public:
  TKVx_FLXShadowLayer() { setShadowMaskEnabled(true); }

  /// Points above the surface. Setting it replaces the shadow's offset, radius and opacity, and can be animated.
  CGFloat elevation() const { return model().numberForKey(kElevationKey); }
  void setElevation(CGFloat elevation);
  CGFloat shownElevation() const { return presentation().numberForKey(kElevationKey); }

  /// On at first: no shadow shows through a translucent layer.
  void setShadowMaskEnabled(bool enabled) {
    setShadowCaster(enabled ? CAShadowCaster::kHollowOutline : CAShadowCaster::kOutline);
  }
  /// Gives the shadow the house colour.
  void drux_applyBrand();

 private:
  static constexpr char kElevationKey[] = "elevation";
};

/// A shadow given value by value. The default is none.
struct TKVx_FLXShadow {
  UIColor color = {};
  CGFloat opacity = 0;
  CGFloat radius = 0;
  CGSize offset = {};
  /// How far the shape is grown before it is blurred.
  CGFloat spread = 0;

  bool operator==(const TKVx_FLXShadow&) const = default;
};

/// Fits the shadow to the view's present bounds and corners.
void TKVx_FLXConfigureShadowForView(UIView& view, const TKVx_FLXShadow& shadow);
