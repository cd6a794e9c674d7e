#pragma once

#include <array>
#include <memory>
#include <vector>

#include "kits/style/appearance/style_colors.h"
#include "map_framework/components/shadows/shadow_layer.h"
#include "platform/views/layers/shape_layer.h"

/// A set of a rectangle's edges, as bits.
enum UIRectEdge : unsigned {
  UIRectEdgeTop = 1,
  UIRectEdgeLeft = 2,
  UIRectEdgeBottom = 4,
  UIRectEdgeRight = 8,
  UIRectEdgeAll = 15,
};

/// A shadow's colour, blur radius in points and opacity from 0 to 1.
struct XEJCShadowSpec {
  UIColor color;
  CGFloat radius = 0;
  float opacity = 0;

  bool operator==(const XEJCShadowSpec&) const = default;
};

/// Gives a view the background of a card: a rounded fill, and a shadow that can be limited to some edges and corners.
/// Changes are applied together, before the next drawing. The owner passes on its layout and trait changes.
class TKVx_XEJCBackgroundLayerManager {
 public:
  explicit TKVx_XEJCBackgroundLayerManager(const std::shared_ptr<UIView>& view);
  ~TKVx_XEJCBackgroundLayerManager();
  TKVx_XEJCBackgroundLayerManager(const TKVx_XEJCBackgroundLayerManager&) = delete;
  TKVx_XEJCBackgroundLayerManager& operator=(const TKVx_XEJCBackgroundLayerManager&) = delete;

  XEJColorScheme colorScheme() const { return colorScheme_; }
  void setColorScheme(XEJColorScheme scheme) { update(colorScheme_, scheme); }
  UIColor backgroundColorForColorScheme(XEJColorScheme scheme) const;
  void setBackgroundColor(const UIColor& color, XEJColorScheme scheme);
  /// The view whose appearance the dynamic scheme follows; at first the managed one.
  std::shared_ptr<UIView> traitCollectionProvider() const { return traitCollectionProvider_.lock(); }
  void setTraitCollectionProvider(std::weak_ptr<UIView> provider) { traitCollectionProvider_ = std::move(provider); }

  CGFloat cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(CGFloat radius) { update(cornerRadius_, radius); }
  /// A set of `CACornerMask`.
  unsigned roundedCorners() const { return roundedCorners_; }
  void setRoundedCorners(unsigned corners) { update(roundedCorners_, corners); }
  unsigned cornerMaskForRoundedCorners() const { return roundedCorners_ & kCALayerAllCorners; }
  /// The layer gets the same corners at each update.
  void beginManagingCorners(std::shared_ptr<CALayer> layer) { cornerLayers_.push_back(std::move(layer)); }
  void clearManagedCorners() { cornerLayers_.clear(); }

  bool shadowEnabled() const { return shadowEnabled_; }
  void setShadowEnabled(bool enabled) { update(shadowEnabled_, enabled); }
  /// Scales the shadow's opacity.
  float shadowVisibilityProgress() const { return shadowVisibilityProgress_; }
  void setShadowVisibilityProgress(float progress) { update(shadowVisibilityProgress_, progress); }
  CGSize shadowOffset() const { return shadowOffset_; }
  void setShadowOffset(CGSize offset) { update(shadowOffset_, offset); }
  /// A set of `UIRectEdge`.
  unsigned shadowEdges() const { return shadowEdges_; }
  void setShadowEdges(unsigned edges) { update(shadowEdges_, edges); }
  /// A set of `CACornerMask`; only rounded corners cast a shadow of their own.
  unsigned shadowCorners() const { return shadowCorners_; }
  void setShadowCorners(unsigned corners) { update(shadowCorners_, corners); }
  const XEJCShadowSpec& shadowSpecForDayMode() const { return daySpec_; }
  void setShadowSpecForDayMode(const XEJCShadowSpec& spec) { update(daySpec_, spec, !isNight()); }
  const XEJCShadowSpec& shadowSpecForNightMode() const { return nightSpec_; }
  void setShadowSpecForNightMode(const XEJCShadowSpec& spec) { update(nightSpec_, spec, isNight()); }

  void layout();
  void traitCollectionDidChange(const UITraitCollection& previous);
  void setNeedsUpdate();
  void updateIfNeeded();

  /// From each edge to the middle, short of the rounded corners.
  CGPath shadowPathForEdges() const;
  CGPath shadowPathForCorners() const;
  /// From `initial`, a quadratic curve to `curveTo` and a line to `lineTo`, closed.
  static CGPath quadrantBezierPath(CGPoint initial, CGPoint curveTo, CGPoint control, CGPoint lineTo);

 private:
  template <typename T>
  void update(T& member, const T& value, bool shown = true) {
    if (std::exchange(member, value) != value && shown) setNeedsUpdate();
  }
  bool isNight() const { return colorScheme_ == XEJColorScheme::kNight; }
  CGRect viewBounds() const;
  void insertLayers(UIView& view) const;
  /// Returns the shadow's full opacity.
  float applyColorScheme() const;

  std::weak_ptr<UIView> view_;
  std::weak_ptr<UIView> traitCollectionProvider_;
  std::shared_ptr<CAShapeLayer> backgroundLayer_ = std::make_shared<CAShapeLayer>();
  std::shared_ptr<TKVx_FLXShadowLayer> shadowLayer_ = std::make_shared<TKVx_FLXShadowLayer>();
  std::vector<std::shared_ptr<CALayer>> cornerLayers_;
  std::array<UIColor, 3> backgroundColors_;  // By scheme.
  XEJColorScheme colorScheme_ = XEJColorScheme::kDynamic;
  CGFloat cornerRadius_ = 10;
  unsigned roundedCorners_ = kCALayerMinXMinYCorner | kCALayerMaxXMinYCorner;
  bool shadowEnabled_ = true;
  float shadowVisibilityProgress_ = 1;
  CGSize shadowOffset_;
  unsigned shadowEdges_ = UIRectEdgeAll;
  unsigned shadowCorners_ = ~0u;
  XEJCShadowSpec daySpec_;
  XEJCShadowSpec nightSpec_;
  bool needsUpdate_ = true;
  Observation willDraw_;
};
