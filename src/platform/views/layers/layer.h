#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/image.h"
#include "platform/views/layers/animation.h"
#include "platform/views/layers/layer_values.h"
#include "util/signal.h"

class CGContext;

/// Where contents go in bounds of another size.
enum class UIViewContentMode {
  kScaleToFill = 0,
  kScaleAspectFit,
  kScaleAspectFill,
  kRedraw,
  kCenter,
  kTop,
  kBottom,
  kLeft,
  kRight,
  kTopLeft,
  kTopRight,
  kBottomLeft,
  kBottomRight,
};

/// The corners that a corner radius rounds.
enum CACornerMask : unsigned {
  kCALayerMinXMinYCorner = 1,
  kCALayerMaxXMinYCorner = 2,
  kCALayerMinXMaxYCorner = 4,
  kCALayerMaxXMaxYCorner = 8,
  kCALayerAllCorners = 15,
};

/// What casts a layer's shadow.
enum class CAShadowCaster {
  kContent,        ///< The shadow path or, without one, whatever the layer and its sublayers paint.
  kOutline,        ///< The shadow path or, without one, the rounded bounds, filled or not.
  kHollowOutline,  ///< The same, but the shadow shows only around the shape.
};

/// The view that a layer backs.
class CALayerHost {
 public:
  virtual void layerGeometryDidChange(const CGRect& oldBounds) = 0;
  virtual void layerNeedsUpdate() = 0;
  virtual void displayLayer() = 0;

 protected:
  ~CALayerHost() = default;
};

/// A rectangle of the picture, with its sublayers. Made with `std::make_shared`; main thread only.
///
/// Getters answer with the values last set; `presentation` has those on screen. Dynamic colours and images are
/// resolved when drawn, so nothing needs setting again when the appearance changes.
class CALayer {
 public:
  CALayer();
  virtual ~CALayer();
  CALayer(const CALayer&) = delete;
  CALayer& operator=(const CALayer&) = delete;

  // Geometry.
  CGRect frame() const;
  void setFrame(const CGRect& frame);
  CGRect bounds() const { return values_.bounds; }
  void setBounds(const CGRect& bounds);
  CGPoint position() const { return values_.position; }
  void setPosition(CGPoint position) { setValueForKey("position", position); }
  CGPoint anchorPoint() const { return values_.anchorPoint; }
  void setAnchorPoint(CGPoint point) { setValueForKey("anchorPoint", point); }
  CGFloat zPosition() const { return values_.zPosition; }
  void setZPosition(CGFloat z) { setValueForKey("zPosition", z); }
  CGAffineTransform transform() const { return values_.transform; }
  void setTransform(const CGAffineTransform& transform) { setValueForKey("transform", transform); }

  // Look.
  bool isHidden() const { return hidden_; }
  void setHidden(bool hidden) { update(hidden_, hidden); }
  CGFloat opacity() const { return values_.opacity; }
  void setOpacity(CGFloat opacity) { setValueForKey("opacity", opacity); }
  /// Whether a partly transparent layer is composited as one picture (the default), or its opacity applies to each
  /// part of it, so that overlapping sublayers show through one another.
  bool allowsGroupOpacity() const { return allowsGroupOpacity_; }
  void setAllowsGroupOpacity(bool allows) { update(allowsGroupOpacity_, allows); }
  /// Whether the layer and its sublayers are drawn into a picture of `rasterizationScale` pixels a point, which is
  /// composited as one in their place and kept for as long as nothing in it changes. Off at first.
  bool shouldRasterize() const { return shouldRasterize_; }
  /// Switching it off lets the picture go.
  void setShouldRasterize(bool rasterize);
  /// Pixels a point of the rasterised picture; 1 at first. Below the screen's scale the layer looks blurred. At a
  /// scale that is not a positive number the layer is composited as one without a picture being kept.
  CGFloat rasterizationScale() const { return rasterizationScale_; }
  void setRasterizationScale(CGFloat scale);
  const UIColor& backgroundColor() const { return values_.backgroundColor; }
  void setBackgroundColor(const UIColor& color) { setValueForKey("backgroundColor", color); }
  CGFloat cornerRadius() const { return values_.cornerRadius; }
  void setCornerRadius(CGFloat radius) { setValueForKey("cornerRadius", radius); }
  /// A set of `CACornerMask`.
  unsigned maskedCorners() const { return maskedCorners_; }
  void setMaskedCorners(unsigned corners) { update(maskedCorners_, corners); }
  CGFloat borderWidth() const { return values_.borderWidth; }
  void setBorderWidth(CGFloat width) { setValueForKey("borderWidth", width); }
  const UIColor& borderColor() const { return values_.borderColor; }
  void setBorderColor(const UIColor& color) { setValueForKey("borderColor", color); }
  bool masksToBounds() const { return masksToBounds_; }
  void setMasksToBounds(bool masks) { update(masksToBounds_, masks); }
  /// The layer shows only as far as its mask, placed like a sublayer, is opaque.
  const std::shared_ptr<CALayer>& mask() const { return mask_; }
  void setMask(std::shared_ptr<CALayer> mask);
  const UIImage& contents() const { return contents_; }
  void setContents(const UIImage& image) { update(contents_, image); }
  UIViewContentMode contentsGravity() const { return contentsGravity_; }
  void setContentsGravity(UIViewContentMode gravity) { update(contentsGravity_, gravity); }
  /// Laid over the inherited traits when this layer and its sublayers are drawn.
  const UITraitCollection& traitOverrides() const { return traitOverrides_; }
  void setTraitOverrides(const UITraitCollection& traits) { update(traitOverrides_, traits); }

