#include "platform/views/layers/layer.h"

#include <cmath>

#include "platform/views/layers/renderer.h"

CALayer::CALayer() = default;

CALayer::~CALayer() {
  superlayer_ = nullptr;
  removeAllAnimations();
  for (const auto& sublayer : sublayers_) sublayer->superlayer_ = nullptr;
  if (mask_) mask_->superlayer_ = nullptr;
}

CGRect CALayer::frame() const { return frameIsAsSet_ ? lastSetFrame_ : values_.frame(); }

void CALayer::setFrame(const CGRect& frame) {
  const CGRect target = frame.isNull() ? CGRectZero : frame.standardized();
  const CGAffineTransform& transform = values_.transform;
  const CGSize size = transform.inverted().value_or(CGAffineTransformIdentity).apply(CGRect({}, target.size)).size;
  const CGPoint anchor = values_.anchorPoint;
  const CGRect aroundAnchor = transform.apply(CGRect({-anchor.x * size.width, -anchor.y * size.height}, size));
  setPosition(target.origin - aroundAnchor.origin);
  setBounds({values_.bounds.origin, size});
  lastSetFrame_ = target;
  frameIsAsSet_ = transform.isIdentity() && values_.bounds.size == target.size;
}

void CALayer::setBounds(const CGRect& bounds) {
  setValueForKey("bounds.origin", bounds.origin);
  setValueForKey("bounds.size", bounds.size);
}

void CALayer::setValueForKey(std::string_view keyPath, const CAValue& value) {
  if (values_.valueForKey(keyPath) == value) return;
  animateChange(keyPath, value);
  const CGRect oldBounds = values_.bounds;
  const CGRect oldFrame = values_.frame();
  values_.setValueForKey(keyPath, value);

  const bool seenFromOutsideOnly = keyPath == "position" || keyPath == "transform" || keyPath == "opacity";
  if (CALayer* changed = seenFromOutsideOnly ? superlayer_ : this) changed->didChange();
  const bool moved = values_.frame() != oldFrame;
  if (moved) frameIsAsSet_ = false;
  if (values_.bounds.size != oldBounds.size) setNeedsLayout();
  if (host_ && (moved || values_.bounds != oldBounds)) host_->layerGeometryDidChange(oldBounds);
}

void CALayer::setShouldRasterize(bool rasterize) {
  update(shouldRasterize_, rasterize);
  if (!shouldRasterize_) rasterCache_.reset();
}

void CALayer::setRasterizationScale(CGFloat scale) {
  update(rasterizationScale_, scale);
  if (!hasUsableRasterizationScale()) rasterCache_.reset();
}

bool CALayer::hasUsableRasterizationScale() const {
  return rasterizationScale_ > 0 && std::isfinite(rasterizationScale_);
}

void CALayer::didChange() {
  for (CALayer* layer = this; layer; layer = layer->superlayer_) ++layer->revision_;
}

void CALayer::setMask(std::shared_ptr<CALayer> mask) {
  if (mask == mask_) return;
  if (mask_) mask_->superlayer_ = nullptr;
  if (mask) {
    mask->removeFromSuperlayer();
    mask->superlayer_ = this;
  }
  mask_ = std::move(mask);
  didChange();
}

void CALayer::insertSublayer(std::shared_ptr<CALayer> layer, size_t index) {
  if (!layer) return;
  layer->removeFromSuperlayer();
  layer->superlayer_ = this;
  sublayers_.insert(sublayers_.begin() + std::min(index, sublayers_.size()), std::move(layer));
  didChange();
  requestUpdate();
}

void CALayer::insertSublayerBelow(std::shared_ptr<CALayer> layer, const CALayer* sibling) {
  if (layer) layer->removeFromSuperlayer();
  insertSublayer(std::move(layer),
                 std::ranges::find(sublayers_, sibling, &std::shared_ptr<CALayer>::get) - sublayers_.begin());
}

void CALayer::removeFromSuperlayer() {
  CALayer* parent = std::exchange(superlayer_, nullptr);
  if (!parent) return;
  parent->didChange();
  if (parent->mask_.get() == this) return parent->mask_.reset();
  const auto entry = std::ranges::find(parent->sublayers_, this, &std::shared_ptr<CALayer>::get);
  const std::shared_ptr<CALayer> self = std::move(*entry);
  parent->sublayers_.erase(entry);
}

void CALayer::requestUpdate() {
  CALayer* root = this;
  while (root->superlayer_) root = root->superlayer_;
  if (root->host_) root->host_->layerNeedsUpdate();
}

void CALayer::setNeedsLayout() {
  needsLayout_ = true;
  requestUpdate();
}

void CALayer::setNeedsDisplay() {
  needsDisplay_ = true;
  requestUpdate();
}

void CALayer::layoutIfNeeded() {
  if (std::exchange(needsLayout_, false)) layoutSublayers();
}

void CALayer::displayIfNeeded() {
  layoutIfNeeded();
  if (hidden_) return;
  if (std::exchange(needsDisplay_, false)) {
    willDraw.emit();
    if (host_) host_->displayLayer();
  }
  if (const auto mask = mask_) mask->displayIfNeeded();
  for (const auto& sublayer : std::vector(sublayers_)) sublayer->displayIfNeeded();
}

void CALayer::renderInContext(CGContext& context) {
  displayIfNeeded();
  LayerRenderer(context, CACurrentMediaTime()).renderRoot(*this);
}
