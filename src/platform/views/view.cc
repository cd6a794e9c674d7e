#include "platform/views/view.h"

#include <cmath>
#include <typeindex>
#include <unordered_set>

#include "platform/graphics/context.h"
#include "platform/views/input/gesture_recognizer.h"
#include "platform/views/screen.h"

namespace {

constexpr uint32_t kDefaultTint = 0x1A6FE0;
constexpr CGFloat kLeastTouchableAlpha = 0.01;

/// The classes found to have no `drawRect` of their own; their views need no canvas.
std::unordered_set<std::type_index>& BlankClasses() {
  static auto* const classes = new std::unordered_set<std::type_index>;
  return *classes;
}

}  // namespace

UIView::UIView(const CGRect& frame, std::shared_ptr<CALayer> layer)
    : layer_(layer ? std::move(layer) : std::make_shared<CALayer>()),
      reportedTraits_(UIScreen::main().traitCollection()) {
  performWithoutAnimation([&] { layer_->setFrame(frame); });
  layer_->setNeedsDisplay();
  layer_->host_ = this;
}

UIView::~UIView() {
  layer_->host_ = nullptr;
  deactivateConstraints();
  for (const auto& subview : subviews_) {
    subview->superview_ = nullptr;
    subview->layer_->removeFromSuperlayer();
  }
  for (const auto& guide : layoutGuides_) guide->owningView_ = nullptr;
  for (const auto& recognizer : recognizers_) recognizer->view_ = nullptr;
}

CGAffineTransform UIView::transformBetween(const UIView* from, const UIView* to) {
  // Only as far up as needed, which keeps the numbers exact and ignores a collapsed ancestor.
  CGAffineTransform up, down;
  for (; from && !(to && to->isDescendantOfView(from)); from = from->superview_) {
    up = up.concatenating(from->layer_->model().toSuperlayer());
  }
  for (; to != from; to = to->superview_) down = down.concatenating(to->layer_->model().toSuperlayer());
  return up.concatenating(down.inverted().value_or(CGAffineTransformIdentity));
}

UIColor UIView::tintColor() const {
  if (tintColor_) return tintColor_;
  return superview_ ? superview_->tintColor() : UIColor::fromRGB(kDefaultTint);
}

void UIView::setTintColor(const UIColor& color) {
  if (std::exchange(tintColor_, color) != color) refreshTint();
}

void UIView::refreshTint() {
  tintColorDidChange();
  for (const auto& subview : std::vector(subviews_)) {
    if (!subview->tintColor_) subview->refreshTint();
  }
}

UITraitCollection UIView::traitCollection() const {
  return (superview_ ? superview_->traitCollection() : UIScreen::main().traitCollection())
      .overriddenBy(traitOverrides());
}

void UIView::setTraitOverrides(const UITraitCollection& traits) {
  layer_->setTraitOverrides(traits);
  refreshTraits();
}

void UIView::setOverrideUserInterfaceStyle(UIUserInterfaceStyle style) {
  UITraitCollection traits = traitOverrides();
  traits.userInterfaceStyle = style;
  setTraitOverrides(traits);
}

void UIView::refreshTraits() {
  const UITraitCollection traits = traitCollection();
  const UITraitCollection previous = std::exchange(reportedTraits_, traits);
  if (previous != traits) {
    const ScopedTraitCollection scope(traits);
    setNeedsLayout();
    setNeedsDisplay();
    traitCollectionDidChange(previous);
    if (owner_) owner_->traitCollectionDidChange(previous);
  }
  for (const auto& subview : std::vector(subviews_)) subview->refreshTraits();
}

bool UIView::isRightToLeft() const {
  if (semanticContentAttribute_ == UISemanticContentAttribute::kUnspecified) return traitCollection().isRightToLeft();
  return semanticContentAttribute_ == UISemanticContentAttribute::kForceRightToLeft;
}

void UIView::drawRect(CGContext&, const CGRect&) { BlankClasses().insert(typeid(*this)); }

void UIView::displayLayer() {
  const auto isBlank = [this] { return BlankClasses().contains(typeid(*this)); };
  if (isBlank()) return;
  const ScopedTraitCollection scope(traitCollection());
  CGContext context(bounds().size, traitCollection().displayScale);
  context.translateCTM(-bounds().origin.x, -bounds().origin.y);
  drawRect(context, bounds());
  if (!isBlank()) layer_->setContents(context.makeImage());
}

UIImage UIView::snapshot(CGFloat scale) {
  layoutIfNeeded();
  return RenderImage(bounds().size, scale > 0 ? scale : traitCollection().displayScale, [this](CGContext& context) {
    context.setTraits(traitCollection());
    context.translateCTM(-bounds().origin.x, -bounds().origin.y);
    layer_->renderInContext(context);
  });
}

UIView* UIView::hitTest(CGPoint point) {
  if (isHidden() || !userInteractionEnabled_ || alpha() < kLeastTouchableAlpha || !pointInside(point)) return nullptr;
  for (size_t i = subviews_.size(); i-- > 0;) {
    const auto toSubview = subviews_[i]->layer_->model().toSuperlayer().inverted();
    if (UIView* hit = toSubview ? subviews_[i]->hitTest(toSubview->apply(point)) : nullptr) return hit;
  }
  return this;
}

void UIView::addGestureRecognizer(std::shared_ptr<UIGestureRecognizer> recognizer) {
  if (!recognizer) return;
  if (recognizer->view_) recognizer->view_->removeGestureRecognizer(recognizer);
  recognizer->view_ = this;
  recognizers_.push_back(std::move(recognizer));
}

void UIView::removeGestureRecognizer(std::shared_ptr<UIGestureRecognizer> recognizer) {
  if (std::erase(recognizers_, recognizer) > 0) recognizer->view_ = nullptr;
}

UIResponder* UIView::nextResponder() const { return owner_ ? &owner_->ownerResponder() : superview_; }
