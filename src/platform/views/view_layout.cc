#include "platform/views/layout/constraint_layout.h"
#include "platform/views/view.h"

namespace {

/// Layout that keeps asking for more layout is cut off after this many rounds.
constexpr int kMaxLayoutRounds = 8;

/// Shares a change of the container's length among the flexible parts, in proportion to their lengths. Bits 0 to 2 of
/// `flexible` stand for the near margin, the length and the far margin.
void Autoresize(CGFloat& start, CGFloat& length, CGFloat oldTotal, CGFloat newTotal, unsigned flexible) {
  const std::array<CGFloat, 3> parts = {start, length, oldTotal - start - length};
  std::array<CGFloat, 3> shares = {};
  for (int i = 0; i < 3; ++i) shares[i] = flexible >> i & 1 ? std::max(parts[i], 0.0) : 0;
  if (shares == std::array<CGFloat, 3>{}) {
    for (int i = 0; i < 3; ++i) shares[i] = flexible >> i & 1;
  }
  const CGFloat sum = shares[0] + shares[1] + shares[2];
  if (sum == 0) return;
  start += (newTotal - oldTotal) * (shares[0] / sum);
  length = std::max(length + (newTotal - oldTotal) * (shares[1] / sum), 0.0);
}

}  // namespace

CGRect UIView::layoutFrame() const {
  if (transform().isIdentity()) return frame();
  const CGSize size = bounds().size;
  const CGPoint anchor = layer_->anchorPoint();
  return {center() - CGPoint{anchor.x * size.width, anchor.y * size.height}, size};
}

void UIView::setLayoutFrame(const CGRect& frame) {
  if (transform().isIdentity()) return setFrame(frame);
  const CGPoint anchor = layer_->anchorPoint();
  setCenter(frame.origin + CGPoint{anchor.x * frame.size.width, anchor.y * frame.size.height});
  setBounds({bounds().origin, frame.size});
}

void UIView::layerGeometryDidChange(const CGRect& oldBounds) {
  invalidateDependents();
  if (bounds() == oldBounds) return;
  setNeedsLayout();
  if (bounds().size != oldBounds.size) {
    setNeedsDisplay();
    for (const auto& subview : std::vector(subviews_)) subview->autoresize(oldBounds.size, bounds().size);
  }
  boundsDidChange(oldBounds);
}

void UIView::autoresize(CGSize oldContainer, CGSize newContainer) {
  if (autoresizingMask_ == UIViewAutoresizingNone || (placedByConstraints_ && !constraints().empty())) return;
  CGRect rect = layoutFrame();
  Autoresize(rect.origin.x, rect.size.width, oldContainer.width, newContainer.width, autoresizingMask_);
  Autoresize(rect.origin.y, rect.size.height, oldContainer.height, newContainer.height, autoresizingMask_ >> 3);
  setLayoutFrame(rect);
}

void UIView::setNeedsLayout() {
  needsLayout_ = true;
  layer_->requestUpdate();
}

void UIView::layoutIfNeeded() {
  const auto self = shared(this);
  if (placedByConstraints_ && superview_ && superview_->needsLayout_ && !superview_->layingOut_) {
    return superview_->layoutIfNeeded();
  }
  for (int round = 0; round < kMaxLayoutRounds && layoutTree(); ++round) {
  }
}

bool UIView::layoutTree() {
  refreshSafeArea();
  bool didWork = needsLayout_ && !layingOut_;
  if (didWork) {
    const ScopedTraitCollection scope(traitCollection());
    layingOut_ = true;
    if (owner_) owner_->viewWillLayoutSubviews();
    ConstraintLayout(*this).apply();
    layoutSubviews();
    ConstraintLayout(*this).apply();
    needsLayout_ = false;  // What the view's own layout asked for is done.
    if (owner_) owner_->viewDidLayoutSubviews();
    layingOut_ = false;
  }
  layer_->layoutIfNeeded();
  for (const auto& subview : std::vector(subviews_)) didWork |= subview->layoutTree();
  return didWork;
}

void UIView::sizeToFit() { setLayoutFrame({layoutFrame().origin, sizeThatFits(bounds().size)}); }

UIEdgeInsets UIView::safeAreaInsets() const {
  const UIEdgeInsets additional = owner_ ? owner_->additionalSafeAreaInsets() : UIEdgeInsetsZero;
  const UIEdgeInsets outer = superview_ ? superview_->safeAreaInsets() : UIEdgeInsetsZero;
  if (outer == UIEdgeInsetsZero) return additional;
  const CGRect safe = superview_->bounds().inset(outer);
  const CGRect rect = layoutFrame();
  const auto overlap = [](CGFloat amount, CGFloat limit) { return std::max(std::min(amount, limit), 0.0); };
  return additional + UIEdgeInsets{overlap(safe.origin.y - rect.minY(), outer.top),
                                   overlap(safe.origin.x - rect.minX(), outer.left),
                                   overlap(rect.maxY() - safe.origin.y - safe.size.height, outer.bottom),
                                   overlap(rect.maxX() - safe.origin.x - safe.size.width, outer.right)};
}

void UIView::refreshSafeArea() {
  if (!updateLayout(reportedSafeArea_, safeAreaInsets())) return;
  for (const auto& guide : layoutGuides_) guide->invalidateDependents();
  safeAreaInsetsDidChange();
  if (owner_) owner_->viewSafeAreaInsetsDidChange();
}

void UIView::setTranslatesAutoresizingMaskIntoConstraints(bool translates) {
  placedByConstraints_ = !translates;
  invalidateIntrinsicContentSize();
}

void UIView::invalidateIntrinsicContentSize() {
  if (placedByConstraints_ && superview_) superview_->setNeedsLayout();
}

void UIView::setContentHuggingPriority(UILayoutPriority priority, UILayoutConstraintAxis axis) {
  hugging_[static_cast<int>(axis)] = priority;
  invalidateIntrinsicContentSize();
}

void UIView::addLayoutGuide(std::shared_ptr<UILayoutGuide> guide) {
  if (!guide || guide->owningView_ == this) return;
  if (guide->owningView_) guide->owningView_->removeLayoutGuide(guide);
  guide->owningView_ = this;
  layoutGuides_.push_back(std::move(guide));
  setNeedsLayout();
}

void UIView::removeLayoutGuide(std::shared_ptr<UILayoutGuide> guide) {
  if (std::erase(layoutGuides_, guide) == 0) return;
  guide->deactivateConstraints();
  guide->owningView_ = nullptr;
  setNeedsLayout();
}

UILayoutGuide& UIView::safeAreaLayoutGuide() {
  for (const auto& guide : layoutGuides_) {
    if (guide->followsSafeArea_) return *guide;
  }
  addLayoutGuide(std::make_shared<UILayoutGuide>());
  layoutGuides_.back()->followsSafeArea_ = true;
  return *layoutGuides_.back();
}