  // Shadow.
  CAShadowCaster shadowCaster() const { return shadowCaster_; }
  void setShadowCaster(CAShadowCaster caster) { update(shadowCaster_, caster); }
  const UIColor& shadowColor() const { return values_.shadowColor; }
  void setShadowColor(const UIColor& color) { setValueForKey("shadowColor", color); }
  CGFloat shadowOpacity() const { return values_.shadowOpacity; }
  void setShadowOpacity(CGFloat opacity) { setValueForKey("shadowOpacity", opacity); }
  CGSize shadowOffset() const { return values_.shadowOffset; }
  void setShadowOffset(CGSize offset) { setValueForKey("shadowOffset", offset); }
  CGFloat shadowRadius() const { return values_.shadowRadius; }
  void setShadowRadius(CGFloat radius) { setValueForKey("shadowRadius", radius); }
  const CGPath& shadowPath() const { return values_.shadowPath; }
  void setShadowPath(const CGPath& path) { setValueForKey("shadowPath", path); }

  // Tree. Sublayers are listed back to front.
  CALayer* superlayer() const { return superlayer_; }
  const std::vector<std::shared_ptr<CALayer>>& sublayers() const { return sublayers_; }
  void addSublayer(std::shared_ptr<CALayer> layer) { insertSublayer(std::move(layer), sublayers_.size()); }
  void insertSublayer(std::shared_ptr<CALayer> layer, size_t index);
  /// A sibling that is not a sublayer puts the layer in front.
  void insertSublayerBelow(std::shared_ptr<CALayer> layer, const CALayer* sibling);
  void removeFromSuperlayer();

  // Values by key path, and animations.
  const CALayerValues& model() const { return values_; }
  CALayerValues presentation() const { return presentationAt(CACurrentMediaTime()); }
  CALayerValues presentationAt(double time) const;
  void setValueForKey(std::string_view keyPath, const CAValue& value);
  /// Replaces the animation with the same key, unless that is empty. Later animations win over earlier ones.
  void addAnimation(CAAnimation animation, std::string key = {});
  /// Valid until the animations change; null when there is none.
  const CAAnimation* animationForKey(std::string_view key) const;
  std::vector<std::string> animationKeys() const;
  void removeAnimationForKey(std::string_view key);
  void removeAllAnimations();
  bool hasAnimations() const { return !animations_.empty(); }
  /// Whether an animation under way keeps touches from the layer's view.
  bool blocksUserInteraction() const;
  /// Fades from what is on screen now to whatever the layer shows from here on.
  void dissolveFromCurrentLook(CAAnimation timing, const UITraitCollection& traits);

  // Deferred work, which a window does before it draws.
  void setNeedsLayout();
  void layoutIfNeeded();
  void setNeedsDisplay();
  /// Lays out and displays this layer and its sublayers, as far as they need it.
  void displayIfNeeded();
  /// Sent before the layer is displayed, after `setNeedsDisplay`.
  Signal<> willDraw;

  /// Draws the tree as it is shown now, in the coordinates of this layer's bounds.
  void renderInContext(CGContext& context);
  /// Grows whenever something changes inside the layer; its own position, transform and opacity do not count.
  uint64_t revision() const { return revision_; }
  /// Whether anything in the tree is still moving.
  bool isAnimating() const;

 protected:
  /// Called after the size has changed or `setNeedsLayout`.
  virtual void layoutSublayers() {}
  /// Paints over the background and under the sublayers, for every frame.
  virtual void paint(CGContext& /*context*/, const CALayerValues& /*shown*/) const {}
  /// A box around everything that `paint` touches.
  virtual CGRect paintedRect(const CALayerValues& shown) const { return shown.bounds; }

  /// Sets a member that affects the picture.
  template <typename T>
  void update(T& member, const T& value) {
    if (member == value) return;
    member = value;
    didChange();
  }

 private:
  friend class LayerRenderer;
  friend class UIWindow;
  friend class UIView;
  struct RunningAnimation;
  struct ShadowCache;
  struct RasterCache;

  void didChange();
  void requestUpdate();
  void animateChange(std::string_view keyPath, const CAValue& value);
  RunningAnimation& start(CAAnimation animation, std::string key, size_t index);
  void finish(RunningAnimation& running);
  void removeAnimationsIf(const std::function<bool(const RunningAnimation&)>& matches);
  /// Whether anything in the tree is still moving, apart from this layer's own position, transform and opacity.
  bool isAnimatingInside() const;
  /// Whether a picture can be made at `rasterizationScale`.
  bool hasUsableRasterizationScale() const;

  CALayerValues values_;
  CGRect lastSetFrame_;  // Spares a frame the rounding of its trip through position and bounds.
  bool frameIsAsSet_ = false;
  bool hidden_ = false;
  bool masksToBounds_ = false;
  bool allowsGroupOpacity_ = true;
  bool shouldRasterize_ = false;
  CGFloat rasterizationScale_ = 1;
  bool needsLayout_ = true;
  bool needsDisplay_ = false;
  unsigned maskedCorners_ = kCALayerAllCorners;
  CAShadowCaster shadowCaster_ = CAShadowCaster::kContent;
  UIImage contents_;
  UIViewContentMode contentsGravity_ = UIViewContentMode::kScaleToFill;
  UITraitCollection traitOverrides_;
  UIImage dissolvingLook_;
  uint64_t revision_ = 0;

  CALayerHost* host_ = nullptr;
  CALayer* superlayer_ = nullptr;  // For a mask, the layer it masks.
  std::vector<std::shared_ptr<CALayer>> sublayers_;
  std::shared_ptr<CALayer> mask_;
  std::vector<std::shared_ptr<RunningAnimation>> animations_;
  mutable std::shared_ptr<ShadowCache> shadowCache_;
  mutable std::shared_ptr<RasterCache> rasterCache_;
};
