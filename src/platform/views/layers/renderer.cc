#include "platform/views/layers/renderer.h"

#include <cmath>
#include <optional>

#include "platform/graphics/context.h"
#include "platform/views/layers/shape_layer.h"

namespace {

/// How far a shadow spreads, in radii.
constexpr CGFloat kShadowReach = 3;

bool CastsShadow(const CALayerValues& shown) { return shown.shadowOpacity > 0 && shown.shadowColor; }

CGRect ShadowRect(const CGRect& caster, const CALayerValues& shown) {
  const CGFloat reach = std::max(shown.shadowRadius, 0.0) * kShadowReach + 1;
  return caster.isNull() ? caster : caster.insetBy(-reach, -reach).integral();
}

CGPath Outline(const CALayer& layer, const CALayerValues& shown) {
  return LayerOutline(shown.bounds, shown.cornerRadius, layer.maskedCorners());
}

/// The mask as a shape layer, if all it does is to fill its path opaquely.
const CAShapeLayer* AsPlainShape(const CALayer& mask, const CALayerValues& shown) {
  const bool plain = shown.opacity >= 1 && shown.fillColor.alpha() >= 1 && !shown.strokeColor &&
                     !shown.backgroundColor && mask.sublayers().empty();
  return plain ? dynamic_cast<const CAShapeLayer*>(&mask) : nullptr;
}

}  // namespace

/// A blurred shadow and everything that it depends on.
struct CALayer::ShadowCache {
  struct Key {
    CGPath path;
    uint64_t revision = 0;  // Of the layer, when the shadow follows what it paints.
    CGFloat radius = 0;
    CGFloat scale = 0;
    ColorComponents color;
    bool operator==(const Key&) const = default;
  };

  Key key;
  UIImage image;
  CGRect rect;
};

/// The picture of a rasterised layer and everything that it depends on.
struct CALayer::RasterCache {
  struct Key {
    uint64_t revision = 0;
    CGFloat scale = 0;
    CGRect extent;
    UITraitCollection traits;
    bool operator==(const Key&) const = default;
  };

  Key key;
  UIImage picture;
};

/// A layer's values at one time, copied only when they are animated.
class LayerRenderer::Shown {
 public:
  Shown(const CALayer& layer, double time)
      : layer(&layer),
        animated_(layer.hasAnimations() ? std::make_unique<CALayerValues>(layer.presentationAt(time)) : nullptr) {}

  const CALayerValues& operator*() const { return animated_ ? *animated_ : layer->model(); }
  const CALayerValues* operator->() const { return &**this; }

  const CALayer* layer;

 private:
  std::unique_ptr<CALayerValues> animated_;
};

CGPath LayerOutline(const CGRect& rect, CGFloat radius, unsigned corners) {
  if (!(radius > 0)) return CGPath::withRect(rect);
  const auto at = [&](CACornerMask corner) { return corners & corner ? radius : 0; };
  return CGPath::withCornerRadii(rect, {at(kCALayerMinXMinYCorner), at(kCALayerMaxXMinYCorner),
                                        at(kCALayerMaxXMaxYCorner), at(kCALayerMinXMaxYCorner)});
}

CGRect ContentRect(CGSize size, const CGRect& bounds, UIViewContentMode mode) {
  using enum UIViewContentMode;
  if (mode == kScaleToFill || mode == kRedraw || size.isEmpty()) return bounds;
  if (mode == kScaleAspectFit || mode == kScaleAspectFill) {
    const auto [fit, fill] = std::minmax({bounds.width() / size.width, bounds.height() / size.height});
    const CGFloat scale = mode == kScaleAspectFit ? fit : fill;
    size = {size.width * scale, size.height * scale};
  }
  CGRect rect = CGRect::centeredAt(bounds.center(), size);
  if (mode == kLeft || mode == kTopLeft || mode == kBottomLeft) rect.origin.x = bounds.minX();
  if (mode == kRight || mode == kTopRight || mode == kBottomRight) rect.origin.x = bounds.maxX() - size.width;
  if (mode == kTop || mode == kTopLeft || mode == kTopRight) rect.origin.y = bounds.minY();
  if (mode == kBottom || mode == kBottomLeft || mode == kBottomRight) rect.origin.y = bounds.maxY() - size.height;
  return rect;
}

template <typename Draw>
void LayerRenderer::group(const CGRect& extent, CGFloat alpha, Draw draw, const CALayer* rasterized) {
  const std::optional<CGAffineTransform> fromPixels = context_.ctm().inverted();
  if (!fromPixels || extent.isEmpty() || !(alpha > 0)) return;
  const ScopedGState saved(context_);
  context_.clipToPath(CGPath::withRect(context_.ctm().apply(extent).integral()).applying(*fromPixels));
  context_.setAlpha(context_.alpha() * alpha);
  if (rasterized) {
    if (const UIImage& picture = rasterize(*rasterized, extent, draw)) return drawImage(picture, extent);
  }
  context_.beginTransparencyLayer();
  draw(*this);
  context_.endTransparencyLayer();
}

