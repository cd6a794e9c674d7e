#include "kits/style/views/background_layer_manager.h"

#include <cmath>
#include <limits>

#include "kits/style/appearance/style.h"
#include "kits/tokens/design_system.h"
#include "map_framework/appearance/palettes.h"
#include "platform/views/layers/renderer.h"

namespace {

constexpr CGFloat kDynamicShadowRadius = 3;
constexpr float kDynamicShadowOpacity = 0.2f;

}  // namespace

TKVx_XEJCBackgroundLayerManager::TKVx_XEJCBackgroundLayerManager(const std::shared_ptr<UIView>& view)
    : view_(view),
      traitCollectionProvider_(view),
      daySpec_{TKVx_DRUXNonDynamicPalette::sharedInstance().grey800(), 3, 0.2f},
      nightSpec_{TKVx_DRUXNonDynamicPalette::sharedInstance().white(), 6, 0.3f},
      willDraw_(shadowLayer_->willDraw.observe([this] { updateIfNeeded(); })) {
  const UIColor surface = TKVx_InjectWEFColor()->surface();
  backgroundColors_ = {surface, TKVLightModeColor(surface),
                       TKVx_XEJStyleCore::backgroundColorForColorScheme(XEJColorScheme::kNight)};
  // With no edge or corner left the path is empty, and this layer, which paints nothing, then casts no shadow.
  shadowLayer_->setShadowCaster(CAShadowCaster::kContent);
  if (view) insertLayers(*view);
}

TKVx_XEJCBackgroundLayerManager::~TKVx_XEJCBackgroundLayerManager() {
  backgroundLayer_->removeFromSuperlayer();
  shadowLayer_->removeFromSuperlayer();
}

UIColor TKVx_XEJCBackgroundLayerManager::backgroundColorForColorScheme(XEJColorScheme scheme) const {
  return ColorForScheme(scheme, backgroundColors_[0], backgroundColors_[1], backgroundColors_[2]);
}

void TKVx_XEJCBackgroundLayerManager::setBackgroundColor(const UIColor& color, XEJColorScheme scheme) {
  const auto index = static_cast<size_t>(scheme);
  if (index < backgroundColors_.size()) update(backgroundColors_[index], color, scheme == colorScheme_);
}

CGRect TKVx_XEJCBackgroundLayerManager::viewBounds() const {
  const auto view = view_.lock();
  return view ? view->bounds() : CGRectZero;
}

void TKVx_XEJCBackgroundLayerManager::insertLayers(UIView& view) const {
  view.layer().insertSublayer(backgroundLayer_, 0);
  view.layer().insertSublayer(shadowLayer_, 0);
}

void TKVx_XEJCBackgroundLayerManager::layout() {
  const auto view = view_.lock();
  if (!view || backgroundLayer_->frame() == view->bounds()) return;
  backgroundLayer_->setFrame(view->bounds());
  shadowLayer_->setFrame(view->bounds());
  setNeedsUpdate();
  insertLayers(*view);
}

void TKVx_XEJCBackgroundLayerManager::traitCollectionDidChange(const UITraitCollection& previous) {
  const auto provider = traitCollectionProvider();
  if (colorScheme_ != XEJColorScheme::kDynamic || !provider) return;
  if (!provider->traitCollection().hasDifferentColorAppearance(previous)) return;
  setNeedsUpdate();
  updateIfNeeded();
}

void TKVx_XEJCBackgroundLayerManager::setNeedsUpdate() {
  needsUpdate_ = true;
  shadowLayer_->setNeedsDisplay();
}

void TKVx_XEJCBackgroundLayerManager::updateIfNeeded() {
  if (!std::exchange(needsUpdate_, false)) return;
  const float opacity = applyColorScheme();
  shadowLayer_->setShadowOffset(shadowOffset_);
  shadowLayer_->setShadowOpacity(shadowEnabled_ ? opacity * shadowVisibilityProgress_ : 0);
  CGPath shadowPath = shadowPathForEdges();
  shadowPath.addPath(shadowPathForCorners());
  shadowLayer_->setShadowPath(shadowPath);
  backgroundLayer_->setPath(LayerOutline(backgroundLayer_->bounds(), cornerRadius_, cornerMaskForRoundedCorners()));

  const auto roundCorners = [this](CALayer& layer) {
    layer.setCornerRadius(cornerRadius_);
    layer.setMaskedCorners(cornerMaskForRoundedCorners());
  };
  roundCorners(*shadowLayer_);
  for (const auto& layer : cornerLayers_) roundCorners(*layer);
}

