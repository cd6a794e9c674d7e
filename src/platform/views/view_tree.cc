#include "platform/views/view.h"
#include "platform/views/window.h"
#include "util/check.h"

UIWindow* UIView::window() const {
  const UIView* root = this;
  while (root->superview_) root = root->superview_;
  return dynamic_cast<UIWindow*>(const_cast<UIView*>(root));
}

bool UIView::isDescendantOfView(const UIView* view) const {
  return this == view || (superview_ && superview_->isDescendantOfView(view));
}

void UIView::insertSubview(std::shared_ptr<UIView> view, size_t index) {
  if (!view) return;
  VORBEL_CHECK(!isDescendantOfView(view.get())) << "A view cannot contain itself";
  if (view->superview_ == this) return view->attachTo(*this, view->detach(), index);
  view->moveToSuperview(this, index);
}

size_t UIView::indexAmongOthers(const UIView* sibling, const UIView* moving) const {
  size_t index = 0;
  for (const auto& subview : subviews_) {
    if (subview.get() == sibling) break;
    if (subview.get() != moving) ++index;
  }
  return index;
}

void UIView::insertSubviewBelow(std::shared_ptr<UIView> view, const UIView* sibling) {
  insertSubview(view, indexAmongOthers(sibling, view.get()));
}

void UIView::insertSubviewAbove(std::shared_ptr<UIView> view, const UIView* sibling) {
  insertSubview(view, indexAmongOthers(sibling, view.get()) + 1);
}

void UIView::bringSubviewToFront(const std::shared_ptr<UIView>& view) {
  if (view && view->superview_ == this) addSubview(view);
}

void UIView::removeFromSuperview() {
  if (superview_) moveToSuperview(nullptr, 0);
}

void UIView::moveToSuperview(UIView* superview, size_t index) {
  const std::shared_ptr<UIView> self = shared(this);
  VORBEL_CHECK(self) << "A view cannot be moved while it is being constructed";
  UIWindow* newWindow = superview ? superview->window() : nullptr;
  const bool changesWindow = newWindow != window();
  const UIColor oldTint = tintColor();

  willMoveToSuperview(superview);
  if (changesWindow) {
    forEachInTree([newWindow](UIView& view) {
      if (!newWindow && view.isFirstResponder()) view.resignFirstResponder();
      if (view.owner_) view.owner_->ownedViewWillMoveToWindow(newWindow);
      view.willMoveToWindow(newWindow);
    });
  }
  if (superview_) superview_->willRemoveSubview(*this);
  if (superview_) {
    superview_->setNeedsLayout();
    forEachInTree([this](UIView& view) { view.dropConstraintsLeaving(*this); });
    detach();
  }
  if (superview) {
    attachTo(*superview, self, index);
    superview->setNeedsLayout();
    refreshTraits();
    if (tintColor() != oldTint) refreshTint();
    superview->didAddSubview(*this);
  }
  didMoveToSuperview();
  if (changesWindow) {
    forEachInTree([](UIView& view) {
      view.didMoveToWindow();
      if (view.owner_) view.owner_->ownedViewDidMoveToWindow();
    });
  }
}

void UIView::attachTo(UIView& superview, std::shared_ptr<UIView> self, size_t index) {
  auto& siblings = superview.subviews_;
  index = std::min(index, siblings.size());
  superview.layer_->insertSublayerBelow(layer_, index < siblings.size() ? siblings[index]->layer_.get() : nullptr);
  siblings.insert(siblings.begin() + index, std::move(self));
  superview_ = &superview;
}

std::shared_ptr<UIView> UIView::detach() {
  std::shared_ptr<UIView> self = shared(this);
  layer_->removeFromSuperlayer();
  std::erase(std::exchange(superview_, nullptr)->subviews_, self);
  return self;
}

void UIView::dropConstraintsLeaving(const UIView& root) {
  const auto isInside = [&root](const NSLayoutAnchor& anchor) {
    if (!anchor.item || anchor.item == &root) return true;
    return anchor.item->layoutContainer() && anchor.item->layoutContainer()->isDescendantOfView(&root);
  };
  auto candidates = constraints();
  for (const auto& guide : layoutGuides_) std::ranges::copy(guide->constraints(), std::back_inserter(candidates));
  for (const auto& constraint : candidates) {
    if (!isInside(constraint->first()) || !isInside(constraint->second())) constraint->setActive(false);
  }
}

void UIView::forEachInTree(const std::function<void(UIView&)>& visit) {
  const std::vector<std::shared_ptr<UIView>> subviews = subviews_;
  visit(*this);
  for (const auto& subview : subviews) {
    if (subview->superview_ == this) subview->forEachInTree(visit);
  }
}