template <typename Draw>
const UIImage& LayerRenderer::rasterize(const CALayer& layer, const CGRect& extent, Draw draw) {
  static const UIImage kNone;
  if (!layer.hasUsableRasterizationScale()) return kNone;
  const CGFloat scale = layer.rasterizationScale();
  CALayer::RasterCache::Key key{
      .revision = layer.revision(), .scale = scale, .extent = extent, .traits = context_.traits()};
  auto& cache = layer.rasterCache_;
  if (!cache || cache->key != key || layer.isAnimatingInside()) {
    cache = std::make_shared<CALayer::RasterCache>(CALayer::RasterCache{std::move(key)});
    cache->picture = RenderImage(extent.size, scale, [&](CGContext& context) {
      context.setTraits(context_.traits());
      context.translateCTM(-extent.minX(), -extent.minY());
      LayerRenderer offscreen(context, time_);
      draw(offscreen);
    });
  }
  return cache->picture;
}

void LayerRenderer::renderRoot(const CALayer& layer) {
  const ScopedGState saved(context_);
  context_.setTraits(context_.traits().overriddenBy(layer.traitOverrides()));
  renderDissolving(layer, *Shown(layer, time_));
}

void LayerRenderer::render(const CALayer& layer, const CALayerValues& shown) {
  if (layer.isHidden() || !(shown.opacity > 0)) return;
  const ScopedGState saved(context_);
  context_.concatCTM(shown.toSuperlayer());
  const CGRect area = extent(layer, shown);
  if (!area.intersects(context_.clipBoundingBox())) return;
  context_.setTraits(context_.traits().overriddenBy(layer.traitOverrides()));
  const auto body = [&](LayerRenderer& renderer) { renderer.renderDissolving(layer, shown); };
  if (layer.shouldRasterize()) return group(area, shown.opacity, body, &layer);
  if (shown.opacity >= 1) return renderDissolving(layer, shown);
  if (!layer.allowsGroupOpacity()) {
    context_.setAlpha(context_.alpha() * shown.opacity);
    return renderDissolving(layer, shown);
  }
  group(area, shown.opacity, body);
}

void LayerRenderer::renderDissolving(const CALayer& layer, const CALayerValues& shown) {
  if (!layer.dissolvingLook_) return renderMasked(layer, shown);
  // One of the two looks is always opaque, so that nothing behind shows through half way.
  const double left = shown.numberForKey(kDissolveKey);
  group(extent(layer, shown), 2 * (1 - left), [&](LayerRenderer&) { renderMasked(layer, shown); });
  group(shown.bounds, 2 * left, [&](LayerRenderer&) { drawImage(layer.dissolvingLook_, shown.bounds); });
}

void LayerRenderer::renderMasked(const CALayer& layer, const CALayerValues& shown) {
  const auto draw = [&] {
    if (layer.masksToBounds()) context_.clipToPath(Outline(layer, shown));
    if (CastsShadow(shown)) drawShadow(layer, shown);
    drawBody(layer, shown);
  };
  if (!layer.mask()) return draw();
  const Shown mask(*layer.mask(), time_);
  if (const CAShapeLayer* shape = AsPlainShape(*mask.layer, *mask)) {
    context_.clipToPath(mask->path.applying(mask->toSuperlayer()), shape->fillRule());
    return draw();
  }
  group(extent(layer, shown), 1, [&](LayerRenderer&) {
    draw();
    context_.setBlendMode(CGBlendMode::kDestinationIn);
    context_.beginTransparencyLayer();
    render(*mask.layer, *mask);
    context_.endTransparencyLayer();
  });
}

void LayerRenderer::drawBody(const CALayer& layer, const CALayerValues& shown) {
  if (shown.backgroundColor.components(context_.traits()).alpha > 0) {
    context_.setFillColor(shown.backgroundColor);
    context_.fillPath(Outline(layer, shown));
  }
  if (const UIImage& image = layer.contents())
    drawImage(image, ContentRect(image.size(), shown.bounds, layer.contentsGravity()));
  layer.paint(context_, shown);
  drawSublayers(layer);
  if (shown.borderWidth > 0 && shown.borderColor) {
    CGPath ring = Outline(layer, shown);
    const CGRect inside = shown.bounds.insetBy(shown.borderWidth, shown.borderWidth);
    if (!inside.isEmpty())
      ring.addPath(LayerOutline(inside, shown.cornerRadius - shown.borderWidth, layer.maskedCorners()));
    context_.setFillColor(shown.borderColor);
    context_.fillPath(ring, FillRule::kEvenOdd);
  }
}

void LayerRenderer::drawSublayers(const CALayer& layer) {
  std::vector<Shown> sublayers;
  sublayers.reserve(layer.sublayers().size());
  for (const auto& sublayer : layer.sublayers()) sublayers.emplace_back(*sublayer, time_);
  std::ranges::stable_sort(sublayers, {}, [](const Shown& sublayer) { return sublayer->zPosition; });
  for (const Shown& sublayer : sublayers) render(*sublayer.layer, *sublayer);
}