float TKVx_XEJCBackgroundLayerManager::applyColorScheme() const {
  const UIColor fill = backgroundColorForColorScheme(colorScheme_);
  if (colorScheme_ == XEJColorScheme::kDynamic) {
    const auto provider = traitCollectionProvider();
    backgroundLayer_->setFillColor(provider ? TKVResolveColor(fill, provider->traitCollection()) : fill);
    shadowLayer_->drux_applyBrand();
    shadowLayer_->setShadowRadius(kDynamicShadowRadius);
    return kDynamicShadowOpacity;
  }
  if (colorScheme_ != XEJColorScheme::kLight && !isNight()) return 0;
  const XEJCShadowSpec& spec = isNight() ? nightSpec_ : daySpec_;
  backgroundLayer_->setFillColor(fill);
  shadowLayer_->setShadowColor(spec.color);
  shadowLayer_->setShadowRadius(spec.radius);
  return spec.opacity;
}

CGPath TKVx_XEJCBackgroundLayerManager::shadowPathForEdges() const {
  const CGRect b = viewBounds();
  CGPath path;
  if (b.isEmpty()) return path;
  const auto radius = [this](unsigned corner) { return roundedCorners_ & corner ? cornerRadius_ : 0; };
  const CornerRadii r{radius(kCALayerMinXMinYCorner), radius(kCALayerMaxXMinYCorner), radius(kCALayerMaxXMaxYCorner),
                      radius(kCALayerMinXMaxYCorner)};
  const CGFloat farX = b.width() - std::floor(b.width() / 2);
  const CGFloat farY = b.height() - std::floor(b.height() / 2);
  const std::pair<UIRectEdge, UIEdgeInsets> edges[] = {{UIRectEdgeTop, {0, r.topLeft, farY, r.topRight}},
                                                       {UIRectEdgeRight, {r.topRight, farX, r.bottomRight, 0}},
                                                       {UIRectEdgeBottom, {farY, r.bottomLeft, 0, r.bottomRight}},
                                                       {UIRectEdgeLeft, {r.topLeft, 0, r.bottomLeft, farX}}};
  for (const auto& [edge, insets] : edges) {
    if (shadowEdges_ & edge) path.addRect(b.inset(insets));
  }
  return path;
}

CGPath TKVx_XEJCBackgroundLayerManager::shadowPathForCorners() const {
  const CGRect b = viewBounds();
  const CGFloat r = cornerRadius_;
  CGPath path;
  if (b.isEmpty() || std::abs(r) < std::numeric_limits<double>::epsilon()) return path;
  /// The ends of the curve are given from the corner, and follow one another clockwise.
  struct Quadrant {
    CACornerMask mask;
    CGPoint corner, start, end;
  };
  for (const Quadrant& q : {Quadrant{kCALayerMinXMinYCorner, {b.minX(), b.minY()}, {0, r}, {r, 0}},
                            Quadrant{kCALayerMaxXMinYCorner, {b.maxX(), b.minY()}, {-r, 0}, {0, r}},
                            Quadrant{kCALayerMaxXMaxYCorner, {b.maxX(), b.maxY()}, {0, -r}, {-r, 0}},
                            Quadrant{kCALayerMinXMaxYCorner, {b.minX(), b.maxY()}, {r, 0}, {0, -r}}}) {
    if (!(shadowCorners_ & roundedCorners_ & q.mask)) continue;
    path.addPath(quadrantBezierPath(q.corner + q.start, q.corner + q.end, q.corner, q.corner + q.start + q.end));
  }
  return path;
}

CGPath TKVx_XEJCBackgroundLayerManager::quadrantBezierPath(CGPoint initial, CGPoint curveTo, CGPoint control,
                                                           CGPoint lineTo) {
  CGPath path;
  path.moveTo(initial);
  path.addQuadCurveTo(control, curveTo);
  path.addLineTo(lineTo);
  path.closeSubpath();
  return path;
}
