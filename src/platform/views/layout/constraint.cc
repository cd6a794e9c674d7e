#include "platform/views/layout/constraint.h"

#include "platform/views/view.h"
#include "util/check.h"

namespace {

void InvalidatePlacement(const UILayoutItem* item) {
  if (item && item->isPlacedByConstraints() && item->layoutContainer()) item->layoutContainer()->setNeedsLayout();
}

}  // namespace

NSLayoutAnchor::Constraint NSLayoutAnchor::relate(NSLayoutRelation relation, NSLayoutAnchor other,
                                                  CGFloat constant) const {
  auto constraint = std::make_shared<NSLayoutConstraint>(*this, relation, other, constant);
  constraint->setActive(true);
  return constraint;
}

NSLayoutConstraint::NSLayoutConstraint(NSLayoutAnchor first, NSLayoutRelation relation, NSLayoutAnchor second,
                                       CGFloat constant)
    : first_(first), second_(second), relation_(relation), constant_(constant) {
  VORBEL_CHECK(first.item && (!second.item || first.axis() == second.axis())) << "A constraint lies along one axis";
  const auto lifeOf = [](UILayoutItem& item) {
    if (!item.itemLife_) item.itemLife_ = std::make_shared<bool>();
    return item.itemLife_;
  };
  firstLife_ = lifeOf(*first.item);
  secondLife_ = second.item ? lifeOf(*second.item) : firstLife_;
}

void NSLayoutConstraint::setConstant(CGFloat constant) {
  if (std::exchange(constant_, constant) != constant && active_) invalidateLayout();
}

void NSLayoutConstraint::setPriority(UILayoutPriority priority) {
  if (std::exchange(priority_, priority) != priority && active_) invalidateLayout();
}

void NSLayoutConstraint::setActive(bool active) {
  if (active == active_ || firstLife_.expired() || secondLife_.expired()) return;
  const auto self = shared_from_this();
  active_ = active;
  for (UILayoutItem* item : {first_.item, second_.item}) {
    if (!item) continue;
    std::erase(item->constraints_, self);
    if (active) item->constraints_.push_back(self);
  }
  invalidateLayout();
}

void NSLayoutConstraint::invalidateLayout() const {
  InvalidatePlacement(first_.item);
  InvalidatePlacement(second_.item);
}

// Runs during destruction, so it asks the items nothing.
void UILayoutItem::deactivateConstraints() {
  for (const auto& constraint : std::exchange(constraints_, {})) {
    constraint->active_ = false;
    for (UILayoutItem* item : {constraint->first_.item, constraint->second_.item}) {
      if (item) std::erase(item->constraints_, constraint);
    }
  }
}

void UILayoutItem::invalidateDependents() const {
  for (const auto& constraint : constraints_) {
    const UILayoutItem* other = constraint->first_.item == this ? constraint->second_.item : constraint->first_.item;
    const bool placedTogether = other && isPlacedByConstraints() && other->layoutContainer() == layoutContainer();
    if (!placedTogether) InvalidatePlacement(other);
  }
}

CGRect UILayoutGuide::layoutFrame() const {
  return followsSafeArea_ && owningView_ ? owningView_->bounds().inset(owningView_->safeAreaInsets()) : frame_;
}
