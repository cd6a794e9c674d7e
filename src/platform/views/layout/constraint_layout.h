#pragma once

#include <vector>

#include "platform/views/layout/constraint.h"
#include "platform/views/layout/linear_rules.h"

/// Places the subviews and guides of one view that are governed by constraints. Every other item counts as fixed.
class ConstraintLayout {
 public:
  explicit ConstraintLayout(UIView& container);
  void apply() const;

 private:
  /// The start and the length of each item in turn.
  std::vector<double> solve(UILayoutConstraintAxis axis) const;
  LinearRule ruleFor(const NSLayoutConstraint& constraint) const;
  void addTerm(LinearRule& rule, const NSLayoutAnchor& anchor, double sign) const;
  void addOwnSizeRules(std::vector<LinearRule>& rules, size_t index, UILayoutConstraintAxis axis) const;
  CGRect fixedFrame(const UILayoutItem& item) const;

  UIView& container_;
  std::vector<UILayoutItem*> items_;
};