void LayerRenderer::drawShadow(const CALayer& layer, const CALayerValues& shown) {
  CALayer::ShadowCache::Key key{.path = shown.shadowPath,
                                .radius = shown.shadowRadius,
                                .scale = context_.scale(),
                                .color = shown.shadowColor.components(context_.traits())};
  key.color.alpha *= std::min(shown.shadowOpacity, 1.0);
  const bool opaque = shown.backgroundColor.components(context_.traits()).alpha >= 1;
  if (key.path.isEmpty() && (opaque || layer.shadowCaster() != CAShadowCaster::kContent))
    key.path = Outline(layer, shown);
  const bool followsBody = key.path.isEmpty();
  if (followsBody) key.revision = layer.revision();

  auto& cache = layer.shadowCache_;
  if (!cache || cache->key != key || (followsBody && layer.isAnimating())) {
    cache = std::make_shared<CALayer::ShadowCache>(CALayer::ShadowCache{std::move(key)});
    blurShadow(layer, shown, *cache);
  }
  const CGRect rect = cache->rect.offsetBy(shown.shadowOffset.width, shown.shadowOffset.height);
  const ScopedGState state(context_);
  if (layer.shadowCaster() == CAShadowCaster::kHollowOutline && !opaque) {
    CGPath around = CGPath::withRect(rect);
    around.addPath(cache->key.path);
    context_.clipToPath(around, FillRule::kEvenOdd);
  }
  drawImage(cache->image, rect);
}

void LayerRenderer::blurShadow(const CALayer& layer, const CALayerValues& shown, CALayer::ShadowCache& cache) const {
  const CALayer::ShadowCache::Key& key = cache.key;
  cache.rect = ShadowRect(key.path.isEmpty() ? bodyExtent(layer, shown) : key.path.controlPointBox(), shown);
  if (cache.rect.isEmpty()) return;
  // A soft shadow loses nothing at a lower resolution, and costs far less to blur.
  constexpr CGFloat kSoftRadius = 2;
  const CGFloat scale = key.radius >= kSoftRadius ? 1 : key.scale;
  const Shadow shadow{.blur = 2 * key.radius, .color = UIColor(key.color)};
  const auto render = [&](const std::function<void(CGContext&)>& draw) {
    return RenderImage(cache.rect.size, scale, [&](CGContext& context) {
      context.setTraits(context_.traits());
      context.translateCTM(-cache.rect.minX(), -cache.rect.minY());
      draw(context);
    });
  };
  if (!key.path.isEmpty()) {
    cache.image = render([&](CGContext& context) { context.drawShadow(key.path, shadow); });
    return;
  }
  const UIImage body = render([&](CGContext& context) { LayerRenderer(context, time_).drawBody(layer, shown); });
  cache.image = render([&](CGContext& context) {
    // The body is drawn beside the canvas, so that only its shadow falls on it.
    context.setShadow({{cache.rect.width(), 0}, shadow.blur, shadow.color});
    context.drawImage(body, cache.rect.offsetBy(-cache.rect.width(), 0));
  });
}

void LayerRenderer::drawImage(const UIImage& image, CGRect rect) {
  // An image shown at its own resolution is put on whole pixels, where it is sharp and a plain copy.
  const CGAffineTransform toPixels = context_.ctm();
  if (toPixels.b == 0 && toPixels.c == 0 && std::abs(toPixels.a) == image.scale() && toPixels.d == image.scale()) {
    const CGPoint corner = toPixels.apply(rect.origin);
    rect =
        rect.offsetBy((std::round(corner.x) - corner.x) / toPixels.a, (std::round(corner.y) - corner.y) / toPixels.d);
  }
  context_.drawImage(image, rect);
}

CGRect LayerRenderer::bodyExtent(const CALayer& layer, const CALayerValues& shown) const {
  if (layer.masksToBounds()) return shown.bounds;
  CGRect area = shown.bounds.unionWith(layer.paintedRect(shown));
  if (layer.contents())
    area = area.unionWith(ContentRect(layer.contents().size(), shown.bounds, layer.contentsGravity()));
  for (const auto& sublayer : layer.sublayers()) {
    if (sublayer->isHidden()) continue;
    const Shown values(*sublayer, time_);
    area = area.unionWith(values->toSuperlayer().apply(extent(*sublayer, *values)));
  }
  return area;
}

CGRect LayerRenderer::extent(const CALayer& layer, const CALayerValues& shown) const {
  const CGRect body = bodyExtent(layer, shown);
  if (!CastsShadow(shown) || layer.masksToBounds()) return body;
  const CGRect shadow = ShadowRect(shown.shadowPath.isEmpty() ? body : shown.shadowPath.controlPointBox(), shown);
  return body.unionWith(shadow.offsetBy(shown.shadowOffset.width, shown.shadowOffset.height));
}
