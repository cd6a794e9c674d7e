#include "platform/views/layout/constraint_layout.h"

#include "platform/views/view.h"

namespace {

// What holds when no constraint says otherwise: an item keeps its size, and then its place.
constexpr UILayoutPriority kKeepLength = -1;
constexpr UILayoutPriority kKeepStart = -2;

bool IsDirectional(NSLayoutAttribute attribute) {
  return attribute == NSLayoutAttribute::kLeading || attribute == NSLayoutAttribute::kTrailing;
}

/// An attribute as multiples of an item's start and length.
std::pair<double, double> Weights(NSLayoutAttribute attribute, bool rightToLeft) {
  using enum NSLayoutAttribute;
  if (attribute == kWidth || attribute == kHeight) return {0, 1};
  if (attribute == kCenterX || attribute == kCenterY) return {1, 0.5};
  const bool farEdge = attribute == kRight || attribute == kBottom || attribute == (rightToLeft ? kLeading : kTrailing);
  return {1, farEdge ? 1 : 0};
}

std::pair<double, double> StartAndLength(const CGRect& rect, UILayoutConstraintAxis axis) {
  if (axis == UILayoutConstraintAxis::kHorizontal) return {rect.origin.x, rect.size.width};
  return {rect.origin.y, rect.size.height};
}

}  // namespace

ConstraintLayout::ConstraintLayout(UIView& container) : container_(container) {
  for (const auto& subview : container.subviews()) {
    if (subview->isPlacedByConstraints() && !subview->constraints().empty()) items_.push_back(subview.get());
  }
  for (const auto& guide : container.layoutGuides()) {
    if (guide->isPlacedByConstraints()) items_.push_back(guide.get());
  }
}

void ConstraintLayout::apply() const {
  if (items_.empty()) return;
  const std::vector<double> x = solve(UILayoutConstraintAxis::kHorizontal);
  const std::vector<double> y = solve(UILayoutConstraintAxis::kVertical);
  for (size_t i = 0; i < items_.size(); ++i) {
    const CGRect frame(x[2 * i], y[2 * i], std::max(x[2 * i + 1], 0.0), std::max(y[2 * i + 1], 0.0));
    if (frame == items_[i]->layoutFrame()) continue;
    if (auto* guide = dynamic_cast<UILayoutGuide*>(items_[i])) {
      guide->frame_ = frame;
      guide->invalidateDependents();
    } else {
      static_cast<UIView*>(items_[i])->setLayoutFrame(frame);
    }
  }
}

std::vector<double> ConstraintLayout::solve(UILayoutConstraintAxis axis) const {
  std::vector<const NSLayoutConstraint*> seen;
  std::vector<LinearRule> rules;
  for (const UILayoutItem* item : items_) {
    for (const auto& constraint : item->constraints()) {
      if (constraint->first().axis() != axis || std::ranges::count(seen, constraint.get()) > 0) continue;
      seen.push_back(constraint.get());
      // What lies inside an item follows the item, not the other way round.
      const UILayoutItem* other = (constraint->first().item == item ? constraint->second() : constraint->first()).item;
      const UIView* around = other ? other->layoutContainer() : nullptr;
      if (around && around->isDescendantOfView(dynamic_cast<const UIView*>(item))) continue;
      // Nor does an item give way to a view elsewhere that is pinned to it.
      const bool isPinnedFromOutside = other == constraint->first().item && around != &container_ &&
                                       other->isPlacedByConstraints() &&
                                       !container_.isDescendantOfView(dynamic_cast<const UIView*>(other));
      if (isPinnedFromOutside) continue;
      rules.push_back(ruleFor(*constraint));
    }
  }
  for (size_t i = 0; i < items_.size(); ++i) addOwnSizeRules(rules, i, axis);
  return SolveLinearRules(std::move(rules), 2 * items_.size());
}

LinearRule ConstraintLayout::ruleFor(const NSLayoutConstraint& constraint) const {
  LinearRule rule{std::vector<double>(2 * items_.size()), constraint.relation(), constraint.constant(),
                  constraint.priority()};
  const double sign = IsDirectional(constraint.first().attribute) && container_.isRightToLeft() ? -1 : 1;
  addTerm(rule, constraint.first(), sign);
  if (constraint.second().item) addTerm(rule, constraint.second(), -sign);
  return rule;
}

void ConstraintLayout::addTerm(LinearRule& rule, const NSLayoutAnchor& anchor, double sign) const {
  const auto [startWeight, lengthWeight] = Weights(anchor.attribute, container_.isRightToLeft());
  const size_t index = std::ranges::find(items_, anchor.item) - items_.begin();
  if (index < items_.size()) {
    rule.weights[2 * index] += sign * startWeight;
    rule.weights[2 * index + 1] += sign * lengthWeight;
  } else {
    const auto [start, length] = StartAndLength(fixedFrame(*anchor.item), anchor.axis());
    rule.target -= sign * (startWeight * start + lengthWeight * length);
  }
}

void ConstraintLayout::addOwnSizeRules(std::vector<LinearRule>& rules, size_t index,
                                       UILayoutConstraintAxis axis) const {
  const auto add = [&](size_t variable, NSLayoutRelation relation, double target, UILayoutPriority priority) {
    rules.push_back({std::vector<double>(2 * items_.size()), relation, target, priority});
    rules.back().weights[variable] = 1;
  };
  if (const auto* view = dynamic_cast<const UIView*>(items_[index])) {
    const double intrinsic = StartAndLength({{}, view->intrinsicContentSize()}, axis).second;
    if (intrinsic >= 0) {
      add(2 * index + 1, NSLayoutRelation::kEqual, intrinsic, view->contentHuggingPriority(axis));
      add(2 * index + 1, NSLayoutRelation::kAtLeast, intrinsic, UILayoutPriorityDefaultHigh);
    }
  }
  const auto [start, length] = StartAndLength(items_[index]->layoutFrame(), axis);
  add(2 * index + 1, NSLayoutRelation::kEqual, length, kKeepLength);
  add(2 * index, NSLayoutRelation::kEqual, start, kKeepStart);
}

CGRect ConstraintLayout::fixedFrame(const UILayoutItem& item) const {
  if (&item == &container_) return container_.bounds();
  return container_.convertRectFromView(item.layoutFrame(), item.layoutContainer());
}
